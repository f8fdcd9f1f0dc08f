#pragma once

#include "data/SettingsKeys.h"

#include <QString>

#include <array>

namespace vellix {
class IniFile;
}

// Settings of the batch window in Vellix.ini: one table of keys with their defaults.
namespace vellix::scan::settings {

using vellix::settings::IniKey;
using vellix::settings::IniType;

namespace Scanner {
inline constexpr IniKey LogFile {"Scanner", "LogFile", IniType::Bool, "0", "0"};
// Written for the file's sake; nothing reads it.
inline constexpr IniKey Threshold {"Scanner", "Threshold", IniType::Integer, "0", "0"};
inline constexpr IniKey Resolution {"Scanner", "Resolution", IniType::Integer, "200", "200"};
inline constexpr IniKey BlackLevel {"Scanner", "BlackLevel", IniType::Integer, "2", "2"};
inline constexpr IniKey Scanner {"Scanner", "Scanner", IniType::Text, "", ""};
inline constexpr IniKey PaperSize {"Scanner", "PaperSize", IniType::Text, "", ""};
inline constexpr IniKey Device {"Scanner", "Device", IniType::Text, "", ""};
inline constexpr IniKey ImageSize {"Scanner", "ImageSize", IniType::Integer, nullptr, "400"};
} // namespace Scanner
namespace Layout {
inline constexpr IniKey Split1 {"Layout", "Split1", IniType::Float, "50.0", "50.0"};
inline constexpr IniKey Split2 {"Layout", "Split2", IniType::Float, "50.0", "50.0"};
inline constexpr IniKey Split3 {"Layout", "Split3", IniType::Float, "50.0", "50.0"};
inline constexpr IniKey Maximize {"Layout", "Maximize", IniType::Bool, "0", "0"};
} // namespace Layout
namespace Files {
inline constexpr IniKey TiffRoot {"Files", "TiffRoot", IniType::Text, "", ""};
} // namespace Files
namespace Upload {
// Splitter proportions (0.0 when missing) and positions in pixels; written at close only.
inline constexpr std::array<IniKey, 5> Pane {{
    {"Upload", "Pane1", IniType::Float, nullptr, "0.0"},
    {"Upload", "Pane2", IniType::Float, nullptr, "0.0"},
    {"Upload", "Pane3", IniType::Float, nullptr, "0.0"},
    {"Upload", "Pane4", IniType::Float, nullptr, "0.0"},
    {"Upload", "Pane5", IniType::Float, nullptr, "0.0"},
}};
inline constexpr std::array<IniKey, 5> PanePixels {{
    {"Upload", "Pane1p", IniType::Integer, nullptr, "0"},
    {"Upload", "Pane2p", IniType::Integer, nullptr, "0"},
    {"Upload", "Pane3p", IniType::Integer, nullptr, "0"},
    {"Upload", "Pane4p", IniType::Integer, nullptr, "0"},
    {"Upload", "Pane5p", IniType::Integer, nullptr, "0"},
}};
} // namespace Upload

/// The window's keys in file order, for writing the missing defaults at opening (keys shared
/// with the main window included).
inline constexpr std::array<const IniKey *, 15> BatchWindowKeys {&vellix::settings::Scale::ScaleBy,
    &vellix::settings::Server::TimeOut, &vellix::settings::Server::WaitOnConnect, &Scanner::LogFile,
    &Scanner::Threshold, &Scanner::Resolution, &Scanner::BlackLevel, &Scanner::Scanner,
    &Scanner::PaperSize, &Layout::Split1, &Layout::Split2, &Layout::Split3, &Layout::Maximize,
    &Files::TiffRoot, &Scanner::Device};

/// What the window reads at opening.
struct OpeningValues
{
    bool logFile = false;
    int resolution = 200;
    int blackLevel = 2;
    QString scanner;
    QString paperSize;
    QString tiffRoot;
    int imageSize = 400;
    std::array<double, 5> panes {}; ///< 0.0 for a missing key
};

/// Writes every missing default, then reads the values. A failed write is reported by the
/// IniFile and never stops the opening.
OpeningValues readAtOpening(IniFile &ini);

/// What the window writes at every close.
struct ClosingValues
{
    QString scanner; ///< the scanner box's text
    QString paperSize; ///< the paper box's shown text
    double imageSize = 400; ///< the zoom; written truncated to an integer
    QString imageFolder; ///< the folder tree's current folder
    std::array<int, 5> panePositions {}; ///< splitter positions in pixels
    std::array<int, 5> paneExtents {}; ///< splitter extents in pixels (0: proportion 0.0)
};

/// Writes every value; a failed write is reported once by the IniFile and the rest are still
/// tried. Never throws, never blocks the close. False when any write failed.
bool writeAtClosing(IniFile &ini, const ClosingValues &values);

} // namespace vellix::scan::settings

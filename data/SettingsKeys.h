#pragma once

#include <QString>

#include <array>
#include <span>

namespace vellix {
class IniFile;
}

namespace vellix::settings {

/// Name of the settings file in the program folder.
inline constexpr char SettingsFileName[] = "Vellix.ini";

/// Path of the settings file in the given program folder.
QString settingsFilePath(const QString &programFolder);

/// Float values are written with "." and read with "." or ",".
enum class IniType { Integer, Bool, Text, Float };

/// One settings key with its defaults, both in the form they take in the file ("1"/"0" for
/// booleans). writtenDefault is nullptr for a key that is never written as a default.
struct IniKey
{
    const char *section;
    const char *key;
    IniType type;
    const char *writtenDefault;
    const char *readDefault;
};

/// The same key with other defaults, for a key that two windows share under their own defaults.
constexpr IniKey withDefaults(
    const IniKey &key, const char *writtenDefault, const char *readDefault)
{
    return {key.section, key.key, key.type, writtenDefault, readDefault};
}

/// Keys of the main window and keys several windows share.
namespace Scale {
/// Kept for the file's sake: the window scale follows the screen, not this value.
inline constexpr IniKey ScaleBy {"Scale", "ScaleBy", IniType::Integer, "100", "100"};
} // namespace Scale
namespace Server {
inline constexpr IniKey TimeOut {"Server", "TimeOut", IniType::Integer, "20", "20"};
inline constexpr IniKey WaitOnConnect {"Server", "WaitOnConnect", IniType::Integer, "100", "1000"};
} // namespace Server
namespace Defaults {
inline constexpr IniKey AdminMode {"Defaults", "AdminMode", IniType::Bool, "0", "0"};
inline constexpr IniKey UserName {"Defaults", "UserName", IniType::Text, "", ""};
inline constexpr IniKey CustId {"Defaults", "CustId", IniType::Text, "10011", ""};
} // namespace Defaults
namespace Form {
inline constexpr IniKey Maximized {"Form", "Maximized", IniType::Bool, "0", "0"};
} // namespace Form
namespace Scanner {
inline constexpr IniKey ImageFolder {"Scanner", "ImageFolder", IniType::Text, "", ""};
} // namespace Scanner
namespace OCRNag {
/// Counts only when present; a missing key means the notice is shown.
inline constexpr IniKey Hide {"OCRNag", "Hide", IniType::Bool, "0", "0"};
} // namespace OCRNag
namespace MenuItems {
/// Written as off but read as on: a fresh writable folder starts without the edition's menu
/// visibility, a read-only folder without the file starts with it.
inline constexpr IniKey Hide {"MenuItems", "Hide", IniType::Bool, "0", "1"};
} // namespace MenuItems
/// Installation settings: written by the installer, never given a default by the client.
namespace Support {
inline constexpr IniKey Code101 {"Support", "Code101", IniType::Text, nullptr, ""};
inline constexpr IniKey Code102 {"Support", "Code102", IniType::Text, nullptr, ""};
} // namespace Support
namespace Notes {
inline constexpr IniKey Show {"Notes", "Show", IniType::Bool, nullptr, "0"};
} // namespace Notes
namespace PaneSplitters {
/// The query windows and the manifest window each keep their own splitter's ratio here, with
/// their own defaults (withDefaults()).
inline constexpr IniKey Pane1 {"PaneSplitters", "Pane1", IniType::Float, nullptr, "0"};
} // namespace PaneSplitters

/// The shared keys in file order; the main window writes the missing defaults of these.
inline constexpr std::array<const IniKey *, 11> SharedKeys {&Scale::ScaleBy, &Server::TimeOut,
    &Server::WaitOnConnect, &Defaults::AdminMode, &Defaults::UserName, &Defaults::CustId,
    &Form::Maximized, &Scanner::ImageFolder, &OCRNag::Hide, &MenuItems::Hide, &Notes::Show};

bool keyExists(const IniFile &ini, const IniKey &key);

/// Reads with the key's read default.
int readInt(const IniFile &ini, const IniKey &key);
bool readBool(const IniFile &ini, const IniKey &key);
QString readText(const IniFile &ini, const IniKey &key);
double readFloat(const IniFile &ini, const IniKey &key);

bool writeInt(IniFile &ini, const IniKey &key, int value);
bool writeBool(IniFile &ini, const IniKey &key, bool value);
bool writeText(IniFile &ini, const IniKey &key, const QString &value);
bool writeFloat(IniFile &ini, const IniKey &key, double value);

/// Writes the written default of every key that is missing; a present key is never touched.
/// Returns false when any write failed (the IniFile reports it).
bool writeMissingDefaults(IniFile &ini, std::span<const IniKey *const> keys);

} // namespace vellix::settings

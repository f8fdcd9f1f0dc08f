#pragma once

#include "data/SettingsKeys.h"

#include <array>

namespace vellix {
class IniFile;
}

// Settings of the two document viewers in Vellix.ini. Both windows use the same keys, so the
// online and the local viewer share one set of values.
namespace vellix::query::settings {

using vellix::settings::IniKey;
using vellix::settings::IniType;
using vellix::settings::withDefaults;

enum class ViewerKind { Online, Local };

namespace PaneSplitters {
inline constexpr IniKey Pane1
    = withDefaults(vellix::settings::PaneSplitters::Pane1, "0.0969", "0.0969");
inline constexpr IniKey Pane3 {"PaneSplitters", "Pane3", IniType::Float, "0.7568", "0.7568"};
} // namespace PaneSplitters
namespace Form {
inline constexpr IniKey ImageZoom {"Form", "ImageZoom", IniType::Float, "60.0", "60.0"};
// The local viewer writes the missing zoom as an integer.
inline constexpr IniKey ImageZoomLocal = withDefaults(ImageZoom, "60", "60.0");
inline constexpr IniKey ThumbZoom {"Form", "ThumbZoom", IniType::Integer, "100", "100"};
inline constexpr IniKey ThumbRows {"Form", "ThumbRows", IniType::Integer, "-1", "-1"};
inline constexpr IniKey Thumbnails {"Form", "Thumbnails", IniType::Bool, "1", "1"};
} // namespace Form
namespace Notes {
inline constexpr IniKey Show = withDefaults(vellix::settings::Notes::Show, "0", "0");
// Written as 424 but read as 380: on a read-only folder the notes window starts higher.
inline constexpr IniKey Top {"Notes", "Top", IniType::Integer, "424", "380"};
inline constexpr IniKey Left {"Notes", "Left", IniType::Integer, "3", "3"};
inline constexpr IniKey Height {"Notes", "Height", IniType::Integer, "365", "365"};
inline constexpr IniKey Width {"Notes", "Width", IniType::Integer, "312", "312"};
} // namespace Notes
namespace Editor {
inline constexpr IniKey Top {"Editor", "Top", IniType::Integer, "50", "50"};
inline constexpr IniKey Left {"Editor", "Left", IniType::Integer, "50", "50"};
inline constexpr IniKey Height {"Editor", "Height", IniType::Integer, "350", "350"};
inline constexpr IniKey Width {"Editor", "Width", IniType::Integer, "600", "600"};
} // namespace Editor
namespace Highlight {
inline constexpr IniKey HighlightWords {"Highlight", "HighlightWords", IniType::Bool, "1", "1"};
} // namespace Highlight

/// The keys in the order their missing defaults are written (the local viewer's zoom as
/// Form::ImageZoomLocal).
inline constexpr std::array<const IniKey *, 16> QueryWindowKeys {&PaneSplitters::Pane1,
    &PaneSplitters::Pane3, &Form::ImageZoom, &Form::ThumbZoom, &Form::ThumbRows, &Form::Thumbnails,
    &Notes::Show, &Notes::Top, &Notes::Left, &Notes::Height, &Notes::Width, &Editor::Top,
    &Editor::Left, &Editor::Height, &Editor::Width, &Highlight::HighlightWords};

/// A window's place and size as the settings keep it.
struct WindowPlace
{
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    bool operator==(const WindowPlace &) const = default;
};

/// The sixteen values: as read at creation, or as the window holds them at close.
struct QuerySettings
{
    double pane1 = 0.0; ///< proportional position of the criteria splitter
    double pane3 = 0.0; ///< proportional position of the grids' splitter
    double imageZoom = 0.0; ///< the page view's zoom box
    int thumbZoom = 0;
    int thumbRows = 0;
    bool thumbnails = false; ///< the ThumbNails menu item's check mark
    bool showNotes = false; ///< the Notes menu item's check mark
    bool highlightWords = false;
    WindowPlace editor; ///< the OCR text dialog
    WindowPlace notes; ///< the notes window
    bool operator==(const QuerySettings &) const = default;
};

/// At creation: on a writable program folder every missing key gets its written default (the
/// local viewer writes the zoom as an integer), present keys are never touched; then every key
/// is read with its read default. A read-only folder's file is still read. A failed write is
/// reported by the IniFile and never stops the window.
QuerySettings readAtCreation(IniFile &ini, ViewerKind kind, bool programFolderWritable);

enum class ClosingWrite {
    Unchanged, ///< nothing differed: the file is not touched
    ReadOnly, ///< the program folder cannot be written: nothing is written
    Written,
    Failed, ///< a write failed (reported once by the IniFile); the window closes all the same
};

/// At close: when the folder is writable and any value differs from what was read, all sixteen
/// are written (floats as floats, boxes truncated to integers by the window beforehand): the
/// splitters, Form, Show, HighlightWords, the OCR text dialog, the notes window. The splitters
/// must give the proportion they keep, not one measured back from pixels, or every close would
/// count as a change. The online viewer compares the notes check mark with
/// the login's ShowNotes, the local one with the Show value it read: the caller puts that into
/// read.showNotes.
ClosingWrite writeAtClosing(IniFile &ini, const QuerySettings &read, const QuerySettings &current,
    bool programFolderWritable);

} // namespace vellix::query::settings

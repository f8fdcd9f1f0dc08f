/*
 * Reads the query windows' sixteen settings when a window opens, first writing any missing keys
 * with their defaults if the program folder can be written. At close it writes them all back, but
 * only when something changed. Key tables and defaults come from QuerySettings.h, and write
 * failures are left to the IniFile to report.
 */
#include "query/QuerySettings.h"

#include "platform/ini/IniFile.h"

#include <algorithm>

namespace vellix::query::settings {

namespace {

using namespace vellix::settings;

WindowPlace readPlace(const IniFile &ini, const IniKey &top, const IniKey &left,
    const IniKey &height, const IniKey &width)
{
    // The braces fill WindowPlace in field order, so the keys must be passed as top, left, height,
    // width.
    return {readInt(ini, top), readInt(ini, left), readInt(ini, height), readInt(ini, width)};
}

// Every write is tried even after a failure; the IniFile reports the first one.
bool writePlace(IniFile &ini, const WindowPlace &place, const IniKey &top, const IniKey &left,
    const IniKey &height, const IniKey &width)
{
    bool ok = writeInt(ini, top, place.top);
    // The write comes before && ok, so an earlier failure cannot short-circuit and skip this one.
    ok = writeInt(ini, left, place.left) && ok;
    ok = writeInt(ini, height, place.height) && ok;
    return writeInt(ini, width, place.width) && ok;
}

bool writeAll(IniFile &ini, const QuerySettings &values)
{
    // Floats go through writeFloat, so the splitters and zoom keep their fractions; the result is
    // true only if all sixteen writes succeed.
    bool ok = writeFloat(ini, PaneSplitters::Pane1, values.pane1);
    ok = writeFloat(ini, PaneSplitters::Pane3, values.pane3) && ok;
    ok = writeFloat(ini, Form::ImageZoom, values.imageZoom) && ok;
    ok = writeInt(ini, Form::ThumbZoom, values.thumbZoom) && ok;
    ok = writeInt(ini, Form::ThumbRows, values.thumbRows) && ok;
    ok = writeBool(ini, Form::Thumbnails, values.thumbnails) && ok;
    ok = writeBool(ini, Notes::Show, values.showNotes) && ok;
    ok = writeBool(ini, Highlight::HighlightWords, values.highlightWords) && ok;
    ok = writePlace(ini, values.editor, Editor::Top, Editor::Left, Editor::Height, Editor::Width)
        && ok;
    return writePlace(ini, values.notes, Notes::Top, Notes::Left, Notes::Height, Notes::Width)
        && ok;
}

} // namespace

QuerySettings readAtCreation(IniFile &ini, ViewerKind kind, bool programFolderWritable)
{
    if (programFolderWritable) {
        std::array<const IniKey *, 16> keys = QueryWindowKeys;
        // Only the ImageZoom entry of the copy is swapped, so a local viewer writes a missing zoom
        // with the ImageZoomLocal default while the shared table stays untouched.
        if (kind == ViewerKind::Local)
            std::replace(keys.begin(), keys.end(), &Form::ImageZoom, &Form::ImageZoomLocal);
        (void)writeMissingDefaults(ini, keys);
    }

    QuerySettings values;
    values.pane1 = readFloat(ini, PaneSplitters::Pane1);
    values.pane3 = readFloat(ini, PaneSplitters::Pane3);
    values.imageZoom = readFloat(ini, Form::ImageZoom);
    values.thumbZoom = readInt(ini, Form::ThumbZoom);
    values.thumbRows = readInt(ini, Form::ThumbRows);
    values.thumbnails = readBool(ini, Form::Thumbnails);
    values.showNotes = readBool(ini, Notes::Show);
    values.highlightWords = readBool(ini, Highlight::HighlightWords);
    values.editor = readPlace(ini, Editor::Top, Editor::Left, Editor::Height, Editor::Width);
    values.notes = readPlace(ini, Notes::Top, Notes::Left, Notes::Height, Notes::Width);
    return values;
}

ClosingWrite writeAtClosing(IniFile &ini, const QuerySettings &read, const QuerySettings &current,
    bool programFolderWritable)
{
    // The folder check comes first, so a read-only folder gives ReadOnly even when nothing
    // changed.
    if (!programFolderWritable)
        return ClosingWrite::ReadOnly;
    // The defaulted == compares every field, the doubles exactly, so any difference at all writes
    // the whole set.
    if (current == read)
        return ClosingWrite::Unchanged;
    return writeAll(ini, current) ? ClosingWrite::Written : ClosingWrite::Failed;
}

} // namespace vellix::query::settings

/*
 * Reads and writes the query windows' settings in the program folder's INI file. kKeys pairs each
 * key with the text written when it is missing. readQueryWindowSettings fills those in on a
 * writable folder and then reads every value with its own fallback. saveQueryWindowSettings writes
 * all values back, but only when the set differs from what was read.
 */
#include "query/QueryWindowSettings.h"

#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// The keys in the order their defaults and a changed set are written.
struct Key
{
    const char *section;
    const char *key;
    const char *writtenDefault;
};
constexpr Key kKeys[] = {
    {"PaneSplitters", "Pane1", "0.0969"},
    {"PaneSplitters", "Pane3", "0.7568"},
    {"Form", "ImageZoom", "60.0"},
    {"Form", "ThumbZoom", "100"},
    {"Form", "ThumbRows", "-1"},
    {"Form", "Thumbnails", "1"},
    {"Notes", "Show", "0"},
    {"Notes", "Top", "424"},
    {"Notes", "Left", "3"},
    {"Notes", "Height", "365"},
    {"Notes", "Width", "312"},
    {"Editor", "Top", "50"},
    {"Editor", "Left", "50"},
    {"Editor", "Height", "350"},
    {"Editor", "Width", "600"},
    {"Highlight", "HighlightWords", "1"},
};

// Keys and defaults are plain ASCII literals, so the Latin-1 conversion keeps them as written.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

void writeDefaults(IniFile &ini, bool integerZoomDefault)
{
    // Only absent keys are written, so a value already in the file is never replaced by a default.
    for (const Key &k : kKeys) {
        if (ini.valueExists(s(k.section), s(k.key)))
            continue;
        QString value = s(k.writtenDefault);
        // ImageZoom is the only key whose default is "60.0", so only the zoom is written as "60"
        // in the integer form.
        if (integerZoomDefault && value == u"60.0"_s)
            value = u"60"_s;
        ini.writeString(s(k.section), s(k.key), value);
    }
}

// Arguments come as top, left, height, width, but QRect takes left, top, width, height. For
// example, Editor with no keys and 50, 50, 350, 600 gives QRect(50, 50, 600, 350).
QRect readRect(const IniFile &ini, const QString &section, int top, int left, int h, int w)
{
    return QRect(ini.readInteger(section, u"Left"_s, left), ini.readInteger(section, u"Top"_s, top),
        ini.readInteger(section, u"Width"_s, w), ini.readInteger(section, u"Height"_s, h));
}

void writeRect(IniFile &ini, const QString &section, const QRect &r)
{
    ini.writeInteger(section, u"Top"_s, r.y());
    ini.writeInteger(section, u"Left"_s, r.x());
    ini.writeInteger(section, u"Height"_s, r.height());
    ini.writeInteger(section, u"Width"_s, r.width());
}

} // namespace

QueryWindowSettings readQueryWindowSettings(
    const QString &programFolder, bool writable, bool integerZoomDefault)
{
    IniFile ini(settings::settingsFilePath(programFolder));
    // On a read-only folder nothing is written, and each read falls back to the default passed in
    // below.
    if (writable)
        writeDefaults(ini, integerZoomDefault);
    QueryWindowSettings v;
    v.pane1 = ini.readFloat(u"PaneSplitters"_s, u"Pane1"_s, 0.0969);
    v.pane3 = ini.readFloat(u"PaneSplitters"_s, u"Pane3"_s, 0.7568);
    v.imageZoom = ini.readFloat(u"Form"_s, u"ImageZoom"_s, 60.0);
    v.thumbZoom = ini.readInteger(u"Form"_s, u"ThumbZoom"_s, 100);
    v.thumbRows = ini.readInteger(u"Form"_s, u"ThumbRows"_s, -1);
    v.thumbnails = ini.readBool(u"Form"_s, u"Thumbnails"_s, true);
    v.showNotes = ini.readBool(u"Notes"_s, u"Show"_s, false);
    v.notes = readRect(ini, u"Notes"_s, 380, 3, 365, 312);
    v.editor = readRect(ini, u"Editor"_s, 50, 50, 350, 600);
    v.highlightWords = ini.readBool(u"Highlight"_s, u"HighlightWords"_s, true);
    return v;
}

void saveQueryWindowSettings(const QString &programFolder, bool writable,
    const QueryWindowSettings &read, const QueryWindowSettings &now)
{
    // The defaulted operator== compares every field, so one changed field rewrites all keys, and
    // an unchanged set leaves the file untouched.
    if (!writable || read == now)
        return;
    IniFile ini(settings::settingsFilePath(programFolder));
    ini.writeFloat(u"PaneSplitters"_s, u"Pane1"_s, now.pane1);
    ini.writeFloat(u"PaneSplitters"_s, u"Pane3"_s, now.pane3);
    ini.writeFloat(u"Form"_s, u"ImageZoom"_s, now.imageZoom);
    ini.writeInteger(u"Form"_s, u"ThumbZoom"_s, now.thumbZoom);
    ini.writeInteger(u"Form"_s, u"ThumbRows"_s, now.thumbRows);
    ini.writeBool(u"Form"_s, u"Thumbnails"_s, now.thumbnails);
    ini.writeBool(u"Notes"_s, u"Show"_s, now.showNotes);
    ini.writeBool(u"Highlight"_s, u"HighlightWords"_s, now.highlightWords);
    writeRect(ini, u"Editor"_s, now.editor);
    writeRect(ini, u"Notes"_s, now.notes);
}

} // namespace vellix::query

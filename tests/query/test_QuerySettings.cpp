#include "query/QueryFrame.h"
#include "query/QuerySettings.h"

#include "common/Utils.h"
#include "platform/ini/IniFile.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vellix::query;
using settings::ClosingWrite;
using settings::QuerySettings;
using settings::ViewerKind;
using vellix::IniFile;
using vellix::test::TempHome;

namespace {

QString iniPath(const QString &folder)
{
    return QDir(folder).filePath(u"Vellix.ini"_s);
}

// The bytes and the inode: a rewrite by rename shows even when it wrote the same bytes.
struct FileStamp
{
    QByteArray bytes;
    ino_t inode = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    struct stat st
    {
    };
    const bool there = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    return {vellix::test::fileBytes(path), there ? st.st_ino : 0};
}

// "Section/Key" of every key line, in file order, joined for a readable failure.
QString keyOrder(const QString &path)
{
    QStringList keys;
    QString section;
    for (const QByteArray &raw : vellix::test::fileBytes(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'['))
            section = line.mid(1, line.size() - 2);
        else if (line.contains(u'='))
            keys << section + u'/' + line.section(u'=', 0, 0);
    }
    return keys.join(u' ');
}

const QString TableOrder = u"PaneSplitters/Pane1 PaneSplitters/Pane3 Form/ImageZoom "
                           "Form/ThumbZoom Form/ThumbRows Form/Thumbnails Notes/Show Notes/Top "
                           "Notes/Left Notes/Height Notes/Width Editor/Top Editor/Left "
                           "Editor/Height Editor/Width Highlight/HighlightWords"_s;

QuerySettings readDefaults()
{
    QuerySettings v;
    v.pane1 = 0.0969;
    v.pane3 = 0.7568;
    v.imageZoom = 60.0;
    v.thumbZoom = 100;
    v.thumbRows = -1;
    v.thumbnails = true;
    v.showNotes = false;
    v.highlightWords = true;
    v.editor = {50, 50, 350, 600};
    v.notes = {380, 3, 365, 312};
    return v;
}

} // namespace

// A fresh writable folder gets every key with its written default, each under its own key in
// the table's order; present keys stay; a second creation writes nothing.
TEST(QuerySettingsCreation, FreshWritableFolderThenNothingMore)
{
    for (const ViewerKind kind : {ViewerKind::Online, ViewerKind::Local}) {
        const char *name = kind == ViewerKind::Online ? "online" : "local";
        TempHome home;
        IniFile ini(iniPath(home.path()));
        ASSERT_TRUE(ini.writeString(u"PaneSplitters"_s, u"Pane1"_s, u"0.5"_s));

        const QuerySettings read
            = settings::readAtCreation(ini, kind, !vellix::DriveIsReadOnly(home.path()));
        QuerySettings expected = readDefaults();
        expected.pane1 = 0.5;
        expected.notes.top = 424;
        EXPECT_EQ(read, expected) << name;

        const struct
        {
            const char *section, *key, *text;
        } written[] = {{"PaneSplitters", "Pane1", "0.5"}, {"PaneSplitters", "Pane3", "0.7568"},
            {"Form", "ImageZoom", kind == ViewerKind::Online ? "60.0" : "60"},
            {"Form", "ThumbZoom", "100"}, {"Form", "ThumbRows", "-1"}, {"Form", "Thumbnails", "1"},
            {"Notes", "Show", "0"}, {"Notes", "Top", "424"}, {"Notes", "Left", "3"},
            {"Notes", "Height", "365"}, {"Notes", "Width", "312"}, {"Editor", "Top", "50"},
            {"Editor", "Left", "50"}, {"Editor", "Height", "350"}, {"Editor", "Width", "600"},
            {"Highlight", "HighlightWords", "1"}};
        for (const auto &w : written) {
            EXPECT_EQ(ini.readString(QString::fromLatin1(w.section), QString::fromLatin1(w.key),
                          u"(missing)"_s),
                QString::fromLatin1(w.text))
                << name << ' ' << w.section << '/' << w.key;
        }
        EXPECT_EQ(keyOrder(ini.path()), TableOrder) << name;

        const FileStamp before = stampOf(ini.path());
        EXPECT_EQ(settings::readAtCreation(ini, kind, true), expected) << name;
        EXPECT_EQ(stampOf(ini.path()), before) << name;
    }
}

// Closing writes all sixteen values, in their order, when any one differs from what was read,
// and leaves the file alone when none does.
TEST(QuerySettingsClosing, AllOrNothing)
{
    using Change = void (*)(QuerySettings &);
    const struct
    {
        const char *what;
        Change change;
    } cases[] = {
        {"nothing", nullptr},
        {"Pane1", [](QuerySettings &v) { v.pane1 = 0.25; }},
        {"Pane3", [](QuerySettings &v) { v.pane3 = 0.5; }},
        {"zoom", [](QuerySettings &v) { v.imageZoom = 87.5; }},
        {"thumb zoom", [](QuerySettings &v) { v.thumbZoom = 150; }},
        {"thumb rows", [](QuerySettings &v) { v.thumbRows = 0; }},
        {"thumbnails", [](QuerySettings &v) { v.thumbnails = false; }},
        {"notes item", [](QuerySettings &v) { v.showNotes = true; }},
        {"highlight", [](QuerySettings &v) { v.highlightWords = false; }},
        {"editor width", [](QuerySettings &v) { v.editor.width = 601; }},
        {"notes top", [](QuerySettings &v) { v.notes.top = 10; }},
    };
    for (const auto &c : cases) {
        TempHome home;
        IniFile ini(iniPath(home.path()));
        const QuerySettings read = settings::readAtCreation(ini, ViewerKind::Online, true);
        QuerySettings current = read;
        if (c.change)
            c.change(current);
        const FileStamp before = stampOf(ini.path());

        // Into the window's own file, then into an empty one, which shows every key written.
        const ClosingWrite result = settings::writeAtClosing(ini, read, current, true);
        IniFile empty(home.file(u"empty.ini"_s));
        (void)settings::writeAtClosing(empty, read, current, true);
        if (!c.change) {
            EXPECT_EQ(result, ClosingWrite::Unchanged);
            EXPECT_EQ(stampOf(ini.path()), before);
            EXPECT_FALSE(QFile::exists(empty.path()));
            continue;
        }
        EXPECT_EQ(result, ClosingWrite::Written) << c.what;
        // Notes/Show opens the Notes section, so the notes window's values join it there.
        EXPECT_EQ(keyOrder(empty.path()),
            u"PaneSplitters/Pane1 PaneSplitters/Pane3 Form/ImageZoom Form/ThumbZoom "
            "Form/ThumbRows Form/Thumbnails Notes/Show Notes/Top Notes/Left Notes/Height "
            "Notes/Width Highlight/HighlightWords Editor/Top Editor/Left Editor/Height "
            "Editor/Width"_s)
            << c.what;
        for (IniFile *file : {&ini, &empty})
            EXPECT_EQ(settings::readAtCreation(*file, ViewerKind::Local, false), current) << c.what;
        // The zoom went in as a float, not as the written default's text.
        EXPECT_EQ(ini.readString(u"Form"_s, u"ImageZoom"_s),
            qstrcmp(c.what, "zoom") == 0 ? u"87.5"_s : u"60"_s)
            << c.what;
    }
}

// Online, levels other than 1 and 2 (0 and unknown ones included) get no notes: the switches
// are disabled and the window stays hidden with Show set. The local viewer has no rights.
TEST(QueryFrameRights, NotesBySecurityLevel)
{
    const struct
    {
        ViewerKind kind;
        int level;
        frame::NotesRights rights; // with Show set
    } cases[] = {
        {ViewerKind::Online, 1, {true, true, true, true}},
        {ViewerKind::Online, 2, {true, true, true, false}},
        {ViewerKind::Online, 3, {false, false, false, false}},
        {ViewerKind::Online, 0, {false, false, false, false}},
        {ViewerKind::Online, 7, {false, false, false, false}},
        {ViewerKind::Local, 3, {true, true, false, false}},
    };
    for (const auto &c : cases) {
        const frame::NotesRights shown = frame::notesRights(c.kind, c.level, true);
        EXPECT_EQ(shown.switchesEnabled, c.rights.switchesEnabled) << c.level;
        EXPECT_EQ(shown.checked, c.rights.checked) << c.level;
        EXPECT_EQ(shown.windowVisible, c.rights.windowVisible) << c.level;
        EXPECT_EQ(shown.windowToFront, c.rights.windowToFront) << c.level;
        const frame::NotesRights hidden = frame::notesRights(c.kind, c.level, false);
        EXPECT_EQ(hidden.switchesEnabled, c.rights.switchesEnabled) << c.level;
        EXPECT_FALSE(hidden.checked || hidden.windowVisible || hidden.windowToFront) << c.level;
    }
}

// Level 3 with Show stored as true: the unchecked item differs from the value read, so the
// close stores Show as false.
TEST(QueryFrameRights, LevelThreeClosingStoresShowOff)
{
    TempHome home;
    IniFile ini(iniPath(home.path()));
    ASSERT_TRUE(ini.writeBool(u"Notes"_s, u"Show"_s, true));
    const QuerySettings read = settings::readAtCreation(ini, ViewerKind::Online, true);
    ASSERT_TRUE(read.showNotes);
    QuerySettings current = read;
    current.showNotes = frame::notesRights(ViewerKind::Online, 3, read.showNotes).checked;
    EXPECT_EQ(settings::writeAtClosing(ini, read, current, true), ClosingWrite::Written);
    EXPECT_EQ(ini.readString(u"Notes"_s, u"Show"_s), u"0"_s);
}

// A program folder that cannot be created: nothing is written at creation or close, the read
// defaults hold (the notes window at 380), and no failure is reported.
TEST(QuerySettingsReadOnly, FolderThatCannotBeMade)
{
    TempHome home;
    ASSERT_TRUE(QFile(home.file(u"file"_s)).open(QIODevice::WriteOnly));
    const QString folder = home.file(u"file/program"_s);
    const bool writable = !vellix::DriveIsReadOnly(folder);
    ASSERT_FALSE(writable);
    for (const ViewerKind kind : {ViewerKind::Online, ViewerKind::Local}) {
        IniFile ini(iniPath(folder));
        int reports = 0;
        ini.setWriteFailureHandler([&reports](const QString &) { ++reports; });
        const QuerySettings read = settings::readAtCreation(ini, kind, writable);
        EXPECT_EQ(read, readDefaults());
        QuerySettings current = read;
        current.pane1 = 0.3;
        EXPECT_EQ(settings::writeAtClosing(ini, read, current, writable), ClosingWrite::ReadOnly);
        EXPECT_FALSE(QFile::exists(ini.path()));
        EXPECT_EQ(reports, 0);
    }
}

// Child half of the read-only mount case; runs only inside the private namespace below.
TEST(QuerySettingsReadOnly, DISABLED_MountChild)
{
    const QString folder = vellix::test::readOnlyFolder();
    ASSERT_FALSE(folder.isEmpty());
    const bool writable = !vellix::DriveIsReadOnly(folder);
    ASSERT_FALSE(writable);
    IniFile ini(iniPath(folder));
    int reports = 0;
    ini.setWriteFailureHandler([&reports](const QString &) { ++reports; });
    const FileStamp before = stampOf(ini.path());

    // The stored values are read all the same; the missing ones take their read defaults.
    const QuerySettings read = settings::readAtCreation(ini, ViewerKind::Online, writable);
    QuerySettings expected = readDefaults();
    expected.pane1 = 0.5;
    expected.notes.left = 40;
    EXPECT_EQ(read, expected);
    QuerySettings current = read;
    current.thumbZoom = 120;
    EXPECT_EQ(settings::writeAtClosing(ini, read, current, writable), ClosingWrite::ReadOnly);
    EXPECT_EQ(stampOf(ini.path()), before);
    EXPECT_EQ(reports, 0);

    // Had the window tried anyway, the failure is told once and the close goes on.
    EXPECT_EQ(settings::writeAtClosing(ini, read, current, true), ClosingWrite::Failed);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(stampOf(ini.path()), before);
}

TEST(QuerySettingsReadOnly, ReadOnlyMount)
{
    TempHome home;
    const QString seed = home.file(u"seed"_s);
    ASSERT_TRUE(QDir().mkpath(seed));
    IniFile stored(iniPath(seed));
    ASSERT_TRUE(stored.writeFloat(u"PaneSplitters"_s, u"Pane1"_s, 0.5));
    ASSERT_TRUE(stored.writeInteger(u"Notes"_s, u"Left"_s, 40));
    const vellix::test::ChildTest child
        = vellix::test::runChildOnReadOnlyMount(u"QuerySettingsReadOnly.DISABLED_MountChild"_s,
            QProcessEnvironment::systemEnvironment(), home.file(u"ro"_s), seed);
    if (!child.notRun.isEmpty())
        GTEST_SKIP() << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

// Status panel 2 at activation and after the local viewer closes.
TEST(QueryFrame, StatusLines)
{
    using frame::StatusLine;
    const QColor green(0, 128, 0);
    EXPECT_EQ(frame::onlineActivationStatus(u"ann@example.com"_s),
        (StatusLine {u"Logged In: ann@example.com"_s, green}));
    EXPECT_EQ(frame::localActivationStatus(u"C10012.mdb (03/04/2026)"_s),
        (StatusLine {u"OffLine Query: C10012.mdb (03/04/2026)"_s, green}));
    EXPECT_EQ(frame::localActivationStatus(QString()), (StatusLine {u"OffLine Query: "_s, green}));
    EXPECT_EQ(frame::localClosingStatus(true, u"bob"_s), (StatusLine {u"Logged In: bob"_s, green}));
    EXPECT_EQ(frame::localClosingStatus(false, u"bob"_s),
        (StatusLine {u"Not Logged In"_s, QColor(255, 0, 0)}));
}

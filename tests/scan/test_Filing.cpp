/*
 * Tests FilingController, which lists the page files of a folder, lets the user tick them, and
 * files the ticked pages as lines of the current batch in a BatchStore. It asks and reports
 * through a prompter. Each test opens a store in a fresh TempHome, creates a batch whose folder
 * holds four .tif pages and one text file, gives that batch to the controller and fills it from
 * the folder. A ScriptedPrompter is given OK or Cancel answers before each question and keeps the
 * texts shown, which the tests compare. FileListModel and BatchLineModel are checked as views over
 * the same controller.
 */
#include "scan/FilingController.h"

#include "scan/BatchModels.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace vellix::scan;
using vellix::ScriptedPrompter;

namespace {

// With an empty document name, the question has no Document Name line.
const QString kQuestion3
    = u"This will post the 3 selected images to\n\nDrawer Name: Tax\nFile Name: "
      "Letters\n\nIs this what you desire?"_s;

class FilingTest : public ::testing::Test
{
protected:
    // The folder is set before the batch row is read, so the row given to the controller carries
    // the folder it compares with the listed one.
    void SetUp() override
    {
        ASSERT_TRUE(store.open().ok());
        folder = QDir(home.path()).filePath(u"scans"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        // notes.txt is not listed. d00004.tif is listed, so the .tif extension is matched
        // regardless of case.
        for (const QString &name :
            {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s, u"d00004.tif"_s, u"notes.txt"_s})
            touch(folder, name);
        ASSERT_TRUE(store.createBatch(u"Batch"_s, QDateTime::currentDateTime(), batchId).ok());
        ASSERT_TRUE(store.setBatchFolder(batchId, folder).ok());
        BatchRow row;
        ASSERT_TRUE(store.batch(batchId, row).ok());
        filing.setBatch(row);
        filing.fill(folder);
    }
    void TearDown() override { prompter.verifyDone(); }

    // Creates an empty file.
    static void touch(const QString &in, const QString &name)
    {
        QFile file(QDir(in).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList fileNames() const
    {
        QStringList names;
        for (const FileRow &row : filing.files())
            names << row.FileName;
        return names;
    }
    QList<bool> posted() const
    {
        QList<bool> marks;
        for (const FileRow &row : filing.files())
            marks << row.Posted;
        return marks;
    }
    // Rows are indexes into the sorted file list.
    void tick(std::initializer_list<int> rows)
    {
        for (int row : rows)
            ASSERT_TRUE(filing.setSelected(row, true));
    }

    // Members are built in declaration order, so home, store and prompter exist before filing
    // takes its references to store and prompter.
    vellix::test::TempHome home;
    BatchStore store {home.path()};
    ScriptedPrompter prompter;
    FilingController filing {store, prompter};
    QString folder;
    int batchId = 0;
};

} // namespace

TEST_F(FilingTest, ListsTheFoldersPagesSortedWithoutCase)
{
    EXPECT_EQ(fileNames(),
        QStringList({u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s, u"d00004.tif"_s}));
    // The listed folder carries a trailing slash.
    EXPECT_EQ(filing.listedFolder(), folder + u'/');
    EXPECT_EQ(filing.files().first().TiffFolder, folder + u'/');
    EXPECT_TRUE(filing.folderMatchesBatch());

    // No rebuild unless asked or the folder changed; ticks go with a rebuild.
    tick({0});
    // With the same folder and no refill asked for, fill returns false and the tick stays.
    EXPECT_FALSE(filing.fill(folder));
    EXPECT_EQ(filing.selectedCount(), 1);
    filing.requestRefill();
    EXPECT_TRUE(filing.fill(folder));
    EXPECT_EQ(filing.selectedCount(), 0);
}

TEST_F(FilingTest, FilesTickedPagesAsLinesOfTheBatch)
{
    tick({0, 1, 2});
    prompter.answerOk();
    const FilingResult result
        = filing.postSelected({u"Tax  "_s, u"Letters"_s, u"   "_s}, u"test:0"_s);
    EXPECT_EQ(result.status, FilingStatus::Filed);
    EXPECT_EQ(result.filed, 3);
    EXPECT_EQ(prompter.texts(), QStringList({kQuestion3}));

    ASSERT_EQ(filing.lines().size(), 3);
    for (const BatchLine &line : filing.lines()) {
        EXPECT_EQ(line.FileDrawer, u"Tax"_s);
        EXPECT_EQ(line.FileName, u"Letters"_s);
        EXPECT_EQ(line.DocName, u""_s);
        EXPECT_EQ(line.Scanner, u"test:0"_s);
        EXPECT_EQ(line.UpLoad1Id, batchId);
    }
    // Only the ticked pages are marked posted, and every tick is cleared after filing.
    EXPECT_EQ(posted(), QList<bool>({true, true, true, false}));
    EXPECT_EQ(filing.selectedCount(), 0);
    // lineOfFile and fileOfLine map between list rows and line indexes. Here they match because
    // pages and lines are both in D00001-3 order.
    EXPECT_EQ(filing.lineOfFile(1), 1);
    EXPECT_EQ(filing.fileOfLine(2), 2);
}

TEST_F(FilingTest, PostedMarksCompareNamesExactly)
{
    QList<BatchLine> lines(1);
    lines[0].UpLoad1Id = batchId;
    lines[0].FileDrawer = u"Tax"_s;
    lines[0].FileName = u"Letters"_s;
    // The Posted mark compares names exactly, so this line marks no page and lineOfFile(3) is -1.
    lines[0].TiffName = u"D00004.tif"_s; // the folder holds d00004.tif
    ASSERT_TRUE(store.addLines(lines).ok());
    // Both calls are needed: reloadLines picks up the new line, and the forced refill recomputes
    // the marks.
    filing.reloadLines();
    filing.requestRefill();
    filing.fill(folder);
    EXPECT_EQ(posted(), QList<bool>({false, false, false, false}));
    EXPECT_EQ(filing.lineOfFile(3), -1);
}

TEST_F(FilingTest, TickingAPostedPageIsRefused)
{
    tick({0});
    prompter.answerOk();
    ASSERT_EQ(filing.postSelected({u"Tax"_s, u"Letters"_s, {}}, {}).status, FilingStatus::Filed);
    FileListModel model(filing);
    // Ticking a posted row through the model is refused with a message. An unposted row is
    // accepted.
    EXPECT_FALSE(model.setData(
        model.index(0, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(filing.files().first().Select);
    EXPECT_EQ(prompter.texts().last(), u"This record is already Posted..."_s);
    EXPECT_TRUE(model.setData(
        model.index(1, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));

    // selectAll skips posted rows, so only the three unposted pages are ticked.
    filing.selectAll(true);
    EXPECT_EQ(
        filing.selectedFiles(), QStringList({u"D00002.tif"_s, u"D00003.tif"_s, u"d00004.tif"_s}));
}

// The refusals come in a set order: no batch, nothing ticked, folder mismatch, then the question
// (where Cancel stops), then missing index values and over-long values after OK. In every case
// nothing is filed and no line reaches the store.
TEST_F(FilingTest, RefusalsComeInOrderAndFileNothing)
{
    struct Case
    {
        const char *what;
        bool batch;
        bool tickSome;
        bool otherFolder;
        IndexValues values;
        QList<bool> answers; // OK/Cancel answers scripted
        FilingStatus status;
        QString lastText;
        IndexField focus = IndexField::None;
    };
    // The other folder gets one page, so row 0 can be ticked there.
    const QString otherFolder = QDir(home.path()).filePath(u"other"_s);
    const QString mismatch = u"Selected folder does not match folder set for batch.\n"
                             "Currently selected folder: "_s
        + otherFolder + u"/\nCurrent batch folder: "_s + folder
        + u"/\n\nPlease correct before proceeding."_s;
    const QList<Case> cases {
        {"no batch", false, true, false, {u"Tax"_s, u"L"_s, {}}, {}, FilingStatus::NoBatch,
            u"Batch not selected."_s},
        {"nothing ticked", true, false, false, {u"Tax"_s, u"L"_s, {}}, {},
            FilingStatus::NothingSelected, u"No Images Selected."_s},
        {"another folder", true, true, true, {u"Tax"_s, u"L"_s, {}}, {},
            FilingStatus::FolderMismatch, mismatch},
        {"cancelled", true, true, false, {u"Tax"_s, u"L"_s, {}}, {false}, FilingStatus::Cancelled,
            u"This will post the 1 selected images to\n\nDrawer Name: Tax\nFile Name: L\n\n"
            "Is this what you desire?"_s},
        {"no drawer", true, true, false, {u" "_s, u"L"_s, u"Doc"_s}, {true},
            FilingStatus::IndexMissing,
            u"File Drawer/Name not set.\n\nPlease set these before posting to batch."_s,
            IndexField::Drawer},
        {"no file name", true, true, false, {u"Tax"_s, {}, {}}, {true}, FilingStatus::IndexMissing,
            u"File Drawer/Name not set.\n\nPlease set these before posting to batch."_s,
            IndexField::FileName},
        {"over-long drawer", true, true, false, {QString(81, u'x'), u"L"_s, {}}, {true},
            FilingStatus::Refused, {}},
    };
    // A control character in any index box is refused before the question, with its box.
    const QString nul = u"Tax\0es"_s;
    // These cases script no answers, because a control character is refused before the question is
    // asked.
    const QList<Case> typed {
        {"NUL in drawer", true, true, false, {nul, u"L"_s, {}}, {}, FilingStatus::ControlCharacter,
            u"The file drawer cannot hold tabs, line breaks or other control characters, so "
            "nothing was saved.\n\nType it again without them."_s,
            IndexField::Drawer},
        {"tab in file name", true, true, false, {u"Tax"_s, u"Pages\t12"_s, {}}, {},
            FilingStatus::ControlCharacter,
            u"The file name cannot hold tabs, line breaks or other control characters, so "
            "nothing was saved.\n\nType it again without them."_s,
            IndexField::FileName},
        {"line break in document name", true, true, false, {u"Tax"_s, u"L"_s, u"a\r\nb"_s}, {},
            FilingStatus::ControlCharacter,
            u"The document name cannot hold tabs, line breaks or other control characters, so "
            "nothing was saved.\n\nType it again without them."_s,
            IndexField::DocName},
        {"escape in document name", true, true, false, {u"Tax"_s, u"L"_s, u"\u001b[0m"_s}, {},
            FilingStatus::ControlCharacter, {}, IndexField::DocName},
    };
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    touch(otherFolder, u"D00001.tif"_s);
    BatchRow row;
    ASSERT_TRUE(store.batch(batchId, row).ok());
    // Each case resets the prompter, sets or clears the batch, and forces a refill, since fill
    // would otherwise keep the previous list and ticks.
    for (const Case &c : cases + typed) {
        prompter.reset();
        filing.setBatch(c.batch ? std::optional<BatchRow>(row) : std::nullopt);
        filing.requestRefill();
        filing.fill(c.otherFolder ? otherFolder : folder);
        if (c.tickSome)
            tick({0});
        for (bool ok : c.answers)
            ok ? prompter.answerOk() : prompter.answerCancel();
        const FilingResult result = filing.postSelected(c.values, {});
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.focus, c.focus) << c.what;
        if (!c.lastText.isEmpty()) {
            EXPECT_EQ(prompter.texts().last(), c.lastText) << c.what;
        }
        EXPECT_TRUE(filing.lines().isEmpty()) << c.what;
        int count = -1;
        ASSERT_TRUE(store.lineCount(batchId, count).ok());
        EXPECT_EQ(count, 0) << c.what;
        prompter.verifyDone();
        // The refusal is the only text shown, with no question before it.
        if (c.status == FilingStatus::ControlCharacter) {
            EXPECT_EQ(prompter.texts().size(), 1) << c.what;
        }
        // This case leaves lastText empty, so its message is only checked for the width.
        if (std::string(c.what) == "over-long drawer") {
            EXPECT_TRUE(prompter.texts().last().contains(u"at most 80 characters"_s));
        }
    }
}

TEST_F(FilingTest, SummaryWithoutDrawerStartsWithABreak)
{
    tick({0});
    prompter.answerOk();
    // The question is still asked with the drawer line left blank, giving three line breaks in a
    // row. The missing drawer is refused only after OK.
    const FilingResult result = filing.postSelected({{}, u"Letters"_s, u"Deed"_s}, {});
    EXPECT_EQ(result.status, FilingStatus::IndexMissing);
    EXPECT_EQ(prompter.texts().first(),
        u"This will post the 1 selected images to\n\n\nFile Name: Letters\nDocument Name: Deed"
        "\n\nIs this what you desire?"_s);
}

TEST_F(FilingTest, DuplicateLinesAreRefusedAsAWhole)
{
    // A line naming the page in other letter case: the Posted mark (exact names) misses it, the
    // batch's unique key (without case) does not.
    QList<BatchLine> existing(1);
    existing[0].UpLoad1Id = batchId;
    existing[0].FileDrawer = u"Tax"_s;
    existing[0].FileName = u"Letters"_s;
    existing[0].TiffName = u"d00002.TIF"_s;
    ASSERT_TRUE(store.addLines(existing).ok());
    tick({0, 1});
    prompter.answerOk();
    // "TAX"/"letters"/D00002.tif matches the stored Tax/Letters/d00002.TIF once case is ignored.
    // The whole filing is refused, so D00001.tif is not filed either and the count stays 1.
    const FilingResult result = filing.postSelected({u"TAX"_s, u"letters"_s, {}}, {});
    EXPECT_EQ(result.status, FilingStatus::Refused);
    EXPECT_TRUE(prompter.texts().last().startsWith(u"The page D00002.tif is already filed"_s));
    int count = -1;
    ASSERT_TRUE(store.lineCount(batchId, count).ok());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(filing.selectedCount(), 2); // the ticks stay for another try
}

TEST_F(FilingTest, DeletingALineClearsItsPostedMark)
{
    tick({0, 1});
    prompter.answerOk();
    ASSERT_EQ(filing.postSelected({u"Tax"_s, u"Letters"_s, {}}, {}).status, FilingStatus::Filed);

    // Deleting asks first, and Cancel keeps the line.
    prompter.answerCancel();
    EXPECT_FALSE(filing.deleteLine(0));
    prompter.answerOk();
    EXPECT_TRUE(filing.deleteLine(0));
    EXPECT_EQ(prompter.texts().last(),
        u"This will delete this posting\nTax Letters D00001.tif\nIs that what you desire?"_s);
    // Deleting the D00001.tif line clears that page's Posted mark.
    EXPECT_EQ(posted(), QList<bool>({false, true, false, false}));
    ASSERT_EQ(filing.lines().size(), 1);

    // A line whose page is not listed (nor in the folder) is only deleted, and shows as missing.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(u"D00002.tif"_s)));
    filing.requestRefill();
    filing.fill(folder);
    // The remaining line's page has been removed from the folder, so it is flagged missing and its
    // page name shows in red.
    EXPECT_TRUE(filing.lineFileMissing(0));
    BatchLineModel lines(filing);
    EXPECT_EQ(lines.data(lines.index(0, BatchLineModel::TiffNameColumn), Qt::ForegroundRole),
        QVariant(QColor(Qt::red)));
    prompter.answerOk();
    EXPECT_TRUE(filing.deleteLine(0));
    EXPECT_TRUE(filing.lines().isEmpty());
}

TEST_F(FilingTest, EditingALineKeepsTheChecks)
{
    tick({0, 1});
    prompter.answerOk();
    ASSERT_EQ(filing.postSelected({u"Tax"_s, u"Letters"_s, {}}, {}).status, FilingStatus::Filed);
    // "Deed  " is stored trimmed.
    EXPECT_TRUE(filing.editLine(1, {u"Tax"_s, u"Letters"_s, u"Deed  "_s}));
    EXPECT_EQ(filing.lines().at(1).DocName, u"Deed"_s);
    // An over-long drawer is refused, and the line keeps "Tax".
    EXPECT_FALSE(filing.editLine(0, {QString(81, u'x'), u"Letters"_s, {}}));
    EXPECT_EQ(filing.lines().at(0).FileDrawer, u"Tax"_s);
    prompter.reset();
    // A NUL in the document name is refused with a single message, and the name stays empty.
    EXPECT_FALSE(filing.editLine(0, {u"Tax"_s, u"Letters"_s, u"De\0ed"_s}));
    EXPECT_EQ(prompter.texts(),
        QStringList {u"The document name cannot hold tabs, line breaks or other control "
                     "characters, so nothing was saved.\n\nType it again without them."_s});
    EXPECT_TRUE(filing.lines().at(0).DocName.isEmpty());
}

TEST_F(FilingTest, RowAfterAScanIsTheFirstNewPage)
{
    EXPECT_EQ(filing.rowAfterFill(1), 0);
    // With three pages listed before the scan, row 3 (d00004.tif) is the first new page. With four
    // listed, none is new and the row is 0.
    EXPECT_EQ(filing.rowAfterFill(3), 3); // D00001-3 were there; d00004.tif came with the scan
    EXPECT_EQ(filing.rowAfterFill(4), 0); // no new page listed
}

// The host keeps 6 characters of a page name: a longer one is refused whole, never cut.
TEST_F(FilingTest, PageNamesLongerThanTheHostTakesAreRefused)
{
    // D000001.tif has seven characters before ".tif", and Page12.TIF has six. Sorting ignores
    // case, and "D000001" comes before "D00001." because '0' < '1' at the sixth character.
    for (const QString &name : {u"D000001.tif"_s, u"Page12.TIF"_s})
        touch(folder, name);
    filing.requestRefill();
    filing.fill(folder);
    ASSERT_EQ(fileNames(),
        QStringList({u"D000001.tif"_s, u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s,
            u"d00004.tif"_s, u"Page12.TIF"_s}));
    tick({0, 1, 5});
    // No question is asked. Only the long name is listed in the refusal, nothing is filed, and all
    // three ticks stay.
    const FilingResult refused = filing.postSelected({u"Tax"_s, u"Letters"_s, {}}, {});
    EXPECT_EQ(refused.status, FilingStatus::Refused);
    EXPECT_EQ(prompter.texts(),
        QStringList({u"The host takes page names of at most 6 characters before \".tif\"; these "
                     "are longer:\nD000001.tif\n\nRename the page files, then file them. Nothing "
                     "was filed."_s}));
    EXPECT_TRUE(filing.lines().isEmpty());
    EXPECT_EQ(filing.selectedCount(), 3);

    // Six characters before an upper-case extension fit.
    ASSERT_TRUE(filing.setSelected(0, false));
    prompter.reset();
    prompter.answerOk();
    EXPECT_EQ(filing.postSelected({u"Tax"_s, u"Letters"_s, {}}, {}).status, FilingStatus::Filed);
    EXPECT_EQ(filing.lines().size(), 2);
}

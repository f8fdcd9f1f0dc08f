/*
 * Tests BatchController in two ways: its static rules (which row a session starts on and which
 * actions are enabled), and its work on a BatchStore in a fresh program folder. A ScriptedPrompter
 * supplies yes or no answers and records every message the controller shows. Some tests seed
 * batches and lines straight through the store and close it before the controller opens. That
 * order matters because a store holding the tables makes a second open fail, as the held-tables
 * test shows. Folder tests build real directories and symbolic links under the temporary home.
 */
#include "scan/BatchController.h"

#include "scan/BatchModels.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace vellix::scan;
using vellix::ScriptedPrompter;

namespace {

// Only the name, the folder and, when posted, the posting time are set; every other field keeps
// its default.
BatchRow batch(const QString &name, const QString &folder, bool posted = false)
{
    BatchRow row;
    row.BatchName = name;
    row.BatchFolder = folder;
    if (posted)
        row.DatePosted = QDateTime::currentDateTime();
    return row;
}

// Members are initialized in declaration order, so home, store and prompter all exist before
// batches is built from them.
class BatchControllerTest : public ::testing::Test
{
protected:
    void TearDown() override { prompter.verifyDone(); }

    vellix::test::TempHome home;
    BatchStore store {home.path()};
    ScriptedPrompter prompter;
    BatchController batches {store, prompter};
};

} // namespace

// Each case expects the index of the last row that has a non-blank name and a folder and is not
// posted, or -1 when no row qualifies. A name of one space counts as blank.
TEST(BatchRulesTest, StartBatchIsTheLastUsableUnposted)
{
    struct Case
    {
        const char *what;
        QList<BatchRow> rows;
        int expected;
    };
    const QList<Case> cases {
        {"none", {}, -1},
        {"the last of several", {batch(u"A"_s, u"a"_s), batch(u"B"_s, u"b"_s)}, 1},
        {"posted ones are passed over", {batch(u"A"_s, u"a"_s), batch(u"B"_s, u"b"_s, true)}, 0},
        {"a blank name does not count", {batch(u"A"_s, u"a"_s), batch(u" "_s, u"b"_s)}, 0},
        {"no folder does not count", {batch(u"A"_s, u"a"_s), batch(u"B"_s, {})}, 0},
        {"nothing usable", {batch(u"A"_s, {}), batch(u"B"_s, u"b"_s, true)}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BatchController::startRow(c.rows), c.expected) << c.what;
}

TEST(BatchRulesTest, EnablingRules)
{
    struct Case
    {
        const char *what;
        std::optional<BatchRow> row;
        bool loggedIn;
        int lines;
        BatchEnabling expected;
    };
    // The arguments follow BatchEnabling's field order: scan, setFolder, deleteBatch, edit,
    // upload, scanTabs.
    auto rules = [](bool scan, bool setFolder, bool del, bool edit, bool upload, bool tabs) {
        return BatchEnabling {scan, setFolder, del, edit, upload, tabs};
    };
    // Read together, the cases show these rules. A posted batch disables everything. Scanning and
    // its tabs need a folder. Upload also needs a login and at least one line. A batch with no
    // name cannot be edited or given a folder.
    const QList<Case> cases {
        {"no batch", std::nullopt, true, 0, rules(false, false, false, false, false, false)},
        {"posted", batch(u"A"_s, u"a"_s, true), true, 3,
            rules(false, false, false, false, false, false)},
        {"new without folder", batch(u"A"_s, {}), true, 0,
            rules(false, true, true, true, false, false)},
        {"ready, no lines", batch(u"A"_s, u"a"_s), true, 0,
            rules(true, true, true, true, false, true)},
        {"ready with lines", batch(u"A"_s, u"a"_s), true, 2,
            rules(true, true, true, true, true, true)},
        {"logged off", batch(u"A"_s, u"a"_s), false, 2, rules(true, true, true, true, false, true)},
        {"no name", batch({}, u"a"_s), true, 2, rules(true, false, true, false, false, true)},
    };
    for (const Case &c : cases) {
        const BatchEnabling e = BatchController::enablingFor(c.row, c.loggedIn, c.lines);
        EXPECT_EQ(e.scan, c.expected.scan) << c.what;
        EXPECT_EQ(e.setFolder, c.expected.setFolder) << c.what;
        EXPECT_EQ(e.deleteBatch, c.expected.deleteBatch) << c.what;
        EXPECT_EQ(e.edit, c.expected.edit) << c.what;
        EXPECT_EQ(e.upload, c.expected.upload) << c.what;
        EXPECT_EQ(e.scanTabs, c.expected.scanTabs) << c.what;
    }
}

TEST_F(BatchControllerTest, NewEditSetFolderDelete)
{
    ASSERT_TRUE(batches.open());
    EXPECT_EQ(batches.currentRow(), -1);

    // A blank name adds no row and shows no message: the next check finds only the folder
    // reminder.
    EXPECT_FALSE(batches.createBatch(u"  "_s, QDateTime::currentDateTime()));
    EXPECT_TRUE(batches.batches().isEmpty());

    const QDateTime created(QDate(2024, 1, 2), QTime(9, 0));
    EXPECT_TRUE(batches.createBatch(u"January"_s, created));
    // A new batch without a folder prompts the reminder and becomes the current row, 0.
    EXPECT_EQ(prompter.texts(), QStringList({u"Be sure to set the folder field."_s}));
    ASSERT_EQ(batches.currentRow(), 0);
    EXPECT_EQ(batches.currentBatch()->DateCreated, created);

    prompter.reset();
    EXPECT_FALSE(batches.renameCurrent(u""_s));
    EXPECT_TRUE(batches.renameCurrent(u"Jan"_s));
    // An empty rename asks for a name, and a rename that succeeds repeats the reminder while the
    // folder is still unset.
    EXPECT_EQ(prompter.texts(),
        QStringList(
            {u"Please enter a name for the batch."_s, u"Be sure to set the folder field."_s}));

    prompter.reset();
    const QString folder = QDir(home.path()).filePath(u"jan"_s);
    EXPECT_TRUE(batches.setCurrentFolder(folder));
    EXPECT_EQ(batches.currentFolder(), folder);
    // The folder is stored relative to the program folder ("jan"), while currentFolder gives back
    // the absolute path that was set.
    EXPECT_EQ(batches.currentBatch()->BatchFolder, u"jan"_s);
    EXPECT_TRUE(batches.renameCurrent(u"January"_s));
    EXPECT_TRUE(prompter.texts().isEmpty()); // it has a folder now

    // The name goes to the host with the batch: a control character is refused as typed.
    const QString refused = u"The batch name cannot hold tabs, line breaks or other control "
                            "characters, so nothing was saved.\n\nType it again without them."_s;
    EXPECT_FALSE(batches.renameCurrent(u"Jan\tFeb"_s));
    // The _s literal keeps the embedded NUL, so both the tab and the NUL are refused. Each refusal
    // shows the message once and changes neither the name nor the row count.
    EXPECT_FALSE(batches.createBatch(u"Ma\0rch"_s, created));
    EXPECT_EQ(prompter.texts(), (QStringList {refused, refused}));
    EXPECT_EQ(batches.currentBatch()->BatchName, u"January"_s);
    EXPECT_EQ(batches.batches().size(), 1);
    prompter.reset();

    // This folder is 91 characters, over the limit of 80 named in the message. It is refused and
    // the earlier folder stays.
    EXPECT_FALSE(batches.setCurrentFolder(u"/"_s + QString(90, u'x')));
    EXPECT_TRUE(prompter.texts().last().startsWith(u"The batch folder may be at most 80"_s));
    EXPECT_EQ(batches.currentFolder(), folder);

    BatchListModel model(batches);
    EXPECT_EQ(model.rowCount(), 1);
    // The creation date shows month first: 2 January 2024 appears as 01/02/2024.
    EXPECT_EQ(model.data(model.index(0, BatchListModel::CreatedColumn)), u"01/02/2024"_s);
    EXPECT_EQ(model.data(model.index(0, BatchListModel::FolderColumn)), u"jan"_s);

    prompter.reset();
    prompter.answerNo();
    // Answering no keeps the batch and returns false. Answering yes deletes it and leaves no
    // current row.
    EXPECT_FALSE(batches.deleteCurrent());
    prompter.answerYes();
    EXPECT_TRUE(batches.deleteCurrent());
    EXPECT_EQ(prompter.texts().last(),
        u"Clicking Yes will delete this entire batch.\nIs that what you intend to do?"_s);
    EXPECT_TRUE(batches.batches().isEmpty());
    EXPECT_EQ(batches.currentRow(), -1);
}

TEST_F(BatchControllerTest, OpensOnTheStartBatchAndCountsLines)
{
    // The store is filled directly and closed before the controller opens, because an open store
    // holds the tables.
    ASSERT_TRUE(store.open().ok());
    int first = 0, second = 0, third = 0;
    ASSERT_TRUE(store.createBatch(u"First"_s, {}, first).ok());
    ASSERT_TRUE(store.setBatchFolder(first, home.path()).ok());
    ASSERT_TRUE(store.createBatch(u"Second"_s, {}, second).ok());
    ASSERT_TRUE(store.setBatchFolder(second, home.path()).ok());
    // Third has no folder, so the start row passes over it to Second, the last usable batch.
    ASSERT_TRUE(store.createBatch(u"Third"_s, {}, third).ok()); // no folder
    QList<BatchLine> lines(1);
    lines[0].UpLoad1Id = second;
    lines[0].TiffName = u"D00001.tif"_s;
    ASSERT_TRUE(store.addLines(lines).ok());
    store.close();

    ASSERT_TRUE(batches.open());
    EXPECT_EQ(batches.currentBatch()->BatchId, second);
    // Upload is enabled for Second only because it has a line. First, at row 0, has none.
    EXPECT_TRUE(batches.enabling(true).upload);
    batches.setCurrentRow(0);
    EXPECT_FALSE(batches.enabling(true).upload);
    batches.close();
}

TEST_F(BatchControllerTest, HeldTablesShowTheOneUserMessage)
{
    // This second store holds the tables, so the controller's open fails with exactly one
    // Information message.
    BatchStore other(home.path());
    ASSERT_TRUE(other.open().ok());
    EXPECT_FALSE(batches.open());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().first().kind, vellix::PromptKind::Information);
    EXPECT_EQ(prompter.texts().first(),
        u"Only One User Can be in the\nScanAndUpload module at a time.\n\nSorry..."_s);
    other.close();
}

// Lines keep only page names, so their batch keeps its folder; two unposted batches never share
// one (links resolved); the host gets the absolute path and takes 100 characters of it.
TEST_F(BatchControllerTest, SetFolderRefusesWhatWouldMisplacePagesOrBeCut)
{
    const QDir root(home.path());
    for (const char *name : {"own", "other", "free", "posted"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(name)));
    // The links let the cases check that folders are compared after links are resolved, not as
    // typed.
    ASSERT_TRUE(QFile::link(root.filePath(u"other"_s), root.filePath(u"otherLink"_s)));
    ASSERT_TRUE(QFile::link(root.filePath(u"own"_s), root.filePath(u"ownLink"_s)));
    // Short enough stored (relative to the program folder), too long as an absolute path.
    const QString deep = root.filePath(QString(101 - home.path().size(), u'd'));
    ASSERT_LE(deep.size() - home.path().size() - 1, BatchStore::kNameWidth);

    ASSERT_TRUE(store.open().ok());
    int withLines = 0, other = 0, posted = 0, empty = 0;
    ASSERT_TRUE(store.createBatch(u"With lines"_s, {}, withLines).ok());
    ASSERT_TRUE(store.setBatchFolder(withLines, root.filePath(u"own"_s)).ok());
    ASSERT_TRUE(store.createBatch(u"Other"_s, {}, other).ok());
    ASSERT_TRUE(store.setBatchFolder(other, root.filePath(u"other"_s)).ok());
    ASSERT_TRUE(store.createBatch(u"Posted"_s, {}, posted).ok());
    ASSERT_TRUE(store.setBatchFolder(posted, root.filePath(u"posted"_s)).ok());
    ASSERT_TRUE(store.markPosted(posted, QDateTime::currentDateTime()).ok());
    ASSERT_TRUE(store.createBatch(u"Empty"_s, {}, empty).ok());
    QList<BatchLine> lines(1);
    lines[0].UpLoad1Id = withLines;
    lines[0].TiffName = u"D00001.tif"_s;
    ASSERT_TRUE(store.addLines(lines).ok());
    store.close();
    ASSERT_TRUE(batches.open());

    const QString keepsFolder = u"The folder of a batch with lines cannot be changed: its lines "
                                "name pages in that folder.\n\nStart a new batch for the pages "
                                "of another folder."_s;
    const QString othersFolder = u"The folder "_s + root.filePath(u"other"_s)
        + u" belongs to the unposted batch Other.\n\nChoose another folder for this batch."_s;
    struct Case
    {
        const char *what;
        int batchId;
        QString folder;
        QString refusal; // empty: accepted
    };
    // Taken together, the cases show these rules. A batch with lines may only keep its own folder,
    // even when reached through a link. A posted batch's folder may be reused. A refusal names the
    // folder as it was typed, link included.
    const QList<Case> cases {
        {"lines, another folder", withLines, root.filePath(u"free"_s), keepsFolder},
        {"lines, its own folder", withLines, root.filePath(u"own"_s), {}},
        {"lines, its own folder through a link", withLines, root.filePath(u"ownLink"_s), {}},
        {"another unposted batch's folder", empty, root.filePath(u"other"_s), othersFolder},
        {"the same through a link", empty, root.filePath(u"otherLink"_s),
            u"The folder "_s + root.filePath(u"otherLink"_s)
                + u" belongs to the unposted batch Other.\n\nChoose another folder for this "
                  "batch."_s},
        {"a posted batch's folder", empty, root.filePath(u"posted"_s), {}},
        {"over 100 characters", other, deep,
            u"The host takes batch folder paths of at most 100 characters:\n"_s + deep
                + u"\n\nChoose a folder with a shorter path."_s},
    };
    for (const Case &c : cases) {
        prompter.reset();
        // The case's batch is found by id because the row order is the controller's own.
        for (int row = 0; row < batches.batches().size(); ++row) {
            if (batches.batches().at(row).BatchId == c.batchId)
                batches.setCurrentRow(row);
        }
        const QString before = batches.currentFolder();
        EXPECT_EQ(batches.setCurrentFolder(c.folder), c.refusal.isEmpty()) << c.what;
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(prompter.texts().isEmpty()) << c.what;
        } else {
            EXPECT_EQ(prompter.texts(), QStringList {c.refusal}) << c.what;
            // A refused folder must leave the current folder exactly as it was.
            EXPECT_EQ(batches.currentFolder(), before) << c.what;
        }
    }
    batches.close();
}

/*
 * Tests BatchStore, which keeps scan batches (UpLoadHeader rows) and their filed pages
 * (UpLoadDetail lines) in a SQLite file under a program folder. Most tests use the BatchStoreTest
 * fixture, which opens a store in a fresh TempHome. Other tests build their own store to try
 * opening itself, an older file layout, a held lock or a full disk. Each store call returns a
 * BatchStoreResult whose status names any refusal. The tests check both that status and that a
 * refused call leaves the stored rows as they were.
 */
#include "scan/BatchStore.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace vellix::scan;

namespace {

// Fills only the batch id, the four index values, a fixed scanner and the current time. Upload2Id
// and the work fields stay at their defaults so that addLines assigns the id.
BatchLine line(int batchId, const QString &drawer, const QString &name, const QString &doc,
    const QString &tiff)
{
    BatchLine l;
    l.UpLoad1Id = batchId;
    l.FileDrawer = drawer;
    l.FileName = name;
    l.DocName = doc;
    l.TiffName = tiff;
    l.Scanner = u"test:0"_s;
    l.DateCreated = QDateTime::currentDateTime();
    return l;
}

// Joins the four values with slashes, so an empty document name shows as "//". One string list
// then checks both values and order.
QStringList tiffNames(const QList<BatchLine> &lines)
{
    QStringList names;
    for (const BatchLine &l : lines)
        names << l.FileDrawer + u'/' + l.FileName + u'/' + l.DocName + u'/' + l.TiffName;
    return names;
}

// home must stay declared before store. Members are built in declaration order, and store's
// initializer reads home.path().
class BatchStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(store.open().ok()); }

    // EXPECT is used rather than ASSERT because gtest's ASSERT only works in functions returning
    // void. A failed creation returns 0.
    int newBatch(const QString &name)
    {
        int id = 0;
        EXPECT_TRUE(store.createBatch(name, QDateTime::currentDateTime(), id).ok());
        return id;
    }

    vellix::test::TempHome home;
    BatchStore store {home.path()};
};

} // namespace

TEST_F(BatchStoreTest, CreatesTheTablesWithTheirColumns)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"inspect"_s);
    db.setDatabaseName(home.file(u"Batches.sqlite"_s));
    ASSERT_TRUE(db.open());
    {
        QSqlQuery query(db);
        QStringList header;
        ASSERT_TRUE(query.exec(u"PRAGMA table_info(UpLoadHeader)"_s));
        while (query.next())
            header << query.value(1).toString();
        EXPECT_EQ(header,
            QStringList({u"BatchId"_s, u"BatchName"_s, u"BatchFolder"_s, u"CustomerId"_s,
                u"DateCreated"_s, u"DatePosted"_s, u"PostingKey"_s, u"PostingCustomer"_s}));
        QStringList detail;
        ASSERT_TRUE(query.exec(u"PRAGMA table_info(UpLoadDetail)"_s));
        while (query.next())
            detail << query.value(1).toString();
        EXPECT_EQ(detail,
            QStringList({u"Upload2Id"_s, u"FileDrawer"_s, u"FileName"_s, u"DocName"_s,
                u"TiffName"_s, u"Scanner"_s, u"ScannerDriver"_s, u"UpLoad1Id"_s, u"DateCreated"_s,
                u"ManifestDocsId"_s, u"Pages1"_s, u"Group1"_s, u"DocNum"_s}));
    }
    db.close();
    // Drops the last handle to the connection before removeDatabase.
    db = {};
    QSqlDatabase::removeDatabase(u"inspect"_s);
}

TEST_F(BatchStoreTest, BatchesKeepTheirValues)
{
    // The milliseconds (250) check that the timestamp round-trips in full.
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 30, 15, 250));
    int id = 0;
    ASSERT_TRUE(store.createBatch(u"March  "_s, created, id).ok());
    ASSERT_TRUE(store.setBatchFolder(id, QDir(home.path()).filePath(u"scans/march"_s)).ok());

    BatchRow row;
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchName, u"March"_s); // right-trimmed
    EXPECT_EQ(row.DateCreated, created);
    EXPECT_FALSE(row.posted());
    // Under the program folder the folder is kept relative to it.
    EXPECT_EQ(row.BatchFolder, u"scans/march"_s);
    EXPECT_EQ(store.absoluteFolder(row.BatchFolder), QDir(home.path()).filePath(u"scans/march"_s));

    // The program folder itself is stored as ".".
    ASSERT_TRUE(store.setBatchFolder(id, home.path()).ok());
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchFolder, u"."_s);
    // An absolute folder outside the program folder stays absolute, without its trailing slash.
    ASSERT_TRUE(store.setBatchFolder(id, u"/srv/elsewhere/"_s).ok());
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchFolder, u"/srv/elsewhere"_s);

    ASSERT_TRUE(store.renameBatch(id, u"April"_s).ok());
    ASSERT_TRUE(store.markPosted(id, created.addDays(1)).ok());
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchName, u"April"_s);
    EXPECT_EQ(row.DatePosted, created.addDays(1));
    // Only one batch exists, so id + 1 names none.
    EXPECT_EQ(store.renameBatch(id + 1, u"x"_s).status, BatchStoreStatus::NotFound);
}

// A file of an earlier version, without the posting key's columns: they are added at opening,
// its batches keep their values, and a key is kept until the batch is posted.
TEST(BatchStoreKeys, OlderFilesGetThePostingKeyAtOpening)
{
    vellix::test::TempHome home;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"older"_s);
        db.setDatabaseName(home.file(BatchStore::fileName()));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // This is the older layout: six header columns, without PostingKey or PostingCustomer, and
        // no UpLoadDetail table.
        ASSERT_TRUE(query.exec(u"CREATE TABLE UpLoadHeader (BatchId INTEGER CONSTRAINT PrimeIdx "
                               "PRIMARY KEY AUTOINCREMENT, BatchName TEXT COLLATE NOCASE, "
                               "BatchFolder TEXT COLLATE NOCASE, CustomerId INTEGER, "
                               "DateCreated TEXT, DatePosted TEXT)"_s));
        ASSERT_TRUE(query.exec(u"INSERT INTO UpLoadHeader (BatchName, BatchFolder, DateCreated) "
                               "VALUES ('Old', 'scans', '2024-03-05T14:30:15.250')"_s));
        // The connection is closed and removed before the store opens the file, so the store is
        // its only user.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"older"_s);

    BatchStore store(home.path());
    ASSERT_TRUE(store.open().ok());
    QList<BatchRow> rows;
    ASSERT_TRUE(store.batches(rows).ok());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].BatchName, u"Old"_s);
    EXPECT_EQ(rows[0].BatchFolder, u"scans"_s);
    // The batch has no key yet, so no posting is pending.
    EXPECT_FALSE(rows[0].postingPending());

    const int id = rows[0].BatchId;
    // After a close and reopen, the key and customer must still be there. This shows the added
    // columns persist and that opening a file that already has them works.
    ASSERT_TRUE(store.setPostingKey(id, u"6f1c0d2e-0000-4000-8000-000000000001"_s, 10012).ok());
    store.close();
    ASSERT_TRUE(store.open().ok()) << "the columns are there now";
    BatchRow row;
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.PostingKey, u"6f1c0d2e-0000-4000-8000-000000000001"_s);
    EXPECT_EQ(row.PostingCustomer, 10012);
    EXPECT_TRUE(row.postingPending());

    ASSERT_TRUE(store.markPosted(id, QDateTime::currentDateTime()).ok());
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_FALSE(row.postingPending());
    // Once the batch is posted, it no longer takes a key.
    EXPECT_EQ(store.setPostingKey(id, u"other"_s, 10012).status, BatchStoreStatus::NotFound);
    store.close();
}

// Widths are checked against what would be stored. An over-long value is refused whole and the row
// keeps its previous value.
TEST_F(BatchStoreTest, OverLongValuesAreRefusedNotCut)
{
    const int id = newBatch(u"Batch"_s);
    const QString eighty(80, u'n');
    const QString eightyOne(81, u'n');

    EXPECT_TRUE(store.renameBatch(id, eighty).ok());
    const BatchStoreResult name = store.renameBatch(id, eightyOne);
    EXPECT_EQ(name.status, BatchStoreStatus::TooLong);
    EXPECT_EQ(name.column, u"BatchName"_s);

    // The folder counts in its stored form: 80 characters below the program folder are fine.
    const QString relative80 = QString(80, u'f');
    // Stored relative to the program folder, this is exactly 80 characters, even though the
    // absolute path is longer.
    EXPECT_TRUE(store.setBatchFolder(id, QDir(home.path()).filePath(relative80)).ok());
    // A leading "/" makes this folder absolute, giving 81 stored characters.
    const QString outside = u"/"_s + QString(80, u'f');
    const BatchStoreResult folder = store.setBatchFolder(id, outside);
    EXPECT_EQ(folder.status, BatchStoreStatus::TooLong);
    EXPECT_TRUE(folder.errorText().contains(u"80"_s));
    BatchRow row;
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchName, eighty);
    EXPECT_EQ(row.BatchFolder, relative80);

    // One over-long line refuses the whole filing.
    QList<BatchLine> lines {line(id, u"Tax"_s, u"Letters"_s, u""_s, u"D00001.tif"_s),
        line(id, eightyOne, u"Letters"_s, u""_s, u"D00002.tif"_s)};
    // The first line is valid, but the over-long second line refuses both, so the batch stays
    // empty.
    const BatchStoreResult filed = store.addLines(lines);
    EXPECT_EQ(filed.status, BatchStoreStatus::TooLong);
    EXPECT_EQ(filed.column, u"FileDrawer"_s);
    QList<BatchLine> stored;
    ASSERT_TRUE(store.lines(id, stored).ok());
    EXPECT_TRUE(stored.isEmpty());

    // Trailing blanks do not count against the width.
    QList<BatchLine> padded {line(id, eighty + u"   "_s, u"L"_s, u""_s, u"D00003.tif"_s)};
    EXPECT_TRUE(store.addLines(padded).ok());
    // A 101-character page name is over its column's width.
    QList<BatchLine> longTiff {line(id, u"T"_s, u"L"_s, u""_s, QString(101, u't'))};
    EXPECT_EQ(store.addLines(longTiff).status, BatchStoreStatus::TooLong);
}

// The width is checked by the store before SQLite's own CHECK, so the user is told which value
// is too long (not a database error), counted in characters, not UTF-16 units.
TEST_F(BatchStoreTest, NewBatchNamesAreRefusedOverEightyCharacters)
{
    // One code point counts as one character here. It fills two UTF-16 units.
    const QString face = QString::fromUcs4(U"\U0001F600", 1); // two UTF-16 units
    const struct
    {
        QString name;
        bool accepted;
    } cases[] = {
        {QString(80, u'n'), true},
        {QString(80, u'n') + u"   "_s, true}, // trailing blanks do not count
        {QString(40, u'n') + face.repeated(40), true},
        {QString(81, u'n'), false},
        {face.repeated(81), false},
    };
    for (const auto &c : cases) {
        // The trace shows size(), which counts UTF-16 units, so the emoji cases appear as 120 and
        // 162.
        SCOPED_TRACE(c.name.size());
        QList<BatchRow> before;
        ASSERT_TRUE(store.batches(before).ok());
        int id = -1;
        const BatchStoreResult made = store.createBatch(c.name, QDateTime::currentDateTime(), id);
        QList<BatchRow> after;
        ASSERT_TRUE(store.batches(after).ok());
        if (c.accepted) {
            EXPECT_TRUE(made.ok()) << made.errorText().toStdString();
            EXPECT_EQ(after.size(), before.size() + 1);
            continue;
        }
        EXPECT_EQ(made.status, BatchStoreStatus::TooLong);
        EXPECT_EQ(made.column, u"BatchName"_s);
        EXPECT_EQ(made.limit, 80);
        // A refused creation leaves the out-parameter untouched.
        EXPECT_EQ(id, -1);
        EXPECT_EQ(after.size(), before.size());
    }
}

TEST_F(BatchStoreTest, LinesAreUniquePerBatchWithoutCase)
{
    const int first = newBatch(u"One"_s);
    const int second = newBatch(u"Two"_s);
    QList<BatchLine> lines {line(first, u"Tax"_s, u"Letters"_s, u""_s, u"D00001.tif"_s)};
    ASSERT_TRUE(store.addLines(lines).ok());
    // addLines writes the new Upload2Id back into the passed list.
    EXPECT_GT(lines.first().Upload2Id, 0);

    // The same four values in another batch are a line of their own.
    QList<BatchLine> other {line(second, u"Tax"_s, u"Letters"_s, u""_s, u"D00001.tif"_s)};
    EXPECT_TRUE(store.addLines(other).ok());

    // In the same batch, also in other letter case or with trailing blanks, they are refused,
    // and nothing of that filing is kept.
    QList<BatchLine> again {line(first, u"Tax"_s, u"Letters"_s, u""_s, u"D00002.tif"_s),
        line(first, u"TAX "_s, u"letters"_s, u""_s, u"d00001.tif"_s)};
    // The second line matches the stored one once case and trailing blanks are ignored. The error
    // text names the page as given, and the valid first line is not kept either.
    const BatchStoreResult duplicate = store.addLines(again);
    EXPECT_EQ(duplicate.status, BatchStoreStatus::Duplicate);
    EXPECT_TRUE(duplicate.errorText().contains(u"d00001.tif"_s));
    QList<BatchLine> stored;
    ASSERT_TRUE(store.lines(first, stored).ok());
    EXPECT_EQ(stored.size(), 1);

    // An edit onto another line's values is refused the same way.
    QList<BatchLine> more {line(first, u"Tax"_s, u"Bills"_s, u""_s, u"D00001.tif"_s)};
    ASSERT_TRUE(store.addLines(more).ok());
    // Changing the Bills line to tax/LETTERS would make it equal to the first line, which also
    // pages D00001.tif.
    EXPECT_EQ(store.updateLineIndex(more.first().Upload2Id, u"tax"_s, u"LETTERS"_s, u""_s).status,
        BatchStoreStatus::Duplicate);
    // "Notes " is stored as "Notes", and the document name becomes "1".
    EXPECT_TRUE(store.updateLineIndex(more.first().Upload2Id, u"Tax"_s, u"Notes "_s, u"1"_s).ok());
    ASSERT_TRUE(store.lines(first, stored).ok());
    EXPECT_EQ(tiffNames(stored),
        QStringList({u"Tax/Letters//D00001.tif"_s, u"Tax/Notes/1/D00001.tif"_s}));
}

TEST_F(BatchStoreTest, LinesComeInIndexOrderWithoutCase)
{
    const int id = newBatch(u"One"_s);
    // Lines are added out of order. They come back sorted by drawer, file name, document name and
    // page name, regardless of case.
    QList<BatchLine> lines {line(id, u"taxes"_s, u"Letter"_s, u"2"_s, u"D00003.tif"_s),
        line(id, u"Taxes"_s, u"Letter"_s, u"1"_s, u"D00002.tif"_s),
        line(id, u"Bank"_s, u"Statements"_s, u""_s, u"D00004.tif"_s),
        line(id, u"Taxes"_s, u"Letter"_s, u"1"_s, u"D00001.tif"_s)};
    ASSERT_TRUE(store.addLines(lines).ok());
    QList<BatchLine> stored;
    ASSERT_TRUE(store.lines(id, stored).ok());
    EXPECT_EQ(tiffNames(stored),
        QStringList({u"Bank/Statements//D00004.tif"_s, u"Taxes/Letter/1/D00001.tif"_s,
            u"Taxes/Letter/1/D00002.tif"_s, u"taxes/Letter/2/D00003.tif"_s}));
    int count = 0;
    ASSERT_TRUE(store.lineCount(id, count).ok());
    EXPECT_EQ(count, 4);

    // stored.at(1) is Taxes/Letter/1/D00001.tif. Only the work fields are written; ManifestDocsId
    // was never set and stays empty.
    BatchLine work = stored.at(1);
    work.Group1 = 2;
    work.DocNum = 2;
    work.Pages1 = 2;
    ASSERT_TRUE(store.updateLineWork(work).ok());
    ASSERT_TRUE(store.lines(id, stored).ok());
    EXPECT_EQ(stored.at(1).DocNum, 2);
    EXPECT_EQ(stored.at(1).Pages1, 2);
    EXPECT_FALSE(stored.at(1).ManifestDocsId.has_value());
    // The other lines' work fields stay unset.
    EXPECT_FALSE(stored.at(0).DocNum.has_value());
}

TEST_F(BatchStoreTest, DeletingABatchDeletesItsLines)
{
    const int doomed = newBatch(u"Doomed"_s);
    const int kept = newBatch(u"Kept"_s);
    QList<BatchLine> lines {line(doomed, u"A"_s, u"B"_s, u""_s, u"D00001.tif"_s),
        line(doomed, u"A"_s, u"B"_s, u""_s, u"D00002.tif"_s),
        line(kept, u"A"_s, u"B"_s, u""_s, u"D00001.tif"_s)};
    ASSERT_TRUE(store.addLines(lines).ok());

    ASSERT_TRUE(store.deleteBatch(doomed).ok());
    QList<BatchRow> batches;
    ASSERT_TRUE(store.batches(batches).ok());
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches.first().BatchId, kept);
    int count = -1;
    // For a deleted batch, the count is still a success, with 0 lines, rather than NotFound.
    ASSERT_TRUE(store.lineCount(doomed, count).ok());
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(store.lineCount(kept, count).ok());
    EXPECT_EQ(count, 1);
    // A second delete finds nothing.
    EXPECT_EQ(store.deleteBatch(doomed).status, BatchStoreStatus::NotFound);
}

TEST_F(BatchStoreTest, OneInstanceAtATime)
{
    // This opens the same folder the fixture's store already holds open.
    BatchStore second(home.path());
    const BatchStoreResult held = second.open();
    EXPECT_EQ(held.status, BatchStoreStatus::LockHeld);
    EXPECT_EQ(held.errorText(),
        u"Only One User Can be in the\nScanAndUpload module at a time.\n\nSorry..."_s);
    EXPECT_FALSE(second.isOpen());

    newBatch(u"Open"_s);
    store.close();
    // Once the first store closes, the second one opens the same file and sees its batch.
    EXPECT_TRUE(second.open().ok());
    QList<BatchRow> batches;
    ASSERT_TRUE(second.batches(batches).ok());
    EXPECT_EQ(batches.size(), 1);
    second.close();
}

TEST_F(BatchStoreTest, ClosingWithEveryBatchPostedStartsAfresh)
{
    const int posted = newBatch(u"Posted"_s);
    const int open = newBatch(u"Open"_s);
    ASSERT_TRUE(store.markPosted(posted, QDateTime::currentDateTime()).ok());
    bool dropped = true;
    // The file is kept because "Open" is not posted yet.
    store.close(&dropped);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(QFileInfo::exists(store.filePath()));

    ASSERT_TRUE(store.open().ok());
    ASSERT_TRUE(store.markPosted(open, QDateTime::currentDateTime()).ok());
    store.close(&dropped);
    // With every batch posted, closing deletes the file.
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));

    ASSERT_TRUE(store.open().ok());
    // The recreated file numbers batches from 1 again.
    EXPECT_EQ(newBatch(u"Fresh"_s), 1);
}

// Child half of the full-disk test: runs only inside the private mount namespace below, in a
// program folder on a tmpfs that a filler file has filled.
TEST(BatchStoreOpenTest, DISABLED_FullDiskChild)
{
    // The parent test sets this folder and mounts a 64 KiB tmpfs on it.
    const QString folder = qEnvironmentVariable("VELLIX_FULL_DIR");
    ASSERT_TRUE(QFileInfo(folder).isDir());
    QFile filler(QDir(folder).filePath(u"filler"_s));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // Writes 4 KiB blocks until a write comes up short or a flush fails, which leaves the tmpfs
    // full before the store tries to open.
    while (filler.write(block) == block.size() && filler.flush()) { }
    filler.close();

    BatchStore store(folder);
    const BatchStoreResult opened = store.open();
    EXPECT_EQ(opened.status, BatchStoreStatus::DiskFull);
    EXPECT_TRUE(opened.errorText().startsWith(u"The disk is full"_s))
        << opened.errorText().toStdString();
    EXPECT_FALSE(store.isOpen());
}

TEST(BatchStoreOpenTest, AFullDiskIsSaidToBeFull)
{
    vellix::test::TempHome home;
    const QString dir = home.file(u"full"_s);
    ASSERT_TRUE(QDir().mkpath(dir));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELLIX_FULL_DIR"_s, dir);
    p.setProcessEnvironment(env);
    const QString script = u"mount -t tmpfs -o size=64k none \"$1\" || exit 77; "
                           "echo MOUNTED; exec \"$2\" --gtest_also_run_disabled_tests "
                           "--gtest_filter=BatchStoreOpenTest.DISABLED_FullDiskChild"_s;
    // unshare -rm runs sh in new user and mount namespaces. Its arguments become $0 ("sh"), $1
    // (the folder) and $2 (this test program). The script exits 77 if the mount fails, prints
    // MOUNTED on success, then reruns this program with only the disabled child test.
    p.start(u"unshare"_s,
        {u"-rm"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, dir,
            QCoreApplication::applicationFilePath()});
    // Waits up to 120000 ms, which is two minutes.
    if (!p.waitForFinished(120000))
        GTEST_SKIP() << "unshare did not finish";
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Without MOUNTED on the output, the namespace or mount could not be set up, so the test is
    // skipped rather than failed.
    if (p.exitStatus() != QProcess::NormalExit || !out.contains(u"MOUNTED"_s))
        GTEST_SKIP() << "no private mount namespace here: "
                     << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // gtest's summary line shows that the filter matched the child and that it passed. An exit
    // code of 0 alone would also come from a filter that matched nothing.
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test"_s)) << out.toStdString();
}

TEST(BatchStoreOpenTest, MissingProgramFolderCannotOpen)
{
    vellix::test::TempHome home;
    BatchStore store(home.file(u"missing"_s));
    EXPECT_EQ(store.open().status, BatchStoreStatus::CannotOpen);
    int id = 0;
    // Once opening has failed, calls answer NotOpen, even this one with an empty date.
    EXPECT_EQ(store.createBatch(u"x"_s, {}, id).status, BatchStoreStatus::NotOpen);
}

// While a batch's posting may be on the host, its lines stay as they were sent, so that settling
// the posting marks exactly what the host holds; once the key is gone they can change again.
TEST_F(BatchStoreTest, LinesStayAsSentWhileAPostingIsPending)
{
    const int id = newBatch(u"Pending"_s);
    QList<BatchLine> first {line(id, u"Tax"_s, u"Letters"_s, u"Jan"_s, u"D00001.tif"_s)};
    ASSERT_TRUE(store.addLines(first).ok());
    const int lineId = first.first().Upload2Id;
    ASSERT_TRUE(store.setPostingKey(id, u"a-key"_s, 10012).ok());

    QList<BatchLine> more {line(id, u"Tax"_s, u"Letters"_s, u"Jan"_s, u"D00002.tif"_s)};
    // All three calls are made in order while the key is set, and each must be refused.
    const BatchStoreResult refusals[] = {store.addLines(more),
        store.updateLineIndex(lineId, u"Tax"_s, u"Letters"_s, u"Feb"_s), store.deleteLine(lineId)};
    for (const BatchStoreResult &r : refusals) {
        EXPECT_EQ(r.status, BatchStoreStatus::PostingPending);
        EXPECT_TRUE(r.errorText().contains(u"Post to DB"_s)) << r.errorText().toStdString();
    }
    QList<BatchLine> rows;
    ASSERT_TRUE(store.lines(id, rows).ok());
    EXPECT_EQ(tiffNames(rows), QStringList {u"Tax/Letters/Jan/D00001.tif"_s});

    // An empty key and customer 0 clear the pending posting, and changes are taken again.
    ASSERT_TRUE(store.setPostingKey(id, {}, 0).ok());
    EXPECT_TRUE(store.addLines(more).ok());
    EXPECT_TRUE(store.deleteLine(lineId).ok());
}

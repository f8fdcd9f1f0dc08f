#include "scan/BatchStore.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace vellix::scan;

namespace {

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

QStringList tiffNames(const QList<BatchLine> &lines)
{
    QStringList names;
    for (const BatchLine &l : lines)
        names << l.FileDrawer + u'/' + l.FileName + u'/' + l.DocName + u'/' + l.TiffName;
    return names;
}

class BatchStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(store.open().ok()); }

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
                u"DateCreated"_s, u"DatePosted"_s}));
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
    db = {};
    QSqlDatabase::removeDatabase(u"inspect"_s);
}

TEST_F(BatchStoreTest, BatchesKeepTheirValues)
{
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

    ASSERT_TRUE(store.setBatchFolder(id, home.path()).ok());
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchFolder, u"."_s);
    ASSERT_TRUE(store.setBatchFolder(id, u"/srv/elsewhere/"_s).ok());
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchFolder, u"/srv/elsewhere"_s);

    ASSERT_TRUE(store.renameBatch(id, u"April"_s).ok());
    ASSERT_TRUE(store.markPosted(id, created.addDays(1)).ok());
    ASSERT_TRUE(store.batch(id, row).ok());
    EXPECT_EQ(row.BatchName, u"April"_s);
    EXPECT_EQ(row.DatePosted, created.addDays(1));
    EXPECT_EQ(store.renameBatch(id + 1, u"x"_s).status, BatchStoreStatus::NotFound);
}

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
    EXPECT_TRUE(store.setBatchFolder(id, QDir(home.path()).filePath(relative80)).ok());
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
    const BatchStoreResult filed = store.addLines(lines);
    EXPECT_EQ(filed.status, BatchStoreStatus::TooLong);
    EXPECT_EQ(filed.column, u"FileDrawer"_s);
    QList<BatchLine> stored;
    ASSERT_TRUE(store.lines(id, stored).ok());
    EXPECT_TRUE(stored.isEmpty());

    // Trailing blanks do not count against the width.
    QList<BatchLine> padded {line(id, eighty + u"   "_s, u"L"_s, u""_s, u"D00003.tif"_s)};
    EXPECT_TRUE(store.addLines(padded).ok());
    QList<BatchLine> longTiff {line(id, u"T"_s, u"L"_s, u""_s, QString(101, u't'))};
    EXPECT_EQ(store.addLines(longTiff).status, BatchStoreStatus::TooLong);
}

TEST_F(BatchStoreTest, LinesAreUniquePerBatchWithoutCase)
{
    const int first = newBatch(u"One"_s);
    const int second = newBatch(u"Two"_s);
    QList<BatchLine> lines {line(first, u"Tax"_s, u"Letters"_s, u""_s, u"D00001.tif"_s)};
    ASSERT_TRUE(store.addLines(lines).ok());
    EXPECT_GT(lines.first().Upload2Id, 0);

    // The same four values in another batch are a line of their own.
    QList<BatchLine> other {line(second, u"Tax"_s, u"Letters"_s, u""_s, u"D00001.tif"_s)};
    EXPECT_TRUE(store.addLines(other).ok());

    // In the same batch, also in other letter case or with trailing blanks, they are refused,
    // and nothing of that filing is kept.
    QList<BatchLine> again {line(first, u"Tax"_s, u"Letters"_s, u""_s, u"D00002.tif"_s),
        line(first, u"TAX "_s, u"letters"_s, u""_s, u"d00001.tif"_s)};
    const BatchStoreResult duplicate = store.addLines(again);
    EXPECT_EQ(duplicate.status, BatchStoreStatus::Duplicate);
    EXPECT_TRUE(duplicate.errorText().contains(u"d00001.tif"_s));
    QList<BatchLine> stored;
    ASSERT_TRUE(store.lines(first, stored).ok());
    EXPECT_EQ(stored.size(), 1);

    // An edit onto another line's values is refused the same way.
    QList<BatchLine> more {line(first, u"Tax"_s, u"Bills"_s, u""_s, u"D00001.tif"_s)};
    ASSERT_TRUE(store.addLines(more).ok());
    EXPECT_EQ(store.updateLineIndex(more.first().Upload2Id, u"tax"_s, u"LETTERS"_s, u""_s).status,
        BatchStoreStatus::Duplicate);
    EXPECT_TRUE(store.updateLineIndex(more.first().Upload2Id, u"Tax"_s, u"Notes "_s, u"1"_s).ok());
    ASSERT_TRUE(store.lines(first, stored).ok());
    EXPECT_EQ(tiffNames(stored),
        QStringList({u"Tax/Letters//D00001.tif"_s, u"Tax/Notes/1/D00001.tif"_s}));
}

TEST_F(BatchStoreTest, LinesComeInIndexOrderWithoutCase)
{
    const int id = newBatch(u"One"_s);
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

    BatchLine work = stored.at(1);
    work.Group1 = 2;
    work.DocNum = 2;
    work.Pages1 = 2;
    ASSERT_TRUE(store.updateLineWork(work).ok());
    ASSERT_TRUE(store.lines(id, stored).ok());
    EXPECT_EQ(stored.at(1).DocNum, 2);
    EXPECT_EQ(stored.at(1).Pages1, 2);
    EXPECT_FALSE(stored.at(1).ManifestDocsId.has_value());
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
    ASSERT_TRUE(store.lineCount(doomed, count).ok());
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(store.lineCount(kept, count).ok());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(store.deleteBatch(doomed).status, BatchStoreStatus::NotFound);
}

TEST_F(BatchStoreTest, OneInstanceAtATime)
{
    BatchStore second(home.path());
    const BatchStoreResult held = second.open();
    EXPECT_EQ(held.status, BatchStoreStatus::LockHeld);
    EXPECT_EQ(held.errorText(),
        u"Only One User Can be in the\nScanAndUpload module at a time.\n\nSorry..."_s);
    EXPECT_FALSE(second.isOpen());

    newBatch(u"Open"_s);
    store.close();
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
    store.close(&dropped);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(QFileInfo::exists(store.filePath()));

    ASSERT_TRUE(store.open().ok());
    ASSERT_TRUE(store.markPosted(open, QDateTime::currentDateTime()).ok());
    store.close(&dropped);
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));

    ASSERT_TRUE(store.open().ok());
    EXPECT_EQ(newBatch(u"Fresh"_s), 1);
}

TEST(BatchStoreOpenTest, MissingProgramFolderCannotOpen)
{
    vellix::test::TempHome home;
    BatchStore store(home.file(u"missing"_s));
    EXPECT_EQ(store.open().status, BatchStoreStatus::CannotOpen);
    int id = 0;
    EXPECT_EQ(store.createBatch(u"x"_s, {}, id).status, BatchStoreStatus::NotOpen);
}

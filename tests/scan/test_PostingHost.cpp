/*
 * Integration tests of posting a scan plan to the host. Each test provisions a demo customer,
 * writes page files into a temporary folder, builds a plan with makePlan and runs it through
 * runPosting on a HostWorker. The tests then read back the master's and the customer's catalogs to
 * check the manifest number, each written row, the zipped page archives, and that a failed posting
 * leaves the row counts as they were. The manifest lock and its statement time-out are tried from
 * a second worker while another transaction holds the lock.
 */
#include "data/ManifestNumber.h"
#include "platform/sql/HostSessionTesting_p.h"
#include "tests/scan/PostingHostSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QUuid>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::test;

namespace {

// Fixture on the demo host: one posting worker per test, on the fixture's host server, and a
// temporary folder for the page files.
class PostingHost : public KitDemoTest
{
protected:
    void SetUp() override
    {
        KitDemoTest::SetUp();
        // Stops here if the demo setup already failed, so that no worker is made against a host
        // that is not ready.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        worker = HostWorker::create(u"posting"_s, hostServer());
    }

    void provision(int customerId)
    {
        // provisionCustomer answers with an empty string on success, so any text here is its error
        // message.
        ASSERT_EQ(provisionCustomer(hostServer(), customerId), QString());
    }

    QTemporaryDir folder;
    HostWorker::Handle worker;
};

// Gives an empty array when the file cannot be opened, which never equals an extracted page in the
// comparisons.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The next number is 1 + the greater of the master's and the customer's largest, whichever
// holds it (10013 has the demo's manifests 1 to 5 in the master only).
TEST_F(PostingHost, ManifestNumberFollowsBothCatalogs)
{
    struct Case
    {
        int customerId;
        int masterMax; // 0: leave the demo's rows
        int customerMax;
        int expected;
    };
    // Worked cases: 10014 gives max(12, 15) + 1 = 16, the customer's catalog holding the larger
    // number; 10015 gives max(20, 15) + 1 = 21, the master's.
    const Case cases[]
        = {{10012, 0, 0, 4}, {10013, 0, 0, 6}, {10014, 12, 15, 16}, {10015, 20, 15, 21}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.customerId);
        provision(c.customerId);
        // Only the cases with maxima of their own get new rows: one in the master keyed by
        // customer, one in the customer's data catalog.
        if (c.masterMax > 0) {
            ASSERT_TRUE(master
                            ->execNonQuery(u"INSERT INTO ManifestHeader (CustomerId, "
                                           "ManifestNumber) VALUES (?, ?)"_s,
                                {c.customerId, c.masterMax})
                            .ok());
            ASSERT_TRUE(master
                            ->execNonQuery(u"INSERT INTO %1.ManifestHeader (ManifestNumber) "
                                           "VALUES (?)"_s.arg(dataCatalog(c.customerId)),
                                {c.customerMax})
                            .ok());
        }
        // Each customer gets its own subfolder, so that the page files of earlier cases are not
        // posted again.
        QDir().mkpath(folder.filePath(QString::number(c.customerId)));
        const QStringList written
            = writePageFiles(folder.filePath(QString::number(c.customerId)), {1000});
        // The last argument gives the pages of each document, here one document of one page.
        const PostingRun run
            = runPosting(*worker, makePlan(c.customerId, folder.path(), written, {1}));
        ASSERT_TRUE(run.result) << qPrintable(run.result.text);
        EXPECT_EQ(run.result.value.manifestNumber, c.expected);
        EXPECT_EQ(run.result.value.pagesPosted, 1);
    }
}

// Every row the posting writes, column by column, and archives that a standard tool opens with
// the archive password to the page files byte for byte.
TEST_F(PostingHost, RowsAndArchivesAreThePlans)
{
    const int customer = 10017;
    provision(customer);
    // The sizes differ, and one is much larger, so that a page matched with the wrong archive
    // shows up in the byte comparison.
    const QStringList paths = writePageFiles(folder.path(), {3000, 70000, 5000});
    ASSERT_EQ(paths.size(), 3);
    // Two documents, the first of two pages and the second of one, so three page rows in all.
    const scan::PostingPlan plan = makePlan(customer, folder.path(), paths, {2, 1});
    const PostingRun run = runPosting(*worker, plan);
    ASSERT_TRUE(run.result) << qPrintable(run.result.text);
    EXPECT_EQ(run.result.value.manifestNumber, 6);
    EXPECT_EQ(run.result.value.pagesPosted, 3);

    const QString data = dataCatalog(customer).toLower();
    const auto header = master->exec(u"SELECT * FROM %1.ManifestHeader"_s.arg(data));
    ASSERT_TRUE(header.ok());
    ASSERT_EQ(header.value.size(), 1);
    EXPECT_EQ(header.value.value(0, u"ManifestNumber").toInt(), 6);
    // The plan's batch time stands for both the creation and the customer-completed date.
    EXPECT_EQ(header.value.value(0, u"DateCreated").toDateTime(), plan.batchCreated);
    EXPECT_EQ(header.value.value(0, u"DateCustomerCompleted").toDateTime(), plan.batchCreated);
    EXPECT_EQ(header.value.value(0, u"BatchFolder").toString(), plan.batchFolder);
    EXPECT_EQ(header.value.value(0, u"BatchName").toString(), plan.batchName);
    EXPECT_EQ(header.value.value(0, u"Upload").toBool(), true);
    EXPECT_EQ(header.value.value(0, u"Scanner").toString(), plan.scanner);
    EXPECT_TRUE(header.value.value(0, u"ScannerDriver").isNull());
    EXPECT_TRUE(header.value.value(0, u"DateShipped").isNull());
    const qint64 headerId = header.value.value(0, u"ManifestHeaderId").toLongLong();

    const auto docs
        = master->exec(u"SELECT * FROM %1.ManifestDocs ORDER BY DocumentNumber"_s.arg(data));
    ASSERT_TRUE(docs.ok());
    ASSERT_EQ(docs.value.size(), 2);
    for (qsizetype d = 0; d < 2; ++d) {
        EXPECT_EQ(docs.value.value(d, u"ManifestHeaderId").toLongLong(), headerId);
        EXPECT_EQ(docs.value.value(d, u"DocumentNumber").toInt(), d + 1);
        EXPECT_EQ(docs.value.value(d, u"FileDrawer").toString(), u"Taxes"_s);
        EXPECT_EQ(docs.value.value(d, u"FileName").toString(), u"Letter"_s);
        EXPECT_EQ(docs.value.value(d, u"FileDocument").toString(), QString::number(d + 1));
        EXPECT_EQ(docs.value.value(d, u"Pages").toInt(), d == 0 ? 2 : 1);
    }

    // Each page row is joined to its archive, which lies in the customer's image catalog, not in
    // its data catalog.
    const auto pages
        = master->exec(u"SELECT t.*, i.ImageFile FROM %1.DocText t JOIN "
                       "%2.DocImage i ON i.DocImageId = t.DocImageId "
                       "ORDER BY t.DocTextId"_s.arg(data, imageCatalog(customer).toLower()));
    ASSERT_TRUE(pages.ok());
    ASSERT_EQ(pages.value.size(), 3);
    // Page numbers start again at 1 in each document; docOf gives the document row each page
    // belongs to.
    const int pageNumbers[] = {1, 2, 1};
    const int docOf[] = {0, 0, 1};
    qint64 bytes = 0;
    for (qsizetype p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QString tiffName = u"D0000%1"_s.arg(p + 1);
        EXPECT_EQ(pages.value.value(p, u"PageNumber").toInt(), pageNumbers[p]);
        EXPECT_EQ(pages.value.value(p, u"TiffName").toString(), tiffName);
        EXPECT_EQ(pages.value.value(p, u"ManifestDocsId").toLongLong(),
            docs.value.value(docOf[p], u"ManifestDocsId").toLongLong());
        EXPECT_TRUE(pages.value.value(p, u"DocText").isNull());
        EXPECT_TRUE(pages.value.value(p, u"ZipTextFile").isNull());
        const QByteArray archive = pages.value.value(p, u"ImageFile").toByteArray();
        bytes += archive.size();
        const QString zip = folder.filePath(tiffName + u".zip"_s);
        QFile out(zip);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(archive);
        out.close();
        QProcess unzip;
        // -P gives the password and -p writes the named entry to standard output, so the output is
        // the page's bytes with nothing added.
        unzip.start(
            u"unzip"_s, {u"-P"_s, plan.archivePassword, u"-p"_s, zip, tiffName + u".tif"_s});
        ASSERT_TRUE(unzip.waitForFinished(60000));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().constData();
        EXPECT_TRUE(unzip.readAllStandardOutput() == readFile(paths[p]));
    }
    // The outcome's archive size is the sum of the stored archives, counted over the loop above.
    EXPECT_EQ(run.result.value.archiveBytes, bytes);

    const auto upload = master->exec(u"SELECT * FROM Upload WHERE CustomerId = ?"_s, {customer});
    ASSERT_TRUE(upload.ok());
    ASSERT_EQ(upload.value.size(), 1);
    EXPECT_EQ(upload.value.value(0, u"CustomerDB").toString(), dataCatalog(customer));
    EXPECT_EQ(upload.value.value(0, u"CustomerImgDB").toString(), imageCatalog(customer));
    EXPECT_EQ(upload.value.value(0, u"ManifestNumber").toInt(), 6);
    // Shows only that the Upload row was written by this run, within ten minutes of now.
    EXPECT_LT(
        upload.value.value(0, u"DateCreated").toDateTime().secsTo(QDateTime::currentDateTime()),
        600);
}

// Whichever statement fails (a page row, the number, the lock, the commit), or a trigger of the
// host refuses a page row, or a page file cannot be read: nothing stays on the host, and the
// next posting gets the number the failed one would have had.
TEST_F(PostingHost, AnyFailureLeavesNothing)
{
    const int customer = 10016;
    provision(customer);
    const QStringList paths = writePageFiles(folder.path(), {2000, 3000, 4000});
    const scan::PostingPlan plan = makePlan(customer, folder.path(), paths, {1, 2});
    // The counts before any attempt; each failed run must leave exactly these.
    const QMap<QString, qint64> before = rowCounts(*master, customer);

    int k = 1;
    PostingRun run;
    for (;; ++k) {
        SCOPED_TRACE(k);
        // Run k makes its k-th statement fail; the loop ends at the first k beyond the last
        // statement, when the posting runs through.
        run = runPosting(*worker, plan,
            [k](sql::HostSession &session) { sql::HostSessionTesting::failStatement(session, k); });
        if (run.result)
            break;
        EXPECT_EQ(run.result.text, u"The statement failed on purpose."_s);
        EXPECT_EQ(rowCounts(*master, customer), before);
        // Asked again after the rollback, the host does not hold the key (unless that failed);
        // a failed commit keeps the key, as its answer may only have been lost.
        EXPECT_EQ(run.result.value.keyAbsent, k > 1 && k < 15);
        // Keeps a posting that never succeeds from looping without end.
        ASSERT_LT(k, 100);
    }
    // The key looked up, 3 page archives, lock, 2 maxima, header, 2 documents, 3 page rows,
    // Upload, commit.
    EXPECT_EQ(k, 16);
    // Worked count: key lookup 1, archives 2 to 4, lock 5, maxima 6 and 7, header 8, documents 9
    // and 10, page rows 11 to 13, Upload 14, commit 15; so at k = 16 nothing fails.
    EXPECT_EQ(run.statements, 15);
    // Number 1 after fifteen failures shows that no failed run kept a number.
    EXPECT_EQ(run.result.value.manifestNumber, 1);
    EXPECT_FALSE(run.result.value.alreadyPosted);

    const QMap<QString, qint64> posted = rowCounts(*master, customer);
    // Later postings are of another batch, with a key of their own.
    scan::PostingPlan next = plan;
    // A new key, so that the host does not find the first posting under it and answer with it as
    // already posted.
    next.postingKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(master
                    ->execNonQuery(u"CREATE FUNCTION %1.Refuse() RETURNS trigger LANGUAGE "
                                   "plpgsql AS $$ BEGIN RAISE EXCEPTION 'no page rows today'; "
                                   "END $$"_s.arg(dataCatalog(customer)))
                    .ok());
    // The trigger runs inside the posting's transaction, so its exception must roll back the
    // header and documents written before the page rows.
    ASSERT_TRUE(master
                    ->execNonQuery(u"CREATE TRIGGER Refuse BEFORE INSERT ON %1.DocText FOR EACH "
                                   "ROW EXECUTE FUNCTION %1.Refuse()"_s.arg(dataCatalog(customer)))
                    .ok());
    run = runPosting(*worker, next);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.result.text, u"no page rows today"_s);
    EXPECT_EQ(rowCounts(*master, customer), posted);
    ASSERT_TRUE(
        master->execNonQuery(u"DROP TRIGGER Refuse ON %1.DocText"_s.arg(dataCatalog(customer)))
            .ok());

    scan::PostingPlan missing = next;
    // The second document's first page points at a file that was never written.
    missing.documents[1].pages[0].path = folder.filePath(u"D00099.tif"_s);
    run = runPosting(*worker, missing);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.result.text.startsWith(u"The page file %1 cannot be read"_s.arg(
        QDir::toNativeSeparators(folder.filePath(u"D00099.tif"_s)))))
        << qPrintable(run.result.text);
    EXPECT_EQ(rowCounts(*master, customer), posted);

    // Number 2 follows the first success directly: neither the trigger's refusal nor the missing
    // file used one up.
    run = runPosting(*worker, next);
    ASSERT_TRUE(run.result) << qPrintable(run.result.text);
    EXPECT_EQ(run.result.value.manifestNumber, 2);
}

// While another transaction holds the customer's number, a posting waits for it only until its
// statement time-out, then gives up with the lock's message and leaves nothing.
TEST_F(PostingHost, LockWaitEndsAtTheStatementTimeOut)
{
    const int customer = 10013;
    provision(customer);
    // This transaction takes the customer's manifest number and keeps its lock until it ends with
    // the test.
    sql::HostTransaction holder(*master);
    ASSERT_TRUE(nextManifestNumber(*master, customer, dataCatalog(customer)));
    // A copy of the server settings with a one-second statement time-out, so the waiting posting
    // gives up quickly.
    sql::HostServer impatient = hostServer();
    impatient.statementTimeoutSeconds = 1;
    auto waiting = HostWorker::create(u"posting"_s, impatient);
    // Rows are counted on a session of their own, not on master, which the holder's transaction
    // occupies.
    sql::HostSession counter(hostServer(), sql::HostSession::masterCatalog());
    const QMap<QString, qint64> before = rowCounts(counter, customer);

    const PostingRun run = runPosting(
        *waiting, makePlan(customer, folder.path(), writePageFiles(folder.path(), {1000}), {1}));
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.result.text, manifestLockBusyText());
    EXPECT_EQ(rowCounts(counter, customer), before);
}

// The number is taken only inside the caller's transaction.
TEST_F(PostingHost, ManifestNumberRefusesOutsideATransaction)
{
    // master is used here with no transaction open on it.
    const Result<int> number = nextManifestNumber(*master, 10012, u"Cust10012a"_s);
    EXPECT_FALSE(number);
    EXPECT_EQ(
        number.text, u"A manifest number is taken only inside the transaction that uses it."_s);
}

} // namespace

// Post to DB end to end: a demo customer logged in on the host kit posts a batch from the batch
// window; the rows on the host, the batch marked posted, and a posting the host refuses.

#include "tests/app/HostLoginSupport.h"
#include "tests/support/NoScanners.h"

#include "common/Utils.h"
#include "data/TaskWindows.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "scan/PostingJob.h"
#include "scan/ScanAndUpload1.h"
#include "scan/ScanTexts.h"
#include "ui/StatusBar.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::scan;
using vellix::test::DemoHostTest;
using vellix::test::LoginHarness;

namespace {

// Registered during static set-up, so the environment that keeps scanners out applies to every
// test here; the pointer is kept only so that the call happens.
const auto *const g_noScanners = ::testing::AddGlobalTestEnvironment(new vellix::test::NoScanners);

// Status bar that ignores all panel text and paint calls and records each progress percentage, so
// a test can check that the posting reported progress ending at 100.
class NoStatusBar : public ui::StatusBar
{
public:
    void setPanelText(int, const QString &) override { }
    QString panelText(int) const override { return {}; }
    void paintPanel(int, const QColor &) override { }
    void resetHintPanel(const QColor &) override { }
    void showProgress(int percent) override { progress.append(percent); }
    void hideProgress() override { }
    QList<int> progress;
};

// Fixture: logs a demo customer in on the host, writes three one-page TIFF files into a batch
// folder, and stores a batch whose lines point at them; each test then opens the batch window
// itself.
class PostingWindowHost : public DemoHostTest
{
protected:
    void SetUp() override
    {
        DemoHostTest::SetUp();
        // When the base set-up failed there is no host to log into, so the rest is skipped.
        if (HasFatalFailure())
            return;
        h = std::make_unique<LoginHarness>(hostServer());
        ASSERT_EQ(h->login(u"legacy@example.com"_s, u"legacy12"_s), LoginOutcome::LoggedIn);
        // Clears the login's own message so that later checks count only the prompts from the
        // posting.
        h->prompter.reset();
        folder = QDir(h->home.path()).filePath(u"January"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString &page : {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s})
            writePage(page);
        BatchStore store(h->home.path());
        ASSERT_TRUE(store.open().ok());
        ASSERT_TRUE(store.createBatch(u"January"_s, created, batchId).ok());
        ASSERT_TRUE(store.setBatchFolder(batchId, folder).ok());
        QList<BatchLine> lines;
        // The lines are stored out of page order, with document 2 first, so the posting must group
        // and number them itself: document 1 gets D00001 and D00002, and document 2 gets D00003.
        for (const auto &[doc, page] : {std::pair {u"2"_s, u"D00003.tif"_s},
                 {u"1"_s, u"D00001.tif"_s}, {u"1"_s, u"D00002.tif"_s}}) {
            BatchLine line;
            line.UpLoad1Id = batchId;
            line.FileDrawer = u"Taxes"_s;
            line.FileName = u"Letter"_s;
            line.DocName = doc;
            line.TiffName = page;
            line.Scanner = u"Desk scanner"_s;
            lines << line;
        }
        ASSERT_TRUE(store.addLines(lines).ok());
        store.close();
    }
    // Closes the window before the harness goes away, then checks that every queued prompter
    // answer was used.
    void TearDown() override
    {
        if (window) {
            window->close();
            window.reset();
        }
        if (h)
            h->prompter.verifyDone();
    }

    // Each page is a 340 by 440 grayscale image, white with one black bar, written as a G4 TIFF
    // into the batch folder; a failed assertion here returns only from this helper.
    void writePage(const QString &name)
    {
        QImage image(340, 440, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(20, 20, 200, 40, Qt::black);
        painter.end();
        ASSERT_TRUE(
            scankit::writeG4Tiff(scankit::Bitmap::fromImage(image), QDir(folder).filePath(name))
                .ok());
    }

    // An empty job leaves the window's own posting in place; a test may pass a job that wraps the
    // real posting.
    void openWindow(PostingJob job = {})
    {
        window = std::make_unique<TScanAndUpload>(
            TScanAndUpload::Deps {h->state, windows, h->dm10, h->prompter, &statusBar,
                [this] { return h->secrets.ArchivePassword; }, std::move(job)});
        // Queued before FormCreate because creating the window asks this question, and the
        // prompter needs its answer ready.
        h->prompter.answerNo(); // "Is the scanner turned on?"
        ASSERT_TRUE(window->FormCreate());
        window->resize(1280, 900);
        window->show();
        // The first showing's rest runs queued, then reads the scanner list off the thread.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        // Waits up to two minutes for the scanner list to be read, then drops any prompts left
        // from opening.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->scannerBusy(); }, 120000));
        h->prompter.reset();
    }

    // Post to DB, until the posting has ended.
    void post()
    {
        // Post to DB must be enabled before the click; the wait ends when the posting is no longer
        // running, whether it succeeded or failed.
        auto *upload = window->control<QPushButton>(BatchControl::bUpload);
        ASSERT_NE(upload, nullptr);
        ASSERT_TRUE(upload->isEnabled());
        upload->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->postingRunning(); }, 120000));
    }

    sql::HostRows rowsOf(const QString &text, const QVariantList &params = {})
    {
        return rows(*master, text, params);
    }

    qint64 count(const QString &table)
    {
        const sql::HostRows result = rowsOf(u"SELECT COUNT(*) FROM "_s + table);
        // -1 stands for a query that returned no row, so it never equals a real count.
        return result.isEmpty() ? -1 : result.rows[0][0].toLongLong();
    }
    QList<qint64> counts()
    {
        // Counts of the two manifest tables, the page table, the image table and the master upload
        // table, compared before and after a posting to see whether anything stayed.
        return {count(u"Cust10012a.ManifestHeader"_s), count(u"Cust10012a.ManifestDocs"_s),
            count(u"Cust10012a.DocText"_s), count(u"Cust10012IMGa.DocImage"_s),
            count(u"bkvMaster.Upload"_s)};
    }
    // The batch's lines as the window has read them again after the posting.
    const QList<BatchLine> &localLines() const { return window->filingController().lines(); }

    std::unique_ptr<LoginHarness> h;
    TaskWindows windows;
    NoStatusBar statusBar;
    std::unique_ptr<TScanAndUpload> window;
    QString folder;
    // The batch's creation time, checked later as both the creation date and the completion date
    // on the host header.
    const QDateTime created {QDate(2026, 1, 5), QTime(8, 30)};
    int batchId = 0;
};

} // namespace

TEST_F(PostingWindowHost, ADemoCustomerPostsABatchAsManifestFour)
{
    openWindow();
    post();
    // Exactly one prompt, the summary shown when the posting ends.
    ASSERT_EQ(h->prompter.texts().size(), 1) << h->prompter.texts().join(u'|').toStdString();

    // The header is looked up by manifest number 4 and must carry the batch's name, folder,
    // scanner and creation time, with Upload set.
    const sql::HostRows header
        = rowsOf(u"SELECT ManifestHeaderId, BatchName, BatchFolder, Upload, Scanner, DateCreated, "
                 "DateCustomerCompleted FROM Cust10012a.ManifestHeader WHERE ManifestNumber = 4"_s);
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header.rows[0][1], u"January"_s);
    EXPECT_EQ(header.rows[0][2], folder);
    EXPECT_EQ(header.rows[0][3], true);
    EXPECT_EQ(header.rows[0][4], u"Desk scanner"_s);
    EXPECT_EQ(header.rows[0][5].toDateTime(), created);
    EXPECT_EQ(header.rows[0][6].toDateTime(), created);
    const QVariant headerId = header.rows[0][0];

    const sql::HostRows documents
        = rowsOf(u"SELECT DocumentNumber, FileDrawer, FileName, FileDocument, Pages "
                 "FROM Cust10012a.ManifestDocs WHERE ManifestHeaderId = ? "
                 "ORDER BY DocumentNumber"_s,
            {headerId});
    ASSERT_EQ(documents.size(), 2);
    // Document 1 has two pages and document 2 has one, matching how the lines were grouped in
    // set-up.
    EXPECT_EQ(documents.rows[0], QVariantList({1, u"Taxes"_s, u"Letter"_s, u"1"_s, 2}));
    EXPECT_EQ(documents.rows[1], QVariantList({2, u"Taxes"_s, u"Letter"_s, u"2"_s, 1}));

    const sql::HostRows pages
        = rowsOf(u"SELECT d.DocumentNumber, t.PageNumber, t.TiffName, octet_length(i.ImageFile) "
                 "FROM Cust10012a.DocText t "
                 "JOIN Cust10012a.ManifestDocs d ON d.ManifestDocsId = t.ManifestDocsId "
                 "JOIN Cust10012IMGa.DocImage i ON i.DocImageId = t.DocImageId "
                 "WHERE d.ManifestHeaderId = ? ORDER BY d.DocumentNumber, t.PageNumber"_s,
            {headerId});
    ASSERT_EQ(pages.size(), 3);
    // The image sizes are summed so they can be matched against the total file size in the summary
    // text.
    qint64 bytes = 0;
    const QStringList names {u"D00001"_s, u"D00002"_s, u"D00003"_s};
    // Page numbers restart for each document: 1 and 2 for document 1, then 1 for document 2.
    const QList<int> numbers {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages.rows[i][1].toInt(), numbers[i]) << i;
        EXPECT_EQ(pages.rows[i][2], names[i]) << i;
        bytes += pages.rows[i][3].toLongLong();
    }
    const sql::HostRows upload = rowsOf(u"SELECT CustomerDB, CustomerImgDB FROM bkvMaster.Upload "
                                        "WHERE CustomerId = 10012 AND ManifestNumber = 4"_s);
    ASSERT_EQ(upload.size(), 1);
    EXPECT_EQ(upload.rows[0], QVariantList({u"Cust10012a"_s, u"Cust10012IMGa"_s}));

    EXPECT_TRUE(QRegularExpression(
        u"^3 Images Posted in\\n[0-9,]+ Seonds\\nTotal File Size="_s + FormatCount(bytes) + u'$')
                    .match(h->prompter.texts().first())
                    .hasMatch())
        << h->prompter.texts().first().toStdString();
    // Progress was reported and ended at 100 percent.
    EXPECT_FALSE(statusBar.progress.isEmpty());
    EXPECT_EQ(statusBar.progress.last(), 100);

    // Marked posted here, with the work columns, and Post to DB off.
    ASSERT_FALSE(window->batchController().batches().isEmpty());
    EXPECT_TRUE(window->batchController().batches().first().posted());
    EXPECT_FALSE(window->control<QPushButton>(BatchControl::bUpload)->isEnabled());
    QStringList work;
    // Each line is written as name group/document/pages, with -1 for an empty column; D00003 reads
    // 2/2/1, meaning the second group and document with one page.
    for (const BatchLine &line : localLines())
        work << u"%1 %2/%3/%4"_s.arg(line.TiffName)
                    .arg(line.Group1.value_or(-1))
                    .arg(line.DocNum.value_or(-1))
                    .arg(line.Pages1.value_or(-1));
    EXPECT_EQ(
        work, QStringList({u"D00001.tif 1/1/2"_s, u"D00002.tif 1/1/2"_s, u"D00003.tif 2/2/1"_s}));
}

// The host refuses a page row: nothing stays on the host, the batch stays unposted with its
// work columns as they were, and a second posting after the cause is gone gets the same number.
TEST_F(PostingWindowHost, APostingTheHostRefusesLeavesTheBatchUnposted)
{
    // A trigger that raises on every page-row insert makes the host refuse the posting partway
    // through.
    must(*master,
        u"CREATE FUNCTION Cust10012a.RefuseDocText() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'page rows refused for the test'; END $$"_s);
    must(*master,
        u"CREATE TRIGGER RefuseDocText BEFORE INSERT ON Cust10012a.DocText FOR EACH ROW "
        "EXECUTE FUNCTION Cust10012a.RefuseDocText()"_s);
    // Counts are taken before posting so the failed posting can be shown to have left no row in
    // any of the five tables.
    const QList<qint64> before = counts();
    // The number the posting is to take, whichever catalog holds the largest one so far.
    const sql::HostRows largest = rowsOf(
        u"SELECT GREATEST((SELECT COALESCE(MAX(ManifestNumber), 0) FROM bkvMaster.ManifestHeader "
        "WHERE CustomerId = 10012), (SELECT COALESCE(MAX(ManifestNumber), 0) "
        "FROM Cust10012a.ManifestHeader))"_s);
    ASSERT_EQ(largest.size(), 1);
    // For example, if the largest number so far is 4, the posting is expected to take 5, even
    // after a failed first try.
    const int next = largest.rows[0][0].toInt() + 1;
    openWindow();
    post();
    ASSERT_EQ(h->prompter.texts().size(), 1);
    EXPECT_TRUE(h->prompter.texts().first().startsWith(
        u"Posting failed. Nothing was written to the host.\n"_s))
        << h->prompter.texts().first().toStdString();
    EXPECT_TRUE(h->prompter.texts().first().contains(u"page rows refused for the test"_s))
        << h->prompter.texts().first().toStdString();
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(window->batchController().batches().first().posted());
    // The work columns stay empty after the failure, as they were before posting.
    for (const BatchLine &line : localLines()) {
        EXPECT_FALSE(line.Group1.has_value());
        EXPECT_FALSE(line.DocNum.has_value());
        EXPECT_FALSE(line.Pages1.has_value());
    }

    // With the trigger gone, the same batch can post again.
    must(*master, u"DROP TRIGGER RefuseDocText ON Cust10012a.DocText"_s);
    h->prompter.reset();
    post();
    EXPECT_TRUE(h->prompter.texts().value(0).startsWith(u"3 Images Posted in\n"_s))
        << h->prompter.texts().join(u'|').toStdString();
    // Exactly one manifest is at or above the expected number, and it is that number, so the
    // failed attempt used up none.
    EXPECT_EQ(rowsOf(u"SELECT ManifestNumber FROM Cust10012a.ManifestHeader "
                     "WHERE ManifestNumber >= ?"_s,
                  {next})
                  .rows,
        QList<QVariantList>({{next}}));
}

// The host committed but its answer never came back: the batch stays unposted here with its
// posting key. The next opening of the window asks the host, marks the batch posted and names
// the manifest; nothing is sent twice.
TEST_F(PostingWindowHost, TheNextOpeningMarksABatchTheHostCommitted)
{
    const QList<qint64> before = counts();
    // The real posting runs and commits, then its success is turned into a failure, as if the
    // connection dropped after the commit.
    openWindow([](HostJobContext &job, const PostingPlan &plan) {
        const auto posted = postBatch(job, plan);
        return posted ? Result<PostingOutcome>::failure(u"server closed the connection"_s) : posted;
    });
    post();
    EXPECT_EQ(h->prompter.texts(),
        QStringList({texts::postingFailed(u"server closed the connection"_s)}));
    EXPECT_FALSE(window->batchController().batches().first().posted());
    const QList<qint64> committed = counts();
    // The header row was committed on the host even though the window saw a failure.
    EXPECT_EQ(committed[0], before[0] + 1);
    window->close();
    window.reset();

    h->prompter.reset();
    h->prompter.answerNo(); // "Is the scanner turned on?"
    // Built without a job, so this opening does not use the wrapper that turned success into
    // failure.
    window = std::make_unique<TScanAndUpload>(TScanAndUpload::Deps {h->state, windows, h->dm10,
        h->prompter, &statusBar, [this] { return h->secrets.ArchivePassword; }});
    ASSERT_TRUE(window->FormCreate());
    window->show();
    // Opening checks with the host for the batch's earlier posting, so the wait covers that work
    // as well as the scanner read.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !window->postingRunning() && !window->scannerBusy(); }, 120000));
    const sql::HostRows manifest = rowsOf(
        u"SELECT ManifestNumber FROM Cust10012a.ManifestHeader WHERE BatchName = 'January'"_s);
    ASSERT_EQ(manifest.size(), 1);
    EXPECT_TRUE(h->prompter.texts().contains(
        texts::postedEarlier(u"January"_s, manifest.rows[0][0].toInt())))
        << h->prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(window->batchController().batches().first().posted());
    EXPECT_FALSE(window->control<QPushButton>(BatchControl::bUpload)->isEnabled());
    // No table grew on the second opening: the batch was only marked as posted, not sent again.
    EXPECT_EQ(counts(), committed);
    h->prompter.reset();
}

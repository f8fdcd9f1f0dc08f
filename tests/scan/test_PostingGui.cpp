// Post to DB in the batch window offscreen, with a host job the test holds: the window keeps
// repainting, shows the pages sent, keeps Post to DB off and refuses to close until the end.

#include "tests/scan/BatchWindowTest.h"

#include "scan/BatchModels.h"
#include "scan/ScanTexts.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::scan;
using vellix::test::BatchWindowTest;
using enum vellix::scan::BatchControl;

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class PostingWindow : public BatchWindowTest
{
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        // The host job: reports one page of two sent, then waits for the test.
        postingJob = [reached = m_reached, go = m_go, plans = m_plans](
                         HostJobContext &job, const PostingPlan &plan) {
            plans->fetch_add(1);
            job.progress(50, u"1 of 2"_s);
            reached->release();
            go->acquire();
            return Result<PostingOutcome>::success({4, plan.pageCount(), 1000});
        };
        archivePassword = [] { return u"archive-secret"_s; };
    }
    void TearDown() override
    {
        m_go->release(10); // a failed test must not leave the job waiting
        BatchWindowTest::TearDown();
    }

    // A logged-in customer's batch of two pages, filed or not, the window open and shown on it;
    // with a posting key, one whose posting was sent but never marked.
    void openOnABatch(bool filed = true, const QString &postingKey = {})
    {
        const QString folder = pageFolder(u"jan"_s, {u"D00001.tif"_s, u"D00002.tif"_s});
        seed([&](BatchStore &store) {
            const int batchId = addBatch(store, u"January"_s, folder);
            QList<BatchLine> lines(filed ? 2 : 0);
            for (int i = 0; i < lines.size(); ++i) {
                lines[i].UpLoad1Id = batchId;
                lines[i].FileDrawer = u"Tax"_s;
                lines[i].FileName = u"Letters"_s;
                lines[i].TiffName = u"D0000%1.tif"_s.arg(i + 1);
            }
            if (filed) {
                ASSERT_TRUE(store.addLines(lines).ok());
            }
            if (!postingKey.isEmpty()) {
                ASSERT_TRUE(store.setPostingKey(batchId, postingKey, 10012).ok());
            }
        });
        state.LoggedIn = true;
        state.CustomerId = 10012;
        saveScannerChoice(u"Some scanner"_s, u"US Letter"_s);
        prompter.answerNo(); // "Is the scanner turned on?": no scanner here
        ASSERT_TRUE(open());
        show();
    }

    std::shared_ptr<QSemaphore> m_reached = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_go = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<int>> m_plans = std::make_shared<std::atomic<int>>(0);
};

} // namespace

TEST_F(PostingWindow, RepaintsAndRefusesToCloseUntilThePostingEnds)
{
    openOnABatch();
    QPushButton *upload = button(bUpload);
    ASSERT_TRUE(upload->isEnabled());
    EXPECT_EQ(upload->text(), u"&Post to DB"_s);

    prompter.reset();
    QTest::mouseClick(upload, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_reached->tryAcquire(); }, 60000));
    EXPECT_TRUE(window->postingRunning());
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([this] { return statusBar.progress == 50; }, 10000));

    // The window paints while the host works.
    PaintCounter counter(window.get());
    window->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 10000));

    // Closing waits for the end; a second click starts nothing.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompter.texts(), QStringList({texts::postingRunning()}));
    QTest::mouseClick(upload, Qt::LeftButton);
    EXPECT_EQ(*m_plans, 1);

    prompter.reset();
    m_go->release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->postingRunning(); }, 60000));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(
        QRegularExpression(u"^2 Images Posted in\\n[0-9,]+ Seonds\\nTotal File Size=1,000$"_s)
            .match(prompter.texts().first())
            .hasMatch())
        << prompter.texts().first().toStdString();
    EXPECT_FALSE(statusBar.progress.has_value());
    EXPECT_FALSE(upload->isEnabled()); // posted now
    ASSERT_FALSE(window->batchController().batches().isEmpty());
    EXPECT_TRUE(window->batchController().batches().first().posted());
    EXPECT_EQ(*m_plans, 1);
}

// The host has the manifest, but the batch tables refuse the mark: the message names the
// manifest and Post to DB stays off for the batch, which is never sent twice.
TEST_F(PostingWindow, MarkingThatFailsAfterTheCommitKeepsPostToDbOff)
{
    openOnABatch();
    QPushButton *upload = button(bUpload);
    ASSERT_TRUE(upload->isEnabled());
    prompter.reset();
    QTest::mouseClick(upload, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_reached->tryAcquire(); }, 60000));

    // Another connection holds the batch tables' write lock while the answer comes.
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
        holder.setDatabaseName(QDir(home.path()).filePath(BatchStore::fileName()));
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec(u"BEGIN IMMEDIATE"_s));
        m_go->release();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->postingRunning(); }, 60000));
        ASSERT_TRUE(lock.exec(u"ROLLBACK"_s));
        lock.finish();
        holder.close();
    }
    QSqlDatabase::removeDatabase(u"holder"_s);

    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith(
        u"The batch was posted as manifest 4, but it could not be marked posted here: "_s))
        << prompter.texts().first().toStdString();
    ASSERT_EQ(window->batchController().batches().size(), 1);
    EXPECT_FALSE(window->batchController().batches().first().posted());
    EXPECT_FALSE(upload->isEnabled());
    // The rules run again on the batch: it stays off.
    window->batchController().setCurrentRow(-1);
    window->batchController().setCurrentRow(0);
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_TRUE(button(bDelete)->isEnabled());
    EXPECT_EQ(*m_plans, 1);
}

// Filing the batch's first lines on the Scans tab changes what Post to DB may do: showing the
// Batches tab runs the rules again, and after the posting they run on the posted batch.
TEST_F(PostingWindow, BatchesTabEnablesPostToDbOnceLinesAreFiled)
{
    openOnABatch(false);
    QPushButton *upload = button(bUpload);
    EXPECT_FALSE(upload->isEnabled()); // no lines yet

    tabs().setCurrentIndex(1);
    QAbstractItemModel &files = *grid(wwDBGrid3)->model();
    ASSERT_EQ(files.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(files.setData(
            files.index(row, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    }
    box(cBoxDrawer2)->setEditText(u"Tax"_s);
    box(cBoxName2)->setEditText(u"Letters"_s);
    box(cBoxDocName2)->setEditText(u"January"_s);
    prompter.reset();
    prompter.answerOk();
    button(bPostSelected)->click();
    ASSERT_EQ(grid(wwDBGrid2)->model()->rowCount(), 2);

    tabs().setCurrentIndex(0);
    EXPECT_TRUE(upload->isEnabled());

    prompter.reset();
    QTest::mouseClick(upload, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_reached->tryAcquire(); }, 60000));
    m_go->release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->postingRunning(); }, 60000));
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_FALSE(button(bScan)->isEnabled());
    EXPECT_FALSE(tabs().isTabVisible(1));
    tabs().setCurrentIndex(0);
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_EQ(*m_plans, 1);
}

// Opening with a batch whose posting key is pending asks the host about it on the posting
// worker, not on the window's thread, and marks it posted, naming the manifest.
TEST_F(PostingWindow, OpeningMarksABatchTheHostHoldsAskingOffTheWindowsThread)
{
    auto askedOn = std::make_shared<std::atomic<QThread *>>(nullptr);
    postingLookup = [askedOn](HostJobContext &, const QString &, const QStringList &keys) {
        askedOn->store(QThread::currentThread());
        return Result<QList<std::optional<int>>>::success(
            QList<std::optional<int>>(keys.size(), 7));
    };
    openOnABatch(true, u"a-key"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->postingRunning(); }, 60000));
    EXPECT_TRUE(prompter.texts().contains(texts::postedEarlier(u"January"_s, 7)))
        << prompter.texts().join(u'|').toStdString();
    ASSERT_NE(askedOn->load(), nullptr);
    EXPECT_NE(askedOn->load(), QCoreApplication::instance()->thread());
    ASSERT_EQ(window->batchController().batches().size(), 1);
    EXPECT_TRUE(window->batchController().batches().first().posted());
    EXPECT_FALSE(button(bUpload)->isEnabled());
    EXPECT_EQ(*m_plans, 0);
}

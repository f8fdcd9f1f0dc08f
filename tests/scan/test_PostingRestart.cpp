// A batch whose posting committed on the host but was never marked posted here (the client
// killed in between, or the mark refused) is found by its posting key after a restart: one
// manifest on the host, the batch marked posted with its work columns.

#include "scan/PostingController.h"
#include "scan/ScanTexts.h"
#include "tests/scan/PostingHostSupport.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::test;

namespace {

constexpr int kCustomer = 10014;

scan::PostingLogin loginOf(int customerId)
{
    return {customerId, dataCatalog(customerId), imageCatalog(customerId),
        u"harbor7731%1"_s.arg(customerId)};
}

// One run of the program on a program folder: its batch tables, its prompts, Post to DB.
struct Client
{
    Client(const QString &home, const sql::HostServer &server,
        scan::PostingJob job = scan::PostingController::hostJob())
        : store(home)
        , posting(store, prompter, std::move(job))
        , worker(HostWorker::create(u"posting"_s, server))
    { }
    ~Client() { store.close(); }

    scan::BatchRow batch(int batchId) const
    {
        scan::BatchRow row;
        EXPECT_TRUE(store.batch(batchId, row).ok());
        return row;
    }
    // Post to DB on the batch; true when it ran to its end.
    bool post(int batchId)
    {
        const scan::BatchRow row = batch(batchId);
        if (posting.post(row, store.absoluteFolder(row.BatchFolder), loginOf(kCustomer), *worker)
            != scan::PostingStatus::Ok)
            return false;
        return QTest::qWaitFor([this] { return !posting.isRunning(); }, 120000);
    }
    // The opening's look at batches whose posting is pending.
    bool settle()
    {
        return posting.settle(loginOf(kCustomer), *worker)
            && QTest::qWaitFor([this] { return !posting.isRunning(); }, 120000);
    }
    // "page group/docnum/pages1" of the batch's lines.
    QStringList work(int batchId) const
    {
        QList<scan::BatchLine> lines;
        EXPECT_TRUE(store.lines(batchId, lines).ok());
        QStringList out;
        for (const scan::BatchLine &line : lines)
            out << u"%1 %2/%3/%4"_s.arg(line.TiffName)
                       .arg(line.Group1.value_or(-1))
                       .arg(line.DocNum.value_or(-1))
                       .arg(line.Pages1.value_or(-1));
        return out;
    }

    scan::BatchStore store;
    ScriptedPrompter prompter;
    scan::PostingController posting;
    HostWorker::Handle worker;
};

// What a posted batch of two documents (two pages and one) leaves in its lines.
const QStringList kPostedWork {u"D00001.tif 1/1/2"_s, u"D00002.tif 1/1/2"_s, u"D00003.tif 2/2/1"_s};

// A program folder with one batch of three filed pages; its id.
int fileBatch(const QString &home)
{
    const QString folder = QDir(home).filePath(u"scans"_s);
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(writePageFiles(folder, {3000, 4000, 5000}).size(), 3);
    scan::BatchStore store(home);
    EXPECT_TRUE(store.open().ok());
    int id = 0;
    EXPECT_TRUE(store.createBatch(u"January"_s, QDateTime::currentDateTime(), id).ok());
    EXPECT_TRUE(store.setBatchFolder(id, folder).ok());
    QList<scan::BatchLine> lines(3);
    for (int i = 0; i < 3; ++i) {
        lines[i].UpLoad1Id = id;
        lines[i].FileDrawer = u"Taxes"_s;
        lines[i].FileName = u"Letter"_s;
        lines[i].DocName = i < 2 ? u"1"_s : u"2"_s;
        lines[i].TiffName = u"D0000%1.tif"_s.arg(i + 1);
        lines[i].Scanner = u"test:0"_s;
    }
    EXPECT_TRUE(store.addLines(lines).ok());
    store.close();
    return id;
}

class PostingRestart : public ProvisionedKitTest<kCustomer>
{
protected:
    // The customer's manifest numbers in both catalogs.
    QList<int> manifests() { return manifestNumbers(*master, kCustomer); }
};

// Killed between the host's commit and the local mark: the second Post to DB sends nothing,
// marks the batch and names the manifest that holds it.
TEST_F(PostingRestart, KilledAfterTheCommitThenPostedAgain)
{
    TempHome home;
    const int batchId = fileBatch(home.path());
    const QMap<QString, qint64> before = rowCounts(*master, kCustomer);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELLIX_POSTING_CHILD_DB"_s, hostServer().database);
    env.insert(u"VELLIX_POSTING_CHILD_HOME"_s, home.path());
    env.insert(u"VELLIX_POSTING_CHILD_BATCH"_s, QString::number(batchId));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
        {u"--gtest_also_run_disabled_tests"_s,
            u"--gtest_filter=PostingRestartChild.DISABLED_DiesAfterTheCommit"_s});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("committed as manifest")) << output.constData();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.constData();

    // The host has the one manifest; here the batch is unposted, its key pending.
    const QMap<QString, qint64> committed = rowCounts(*master, kCustomer);
    EXPECT_EQ(committed[dataCatalog(kCustomer).toLower() + u".ManifestHeader"_s],
        before[dataCatalog(kCustomer).toLower() + u".ManifestHeader"_s] + 1);
    const QList<int> numbers = manifests();
    ASSERT_FALSE(numbers.isEmpty());
    const int manifest = *std::max_element(numbers.begin(), numbers.end());

    Client again(home.path(), hostServer());
    ASSERT_TRUE(again.store.open().ok()) << "the dead program's lock is taken over";
    EXPECT_TRUE(again.batch(batchId).postingPending());
    ASSERT_TRUE(again.post(batchId));
    EXPECT_EQ(
        again.prompter.texts(), QStringList({scan::texts::postedEarlier(u"January"_s, manifest)}));
    EXPECT_TRUE(again.batch(batchId).posted());
    EXPECT_EQ(again.work(batchId), kPostedWork);
    EXPECT_EQ(rowCounts(*master, kCustomer), committed);
    EXPECT_EQ(manifests(), numbers);
}

// The child of KilledAfterTheCommitThenPostedAgain: posts the batch and dies the moment the host
// has committed, before the answer reaches the batch tables.
TEST(PostingRestartChild, DISABLED_DiesAfterTheCommit)
{
    const auto env = HostEnvironment::fromEnvironment();
    ASSERT_TRUE(env);
    const sql::HostServer server = env->server(qEnvironmentVariable("VELLIX_POSTING_CHILD_DB"));
    Client client(qEnvironmentVariable("VELLIX_POSTING_CHILD_HOME"), server,
        [](HostJobContext &job, const scan::PostingPlan &plan) {
            const auto posted = scan::postBatch(job, plan);
            if (posted) {
                std::printf("committed as manifest %d\n", posted.value.manifestNumber);
                std::fflush(stdout);
                std::raise(SIGKILL);
            }
            return posted;
        });
    ASSERT_TRUE(client.store.open().ok());
    client.post(qEnvironmentVariableIntValue("VELLIX_POSTING_CHILD_BATCH"));
    ADD_FAILURE() << "still alive: " << client.prompter.texts().join(u'|').toStdString();
}

// The mark refused after the commit (another connection holds the batch tables), then the
// program started again: the opening's look, or Post to DB, finds the manifest; never a second.
TEST_F(PostingRestart, MarkRefusedAfterTheCommitThenRestarted)
{
    for (const bool byOpening : {true, false}) {
        SCOPED_TRACE(byOpening ? "settled at the opening" : "settled by Post to DB");
        TempHome home;
        const int batchId = fileBatch(home.path());
        int manifest = 0;
        {
            Client first(home.path(), hostServer());
            ASSERT_TRUE(first.store.open().ok());
            const scan::BatchRow row = first.batch(batchId);
            ASSERT_EQ(first.posting.post(row, first.store.absoluteFolder(row.BatchFolder),
                          loginOf(kCustomer), *first.worker),
                scan::PostingStatus::Ok);
            // The answer comes through the event loop: the lock is taken before it is marked.
            QSqlDatabase holder = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
            holder.setDatabaseName(first.store.filePath());
            ASSERT_TRUE(holder.open());
            {
                QSqlQuery lock(holder);
                ASSERT_TRUE(lock.exec(u"BEGIN IMMEDIATE"_s));
                EXPECT_TRUE(QTest::qWaitFor([&] { return !first.posting.isRunning(); }, 120000));
                ASSERT_TRUE(lock.exec(u"ROLLBACK"_s));
            }
            holder.close();
            holder = {};
            QSqlDatabase::removeDatabase(u"holder"_s);

            const QList<int> numbers = manifests();
            ASSERT_FALSE(numbers.isEmpty());
            manifest = *std::max_element(numbers.begin(), numbers.end());
            ASSERT_EQ(first.prompter.texts().size(), 1);
            EXPECT_TRUE(first.prompter.texts().first().startsWith(
                u"The batch was posted as manifest %1, but it could not be marked posted here"_s
                    .arg(manifest)))
                << first.prompter.texts().first().toStdString();
            EXPECT_TRUE(first.posting.isBlocked(batchId));
            EXPECT_FALSE(first.batch(batchId).posted());
        }
        const QMap<QString, qint64> committed = rowCounts(*master, kCustomer);
        const QList<int> numbers = manifests();

        Client restarted(home.path(), hostServer());
        ASSERT_TRUE(restarted.store.open().ok());
        EXPECT_FALSE(restarted.posting.isBlocked(batchId));
        ASSERT_TRUE(byOpening ? restarted.settle() : restarted.post(batchId));
        EXPECT_EQ(restarted.prompter.texts(),
            QStringList({scan::texts::postedEarlier(u"January"_s, manifest)}));
        EXPECT_TRUE(restarted.batch(batchId).posted());
        EXPECT_EQ(restarted.work(batchId), kPostedWork);
        EXPECT_EQ(rowCounts(*master, kCustomer), committed);
        EXPECT_EQ(manifests(), numbers);
        // Nothing is left pending for the next opening.
        EXPECT_FALSE(restarted.posting.settle(loginOf(kCustomer), *restarted.worker));
    }
}

} // namespace

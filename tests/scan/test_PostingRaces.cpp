/*
 * Checks that concurrent postings and a concurrent new manifest never share a manifest number,
 * that one posting key sent twice at once makes one manifest, and that a client killed while
 * sending leaves no rows and no lock on the host. Each test gets two page files from SetUp. race()
 * starts three host workers whose jobs wait at a shared barrier, so the jobs begin together. It
 * then spins the event loop until all three completion callbacks have reported. The killed-client
 * test runs this same binary as a child process, filtered to a disabled test, and watches its
 * stdout to pick the moment to kill it.
 */
#include "data/ManifestHost.h"
#include "data/ManifestNumber.h"
#include "data/ManifestNumberTesting_p.h"
#include "tests/scan/PostingHostSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <barrier>
#include <cstdio>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::test;

namespace {

constexpr int kCustomer = 10011;

// Sets the number's test seam for one test and restores the real rule after it.
class SeamGuard
{
public:
    explicit SeamGuard(ManifestNumberTestSeam seam) { setManifestNumberTestSeam(std::move(seam)); }
    // Runs when the guard leaves scope, even after a failed ASSERT returns early, so a later test
    // never inherits the seam.
    ~SeamGuard() { setManifestNumberTestSeam({}); }
};

class PostingRace : public ProvisionedKitTest<kCustomer>
{
protected:
    void SetUp() override
    {
        ProvisionedKitTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(folder.isValid());
        // Plan one posts only the first file; plan two posts both.
        paths = writePageFiles(folder.path(), {1500, 2500});
        ASSERT_EQ(paths.size(), 2);
    }

    // Two postings and a new manifest of the manifest window start together; how many of the
    // three worked.
    int race(HostWorker &a, HostWorker &b, HostWorker &c)
    {
        // Each job blocks in arrive_and_wait until all three workers have started a job, so their
        // reads of the number maxima overlap as closely as possible.
        std::barrier start(3);
        std::atomic<int> worked {0};
        std::atomic<int> done {0};
        QObject receiver;
        const scan::PostingPlan one = makePlan(kCustomer, folder.path(), {paths[0]}, {1});
        const scan::PostingPlan two = makePlan(kCustomer, folder.path(), paths, {2});
        // The job lambda holds the barrier and the plan by reference, so both must outlive the
        // job; the wait below keeps them in scope.
        const auto posting = [&](const scan::PostingPlan &plan) {
            return [&start, &plan](HostJobContext &job) {
                start.arrive_and_wait();
                return bool(scan::postBatch(job, plan, [](int, int) {}));
            };
        };
        // Counts every finished job, failed or not, so the wait ends even when a job fails.
        const auto count = [&](bool ok) {
            worked += ok ? 1 : 0;
            ++done;
        };
        EXPECT_TRUE(a.start(&receiver, posting(one), count));
        EXPECT_TRUE(b.start(&receiver, posting(two), count));
        EXPECT_TRUE(c.start(
            &receiver,
            [&start](HostJobContext &job) {
                start.arrive_and_wait();
                const manifests::PriceList prices {QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                    Money::fromTenThousandths(1100), Money::fromTenThousandths(105)};
                return bool(
                    manifests::createManifest(job.session(sql::HostSession::masterCatalog()),
                        kCustomer, dataCatalog(kCustomer), prices));
            },
            count));
        // The callbacks are delivered to receiver through the event loop, which qWaitFor keeps
        // running; the limit is 120 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done == 3; }, 120000));
        return worked;
    }

    bool numbersAreUnique()
    {
        const QList<int> numbers = manifestNumbers(*master, kCustomer);
        // A repeated number collapses in the set: numbers {7, 8, 8} give a set of 2 against a list
        // of 3.
        return QSet<int>(numbers.begin(), numbers.end()).size() == numbers.size();
    }

    QTemporaryDir folder;
    QStringList paths;
};

// Under the lock every contender gets its own number, across both catalogs, even with a pause
// between reading the maxima and writing the header; without the lock the same race fails.
TEST_F(PostingRace, NoNumberIsTakenTwice)
{
    auto a = HostWorker::create(u"posting a"_s, hostServer());
    auto b = HostWorker::create(u"posting b"_s, hostServer());
    auto c = HostWorker::create(u"manifest"_s, hostServer());
    // Each of the 100 rounds should add three numbers, so 300 in all.
    const qsizetype before = manifestNumbers(*master, kCustomer).size();
    {
        // The seam's first member is false here and true below; these are the two halves, with and
        // without the lock, that the test's comment describes. The pause widens the gap in which a
        // race could take a number twice.
        const SeamGuard seam({false, [] { QThread::msleep(2); }});
        for (int i = 0; i < 100; ++i) {
            SCOPED_TRACE(i);
            // One round with fewer than three successes stops the whole test, and SCOPED_TRACE
            // names that round.
            ASSERT_EQ(race(*a, *b, *c), 3);
        }
    }
    EXPECT_EQ(manifestNumbers(*master, kCustomer).size(), before + 300);
    EXPECT_TRUE(numbersAreUnique());

    const SeamGuard seam({true, [] { QThread::msleep(20); }});
    bool failed = false;
    for (int i = 0; i < 20 && !failed; ++i)
        failed = race(*a, *b, *c) < 3 || !numbersAreUnique();
    EXPECT_TRUE(failed);
}

// The same batch (one posting key) sent by two postings at once: the host's unique key lets
// one commit; the other finds the key there afterwards and reports that manifest.
TEST_F(PostingRace, OneKeyPostedTwiceAtOnceMakesOneManifest)
{
    auto a = HostWorker::create(u"posting a"_s, hostServer());
    auto b = HostWorker::create(u"posting b"_s, hostServer());
    QObject receiver;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Counts are taken per round, so each round must add exactly one header row and one upload
        // row.
        const QMap<QString, qint64> before = rowCounts(*master, kCustomer);
        const scan::PostingPlan plan = makePlan(kCustomer, folder.path(), paths, {2});
        std::barrier start(2);
        std::atomic<int> done {0};
        // The callbacks append outcomes in completion order, so the checks compare the two
        // outcomes and never assume which worker came first.
        QList<Result<scan::PostingOutcome>> outcomes;
        const auto post = [&](HostJobContext &job) {
            start.arrive_and_wait();
            return scan::postBatch(job, plan, [](int, int) {});
        };
        const auto keep = [&](const Result<scan::PostingOutcome> &outcome) {
            outcomes << outcome;
            ++done;
        };
        ASSERT_TRUE(a->start(&receiver, post, keep));
        ASSERT_TRUE(b->start(&receiver, post, keep));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 120000));
        ASSERT_TRUE(outcomes[0] && outcomes[1]) << qPrintable(outcomes[0].text + outcomes[1].text);
        EXPECT_EQ(outcomes[0].value.manifestNumber, outcomes[1].value.manifestNumber);
        // Exactly one of the two outcomes reports the key as already posted.
        EXPECT_NE(outcomes[0].value.alreadyPosted, outcomes[1].value.alreadyPosted);
        const QMap<QString, qint64> after = rowCounts(*master, kCustomer);
        const QString header = dataCatalog(kCustomer).toLower() + u".ManifestHeader"_s;
        EXPECT_EQ(after[header], before[header] + 1);
        EXPECT_EQ(after[u"bkvmaster.Upload"_s], before[u"bkvmaster.Upload"_s] + 1);
    }
}

// A child process posting many pages, killed while it sends: the server rolls everything
// back and frees the lock; the next posting gets the number.
TEST_F(PostingRace, KilledClientLeavesNothing)
{
    const QStringList many = writePageFiles(folder.path(), QList<int>(300, 20000), 100);
    ASSERT_EQ(many.size(), 300);
    const QMap<QString, qint64> before = rowCounts(*master, kCustomer);
    const QList<int> numbers = manifestNumbers(*master, kCustomer);
    // The killed posting must not use up a number: with existing numbers {4, 9} the next posting
    // must get 10, and with none it must get 1.
    const int expected
        = 1 + (numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end()));
    const auto others = [&] {
        const auto rows = master->exec(u"SELECT COUNT(*) AS N FROM pg_stat_activity WHERE datname "
                                       "= current_database() AND pid <> pg_backend_pid()"_s);
        return rows.ok() ? rows.value.value(0, u"N").toInt() : -1;
    };
    // Taken before the child starts, so the wait below can tell when the server has dropped the
    // child's connections.
    const int idle = others();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELLIX_POSTING_CHILD_DB"_s, hostServer().database);
    env.insert(u"VELLIX_POSTING_CHILD_FOLDER"_s, folder.path());
    child.setProcessEnvironment(env);
    // The environment variables give the child this test's database and folder.
    child.start(QCoreApplication::applicationFilePath(),
        {u"--gtest_also_run_disabled_tests"_s,
            u"--gtest_filter=PostingChild.DISABLED_PostsUntilKilled"_s});
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            child.waitForReadyRead(100);
            output += child.readAllStandardOutput();
            // Ends on the 20th progress line or on the child's exit; the check below fails with
            // the child's output if the child exited first.
            return output.contains("sent 20\n") || child.state() == QProcess::NotRunning;
        },
        120000));
    ASSERT_EQ(child.state(), QProcess::Running) << output.constData();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    // "posted" would mean the batch finished before the kill.
    EXPECT_FALSE(output.contains("posted"));

    // The rollback and the lock check are only meaningful once the server has ended the killed
    // connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return others() == idle; }, 60000));
    EXPECT_EQ(rowCounts(*master, kCustomer), before);
    // Only this database's lock of this customer: tests running beside this one take theirs.
    const auto locks = master->exec(
        u"SELECT COUNT(*) AS N FROM pg_locks WHERE locktype = 'advisory' AND objid = ? AND "
        "database = (SELECT oid FROM pg_database WHERE datname = current_database())"_s,
        {kCustomer});
    ASSERT_TRUE(locks.ok());
    EXPECT_EQ(locks.value.value(0, u"N").toInt(), 0);

    auto worker = HostWorker::create(u"posting"_s, hostServer());
    // A fresh posting after the kill must get the number computed above.
    const PostingRun run = runPosting(*worker, makePlan(kCustomer, folder.path(), paths, {2}));
    ASSERT_TRUE(run.result) << qPrintable(run.result.text);
    EXPECT_EQ(run.result.value.manifestNumber, expected);
}

// The child of KilledClientLeavesNothing: posts the folder's 300 pages, telling each one sent.
TEST(PostingChild, DISABLED_PostsUntilKilled)
{
    const auto env = HostEnvironment::fromEnvironment();
    ASSERT_TRUE(env);
    const QString folder = qEnvironmentVariable("VELLIX_POSTING_CHILD_FOLDER");
    QStringList paths;
    // Collects the pages by name pattern, sorted by name; the parent wrote 300 of them.
    for (const QFileInfo &file : QDir(folder).entryInfoList(
             {u"D001*.tif"_s, u"D002*.tif"_s, u"D003*.tif"_s}, QDir::Files, QDir::Name))
        paths << file.filePath();
    ASSERT_EQ(paths.size(), 300);
    auto worker = HostWorker::create(
        u"posting"_s, env->server(qEnvironmentVariable("VELLIX_POSTING_CHILD_DB")));
    bool posted = false;
    ASSERT_TRUE(runJob(*worker, [&](HostJobContext &job) {
        posted = bool(
            scan::postBatch(job, makePlan(kCustomer, folder, paths, {300}), [](int sent, int) {
                // Flushed at once, so the parent reading the pipe sees each count while the child
                // is still sending.
                std::printf("sent %d\n", sent);
                std::fflush(stdout);
                QThread::msleep(20); // a slow line, so the kill comes while it sends
            }));
    }));
    // Printed only when the whole batch finished; the parent treats this line as a failure.
    if (posted)
        std::printf("posted\n");
}

} // namespace

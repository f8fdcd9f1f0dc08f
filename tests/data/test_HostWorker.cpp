#include "data/HostWorker.h"
#include "tests/support/HostFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <mutex>

using namespace Qt::StringLiterals;

using namespace vellix;
using sql::HostErrorKind;
using test::runningSlowAnswers;

namespace {

const QString kMaster = sql::HostSession::masterCatalog();

// Qt's own complaints about connections used or closed on the wrong thread, caught for the
// duration of a test.
class SqlThreadWarnings
{
public:
    SqlThreadWarnings()
    {
        s_caught.clear();
        m_previous = qInstallMessageHandler(&SqlThreadWarnings::handle);
    }
    ~SqlThreadWarnings() { qInstallMessageHandler(m_previous); }
    QStringList caught() const
    {
        const std::lock_guard lock(s_mutex);
        return s_caught;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtWarningMsg && type != QtCriticalMsg)
            return;
        if (text.contains(QLatin1String("QSqlDatabase"))
            || text.contains(QLatin1String("thread"))) {
            const std::lock_guard lock(s_mutex);
            s_caught << text;
        }
    }

    QtMessageHandler m_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_caught;
};

sql::HostResult<int> askSlowAnswer(HostJobContext &job, double seconds)
{
    const auto rows = job.session(kMaster).callProcedure(u"SlowAnswer"_s, {seconds});
    if (!rows.ok())
        return sql::HostResult<int>::failure(rows.error);
    return sql::HostResult<int>::success(rows.value.value(0, u"Answer").toInt());
}

class HostWorkerTest : public test::HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(test::createSlowAnswer(hostServer(), kMaster), QString());
    }
};

} // namespace

// Answers, progress and posted results all come back on the thread that asked, in the order
// the job produced them; the sessions stay open from one job to the next.
TEST_F(HostWorkerTest, AnswersArriveOnTheCallingThreadInOrder)
{
    QObject receiver;
    QStringList seen;
    QThread *jobThread = nullptr;
    std::optional<sql::HostResult<int>> answer;
    // Last, so that it stops before what its jobs use goes.
    auto worker = HostWorker::create(u"test"_s, hostServer());
    QObject::connect(worker.get(), &HostWorker::progress, &receiver,
        [&](quint64, int percent, const QString &text) {
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            seen << u"%1 %2"_s.arg(percent).arg(text);
        });

    ASSERT_TRUE(worker->start(
        &receiver,
        [&jobThread](HostJobContext &job) {
            jobThread = QThread::currentThread();
            job.progress(10, u"asking"_s);
            auto result = askSlowAnswer(job, 0.0);
            job.progress(100, u"answered"_s);
            return result;
        },
        [&](sql::HostResult<int> result) {
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            seen << u"done"_s;
            answer = result;
        }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    ASSERT_TRUE(answer->ok()) << qPrintable(answer->error.message());
    EXPECT_EQ(answer->value, 42);
    EXPECT_EQ(seen, (QStringList {u"10 asking"_s, u"100 answered"_s, u"done"_s}));
    EXPECT_NE(jobThread, receiver.thread());
    EXPECT_FALSE(worker->isBusy());

    // A posted job answers through the signals, with its own id; the same session serves it.
    std::optional<QVariant> posted;
    QObject::connect(
        worker.get(), &HostWorker::finished, &receiver, [&](quint64 id, const QVariant &value) {
            EXPECT_EQ(id, 7u);
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            posted = value;
        });
    ASSERT_TRUE(worker->post(7, [](HostJobContext &job) {
        const auto rows = job.session(kMaster).exec(u"SELECT 'posted' AS Word"_s);
        if (!rows.ok())
            return sql::HostResult<QVariant>::failure(rows.error);
        EXPECT_TRUE(job.session(kMaster).isOpen());
        return sql::HostResult<QVariant>::success(rows.value.value(0, u"Word"));
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.has_value(); }, 60000));
    EXPECT_EQ(posted->toString(), u"posted"_s);
}

// While the host takes its time, the window's thread keeps turning: a 100 ms timer on it
// fires about as often as 100 ms pass, and a second start is refused until the answer is in.
TEST_F(HostWorkerTest, GuiThreadKeepsTurningAndASecondStartIsRefused)
{
    auto worker = HostWorker::create(u"test"_s, hostServer());
    QObject receiver;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });

    std::optional<sql::HostResult<int>> answer;
    bool busyInsideDone = true;
    QElapsedTimer elapsed;
    elapsed.start();
    timer.start();
    ASSERT_TRUE(worker->start(
        &receiver, [](HostJobContext &job) { return askSlowAnswer(job, 1.5); },
        [&](sql::HostResult<int> result) {
            busyInsideDone = worker->isBusy();
            answer = result;
        }));
    EXPECT_TRUE(worker->isBusy());
    EXPECT_FALSE(worker->start(
        &receiver, [](HostJobContext &) { return 0; }, [](int) { ADD_FAILURE(); }));
    EXPECT_FALSE(worker->post(2, [](HostJobContext &) {
        ADD_FAILURE();
        return sql::HostResult<QVariant>::success({});
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    timer.stop();
    ASSERT_TRUE(answer->ok()) << qPrintable(answer->error.message());

    // The server slept 1.5 s, so at least 15 intervals passed; a blocked thread would have
    // ticked once or not at all.
    const qint64 intervals = elapsed.elapsed() / 100;
    ASSERT_GE(intervals, 15);
    EXPECT_GE(ticks, intervals / 2) << ticks << " ticks in " << intervals << " intervals";

    // The answer frees the worker before it is handed over, so the next step can start.
    EXPECT_FALSE(busyInsideDone);
    std::optional<int> next;
    ASSERT_TRUE(worker->start(
        &receiver, [](HostJobContext &) { return 5; }, [&](int value) { next = value; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.has_value(); }, 60000));
    EXPECT_EQ(*next, 5);
}

// A host that stops answering: the statement runs out of its time-out and the window gets the
// clear sentence, not the server's words; the worker's session serves the next job.
TEST_F(HostWorkerTest, StatementTimeOutGivesTheClearMessage)
{
    sql::HostServer impatient = hostServer();
    impatient.statementTimeoutSeconds = 1;
    auto worker = HostWorker::create(u"test"_s, impatient);
    QObject receiver;

    std::optional<sql::HostResult<int>> answer;
    ASSERT_TRUE(worker->start(
        &receiver, [](HostJobContext &job) { return askSlowAnswer(job, 60.0); },
        [&](sql::HostResult<int> result) { answer = result; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    ASSERT_FALSE(answer->ok());
    EXPECT_EQ(answer->error.kind, HostErrorKind::StatementTimeout);
    EXPECT_EQ(answer->error.message(),
        u"The host database server took too long to answer, so the request was "
        "cancelled. Please try again later."_s);

    answer.reset();
    ASSERT_TRUE(worker->start(
        &receiver, [](HostJobContext &job) { return askSlowAnswer(job, 0.0); },
        [&](sql::HostResult<int> result) { answer = result; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    EXPECT_TRUE(answer->ok()) << qPrintable(answer->error.message());
}

// Stopping the worker while the host works: the statement is cancelled on the server, the job
// ends, its sessions close on the worker's thread, and no answer arrives.
TEST_F(HostWorkerTest, StoppingMidJobCancelsTheStatementAndClosesOnTheWorkersThread)
{
    SqlThreadWarnings warnings;
    const auto connectionsBefore = QSqlDatabase::connectionNames();
    QObject receiver;
    bool answered = false;
    sql::HostErrorKind jobSaw = HostErrorKind::None;
    auto worker = HostWorker::create(u"test"_s, hostServer());
    ASSERT_TRUE(worker->start(
        &receiver,
        [&jobSaw](HostJobContext &job) {
            auto result = askSlowAnswer(job, 600.0);
            jobSaw = result.error.kind;
            // Whatever else the job tries fails at once.
            if (job.stopRequested()) {
                const auto after = job.session(u"master"_s).exec(u"SELECT 1"_s);
                EXPECT_EQ(after.error.kind, HostErrorKind::Interrupted);
            }
            return result;
        },
        [&answered](sql::HostResult<int>) { answered = true; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runningSlowAnswers(hostServer()) > 0; }, 60000));

    // A cancel that did not reach the server would leave the thread asleep for ten minutes.
    EXPECT_TRUE(worker->stop(std::chrono::seconds(60)));
    EXPECT_EQ(jobSaw, HostErrorKind::Interrupted);
    EXPECT_FALSE(worker->start(
        &receiver, [](HostJobContext &) { return 0; }, [](int) { ADD_FAILURE(); }));
    worker.reset();

    QTest::qWait(50); // any answer that had been queued would arrive now
    EXPECT_FALSE(answered);
    EXPECT_EQ(runningSlowAnswers(hostServer()), 0);
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
    EXPECT_TRUE(warnings.caught().isEmpty()) << qPrintable(warnings.caught().join(u'\n'));
}

// A job that cannot be cut short (as a SQL Server statement cannot) outlives the stop's wait:
// the owner goes on at once, and the worker closes its sessions on its own thread and goes
// when the job is done.
TEST_F(HostWorkerTest, JobThatOutlivesTheStopEndsOnItsOwnThread)
{
    SqlThreadWarnings warnings;
    const auto connectionsBefore = QSqlDatabase::connectionNames();
    QObject receiver;
    // Shared with the job, which this test lets outlive its worker's handle.
    struct Gate
    {
        std::atomic<bool> running {false};
        std::atomic<bool> release {false};
    };
    const auto gate = std::make_shared<Gate>();
    auto worker = HostWorker::create(u"test"_s, hostServer());
    ASSERT_TRUE(worker->start(
        &receiver,
        [gate](HostJobContext &job) {
            const bool opened = job.session(kMaster).exec(u"SELECT 1"_s).ok();
            gate->running = true;
            while (!gate->release)
                QThread::msleep(10);
            return opened;
        },
        [](bool) { ADD_FAILURE() << "a stopped worker answered"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->running.load(); }, 60000));

    bool destroyed = false;
    QObject::connect(
        worker.get(), &QObject::destroyed, &receiver, [&destroyed] { destroyed = true; });
    EXPECT_FALSE(worker->stop(std::chrono::milliseconds(10)));
    worker.reset();
    EXPECT_FALSE(destroyed);

    gate->release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed; }, 60000));
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
    EXPECT_TRUE(warnings.caught().isEmpty()) << qPrintable(warnings.caught().join(u'\n'));
}

// Nobody left to take the answer (the window closed first): the worker is free again, and a
// changed server takes effect for the next job.
TEST_F(HostWorkerTest, AnswerWithoutItsReceiverFreesTheWorker)
{
    std::atomic<bool> release {false};
    auto receiver = std::make_unique<QObject>();
    auto worker = HostWorker::create(u"test"_s, test::nowhereServer());
    ASSERT_TRUE(worker->start(
        receiver.get(),
        [&release](HostJobContext &) {
            while (!release)
                QThread::msleep(10);
            return 1;
        },
        [](int) { ADD_FAILURE() << "answer reached a destroyed receiver"; }));
    receiver.reset();
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker->isBusy(); }, 60000));

    ASSERT_TRUE(worker->setServer(hostServer()));
    QObject next;
    std::optional<sql::HostResult<int>> answer;
    ASSERT_TRUE(worker->start(
        &next, [](HostJobContext &job) { return askSlowAnswer(job, 0.0); },
        [&](sql::HostResult<int> result) { answer = result; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
    EXPECT_TRUE(answer->ok()) << qPrintable(answer->error.message());
}

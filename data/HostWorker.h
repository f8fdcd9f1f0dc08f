#pragma once

#include "data/HostSessions.h"
#include "platform/sql/HostError.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

class QThread;

namespace vellix {

class HostWorker;

namespace detail {

/// What the worker and the answers in flight share; outlives the worker.
struct HostWorkerShared
{
    std::atomic<bool> busy {false};
    std::atomic<bool> stopping {false};
};

/// One job's answer on its way to the receiver's thread. Delivered at most once; when it is
/// dropped undelivered (its receiver is gone), the worker is no longer busy.
class HostAnswer
{
public:
    HostAnswer(std::shared_ptr<HostWorkerShared> shared, std::function<void()> call)
        : m_shared(std::move(shared))
        , m_call(std::move(call))
    { }
    ~HostAnswer();
    HostAnswer(const HostAnswer &) = delete;
    HostAnswer &operator=(const HostAnswer &) = delete;

    /// On the receiver's thread: frees the worker for the next job, then calls the receiver
    /// (unless the worker is being stopped).
    void deliver();

private:
    std::shared_ptr<HostWorkerShared> m_shared;
    std::function<void()> m_call;
    bool m_delivered = false;
};

/// Takes one answer on the receiver's thread; a child of the receiver, so it goes with it.
class HostAnswerRelay : public QObject
{
    Q_OBJECT

public:
    HostAnswerRelay(quint64 id, QObject *receiver)
        : QObject(receiver)
        , m_id(id)
    { }
    void take(quint64 id, const std::shared_ptr<vellix::detail::HostAnswer> &answer);

private:
    quint64 m_id;
};

} // namespace detail

/// What a job has while it runs on its worker's thread.
class HostJobContext
{
public:
    /// The worker's session of a catalog, connected at its first statement. Sessions stay
    /// open from job to job and belong to the worker's thread: use them inside the job only.
    sql::HostSession &session(const QString &catalog);
    /// The server the sessions point at; without one their statements fail (Config error).
    const std::optional<sql::HostServer> &server() const;
    /// How far the job is; arrives as HostWorker::progress on the listeners' threads.
    void progress(int percent, const QString &text);
    /// True once the worker is being stopped: a job of several steps returns early. (Its
    /// sessions refuse further statements then anyway.)
    bool stopRequested() const;
    quint64 id() const { return m_id; }

private:
    friend class HostWorker;
    HostJobContext(HostWorker &worker, quint64 id)
        : m_worker(worker)
        , m_id(id)
    { }

    HostWorker &m_worker;
    quint64 m_id;
};

/// A job for post(): runs on the worker's thread; its value travels in a QVariant.
using HostJob = std::function<sql::HostResult<QVariant>(HostJobContext &)>;

/// The thread that talks to the host, so that the GUI thread never runs a host statement.
///
/// A HostWorker is a QObject moved to a QThread of its own. It owns its own HostSessions there
/// (a session belongs to the thread that opened it), built from the HostServer it is given,
/// and runs one job at a time: a job is a callable that gets a HostJobContext (the sessions,
/// progress) on the worker's thread. A second job while one runs is refused, so a window
/// cannot start twice. Its answers and progress come back as queued signals or callbacks on
/// the thread that asked. Several workers can live side by side, each with its own
/// connections (posting and page fetching have their own).
///
/// A controller or window owns its worker through a Handle; dropping the handle stops the
/// worker (see stop()). A window's use:
///
///     // once, e.g. in the constructor; the window's thread is the GUI thread
///     m_host = HostWorker::create(u"login"_s, server);
///     connect(m_host.get(), &HostWorker::progress, this, &Window::showStep);
///
///     // on the button
///     if (m_host->isBusy())
///         return;                               ///< the first click's work still runs
///     const bool started = m_host->start(this,
///         [form](HostJobContext &job) {         ///< on the worker's thread
///             return loginStatements(job.session(u"bkvMaster"_s), form);
///         },
///         [this](LoginAnswer answer) {          ///< back on the window's thread
///             setBusy(false);
///             showAnswer(answer);
///         });
///     if (started)
///         setBusy(true);                        ///< buttons off, close refused
///
/// The job's return value (any copyable type, usually a HostResult) is handed to the
/// callback. A statement that runs past the server's statement time-out fails with
/// sql::HostErrorKind::StatementTimeout, whose message() is the text to show.
class HostWorker : public QObject
{
    Q_OBJECT

public:
    /// How long dropping a handle waits for a running job to end after its statement was
    /// cancelled. A job that is still not done then (a SQL Server statement, which cannot be
    /// cancelled from here) finishes on its own thread, bounded by the statement time-out.
    static constexpr std::chrono::milliseconds kStopGrace {3000};

    /// Stops the worker (unless stop() was called before) and deletes it once its thread has
    /// ended.
    struct Stopper
    {
        void operator()(HostWorker *worker) const;
    };
    using Handle = std::unique_ptr<HostWorker, Stopper>;

    /// A worker with its thread running, its sessions pointed at server. name names the thread
    /// for debugging.
    [[nodiscard]] static Handle create(
        const QString &name, std::optional<sql::HostServer> server = std::nullopt);

    /// Points the sessions at another server (or none); the old sessions close. Takes effect
    /// before the next job; refused (false) once the worker is stopping.
    bool setServer(std::optional<sql::HostServer> server);

    /// Runs job on the worker; its answer comes as finished(id, value) or failed(id, error).
    /// False, and nothing runs, while another job runs or once the worker is stopping.
    bool post(quint64 id, HostJob job);

    /// Runs job (HostJobContext & -> R) on the worker and calls done(R) on receiver's thread.
    /// Nothing is called when receiver is destroyed first or the worker is stopped; the worker
    /// is free again either way. False, and nothing runs, while another job runs or once the
    /// worker is stopping. The worker counts as busy until done has been called.
    template<typename Job, typename Done>
    bool start(QObject *receiver, Job job, Done done);

    /// True from a successful start() or post() until its answer was delivered.
    bool isBusy() const { return m_shared->busy; }

    /// From the owner's thread: refuses new jobs, interrupts the sessions (a running
    /// PostgreSQL statement is cancelled on the server; later statements of the job fail at
    /// once), closes them on the worker's thread after the job and ends the thread. Waits up
    /// to grace for that; true when the thread has ended. Answers of the job are not
    /// delivered. The handle's Stopper calls it.
    bool stop(std::chrono::milliseconds grace = kStopGrace);

signals:
    /// A job's progress, from HostJobContext::progress.
    void progress(quint64 id, int percent, const QString &text);
    /// A posted job worked; value is its result.
    void finished(quint64 id, const QVariant &value);
    /// A posted job failed.
    void failed(quint64 id, const vellix::sql::HostError &error);
    /// The answer of a start() job, taken by its relay on the receiver's thread.
    void answered(quint64 id, const std::shared_ptr<vellix::detail::HostAnswer> &answer);

private:
    friend class HostJobContext;
    using Answer = std::function<void()>;
    using Task = std::function<Answer(HostJobContext &)>;

    HostWorker(QThread *thread);
    ~HostWorker() override;

    bool submit(QObject *receiver, Task task);
    void runTask(quint64 id, const Task &task); ///< worker's thread
    void shutDown(); ///< worker's thread
    void release(); ///< owner's thread: deletes now or once the thread ended

    std::shared_ptr<detail::HostWorkerShared> m_shared;
    QThread *m_thread; ///< owned; lives on the owner's thread
    QThread *m_ownerThread;
    std::atomic<quint64> m_lastId {0};
    std::atomic<bool> m_claimed {false}; ///< deletion taken over, by release() or the thread's end
    mutable std::mutex m_sessionsMutex; ///< guards adding and dropping sessions
    HostSessions m_sessions; ///< used on the worker's thread only, except interruptAll()
};

template<typename Job, typename Done>
bool HostWorker::start(QObject *receiver, Job job, Done done)
{
    using R = std::invoke_result_t<Job &, HostJobContext &>;
    static_assert(std::is_invocable_v<Done &, R>, "done takes what the job returns");
    return submit(receiver,
        [job = std::move(job), done = std::move(done)](HostJobContext &context) mutable -> Answer {
            return [result = job(context), done]() mutable { done(std::move(result)); };
        });
}

} // namespace vellix

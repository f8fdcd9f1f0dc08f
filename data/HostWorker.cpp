#include "data/HostWorker.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace vellix {

namespace detail {

HostAnswer::~HostAnswer()
{
    if (!m_delivered)
        m_shared->busy = false;
}

void HostAnswer::deliver()
{
    if (m_delivered)
        return;
    m_delivered = true;
    // Free before the call, so that the call can start the next job.
    m_shared->busy = false;
    if (!m_shared->stopping && m_call)
        m_call();
}

void HostAnswerRelay::take(quint64 id, const std::shared_ptr<HostAnswer> &answer)
{
    if (id != m_id)
        return;
    deleteLater();
    answer->deliver();
}

} // namespace detail

sql::HostSession &HostJobContext::session(const QString &catalog)
{
    const std::lock_guard lock(m_worker.m_sessionsMutex);
    sql::HostSession &session = m_worker.m_sessions.session(catalog);
    // A session made after stop() interrupted the others must not run either.
    if (m_worker.m_shared->stopping)
        session.interrupt();
    return session;
}

const std::optional<sql::HostServer> &HostJobContext::server() const
{
    return m_worker.m_sessions.server();
}

void HostJobContext::progress(int percent, const QString &text)
{
    if (!m_worker.m_shared->stopping)
        emit m_worker.progress(m_id, percent, text);
}

bool HostJobContext::stopRequested() const
{
    return m_worker.m_shared->stopping;
}

HostWorker::HostWorker(QThread *thread)
    : m_shared(std::make_shared<detail::HostWorkerShared>())
    , m_thread(thread)
    , m_ownerThread(QThread::currentThread())
{ }

HostWorker::~HostWorker()
{
    // The thread has ended (or never started): its sessions were closed there by shutDown.
    m_thread->wait();
    delete m_thread;
}

HostWorker::Handle HostWorker::create(const QString &name, std::optional<sql::HostServer> server)
{
    auto *thread = new QThread;
    thread->setObjectName(u"vellix.host."_s + name);
    Handle worker(new HostWorker(thread));
    // No session exists yet, so nothing is opened on this thread.
    worker->m_sessions.setServer(std::move(server));
    worker->moveToThread(thread);
    thread->start();
    return worker;
}

bool HostWorker::setServer(std::optional<sql::HostServer> server)
{
    if (m_shared->stopping)
        return false;
    QMetaObject::invokeMethod(
        this,
        [this, server = std::move(server)]() mutable {
            const std::lock_guard lock(m_sessionsMutex);
            m_sessions.setServer(std::move(server));
        },
        Qt::QueuedConnection);
    return true;
}

bool HostWorker::post(quint64 id, HostJob job)
{
    bool idle = false;
    if (m_shared->stopping || !m_shared->busy.compare_exchange_strong(idle, true))
        return false;
    Task task = [this, id, job = std::move(job)](HostJobContext &context) -> Answer {
        const sql::HostResult<QVariant> result = job(context);
        // Free before the news goes out, so that a listener can post the next job at once.
        m_shared->busy = false;
        if (m_shared->stopping)
            return {};
        if (result.ok())
            emit finished(id, result.value);
        else
            emit failed(id, result.error);
        return {};
    };
    QMetaObject::invokeMethod(
        this, [this, id, task = std::move(task)] { runTask(id, task); }, Qt::QueuedConnection);
    return true;
}

bool HostWorker::submit(QObject *receiver, Task task)
{
    bool idle = false;
    if (m_shared->stopping || !m_shared->busy.compare_exchange_strong(idle, true))
        return false;
    const quint64 id = ++m_lastId;
    if (receiver) {
        // Lives on the receiver's thread and dies with the receiver, or with this worker.
        auto *relay = new detail::HostAnswerRelay(id, receiver);
        connect(this, &HostWorker::answered, relay, &detail::HostAnswerRelay::take,
            Qt::QueuedConnection);
        connect(this, &QObject::destroyed, relay, &QObject::deleteLater);
    }
    QMetaObject::invokeMethod(
        this, [this, id, task = std::move(task)] { runTask(id, task); }, Qt::QueuedConnection);
    return true;
}

void HostWorker::runTask(quint64 id, const Task &task)
{
    if (m_shared->stopping) {
        m_shared->busy = false;
        return;
    }
    HostJobContext context(*this, id);
    Answer call = task(context);
    if (!call)
        return; // a posted job, which has told its listeners itself
    auto answer = std::make_shared<detail::HostAnswer>(m_shared, std::move(call));
    if (!m_shared->stopping)
        emit answered(id, answer);
    // Without a relay to take it, the answer ends here and the worker is free again.
}

bool HostWorker::stop(std::chrono::milliseconds grace)
{
    if (!m_shared->stopping.exchange(true)) {
        {
            const std::lock_guard lock(m_sessionsMutex);
            m_sessions.interruptAll();
        }
        QMetaObject::invokeMethod(this, &HostWorker::shutDown, Qt::QueuedConnection);
    }
    const QDeadlineTimer deadline(grace);
    while (!m_thread->wait(QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 250)))) {
        if (deadline.hasExpired())
            return false;
        // A cancel that reached the server just before its statement did is ignored there:
        // ask again while a statement still runs.
        const std::lock_guard lock(m_sessionsMutex);
        m_sessions.interruptAll();
    }
    return true;
}

void HostWorker::shutDown()
{
    {
        const std::lock_guard lock(m_sessionsMutex);
        m_sessions.setServer(std::nullopt); // the sessions close here, on their own thread
    }
    // Deleted on the owner's thread, whichever way its deletion comes.
    moveToThread(m_ownerThread);
    m_thread->quit();
}

void HostWorker::release()
{
    // A job still running ends on its own; the worker goes when its thread has ended.
    connect(
        m_thread, &QThread::finished, m_thread,
        [this] {
            if (!m_claimed.exchange(true))
                deleteLater();
        },
        Qt::DirectConnection);
    if (m_thread->isFinished() && !m_claimed.exchange(true))
        delete this;
}

void HostWorker::Stopper::operator()(HostWorker *worker) const
{
    // An owner that stopped the worker itself has waited as long as it wanted to.
    if (!worker->m_shared->stopping)
        (void)worker->stop();
    worker->release();
}

} // namespace vellix

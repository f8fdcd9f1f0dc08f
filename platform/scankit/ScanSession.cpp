#include "platform/scankit/ScanSession.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/SaneRuntime_p.h"
#include "platform/scankit/ScanWorker_p.h"
#include "platform/scankit/Scanner.h"

#include <QScopeGuard>

#include <exception>

namespace vellix::scankit {

QImage preparePage(const QImage &page, const ScanSettings &settings)
{
    if (!settings.autoDeskew)
        return page;
    double angle = 0.0;
    const Bitmap straight = Bitmap::fromImage(page).deskewed(&angle);
    if (angle == 0.0 || straight.isNull())
        return page;
    qCDebug(lcScanner) << "page deskewed by" << angle << "degrees";
    return straight.toImage();
}

namespace detail {

void ScanWorker::run(const QString &deviceName, const ScanSettings &settings)
{
    ScanSession::PageHandler handler;
    {
        std::lock_guard lock(m_shared->mutex);
        handler = m_shared->handler;
    }
    ScanOutcome outcome;
    try {
        Scanner scanner;
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->scanner = &scanner;
        }
        // cancel() must never reach a scanner that is going away.
        const auto forget = qScopeGuard([this] {
            std::lock_guard lock(m_shared->mutex);
            m_shared->scanner = nullptr;
        });
        scan(outcome, scanner, deviceName, settings, handler);
    } catch (const std::exception &e) {
        // Out of memory, most likely; the caller must still hear that the run ended.
        const ScanResult failed
            = ScanResult::of(ScanStatus::Failed, QString::fromLocal8Bit(e.what()));
        outcome.status = failed.status;
        outcome.text = failed.text;
    }
    // Once the scanner is set up, every end but the normal one is told as a message too;
    // before that the caller words the failure (it knows which scanner it asked for).
    if (outcome.scannerStarted && outcome.status != ScanStatus::Ok)
        emit message(scanStatusSeverity(outcome.status), outcome.text);
    qCDebug(lcScanner) << "run ended:" << outcome.pages << "pages," << outcome.text;
    emit finished(outcome);
}

void ScanWorker::scan(ScanOutcome &outcome, Scanner &scanner, const QString &deviceName,
    const ScanSettings &settings, const ScanSession::PageHandler &handler)
{
    auto end = [&outcome](const ScanResult &result) {
        outcome.status = result.status;
        outcome.text = result.ok() ? QString() : result.text;
    };
    const ScanResult cancelled = ScanResult::of(ScanStatus::Cancelled);

    if (m_shared->cancelRequested) {
        end(cancelled);
        return;
    }
    if (const ScanResult r = scanner.open(deviceName); !r.ok()) {
        end(r);
        return;
    }
    AppliedSettings applied;
    if (const ScanResult r = scanner.applySettings(settings, &applied); !r.ok()) {
        end(r);
        return;
    }
    applied.autoDeskew = settings.autoDeskew;
    outcome.scannerStarted = true;
    emit runStarted(applied);

    const bool feeder = settings.source != ScanSource::Flatbed;
    ScanResult result {ScanStatus::Ok, {}};
    for (;;) {
        if (m_shared->cancelRequested) {
            result = cancelled;
            break;
        }
        result = applyPendingOptions(scanner);
        if (!result.ok())
            break;
        QImage page;
        result = scanner.acquirePage(page);
        if (result.status == ScanStatus::NoDocuments) {
            // An empty feeder ends every feeder batch; only an empty start is worth telling.
            if (outcome.pages > 0)
                result = {ScanStatus::Ok, {}};
            break;
        }
        if (!result.ok())
            break;

        const int pageIndex = ++outcome.pages;
        PageVerdict verdict;
        if (handler) {
            try {
                verdict = handler(preparePage(page, settings), pageIndex);
            } catch (const std::exception &e) {
                verdict = PageVerdict::stop(ScanSeverity::Error, QString::fromLocal8Bit(e.what()));
            } catch (...) {
                verdict = PageVerdict::stop(
                    ScanSeverity::Error, QStringLiteral("The scanned page could not be handled"));
            }
        }
        if (!verdict.message.isEmpty())
            emit message(verdict.level, verdict.message);
        emit pageScanned(pageIndex);
        if (verdict.action == PageVerdict::Action::Stop) {
            outcome.stoppedByHandler = true;
            break;
        }
        if (!feeder)
            break;
    }
    scanner.endBatch();
    end(result);
}

ScanResult ScanWorker::applyPendingOptions(Scanner &scanner)
{
    QList<OptionValue> options;
    {
        std::lock_guard lock(m_shared->mutex);
        options.swap(m_shared->pendingOptions);
    }
    for (const OptionValue &option : options) {
        if (const ScanResult r = scanner.setOption(option.name, option.value); !r.ok())
            return r;
    }
    return {ScanStatus::Ok, {}};
}

} // namespace detail

ScanSession::ScanSession(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<detail::SessionShared>())
    , m_worker(new detail::ScanWorker(m_shared))
{
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &detail::ScanWorker::runStarted, this, &ScanSession::runStarted,
        Qt::QueuedConnection);
    connect(m_worker, &detail::ScanWorker::pageScanned, this, &ScanSession::pageScanned,
        Qt::QueuedConnection);
    connect(
        m_worker, &detail::ScanWorker::message, this, &ScanSession::message, Qt::QueuedConnection);
    connect(m_worker, &detail::ScanWorker::finished, this, &ScanSession::onWorkerFinished,
        Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("vellix-scan"));
    m_thread.start();
}

ScanSession::~ScanSession()
{
    cancel();
    m_thread.quit();
    m_thread.wait();
}

bool ScanSession::setPageHandler(PageHandler handler)
{
    if (m_running)
        return false;
    std::lock_guard lock(m_shared->mutex);
    m_shared->handler = std::move(handler);
    return true;
}

bool ScanSession::start(const QString &deviceName, const ScanSettings &settings)
{
    if (m_running)
        return false;
    m_running = true;
    m_shared->cancelRequested = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->pendingOptions.clear();
    }
    detail::ScanWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, deviceName, settings] { worker->run(deviceName, settings); },
        Qt::QueuedConnection);
    return true;
}

void ScanSession::setOptionBeforeNextPage(const QString &name, const QVariant &value)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->pendingOptions.append({name, value});
}

void ScanSession::cancel()
{
    m_shared->cancelRequested = true;
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->scanner)
        m_shared->scanner->cancel();
}

void ScanSession::onWorkerFinished(const ScanOutcome &outcome)
{
    m_running = false;
    emit finished(outcome);
}

} // namespace vellix::scankit

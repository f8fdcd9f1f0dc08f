/*
 * Runs scans on a thread of their own. ScanSession lives on the caller's thread and owns a QThread
 * and a ScanWorker moved onto it. Both hold a SessionShared, whose mutex guards the handler,
 * stages, hook, queued options and the current scanner pointer. start() queues run(), which opens
 * and sets up a Scanner. takePages() then takes page after page, applying queued options before
 * each one and handing each page to the handler or to a PagePipeline. The worker's signals reach
 * the session queued, and onWorkerFinished clears m_running before finished is passed on.
 */
#include "platform/scankit/ScanSession.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PagePipeline_p.h"
#include "platform/scankit/SaneRuntime_p.h"
#include "platform/scankit/ScanWorker_p.h"
#include "platform/scankit/Scanner.h"

#include <QScopeGuard>

#include <exception>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

// Returns the input image itself when deskewing is off, when no angle was found or when the result
// is null.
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

// Always converts to a bitmap; deskewed() takes the bitmap by move.
Bitmap preparePageBitmap(const QImage &page, const ScanSettings &settings)
{
    Bitmap bitmap = Bitmap::fromImage(page);
    if (!settings.autoDeskew)
        return bitmap;
    double angle = 0.0;
    Bitmap straight = std::move(bitmap).deskewed(&angle);
    if (angle != 0.0)
        qCDebug(lcScanner) << "page deskewed by" << angle << "degrees";
    return straight;
}

namespace detail {

// The scanner lives on this function's stack. It is registered in the shared state so that
// cancel() on another thread can reach it while the run lasts.
void ScanWorker::run(const QString &deviceName, const ScanSettings &settings)
{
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
        scan(outcome, scanner, deviceName, settings);
    } catch (const std::exception &e) {
        // Out of memory, most likely; the caller must still hear that the run ended.
        const ScanResult failed
            = ScanResult::of(ScanStatus::Failed, QString::fromLocal8Bit(e.what()));
        // Only the status and text change here; pages and the flags keep what the run had reached.
        outcome.status = failed.status;
        outcome.text = failed.text;
    }
    // Once the scanner is set up, every end but the normal one is told as a message too;
    // before that the caller words the failure (it knows which scanner it asked for).
    if (outcome.scannerStarted && outcome.status != ScanStatus::Ok)
        emit message(scanStatusSeverity(outcome.status), outcome.text);
    qCDebug(lcScanner) << "run ended:" << outcome.pages << "pages," << outcome.text;
    // Sent on every path, including after an exception, so the session always leaves its running
    // state.
    emit finished(outcome);
}

void ScanWorker::scan(
    ScanOutcome &outcome, Scanner &scanner, const QString &deviceName, const ScanSettings &settings)
{
    // The text is kept only for a failure, so an Ok outcome has an empty text.
    auto end = [&outcome](const ScanResult &result) {
        outcome.status = result.status;
        outcome.text = result.ok() ? QString() : result.text;
    };
    // A cancel made before the run began ends it without opening the scanner.
    if (m_shared->cancelRequested) {
        end(ScanResult::of(ScanStatus::Cancelled));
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
    // Set after applySettings, so runStarted reports the deskew setting along with the scanner's
    // own settings.
    applied.autoDeskew = settings.autoDeskew;
    outcome.scannerStarted = true;
    emit runStarted(applied);
    end(takePages(outcome, scanner, settings));
}

ScanResult ScanWorker::takePages(
    ScanOutcome &outcome, Scanner &scanner, const ScanSettings &settings)
{
    // The handler, stages and hook are copied under the lock, and the run uses these copies; the
    // setters refuse changes during a run anyway.
    ScanSession::PageHandler handler;
    PageStages stages;
    ScanSession::ScannedHook scannedHook;
    {
        std::lock_guard lock(m_shared->mutex);
        handler = m_shared->handler;
        stages = m_shared->stages;
        scannedHook = m_shared->scannedHook;
    }
    const std::unique_ptr<PagePipeline> pipeline = pipelineFor(std::move(stages), settings);
    // Copies the pipeline's stop into the outcome. Once set, it stays set for the rest of the run.
    const auto stoppedByHandler = [&] {
        if (pipeline && pipeline->stopped())
            outcome.stoppedByHandler = true;
        return outcome.stoppedByHandler;
    };

    // Every source other than the flatbed is treated as a feeder.
    const bool feeder = settings.source != ScanSource::Flatbed;
    ScanResult result {ScanStatus::Ok, {}};
    while (!stoppedByHandler()) {
        if (m_shared->cancelRequested) {
            result = ScanResult::of(ScanStatus::Cancelled);
            break;
        }
        // Queued options are applied before every page, the first one included; a refused option
        // ends the run with its error.
        result = applyPendingOptions(scanner);
        if (!result.ok())
            break;
        QImage page;
        result = scanner.acquirePage(page);
        // A page that came while the stages stopped the run is dropped, whatever the scanner
        // said about it, as the run had ended before it.
        if (stoppedByHandler()) {
            result = {ScanStatus::Ok, {}};
            break;
        }
        // A feeder holding 3 pages gives Ok with 3 pages; a feeder that is empty from the start
        // gives NoDocuments with 0 pages.
        if (result.status == ScanStatus::NoDocuments) {
            // An empty feeder ends every feeder batch; only an empty start is worth telling.
            if (outcome.pages > 0)
                result = {ScanStatus::Ok, {}};
            break;
        }
        if (!result.ok())
            break;

        // Pages are counted from 1, and only the pages the scanner delivered are counted.
        const int pageIndex = ++outcome.pages;
        if (scannedHook)
            scannedHook(pageIndex);
        if (pipeline)
            pipeline->submit(page, pageIndex);
        else if (!handle(page, pageIndex, settings, handler))
            outcome.stoppedByHandler = true;
        // The flatbed gives one page per run.
        if (!feeder)
            break;
    }
    // Reached on every way out of the loop, before the pipeline is finished.
    scanner.endBatch();
    // The feeder stops first; the pages still in hand are finished (dropped only after a Stop
    // verdict) before the run's end is told and the scanner is closed. A run its stages stopped
    // ends as one its handler stopped: what the scanner said after the stopping page is about
    // pages that were dropped.
    if (pipeline)
        pipeline->finish();
    // When a cancel was requested as well, the loop's own result is kept.
    if (stoppedByHandler() && !m_shared->cancelRequested)
        result = {ScanStatus::Ok, {}};
    return result;
}

// Without a prepare half there is no pipeline, and pages go to the plain handler. The callback
// reports a verdict's message and, for a pageIndex above 0, pageScanned; a pageIndex of 0 or less
// carries only a message.
std::unique_ptr<PagePipeline> ScanWorker::pipelineFor(
    PageStages stages, const ScanSettings &settings)
{
    if (!stages.prepare)
        return nullptr;
    return std::make_unique<PagePipeline>(
        std::move(stages), settings, [this](const PageVerdict &verdict, int pageIndex) {
            if (!verdict.message.isEmpty())
                emit message(verdict.level, verdict.message);
            if (pageIndex > 0)
                emit pageScanned(pageIndex);
        });
}

// With no handler the verdict is the default Continue with no message. pageScanned is sent in
// every case, after the verdict's message.
bool ScanWorker::handle(const QImage &page, int pageIndex, const ScanSettings &settings,
    const ScanSession::PageHandler &handler)
{
    PageVerdict verdict;
    if (handler)
        verdict = guardedVerdict([&] { return handler(preparePage(page, settings), pageIndex); });
    if (!verdict.message.isEmpty())
        emit message(verdict.level, verdict.message);
    emit pageScanned(pageIndex);
    return verdict.action != PageVerdict::Action::Stop;
}

// Swapping empties the shared list under the lock, so the scanner calls run outside it. Options
// queued meanwhile wait for the next page. On a refusal, the rest of the swapped options are
// dropped.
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
    // Deleting the worker with deleteLater once the thread finishes destroys it on its own thread.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued connections deliver the worker's signals on this object's thread, in the order the
    // worker sent them.
    connect(m_worker, &detail::ScanWorker::runStarted, this, &ScanSession::runStarted,
        Qt::QueuedConnection);
    connect(m_worker, &detail::ScanWorker::pageScanned, this, &ScanSession::pageScanned,
        Qt::QueuedConnection);
    connect(
        m_worker, &detail::ScanWorker::message, this, &ScanSession::message, Qt::QueuedConnection);
    connect(m_worker, &detail::ScanWorker::finished, this, &ScanSession::onWorkerFinished,
        Qt::QueuedConnection);
    m_thread.setObjectName(u"vellix-scan"_s);
    m_thread.start();
}

// quit() takes effect only once a run that is going has returned to the event loop, so wait()
// blocks until then.
ScanSession::~ScanSession()
{
    cancel();
    m_thread.quit();
    m_thread.wait();
}

// m_running is read and written only on the caller's thread, so a plain bool does the job.
bool ScanSession::setPageHandler(PageHandler handler)
{
    if (m_running)
        return false;
    std::lock_guard lock(m_shared->mutex);
    m_shared->handler = std::move(handler);
    // Setting a handler clears the stages, and setting stages clears the handler, so a run uses
    // one or the other.
    m_shared->stages = {};
    return true;
}

bool ScanSession::setPageStages(PageStages stages)
{
    if (m_running)
        return false;
    std::lock_guard lock(m_shared->mutex);
    m_shared->stages = std::move(stages);
    m_shared->handler = {};
    return true;
}

bool ScanSession::setScannedHook(ScannedHook hook)
{
    if (m_running)
        return false;
    std::lock_guard lock(m_shared->mutex);
    m_shared->scannedHook = std::move(hook);
    return true;
}

// The cancel flag is reset and options queued earlier are dropped, so nothing carries over from
// the run before. deviceName and settings are captured by value into the queued call.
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

// The flag is set before the lock is taken so the run's unlocked checks see it. The scanner is
// cancelled under the mutex, which the run's guard also takes when it clears the pointer, so the
// scanner cannot go away during the call.
void ScanSession::cancel()
{
    m_shared->cancelRequested = true;
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->scanner)
        m_shared->scanner->cancel();
}

// m_running is cleared before finished is sent, so a slot connected to finished can call start()
// again.
void ScanSession::onWorkerFinished(const ScanOutcome &outcome)
{
    m_running = false;
    emit finished(outcome);
}

} // namespace vellix::scankit

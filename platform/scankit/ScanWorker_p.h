#pragma once

#include "platform/scankit/ScanSession.h"

#include <QObject>

#include <atomic>
#include <mutex>

namespace vellix::scankit {
class Scanner;
}

namespace vellix::scankit::detail {

class PagePipeline;

// State shared by the session (caller's thread) and its worker (scanning thread).
struct SessionShared
{
    std::mutex mutex;
    ScanSession::PageHandler handler; // guarded by mutex
    PageStages stages; // guarded by mutex; used when its prepare is set
    ScanSession::ScannedHook scannedHook; // guarded by mutex
    Scanner *scanner = nullptr; // the run's scanner while it exists; guarded by mutex
    QList<OptionValue> pendingOptions; // guarded by mutex
    std::atomic<bool> cancelRequested {false};
};

// Does the run on the scanning thread; its signals are relayed by ScanSession.
class ScanWorker : public QObject
{
    Q_OBJECT

public:
    explicit ScanWorker(std::shared_ptr<SessionShared> shared)
        : m_shared(std::move(shared))
    { }

    void run(const QString &deviceName, const vellix::scankit::ScanSettings &settings);

signals:
    void runStarted(const vellix::scankit::AppliedSettings &applied);
    void pageScanned(int pageIndex);
    void message(vellix::scankit::ScanSeverity level, const QString &text);
    void finished(const vellix::scankit::ScanOutcome &outcome);

private:
    // Fills outcome as the run goes, so that it is right however the run ends.
    void scan(ScanOutcome &outcome, Scanner &scanner, const QString &deviceName,
        const ScanSettings &settings);
    // Takes pages until the feeder is empty, the scanner fails, a verdict stops the run or it
    // is cancelled; the result is how the run ended.
    ScanResult takePages(ScanOutcome &outcome, Scanner &scanner, const ScanSettings &settings);
    // The run's page stages beside the scanner; none without stages.
    std::unique_ptr<PagePipeline> pipelineFor(PageStages stages, const ScanSettings &settings);
    // Hands the page to the page handler on this thread; false when its verdict stops the run.
    bool handle(const QImage &page, int pageIndex, const ScanSettings &settings,
        const ScanSession::PageHandler &handler);
    ScanResult applyPendingOptions(Scanner &scanner);

    std::shared_ptr<SessionShared> m_shared;
};

} // namespace vellix::scankit::detail

#pragma once

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ScanTypes.h"

#include <QImage>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

namespace vellix::scankit {

namespace detail {
class ScanWorker;
struct SessionShared;
} // namespace detail

/// What the page handler decided about one page.
struct PageVerdict
{
    enum class Action { Continue, Stop };

    Action action = Action::Continue;
    /// Shown in order with the run's other messages (message() signal); empty for none.
    ScanSeverity level = ScanSeverity::Information;
    QString message;

    static PageVerdict next(const QString &message = {})
    {
        return {Action::Continue, ScanSeverity::Information, message};
    }
    /// Ends the run after this page; the message (an error, say) is shown first.
    static PageVerdict stop(ScanSeverity level, const QString &message)
    {
        return {Action::Stop, level, message};
    }
};

/// How a run ended.
struct ScanOutcome
{
    /// Ok: the feeder ran out of paper after at least one page, the flatbed page was taken,
    /// or the page handler stopped the run. NoDocuments: the feeder was empty from the start.
    /// Cancelled: cancel() was called. Anything else: the scanner's error, or why the scanner
    /// could not be opened or set up.
    ScanStatus status = ScanStatus::Ok;
    QString text; ///< the status's text; empty for Ok
    int pages = 0; ///< pages the scanner delivered (each went to the page handler or stages)
    bool stoppedByHandler = false;
    bool scannerStarted = false; ///< the scanner was opened and set up (runStarted was sent)

    bool ok() const { return status == ScanStatus::Ok; }
};

/// The page as the run hands it to the page handler: the scanner's page, deskewed when the
/// settings ask for it (an unchanged page is the same image, not a copy).
QImage preparePage(const QImage &page, const ScanSettings &settings);
/// The same page as page stages get it, as a bitmap.
Bitmap preparePageBitmap(const QImage &page, const ScanSettings &settings);

/// A page handler in two halves, so that the scanner goes on to the next pages while earlier
/// ones are still being handled.
struct PageStages
{
    using Finish = std::function<PageVerdict()>;

    /// Runs on one of the session's page threads, for several pages at once, with the page
    /// from preparePageBitmap(): the work that needs no other page (a blank check, encoding, a
    /// write under no name yet). Returns the half that must run in page order, on the session's
    /// page-writer thread; a run that a Stop verdict ended before it drops it unrun, which must
    /// leave nothing behind. An empty function counts as one that lets the run go on.
    std::function<Finish(const Bitmap &page, int pageIndex)> prepare;
    /// Runs on the page-writer thread after the finishing halves of one or more pages and
    /// before their verdicts are told; pages finished together share one call (to sync a
    /// folder once for all of them, say). Its Stop verdict ends the run; its message is told
    /// after those of the pages. May be empty.
    Finish settle;
};

/// Runs a scanner page by page on a thread of its own, so the window's thread never waits for
/// the scanner. Lives on the caller's thread; its signals arrive there, queued, in the order
/// things happened: runStarted, then per page any handler message and pageScanned, then an
/// error message when the scanner failed, then finished.
///
/// Per-page work (blank check, numbering, writing the page file) belongs in the page handler,
/// which runs on the scanning thread before the next page is scanned, or in page stages, which
/// run beside the scanner. With stages, a cancel() abandons only the page being scanned: the
/// pages the scanner delivered before it are finished in order before the run ends. A Stop
/// verdict drops the pages after its own, which were scanned but not finished yet. finished()
/// follows only once every stage has returned.
class ScanSession : public QObject
{
    Q_OBJECT

public:
    /// Runs on the scanning thread with the page from preparePage(). pageIndex counts the run's
    /// pages from 1.
    using PageHandler = std::function<PageVerdict(const QImage &page, int pageIndex)>;

    explicit ScanSession(QObject *parent = nullptr);
    ~ScanSession() override; ///< cancels a run and waits for its thread

    /// Takes effect from the next start(); refused (false) while a run is going. Each replaces
    /// the other.
    bool setPageHandler(PageHandler handler);
    bool setPageStages(PageStages stages);
    /// Called on the scanning thread as each page comes from the scanner, before the next one
    /// is started; for tests and diagnostics. Refused (false) while a run is going.
    using ScannedHook = std::function<void(int pageIndex)>;
    bool setScannedHook(ScannedHook hook);

    /// Opens deviceName, applies settings and scans until the feeder is empty (one page from
    /// the flatbed). Returns at once; false (and nothing happens) while a run is going.
    bool start(const QString &deviceName, const ScanSettings &settings);

    /// True from start() until finished() has been delivered.
    bool isRunning() const { return m_running; }

    /// Sets an option before the next page is started; safe from any thread, including the
    /// page handler. A refused value ends the run with its error.
    void setOptionBeforeNextPage(const QString &name, const QVariant &value);

public slots:
    /// Ends a run as soon as possible: a page being scanned is abandoned, the pages delivered
    /// before it still go to the page stages. Safe from any thread; it never waits for the
    /// scanning thread, which is busy while it scans.
    void cancel();

signals:
    /// The scanner is open and set up; pages follow.
    void runStarted(const vellix::scankit::AppliedSettings &applied);
    void pageScanned(int pageIndex);
    void message(vellix::scankit::ScanSeverity level, const QString &text);
    void finished(const vellix::scankit::ScanOutcome &outcome);

private:
    void onWorkerFinished(const vellix::scankit::ScanOutcome &outcome);

    std::shared_ptr<detail::SessionShared> m_shared;
    QThread m_thread;
    detail::ScanWorker *m_worker = nullptr; ///< lives on m_thread
    bool m_running = false;
};

} // namespace vellix::scankit

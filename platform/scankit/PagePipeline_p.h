#pragma once

#include "platform/scankit/ScanSession.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vellix::scankit::detail {

// The verdict of work that may throw: an exception stops the run with its text.
PageVerdict guardedVerdict(const std::function<PageVerdict()> &work);

// Runs page stages beside the scanner for one run: each page's first half on a pool of page
// threads, the second halves and the settling on one page-writer thread in page order, and
// tells each verdict there as the session tells a page handler's. At most a few pages are in
// hand at once, so a fast scanner waits for the disk rather than filling the memory. A cancel
// drops none of them: those sheets have gone through the feeder, so each is finished; only a
// Stop verdict (a failed write) drops the pages after it.
class PagePipeline
{
public:
    // Tells a verdict: its message, then pageScanned(pageIndex) unless pageIndex is 0 (a
    // settling). Called on the page-writer thread, in order.
    using Tell = std::function<void(const PageVerdict &verdict, int pageIndex)>;

    PagePipeline(PageStages stages, const ScanSettings &settings, Tell tell);
    ~PagePipeline(); // finish()

    // Hands a scanned page over; waits while the pipeline is full. Dropped at once once a
    // verdict has stopped the run.
    void submit(const QImage &page, int pageIndex);
    // A verdict stopped the run; pages still in hand are dropped.
    bool stopped() const { return m_stopped; }
    // Waits until every page handed over is finished or dropped and the writer has ended.
    void finish();

    // The page threads and the pages in hand at most, for this machine.
    static int pageThreads();

private:
    struct Slot
    {
        int pageIndex = 0;
        bool ready = false; // guarded by m_mutex
        PageStages::Finish finish;
    };

    void writeInOrder();
    void finishGroup(const std::vector<std::shared_ptr<Slot>> &group);

    const PageStages m_stages;
    const ScanSettings m_settings;
    const Tell m_tell;
    const std::size_t m_maxInHand;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Slot>> m_slots; // guarded by m_mutex, in page order
    std::size_t m_inHand = 0; // guarded by m_mutex; pages handed over and not yet told
    bool m_closed = false; // guarded by m_mutex
    std::atomic<bool> m_stopped {false};

    QThreadPool m_pool;
    std::thread m_writer;
};

} // namespace vellix::scankit::detail

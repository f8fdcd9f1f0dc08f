#include "platform/scankit/PagePipeline_p.h"

#include "common/Logging.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <malloc.h>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vellix::scankit::detail {

namespace {

// A page passes through several buffers of hundreds of kilobytes. glibc maps each one afresh
// and returns it at once, and every return makes the kernel stop each of the run's threads to
// drop it from their address caches, which cost more than the deskew did. Kept in the heap,
// the buffers are reused page after page; memory freed is still given back above the trim
// limit.
void keepPageBuffersInTheHeap()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
}

} // namespace

PageVerdict guardedVerdict(const std::function<PageVerdict()> &work)
{
    try {
        return work();
    } catch (const std::exception &e) {
        return PageVerdict::stop(ScanSeverity::Error, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return PageVerdict::stop(ScanSeverity::Error, u"The scanned page could not be handled"_s);
    }
}

int PagePipeline::pageThreads()
{
    // One core stays with the scanner; a few threads keep up with it.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

PagePipeline::PagePipeline(PageStages stages, const ScanSettings &settings, Tell tell)
    : m_stages(std::move(stages))
    , m_settings(settings)
    , m_tell(std::move(tell))
    , m_maxInHand(std::size_t(pageThreads()) + 2)
{
    keepPageBuffersInTheHeap();
    m_pool.setMaxThreadCount(pageThreads());
    m_pool.setObjectName(u"vellix-pages"_s);
    m_writer = std::thread([this] { writeInOrder(); });
}

PagePipeline::~PagePipeline()
{
    finish();
}

void PagePipeline::submit(const QImage &page, int pageIndex)
{
    auto slot = std::make_shared<Slot>();
    slot->pageIndex = pageIndex;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_inHand < m_maxInHand || m_stopped; });
        if (m_stopped) {
            qCDebug(lcScanner) << "page" << pageIndex << "dropped: the run was stopped";
            return;
        }
        ++m_inHand;
        m_slots.push_back(slot);
    }
    m_pool.start([this, slot, page] {
        PageStages::Finish finish;
        // A page after a failed one is dropped: not worth the work.
        if (!m_stopped) {
            const PageVerdict failed = guardedVerdict([&] {
                finish = m_stages.prepare(preparePageBitmap(page, m_settings), slot->pageIndex);
                return PageVerdict::next();
            });
            if (failed.action == PageVerdict::Action::Stop)
                finish = [failed] { return failed; };
        }
        {
            std::lock_guard lock(m_mutex);
            slot->finish = std::move(finish);
            slot->ready = true;
        }
        m_changed.notify_all();
    });
}

void PagePipeline::writeInOrder()
{
    for (;;) {
        std::vector<std::shared_ptr<Slot>> group;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] {
                return (!m_slots.empty() && m_slots.front()->ready)
                    || (m_closed && m_slots.empty());
            });
            if (m_slots.empty())
                return;
            // Every page ready in order is finished now, and they share one settling.
            while (!m_slots.empty() && m_slots.front()->ready) {
                group.push_back(std::move(m_slots.front()));
                m_slots.pop_front();
            }
        }
        finishGroup(group);
        {
            std::lock_guard lock(m_mutex);
            m_inHand -= group.size();
        }
        m_changed.notify_all();
    }
}

void PagePipeline::finishGroup(const std::vector<std::shared_ptr<Slot>> &group)
{
    std::vector<std::pair<PageVerdict, int>> verdicts;
    for (const std::shared_ptr<Slot> &slot : group) {
        // Dropped unrun, or run and released here: nothing of a page outlives its turn.
        const PageStages::Finish finish = std::move(slot->finish);
        if (m_stopped) {
            qCDebug(lcScanner) << "page" << slot->pageIndex << "dropped: the run was stopped";
            continue;
        }
        PageVerdict verdict = finish ? guardedVerdict(finish) : PageVerdict::next();
        if (verdict.action == PageVerdict::Action::Stop)
            m_stopped = true;
        verdicts.emplace_back(std::move(verdict), slot->pageIndex);
    }
    PageVerdict settled;
    if (!verdicts.empty() && m_stages.settle)
        settled = guardedVerdict(m_stages.settle);
    for (const auto &[verdict, pageIndex] : verdicts)
        m_tell(verdict, pageIndex);
    if (settled.action == PageVerdict::Action::Stop)
        m_stopped = true;
    if (!settled.message.isEmpty())
        m_tell(settled, 0);
}

void PagePipeline::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    m_pool.waitForDone();
}

} // namespace vellix::scankit::detail

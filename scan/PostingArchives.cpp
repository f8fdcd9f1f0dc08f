/*
 * Turns page files into archives on a pool of builder threads and hands them out one by one in
 * page order. Builders claim the next page index under one mutex, build it unlocked and park the
 * result in its slot of m_built; next() waits on the same condition variable for the slot at
 * m_taken and empties it. Claiming pauses while claimed pages run m_ahead past the taken ones,
 * which bounds how many built archives wait in memory.
 */
#include "scan/PostingArchives.h"

#include "platform/archive/PageArchive.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::scan {

Result<QByteArray> buildPageArchiveOf(const ArchivePage &page, const QString &password)
{
    QFile file(page.path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(u"The page file %1 cannot be read: %2"_s.arg(
            QDir::toNativeSeparators(page.path), file.errorString()));
    const QByteArray bytes = file.readAll();
    // The device error is checked after reading as well, so a read that failed part way is not
    // archived.
    if (file.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(u"The page file %1 cannot be read: %2"_s.arg(
            QDir::toNativeSeparators(page.path), file.errorString()));
    auto archive = archive::buildPageArchive(bytes, page.tiffName, password);
    if (!archive.ok())
        return Result<QByteArray>::failure(u"The page file %1 cannot be archived: %2"_s.arg(
            QDir::toNativeSeparators(page.path), archive.errorText()));
    return Result<QByteArray>::success(std::move(archive.value));
}

PageArchiveFeed::PageArchiveFeed(QList<ArchivePage> pages, QString password, int threads)
    : m_pages(std::move(pages))
    , m_password(std::move(password))
    , m_built(size_t(m_pages.size()))
{
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    // Never more builders than pages; with no pages no thread starts and next() answers nothing at
    // once.
    const int count = int(std::min<qsizetype>(threads > 0 ? threads : cores, m_pages.size()));
    // Enough built ahead that every builder has work while the host stage sends one.
    m_ahead = 2 * qsizetype(std::max(count, 1)) + 2;
    m_threads.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this] { build(); });
}

PageArchiveFeed::~PageArchiveFeed()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock so a builder between its check and its wait cannot miss it.
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void PageArchiveFeed::build()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            // A builder claims only while claimed pages stay under taken plus ahead: with ahead 8
            // and 2 taken, claiming stops once index 9 is claimed.
            return m_stopping || m_claimed == m_pages.size() || m_claimed < m_taken + m_ahead;
        });
        if (m_stopping || m_claimed == m_pages.size())
            return;
        const qsizetype index = m_claimed++;
        // Unlocked while building so other builders and next() can go on meanwhile.
        lock.unlock();
        Result<QByteArray> archive = buildPageArchiveOf(m_pages[index], m_password);
        lock.lock();
        m_built[size_t(index)] = std::move(archive);
        m_changed.notify_all();
    }
}

Result<std::optional<QByteArray>> PageArchiveFeed::next()
{
    using Answer = Result<std::optional<QByteArray>>;
    std::unique_lock lock(m_mutex);
    if (m_taken == m_pages.size())
        return Answer::success(std::nullopt);
    const size_t index = size_t(m_taken);
    // Waits for this exact page's slot, so pages come out in order even when later ones finish
    // first.
    m_changed.wait(lock, [&] { return m_built[index].has_value(); });
    Result<QByteArray> archive = std::move(*m_built[index]);
    m_built[index].reset();
    ++m_taken;
    lock.unlock();
    // Raising m_taken makes room for builders held back by the ahead limit, so they are woken
    // here.
    m_changed.notify_all();
    if (!archive)
        return archive.as<std::optional<QByteArray>>();
    return Answer::success(std::move(archive.value));
}

} // namespace vellix::scan

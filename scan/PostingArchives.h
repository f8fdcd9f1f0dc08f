#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vellix::scan {

/// One page file to archive: its path and the entry's name without ".tif".
struct ArchivePage
{
    QString path;
    QString tiffName;
};

/// Builds the page archives of a posting on every core, ahead of the host stage that takes
/// them in page order. Each page file is read once; at most a bounded number of archives wait
/// built, so a long batch does not sit in memory. A page that cannot be read or archived gives
/// its failure in its turn.
class PageArchiveFeed
{
public:
    PageArchiveFeed(QList<ArchivePage> pages, QString password, int threads = 0);
    /// Stops the builders; archives not taken are dropped.
    ~PageArchiveFeed();
    PageArchiveFeed(const PageArchiveFeed &) = delete;
    PageArchiveFeed &operator=(const PageArchiveFeed &) = delete;

    /// The next page's archive, waiting until it is built; nothing after the last page.
    Result<std::optional<QByteArray>> next();

private:
    void build();

    const QList<ArchivePage> m_pages;
    const QString m_password;
    qsizetype m_ahead = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<Result<QByteArray>>> m_built; ///< by page, until taken
    qsizetype m_claimed = 0; ///< pages handed to a builder
    qsizetype m_taken = 0; ///< archives handed to the host stage
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

/// The archive of one page file, read once: an unreadable file gives a text naming it.
Result<QByteArray> buildPageArchiveOf(const ArchivePage &page, const QString &password);

} // namespace vellix::scan

/*
 * Gathers the TIFF page files an output window shows. Each row's page is first looked for in the
 * opening window's on-disk cache, and only the rows that fail there are fetched from the backend
 * in a single request. Archives are opened by trying the archive passwords in turn. The cache is
 * built from the session record, so without a record it reads but never writes.
 */
#include "query/OutputPages.h"

#include "data/LoginState.h"
#include "platform/archive/PageArchive.h"
#include "query/QueryBackend.h"
#include "query/QueryTexts.h"

#include <QFile>
#include <QTimer>

namespace vellix::query {

namespace {

PageKey keyOf(const SelectedPageRow &row)
{
    return {row.ManifestNumber, row.ManDocNum, row.PageNumber};
}

PageCache cacheOf(const OutputPages &pages)
{
    const bool writable = pages.state && pages.state->ProgramFolderWritable;
    return PageCache(
        pages.cacheFolder, pages.state ? pages.state->ProgramFolder : QString(), writable);
}

std::optional<QByteArray> cachedArchive(const PageCache &cache, const SelectedPageRow &row)
{
    QFile file(cache.pathOf(keyOf(row)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

PageBytes extractOutputPage(
    const QByteArray &archive, const QStringList &passwords, const QString &tiffName)
{
    // An empty password list still makes one attempt, with the empty password, so first is always
    // set once the loop ends.
    const QStringList tried = passwords.isEmpty() ? QStringList {QString()} : passwords;
    std::optional<archive::ZipStatus> first;
    for (const QString &password : tried) {
        auto entry
            = archive::extractPage(archive, password, tiffName, archive::FirstEntryFallback::No);
        if (entry.ok())
            return PageBytes::success(std::move(entry.value.data));
        if (!first)
            first = entry.status;
    }
    if (*first == archive::ZipStatus::NotFound)
        return PageBytes::failure(PageStatus::NotFound, texts::imageNotFound());
    return PageBytes::failure(PageStatus::ArchiveFailed, archive::zipStatusText(*first));
}

void loadOutputPages(const OutputPages &pages, const QList<SelectedPageRow> &rows,
    bool cacheFetched, std::function<void(QList<PageBytes>)> done)
{
    const PageCache cache = cacheOf(pages);
    QList<PageBytes> found;
    // missing holds indexes into rows, and found already has a slot for every row, so the fetch
    // fills them in place and the rows keep their order: rows 0 to 2 with only row 1 cached give
    // missing = [0, 2].
    QList<int> missing; // rows to fetch
    for (int i = 0; i < rows.size(); ++i) {
        PageBytes page = PageBytes::failure(PageStatus::NotFound, texts::imageNotFound());
        if (const auto archive = cachedArchive(cache, rows.at(i)))
            page = extractOutputPage(*archive, pages.passwords, rows.at(i).TiffName);
        // Any failure, a cached archive without the entry included, sends the row to be fetched
        // again.
        if (!page)
            missing << i;
        found << std::move(page);
    }
    QueryBackend &backend = *pages.backend;
    if (missing.isEmpty()) {
        // Posting through the event loop keeps done from running inside this call even when
        // nothing needs fetching; with the backend as context, the call is dropped if the backend
        // goes first.
        QTimer::singleShot(0, &backend, [done, found] { done(found); });
        return;
    }
    QList<int> ids;
    for (int i : missing) {
        // Rows that share a DocImageId are asked for only once.
        if (!ids.contains(rows.at(i).DocImageId))
            ids << rows.at(i).DocImageId;
    }
    backend.fetchPageArchives(ids,
        [cache, rows, missing, found, done, cacheFetched, passwords = pages.passwords](
            Result<QHash<int, QByteArray>> archives) mutable {
            for (int i : missing) {
                const SelectedPageRow &row = rows.at(i);
                const QByteArray archive
                    = archives ? archives.value.value(row.DocImageId) : QByteArray();
                PageBytes &page = found[i];
                // A failed request fails every missing row with the request's text; an id absent
                // from the reply counts as not found.
                if (!archives)
                    page = PageBytes::failure(PageStatus::Failed, archives.text);
                else if (archive.isEmpty())
                    page = PageBytes::failure(PageStatus::NotFound, texts::imageNotFound());
                else
                    page = extractOutputPage(archive, passwords, row.TiffName);
                // Only an archive that gave its page is cached, and the outcome of the store is
                // ignored.
                if (page && cacheFetched)
                    (void)cache.store(keyOf(row), archive);
            }
            done(found);
        });
}

} // namespace vellix::query

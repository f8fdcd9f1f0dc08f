#include "query/OutputPages.h"

#include "data/LoginState.h"
#include "platform/archive/PageArchive.h"
#include "query/QueryBackend.h"
#include "query/QueryTexts.h"

#include <QFile>
#include <QTimer>

#include <memory>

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
    QList<int> missing; // rows to fetch
    for (int i = 0; i < rows.size(); ++i) {
        PageBytes page = PageBytes::failure(PageStatus::NotFound, texts::imageNotFound());
        if (const auto archive = cachedArchive(cache, rows.at(i)))
            page = extractOutputPage(*archive, pages.passwords, rows.at(i).TiffName);
        if (!page)
            missing << i;
        found << std::move(page);
    }
    QueryBackend &backend = *pages.backend;
    if (missing.isEmpty()) {
        QTimer::singleShot(0, &backend, [done, found] { done(found); });
        return;
    }
    // One request per page: the store answers each in turn on its worker.
    struct Pending
    {
        QList<PageBytes> found;
        qsizetype left = 0;
    };
    auto pending = std::make_shared<Pending>(Pending {std::move(found), missing.size()});
    for (int i : missing) {
        const SelectedPageRow row = rows.at(i);
        backend.fetchPageArchive(row.DocImageId,
            [cache, row, i, pending, done, cacheFetched, passwords = pages.passwords](
                Result<std::optional<QByteArray>> archive) {
                PageBytes &page = pending->found[i];
                if (!archive)
                    page = PageBytes::failure(PageStatus::Failed, archive.text);
                else if (!archive.value || archive.value->isEmpty())
                    page = PageBytes::failure(PageStatus::NotFound, texts::imageNotFound());
                else
                    page = extractOutputPage(*archive.value, passwords, row.TiffName);
                if (page && cacheFetched)
                    (void)cache.store(keyOf(row), *archive.value);
                if (--pending->left == 0)
                    done(pending->found);
            });
    }
}

} // namespace vellix::query

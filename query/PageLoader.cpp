/*
 * Loads one page image from the cache or, failing that, from an archive fetched through the
 * backend, and reports it through a callback. On a cache hit a zero-delay timer on the backend
 * object delivers the image, so done runs only after loadPage returns. On a miss, fetched turns
 * the store's answer into a page or a status. It caches the archive only after the archive has
 * decoded.
 */
#include "query/PageLoader.h"

#include "query/QueryBackend.h"
#include "query/QueryTexts.h"

#include <QTimer>

namespace vellix::query {

namespace {

using Shown = Result<ShownPage, PageStatus>;

Shown fetched(const PageCache &cache, const PageRequest &request, const QStringList &passwords,
    Result<std::optional<QByteArray>> archive)
{
    if (!archive)
        return Shown::failure(PageStatus::Failed, archive.text);
    // A missing row and an empty archive are both reported as NotFound, with the same text.
    if (!archive.value || archive.value->isEmpty())
        return Shown::failure(PageStatus::NotFound, texts::imageNotFound());
    Result<QImage, PageStatus> page
        = decodePageArchive(*archive.value, passwords, request.tiffName);
    if (!page)
        return page.as<ShownPage>();
    ShownPage shown {std::move(page.value), false, {}};
    // A failed cache write does not fail the load: the page still shows, and the write's text goes
    // into notCached.
    const auto stored = cache.store(request.key, *archive.value);
    if (stored.status == PageCache::WriteStatus::Failed)
        shown.notCached = stored.text;
    return Shown::success(std::move(shown));
}

} // namespace

void loadPage(const PageCache &cache, QueryBackend &backend, const PageRequest &request,
    const QStringList &passwords, std::function<void(Result<ShownPage, PageStatus>)> done)
{
    if (std::optional<QImage> cached = cache.read(request.key, passwords, request.tiffName)) {
        QTimer::singleShot(0, &backend, [done, image = std::move(*cached)] {
            done(Shown::success(ShownPage {image, true, {}}));
        });
        return;
    }
    backend.fetchPageArchive(request.docImageId,
        [cache, request, passwords, done](Result<std::optional<QByteArray>> archive) {
            done(fetched(cache, request, passwords, std::move(archive)));
        });
}

} // namespace vellix::query

#pragma once

#include "common/Result.h"
#include "query/PageCache.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace vellix::query {

class QueryBackend;

/// The page to show: where the cache keeps it and what the store knows it by.
struct PageRequest
{
    PageKey key;
    int docImageId = 0;
    QString tiffName; ///< as the page row holds it
};

/// A page ready to show.
struct ShownPage
{
    QImage image;
    bool fromCache = false;
    /// The status-bar line when a fetched page could not be kept in the cache; empty otherwise.
    QString notCached;
};

/// Loads a page: from the cache when it holds a readable copy (nothing is asked of the
/// store), otherwise fetched through backend, shown, and cached when the write rule allows.
/// passwords are tried in turn on the archive. done runs later on the backend's thread, never
/// inside the call. Failures: NotFound ("Image Not Found...") for no row or an archive without
/// entries; ArchiveFailed and DecodeFailed with the archive's or the decoder's text; Failed
/// with the store's error. A failed page is never cached.
void loadPage(const PageCache &cache, QueryBackend &backend, const PageRequest &request,
    const QStringList &passwords, std::function<void(Result<ShownPage, PageStatus>)> done);

} // namespace vellix::query

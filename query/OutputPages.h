#pragma once

#include "common/Result.h"
#include "data/SelectedPages.h"
#include "query/PageCache.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vellix {
class Prompter;
struct LoginState;
} // namespace vellix

namespace vellix::query {

class QueryBackend;

/// What an output window takes from the query window that opens it: where the pages come
/// from, the session record and the message boxes.
struct OutputPages
{
    QueryBackend *backend = nullptr;
    LoginState *state = nullptr;
    Prompter *prompter = nullptr;
    QString cacheFolder; ///< the opening window's page cache
    QStringList passwords; ///< archive passwords, tried in turn
};

/// One page's TIFF file, or why it could not be had.
using PageBytes = Result<QByteArray, PageStatus>;

/// The page image (TiffName + ".tif", no first-entry fallback) of a page archive under the
/// first password that opens it; a failure under every password reports the first one's.
PageBytes extractOutputPage(
    const QByteArray &archive, const QStringList &passwords, const QString &tiffName);

/// The TIFF files of rows, in their order: from the cache file when it gives the page, the
/// others fetched through the backend in one request. With cacheFetched, a fetched archive is
/// kept in the cache when the write rule allows. done runs later, never inside the call.
void loadOutputPages(const OutputPages &pages, const QList<SelectedPageRow> &rows,
    bool cacheFetched, std::function<void(QList<PageBytes>)> done);

} // namespace vellix::query

#include "query/QueryThumbnails.h"

#include "query/PageCache.h"

using namespace Qt::StringLiterals;

namespace vellix::query {

QString thumbnailCaption(int pageNumber, const QString &entryName, bool note)
{
    QString caption = u"Page "_s + QString::number(pageNumber) + u" - "_s + entryName;
    if (note)
        caption += u"  -  Note"_s;
    return caption;
}

QString plainThumbnailCaption(const ThumbnailPage &page)
{
    return thumbnailCaption(page.pageNumber, page.tiffName.trimmed() + u".tif"_s, page.note);
}

ui::ThumbnailStrip::Decoded makeThumbnail(
    const QByteArray &archive, const QStringList &passwords, const ThumbnailPage &page)
{
    Result<ArchivePage, PageStatus> opened = decodeArchivePage(archive, passwords, page.tiffName);
    if (!opened)
        return {};
    const QString caption = thumbnailCaption(page.pageNumber, opened.value.entryName, page.note);
    // The usual caption is left alone: a note caption set since would be overwritten.
    return {std::move(opened.value.image),
        caption == plainThumbnailCaption(page) ? QString() : caption};
}

ui::ThumbnailStrip::Item thumbnailItem(const ThumbnailPage &page, const QString &cachePath,
    const QByteArray &archive, const QStringList &passwords)
{
    ui::ThumbnailStrip::Item item;
    item.caption = plainThumbnailCaption(page);
    item.marked = page.selected;
    if (cachePath.isEmpty() && archive.isEmpty())
        return item;
    item.filePath = cachePath;
    if (cachePath.isEmpty())
        item.bytes = archive;
    item.decoder = [passwords, page, cachePath](const QByteArray &bytes) {
        ui::ThumbnailStrip::Decoded made = makeThumbnail(bytes, passwords, page);
        // A cut or damaged cache file would fail every time: without it the page is fetched
        // again, by the page view or the next strip, and the thumbnail follows the new file.
        if (made.image.isNull() && !cachePath.isEmpty())
            PageCache::dropDamaged(cachePath, bytes);
        return made;
    };
    return item;
}

} // namespace vellix::query

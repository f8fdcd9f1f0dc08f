#pragma once

#include "platform/ui/ThumbnailStrip.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vellix::query {

/// A page row as its thumbnail shows it.
struct ThumbnailPage
{
    int pageNumber = 0;
    QString tiffName; ///< as the page row holds it
    bool note = false; ///< online only: the caption tells of the page's note
    bool selected = false; ///< chosen for output: the caption stands out
};

/// "Page " + number + " - " + entry name, and "  -  Note" when note.
QString thumbnailCaption(int pageNumber, const QString &entryName, bool note);
/// The caption before the archive is opened: the entry name the page normally has.
QString plainThumbnailCaption(const ThumbnailPage &page);

/// The page of a page archive for its thumbnail (the strip scales it): the entry picked as the
/// page loader picks it, opened with the first password that opens it, its first image. A null
/// image when the archive gives no page. The caption is set only when the entry has another
/// name than the page's usual one, and then names it.
ui::ThumbnailStrip::Decoded makeThumbnail(
    const QByteArray &archive, const QStringList &passwords, const ThumbnailPage &page);

/// The strip item of a page: its thumbnail made from the cache file at cachePath, or from
/// archive when cachePath is empty; a placeholder with the caption when both are empty. A
/// cache file that gives no thumbnail is removed, as the page loader removes it.
ui::ThumbnailStrip::Item thumbnailItem(const ThumbnailPage &page, const QString &cachePath,
    const QByteArray &archive, const QStringList &passwords);

} // namespace vellix::query

#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>

namespace vellix {

/// A document of the online search (`AdoResult1`).
struct DocumentRow
{
    int ManifestHeaderId = 0;
    QString DocumentNumber;
    int ManifestNumber = 0;
    int ManDocNum = 0;
    QString FileDrawer;
    QString FileName;
    QString FileDocument;
    int PageCount = 0;
    int ManifestDocsId = 0;
    bool Selected = false;
};

/// A page of the online search (`AdoResult2`); a null TiffName is kept apart from an empty one.
struct PageResultRow
{
    int ManifestDocsId = 0;
    int DocTextId = 0;
    int DocImageId = 0;
    int PageNumber = 0;
    QString TiffName;
    bool TiffNameNull = false;
    bool Selected = false;
    bool Note = false;
};

/// A document of the local search (`vtResult1`).
struct LocalDocumentRow
{
    QString DocumentNumber;
    QString FileDrawer;
    QString FileName;
    QString FileDocument;
    int PageCount = 0;
    int ManifestDocsId = 0;
    int ManifestNumber = 0;
    int ManDocNum = 0;
    bool Selected = false;
};

/// A page of the local search (`vtResult2`).
struct LocalPageRow
{
    int DocTextId = 0;
    int DocImageId = 0;
    int PageNumber = 0;
    int ManifestDocsId = 0;
    bool Selected = false;
    QString TiffName;
};

/// A manifest in process (`AdoManInProcess`), with its calculated total.
struct ManifestInProcessRow
{
    int ManifestHeaderId = 0;
    int ManifestNumber = 0;
    int TotalPages = 0;
    bool Color = false;
    Money PriceColor;
    Money PriceBlackWhite;
    qint64 TotalPriceCents = 0;
};

/// A document line of a manifest (`AdoMDetail`), with its calculated number.
struct ManifestDetailRow
{
    int ManifestDocsId = 0;
    int ManifestHeaderId = 0;
    int DocumentNumber = 0;
    QDateTime DateLastEdit;
    QString DocNum;
};

} // namespace vellix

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

/// A manifest header (`AdoMHeader`; as a list row, `AdoManInProcess`). Dates are null when
/// empty; a null Comment is no note.
struct ManifestHeaderRow
{
    int ManifestHeaderId = 0;
    qint64 CustomerId = 0;
    int ManifestNumber = 0;
    QDateTime DateCreated;
    QDateTime DateLastEdit;
    QDateTime DateCustomerCompleted;
    QDateTime DateShipped;
    QDateTime DateDeleted;
    QDateTime DateProcessed;
    QDateTime PricingDate;
    Money PriceColor;
    Money PriceBlackWhite;
    QString CompletedBy; ///< 50
    bool ReturnDocs = false;
    bool Color = false;
    bool Duplex = false;
    QString UpsDocNumber; ///< 50
    QString ServerIP; ///< 30
    QDateTime EMailSent;
    QString Comment; ///< rich text
    int ShippingPackages = 0;
    bool FreeOffer = false;
    /// List rows only: pages of the manifest's documents that are not deleted.
    int TotalPages = 0;
    /// Calculated (Tdm10::AdoManInProcessCalcFields).
    qint64 TotalPriceCents = 0;

    /// Neither completed nor deleted: the only state in which it may change.
    bool inProcess() const { return DateCustomerCompleted.isNull() && DateDeleted.isNull(); }
};
using ManifestInProcessRow = ManifestHeaderRow;

/// A document of a manifest (`AdoMDetail`; in the list tab, `AdoManInProcessDetail`).
struct ManifestDocRow
{
    int ManifestDocsId = 0;
    int ManifestHeaderId = 0;
    int DocumentNumber = 0;
    QString FileDrawer; ///< 100
    QString FileName; ///< 100
    QString FileDocument; ///< 100
    int Pages = 0;
    QString Comment; ///< rich text
    int PagesScanned = 0;
    int FileSize = 0;
    QDateTime DateScanned;
    QDateTime DateCreated;
    QDateTime DateLastEdit;
    QDateTime DateDeleted;
    /// Calculated (Tdm10::AdoMDetailCalcFields).
    QString DocNum;
};
using ManifestDetailRow = ManifestDocRow;

} // namespace vellix

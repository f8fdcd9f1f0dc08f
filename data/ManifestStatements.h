#pragma once

#include "data/ResultRows.h"
#include "platform/sql/HostStatement.h"
#include "platform/sql/SqlDialect.h"

#include <QDateTime>
#include <QStringList>

/// The host statements of the shipping manifests, all on the session of the master catalog:
/// the manifest procedures, the price list and the service's address block, and the writes of
/// the edited header and documents. Each function gives the statement in the words of the
/// dialect with its values in order and the columns its caller reads; the SQL Server text is
/// what the production host receives. (The manifest number's statements are posting's.)
/// Every write changes only a manifest in process (neither completed nor deleted), so a
/// manifest finished or deleted by another session meanwhile changes no row. Every statement
/// on a manifest or its documents takes the logged-in customer's id and reads or changes only
/// that customer's rows, whatever ids it is given.
namespace vellix::statements::manifest {

using sql::HostStatement;
using sql::SqlDialect;

/// Widths of the text columns the window writes, in characters.
namespace width {
inline constexpr int CompletedBy = 50;
inline constexpr int FileIndex = 100; ///< FileDrawer, FileName, FileDocument
} // namespace width

/// The columns of a manifest header row (`ManifestHead`; the list adds TotalPages).
QStringList headerColumns();
/// The columns of a manifest document row.
QStringList documentColumns();

/// `CurrentPrices`: the price lists, newest first; PriceDate, Color, BlackWhite.
HostStatement currentPrices(const SqlDialect &dialect);
/// `ManifestInProcess`: the customer's manifests in process (or all of them, withCompleted)
/// by number, with TotalPages.
HostStatement manifestInProcess(const SqlDialect &dialect, qint64 customerId, bool withCompleted);
/// `ManifestInProcessDetail`: the list tab's documents of a manifest, deleted ones included.
HostStatement manifestInProcessDetail(
    const SqlDialect &dialect, int manifestHeaderId, qint64 customerId);
/// `ManifestHead`: the customer's manifest header; -1 makes a new one without a number.
HostStatement manifestHead(const SqlDialect &dialect, int manifestHeaderId, qint64 customerId);
/// `ManifestDetail`: the documents of the manifest being edited or printed.
HostStatement manifestDetail(const SqlDialect &dialect, int manifestHeaderId, qint64 customerId);
/// `ManifestFreeOffer`: FreeOffer (1 when taken) and the ManifestHeaderId holding it.
HostStatement manifestFreeOffer(const SqlDialect &dialect, qint64 customerId);
/// `ManifestDeleteDoc`: marks a document deleted; RowsChanged.
HostStatement manifestDeleteDoc(const SqlDialect &dialect, int manifestDocsId, qint64 customerId);
/// `ManifestDeleteHeader`: marks a manifest deleted; RowsChanged.
HostStatement manifestDeleteHeader(
    const SqlDialect &dialect, int manifestHeaderId, qint64 customerId);
/// The completion stamp, bound as a date-time, on the customer's manifest in process.
HostStatement stampCompleted(
    const SqlDialect &dialect, int manifestHeaderId, qint64 customerId, const QDateTime &completed);
/// A manifest's ManifestNumber, for its documents' DocNum.
HostStatement manifestNumber(const SqlDialect &dialect, int manifestHeaderId, qint64 customerId);
/// The service's address block (`AdoCompanyInfo`).
HostStatement companyInfo(const SqlDialect &dialect);

/// A new manifest's number, prices and pricing date, in the transaction that made its row.
HostStatement numberNewManifest(const SqlDialect &dialect, const ManifestHeaderRow &header);
/// The edited header fields (CompletedBy, ShippingPackages, FreeOffer, Comment, PricingDate,
/// PriceColor, PriceBlackWhite) by ManifestHeaderId and CustomerId; DateLastEdit := the
/// server's time.
HostStatement updateHeader(const SqlDialect &dialect, const ManifestHeaderRow &header);
/// A document's edited fields (FileDrawer, FileName, FileDocument, Pages, Comment) by
/// ManifestDocsId, while neither it nor its manifest is deleted or completed; DateLastEdit :=
/// the server's time.
HostStatement updateDocument(
    const SqlDialect &dialect, const ManifestDocRow &document, qint64 customerId);
/// Locks the customer's manifest in process for the rest of the transaction (one
/// ManifestHeaderId row; none when it is not the customer's or not in process), so the
/// documents added to it meanwhile wait and take their numbers one after the other.
HostStatement lockManifest(const SqlDialect &dialect, int manifestHeaderId, qint64 customerId);
/// A new document of a manifest in process, numbered by the host (1 + the largest
/// DocumentNumber of the manifest, deleted documents included; the row's own number is not
/// sent), reading back its ManifestDocsId: no row (or a NULL id) when the manifest is not in
/// process. Run it under lockManifest, or two sessions may take one number.
HostStatement insertDocument(
    const SqlDialect &dialect, const ManifestDocRow &document, qint64 customerId);

} // namespace vellix::statements::manifest

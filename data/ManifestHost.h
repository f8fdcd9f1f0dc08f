#pragma once

#include "common/Result.h"
#include "data/Money.h"
#include "data/ResultRows.h"
#include "platform/sql/HostSession.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

/// The shipping manifests on the host: each function runs its statements on the given session
/// of the master catalog and returns when the host has answered, so callers run them in a host
/// worker's job, never on the GUI thread. A failure's text is short and carries the server's
/// own words, never a row. Every function on a manifest or its documents takes the customer's
/// id and reads or changes only that customer's rows: another customer's ids read nothing and
/// change nothing. Writes change only manifests still in process (neither completed nor
/// deleted) and say when they changed nothing; a text longer than its host column is refused
/// before anything is sent.
namespace vellix::manifests {

/// The newest price list (`CurrentPrices`, first row).
struct PriceList
{
    QDateTime PriceDate;
    Money Color;
    Money BlackWhite;
};

/// Whether a manifest of the customer that is not deleted holds the 100-page free offer.
struct FreeOfferHolder
{
    bool taken = false;
    int ManifestHeaderId = 0;
};

/// The service's own address block (`CompanyInfo`, first row; all empty when there is none).
struct CompanyInfo
{
    QString Name, BillAddress, BillCity, BillState, BillZip;
    QString ShipAddress, ShipCity, ShipState, ShipZip;
    QString Phone, Fax, EMail;
};

/// How a write ended when the host answered.
enum class Write {
    Done, ///< the one row changed
    NotInProcess, ///< no row changed: the manifest was completed, deleted or is gone meanwhile
};

/// The newest price list; nullopt when the host has no price row (Add and Edit are refused).
Result<std::optional<PriceList>> currentPrices(sql::HostSession &master);

/// The customer's manifests by number: in process only, or all (withCompleted), with their
/// TotalPages and calculated TotalPriceCents.
Result<QList<ManifestHeaderRow>> manifestsInProcess(
    sql::HostSession &master, qint64 customerId, bool withCompleted);

/// A manifest's documents by DocumentNumber, deleted ones included, with DocNum calculated:
/// for the list tab (`ManifestInProcessDetail`).
Result<QList<ManifestDocRow>> listedDocuments(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId);
/// The same for the manifest being edited or printed (`ManifestDetail`).
Result<QList<ManifestDocRow>> manifestDocuments(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId);

/// The customer's manifest header (`ManifestHead id, customer`); an error when the customer
/// has no such manifest.
Result<ManifestHeaderRow> openHeader(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId);

/// Makes a new manifest and writes it at once, in one transaction under the customer's
/// manifest lock: its row (`ManifestHead -1`, ReturnDocs from the customer), its number (the
/// posting's rule over the master and the customer catalog) and the given prices and pricing
/// date. Returns the header as stored.
Result<ManifestHeaderRow> createManifest(sql::HostSession &master, qint64 customerId,
    const QString &customerCatalog, const PriceList &prices);

/// Who holds the customer's free offer (`ManifestFreeOffer`).
Result<FreeOfferHolder> freeOffer(sql::HostSession &master, qint64 customerId);

/// Writes the edited header fields (CompletedBy, ShippingPackages, FreeOffer, Comment,
/// PricingDate, PriceColor, PriceBlackWhite) by ManifestHeaderId and CustomerId, stamping
/// DateLastEdit with the server's time.
Result<Write> saveHeader(sql::HostSession &master, const ManifestHeaderRow &header);
/// Writes a document's edited fields (FileDrawer, FileName, FileDocument, Pages, Comment) by
/// ManifestDocsId, stamping DateLastEdit.
Result<Write> saveDocument(
    sql::HostSession &master, const ManifestDocRow &document, qint64 customerId);
/// Adds a document to a manifest in process, in one transaction that holds the manifest's
/// lock: the host gives it the next DocumentNumber (1 + the manifest's largest, deleted
/// documents included), whatever number the row carries, so two sessions adding to one
/// manifest never share a number. Returns it as stored, with that number and its
/// ManifestDocsId, or nullopt when the manifest is not the customer's one in process.
Result<std::optional<ManifestDocRow>> insertDocument(
    sql::HostSession &master, const ManifestDocRow &document, qint64 customerId);
/// Marks a document deleted (`ManifestDeleteDoc`).
Result<Write> deleteDocument(sql::HostSession &master, int manifestDocsId, qint64 customerId);
/// Marks a manifest deleted (`ManifestDeleteHeader`).
Result<Write> deleteManifest(sql::HostSession &master, int manifestHeaderId, qint64 customerId);

/// The server's current date and time.
Result<QDateTime> serverDate(sql::HostSession &master);
/// Stamps DateCustomerCompleted on the customer's manifest while it is in process.
Result<Write> stampCompleted(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId, const QDateTime &completed);

/// The service's address block for the printed manifest.
Result<CompanyInfo> companyInfo(sql::HostSession &master);

} // namespace vellix::manifests

/*
 * Reads and writes a customer's shipping manifests and their documents through one host session on
 * the master catalog. Query results arrive as HostRows, and headerAt and documentAt copy their
 * columns into the row structs; prices are parsed from decimal text into Money, and every host
 * error becomes a failed Result carrying its text. The multi-step writes, createManifest and
 * insertDocument, open a HostTransaction, run all their statements on the same session and call
 * commit only after reading the stored row back, so any earlier return skips the commit.
 * Single-row writes report Done when exactly one row changed and NotInProcess otherwise.
 */
#include "data/ManifestHost.h"

#include "data/LoginStatements.h"
#include "data/ManifestNumber.h"
#include "data/ManifestStatements.h"
#include "data/PageRows.h"
#include "data/dm10a.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::manifests {

namespace ms = statements::manifest;

namespace {

// Turns a host error into a failure of any result type, using its text, so each query can return
// on error in one line.
template<class T>
Result<T> failed(const sql::HostError &error)
{
    return Result<T>::failure(hostErrorText(error));
}

QString textAt(const sql::HostRows &rows, qsizetype row, QStringView column)
{
    // A NULL column yields a default-constructed QString; any other value is converted with
    // toString.
    const QVariant value = rows.value(row, column);
    return value.isNull() ? QString() : value.toString();
}

// Prices come as decimal text (the sessions read decimals in high precision); a double here
// would already have lost the exact value.
Result<Money> moneyAt(const sql::HostRows &rows, qsizetype row, QStringView column)
{
    // A NULL price reads as a default Money, and a non-string variant is refused. A string goes to
    // Money::parse, whose own success or failure is returned as is.
    const QVariant value = rows.value(row, column);
    if (value.isNull())
        return Result<Money>::success(Money());
    if (value.typeId() != QMetaType::QString)
        return Result<Money>::failure(u"The host gave a price that is not a decimal."_s);
    return Money::parse(value.toString());
}

Result<ManifestHeaderRow> headerAt(const sql::HostRows &rows, qsizetype i)
{
    ManifestHeaderRow h;
    // The plain columns convert with QVariant's toInt, toLongLong, toDateTime and toBool. A NULL
    // or unconvertible value therefore becomes 0, false or an invalid date rather than an error.
    h.ManifestHeaderId = rows.value(i, u"ManifestHeaderId").toInt();
    h.CustomerId = rows.value(i, u"CustomerId").toLongLong();
    h.ManifestNumber = rows.value(i, u"ManifestNumber").toInt();
    h.DateCreated = rows.value(i, u"DateCreated").toDateTime();
    h.DateLastEdit = rows.value(i, u"DateLastEdit").toDateTime();
    h.DateCustomerCompleted = rows.value(i, u"DateCustomerCompleted").toDateTime();
    h.DateShipped = rows.value(i, u"DateShipped").toDateTime();
    h.DateDeleted = rows.value(i, u"DateDeleted").toDateTime();
    h.DateProcessed = rows.value(i, u"DateProcessed").toDateTime();
    h.PricingDate = rows.value(i, u"PricingDate").toDateTime();
    const Result<Money> color = moneyAt(rows, i, u"PriceColor");
    const Result<Money> blackWhite = moneyAt(rows, i, u"PriceBlackWhite");
    // Both prices are parsed before the check, and the first failing one is reported, color before
    // black-and-white.
    if (!color || !blackWhite)
        return Result<ManifestHeaderRow>::failure(color ? blackWhite.text : color.text);
    h.PriceColor = color.value;
    h.PriceBlackWhite = blackWhite.value;
    h.CompletedBy = textAt(rows, i, u"CompletedBy");
    h.ReturnDocs = rows.value(i, u"ReturnDocs").toBool();
    h.Color = rows.value(i, u"Color").toBool();
    h.Duplex = rows.value(i, u"Duplex").toBool();
    h.UpsDocNumber = textAt(rows, i, u"UpsDocNumber");
    h.ServerIP = textAt(rows, i, u"ServerIP");
    h.EMailSent = rows.value(i, u"EMailSent").toDateTime();
    h.Comment = textAt(rows, i, u"Comment");
    h.ShippingPackages = rows.value(i, u"ShippingPackages").toInt();
    h.FreeOffer = rows.value(i, u"FreeOffer").toBool();
    h.TotalPages = rows.value(i, u"TotalPages").toInt();
    // Runs only after every column has been copied, so the calculated fields see the whole row.
    Tdm10::AdoManInProcessCalcFields(h);
    return Result<ManifestHeaderRow>::success(h);
}

ManifestDocRow documentAt(const sql::HostRows &rows, qsizetype i)
{
    ManifestDocRow d;
    d.ManifestDocsId = rows.value(i, u"ManifestDocsId").toInt();
    d.ManifestHeaderId = rows.value(i, u"ManifestHeaderId").toInt();
    d.DocumentNumber = rows.value(i, u"DocumentNumber").toInt();
    d.FileDrawer = textAt(rows, i, u"FileDrawer");
    d.FileName = textAt(rows, i, u"FileName");
    d.FileDocument = textAt(rows, i, u"FileDocument");
    d.Pages = rows.value(i, u"Pages").toInt();
    d.Comment = textAt(rows, i, u"Comment");
    d.PagesScanned = rows.value(i, u"PagesScanned").toInt();
    d.FileSize = rows.value(i, u"FileSize").toInt();
    d.DateScanned = rows.value(i, u"DateScanned").toDateTime();
    d.DateCreated = rows.value(i, u"DateCreated").toDateTime();
    d.DateLastEdit = rows.value(i, u"DateLastEdit").toDateTime();
    d.DateDeleted = rows.value(i, u"DateDeleted").toDateTime();
    return d;
}

Result<QList<ManifestHeaderRow>> headersOf(sql::HostSession &master, const sql::HostStatement &st)
{
    const auto rows = master.exec(st);
    if (!rows.ok())
        return failed<QList<ManifestHeaderRow>>(rows.error);
    QList<ManifestHeaderRow> headers;
    for (qsizetype i = 0; i < rows.value.size(); ++i) {
        Result<ManifestHeaderRow> header = headerAt(rows.value, i);
        // A row whose prices fail ends the loop and drops the rows already read, so the caller
        // gets the failure, never a partial list.
        if (!header)
            return header.as<QList<ManifestHeaderRow>>();
        headers << header.value;
    }
    return Result<QList<ManifestHeaderRow>>::success(headers);
}

Result<QList<ManifestDocRow>> documentsOf(sql::HostSession &master, const sql::HostStatement &st)
{
    const auto rows = master.exec(st);
    if (!rows.ok())
        return failed<QList<ManifestDocRow>>(rows.error);
    QList<ManifestDocRow> documents;
    // Unlike headers, a document row cannot fail, so only the query itself can make this an error.
    for (qsizetype i = 0; i < rows.value.size(); ++i)
        documents << documentAt(rows.value, i);
    return Result<QList<ManifestDocRow>>::success(documents);
}

// The documents with DocNum, the manifest's number and the document's.
Result<QList<ManifestDocRow>> numbered(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId, const sql::HostStatement &st)
{
    Result<QList<ManifestDocRow>> documents = documentsOf(master, st);
    // An error or an empty list returns at once, which skips the manifest-number query when there
    // is nothing to number.
    if (!documents || documents.value.isEmpty())
        return documents;
    const auto number
        = master.exec(ms::manifestNumber(master.dialect(), manifestHeaderId, customerId));
    if (!number.ok())
        return failed<QList<ManifestDocRow>>(number.error);
    // The first row's ManifestNumber is applied in place to every document of the list.
    const int manifestNumber = number.value.value(0, u"ManifestNumber").toInt();
    for (ManifestDocRow &d : documents.value)
        Tdm10::AdoMDetailCalcFields(manifestNumber, d);
    return documents;
}

Result<Write> written(const sql::HostResult<qint64> &changed)
{
    if (!changed.ok())
        return failed<Write>(changed.error);
    // Exactly one changed row is Done; any other count, zero included, reads as NotInProcess.
    return Result<Write>::success(changed.value == 1 ? Write::Done : Write::NotInProcess);
}

// The delete procedures answer with the rows they changed.
Result<Write> procedureWrite(sql::HostSession &master, const sql::HostStatement &st)
{
    const auto rows = master.exec(st);
    if (!rows.ok())
        return failed<Write>(rows.error);
    // The count is the first row's RowsChanged column. A NULL or non-numeric value converts to 0
    // and gives NotInProcess.
    const int changed = rows.value.value(0, u"RowsChanged").toInt();
    return Result<Write>::success(changed == 1 ? Write::Done : Write::NotInProcess);
}

// Over-long texts are refused before anything is sent, never cut by the host.
Result<> fits(std::initializer_list<std::pair<const QString *, const char *>> texts, int width)
{
    // Checks the texts in the order given and reports only the first one that is too long. The
    // size is counted in QString characters: 41 against a width of 40 fails, and the message names
    // the caption and 40.
    for (const auto &[text, caption] : texts) {
        if (text->size() > width)
            return Result<>::failure(u"%1 is longer than %2 characters. Please shorten it."_s
                                         .arg(QString::fromLatin1(caption))
                                         .arg(width));
    }
    return Result<>::success();
}

Result<> documentFits(const ManifestDocRow &d)
{
    // All three file fields share the single FileIndex width.
    return fits({{&d.FileDrawer, "File Drawer"}, {&d.FileName, "File Name"},
                    {&d.FileDocument, "Document Description"}},
        ms::width::FileIndex);
}

} // namespace

Result<std::optional<PriceList>> currentPrices(sql::HostSession &master)
{
    using R = Result<std::optional<PriceList>>;
    const auto rows = master.exec(ms::currentPrices(master.dialect()));
    if (!rows.ok())
        return failed<std::optional<PriceList>>(rows.error);
    // No price row is a successful nullopt, kept apart from a failure: the host answered but has
    // nothing to offer.
    if (rows.value.isEmpty())
        return R::success(std::nullopt);
    // Only the first row is read, so the order the statement gives decides which list counts as
    // current.
    const Result<Money> color = moneyAt(rows.value, 0, u"Color");
    const Result<Money> blackWhite = moneyAt(rows.value, 0, u"BlackWhite");
    if (!color || !blackWhite)
        return R::failure(color ? blackWhite.text : color.text);
    return R::success(
        PriceList {rows.value.value(0, u"PriceDate").toDateTime(), color.value, blackWhite.value});
}

Result<QList<ManifestHeaderRow>> manifestsInProcess(
    sql::HostSession &master, qint64 customerId, bool withCompleted)
{
    return headersOf(master, ms::manifestInProcess(master.dialect(), customerId, withCompleted));
}

Result<QList<ManifestDocRow>> listedDocuments(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId)
{
    // listedDocuments and manifestDocuments both go through numbered and differ only in the
    // statement they pass.
    return numbered(master, manifestHeaderId, customerId,
        ms::manifestInProcessDetail(master.dialect(), manifestHeaderId, customerId));
}

Result<QList<ManifestDocRow>> manifestDocuments(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId)
{
    return numbered(master, manifestHeaderId, customerId,
        ms::manifestDetail(master.dialect(), manifestHeaderId, customerId));
}

Result<ManifestHeaderRow> openHeader(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId)
{
    Result<QList<ManifestHeaderRow>> rows
        = headersOf(master, ms::manifestHead(master.dialect(), manifestHeaderId, customerId));
    if (!rows)
        return rows.as<ManifestHeaderRow>();
    // Zero rows or more than one both count as absent, so a header is returned only when the id
    // and customer match exactly one row.
    if (rows.value.size() != 1)
        return Result<ManifestHeaderRow>::failure(u"The manifest is not on the host."_s);
    return Result<ManifestHeaderRow>::success(rows.value.first());
}

Result<ManifestHeaderRow> createManifest(sql::HostSession &master, qint64 customerId,
    const QString &customerCatalog, const PriceList &prices)
{
    // Every statement below runs inside this transaction, and each early return skips the commit.
    sql::HostTransaction transaction(master);
    if (!transaction.ok())
        return failed<ManifestHeaderRow>(transaction.error());
    // The number first: the lock it takes keeps a posting of the customer out until the commit.
    const Result<int> number = nextManifestNumber(master, customerId, customerCatalog);
    if (!number)
        return number.as<ManifestHeaderRow>();
    // openHeader with id -1 yields the new manifest's row. Its ManifestHeaderId is the one the
    // update below writes by and the read-back uses.
    Result<ManifestHeaderRow> made = openHeader(master, -1, customerId);
    if (!made)
        return made;
    ManifestHeaderRow header = made.value;
    // The number and the given prices overwrite the fetched row's values before it is written.
    header.ManifestNumber = number.value;
    header.PricingDate = prices.PriceDate;
    header.PriceColor = prices.Color;
    header.PriceBlackWhite = prices.BlackWhite;
    const auto changed = master.execNonQuery(ms::numberNewManifest(master.dialect(), header));
    if (!changed.ok())
        return failed<ManifestHeaderRow>(changed.error);
    // Any count other than one fails the whole creation rather than reporting NotInProcess.
    if (changed.value != 1)
        return Result<ManifestHeaderRow>::failure(u"The new manifest was not written."_s);
    // The read-back returns the header as the host stored it, not as it was built here.
    Result<ManifestHeaderRow> stored = openHeader(master, header.ManifestHeaderId, customerId);
    if (!stored)
        return stored;
    // A failed commit is a failure even though the read-back already succeeded.
    if (const sql::HostError committed = transaction.commit(); !committed.ok())
        return failed<ManifestHeaderRow>(committed);
    return stored;
}

Result<FreeOfferHolder> freeOffer(sql::HostSession &master, qint64 customerId)
{
    const auto rows = master.exec(ms::manifestFreeOffer(master.dialect(), customerId));
    if (!rows.ok())
        return failed<FreeOfferHolder>(rows.error);
    FreeOfferHolder holder;
    // FreeOffer is compared with 1, so NULL or any other value means not taken. The holder's id is
    // read only when the offer is taken and stays 0 otherwise.
    holder.taken = rows.value.value(0, u"FreeOffer").toInt() == 1;
    holder.ManifestHeaderId = holder.taken ? rows.value.value(0, u"ManifestHeaderId").toInt() : 0;
    return Result<FreeOfferHolder>::success(holder);
}

Result<Write> saveHeader(sql::HostSession &master, const ManifestHeaderRow &header)
{
    // Only CompletedBy is length-checked here; the other edited fields are sent unchecked.
    if (const Result<> ok = fits({{&header.CompletedBy, "Completed By"}}, ms::width::CompletedBy);
        !ok)
        return ok.as<Write>();
    return written(master.execNonQuery(ms::updateHeader(master.dialect(), header)));
}

Result<Write> saveDocument(
    sql::HostSession &master, const ManifestDocRow &document, qint64 customerId)
{
    // A field that is too long is refused before any statement reaches the host.
    if (const Result<> ok = documentFits(document); !ok)
        return ok.as<Write>();
    return written(master.execNonQuery(ms::updateDocument(master.dialect(), document, customerId)));
}

Result<std::optional<ManifestDocRow>> insertDocument(
    sql::HostSession &master, const ManifestDocRow &document, qint64 customerId)
{
    using R = Result<std::optional<ManifestDocRow>>;
    // The length check comes before the transaction, so a refused document opens nothing on the
    // host.
    if (const Result<> ok = documentFits(document); !ok)
        return ok.as<std::optional<ManifestDocRow>>();
    sql::HostTransaction transaction(master);
    if (!transaction.ok())
        return failed<std::optional<ManifestDocRow>>(transaction.error());
    // The manifest's row lock makes a second session's insert wait for this one's commit, so
    // it reads this number as the largest: no two documents of a manifest share a number.
    const auto locked
        = master.exec(ms::lockManifest(master.dialect(), document.ManifestHeaderId, customerId));
    if (!locked.ok())
        return failed<std::optional<ManifestDocRow>>(locked.error);
    // No locked row means the manifest is not the customer's one in process. This returns nullopt,
    // not an error, and skips the commit.
    if (locked.value.isEmpty())
        return R::success(std::nullopt);
    const auto rows = master.exec(ms::insertDocument(master.dialect(), document, customerId));
    if (!rows.ok())
        return failed<std::optional<ManifestDocRow>>(rows.error);
    // No row (PostgreSQL) or a NULL identity (SQL Server): the manifest left its process.
    const QVariant id = rows.value.value(0, u"ManifestDocsId");
    if (id.isNull())
        return R::success(std::nullopt);
    // Read back in the transaction: the number the window shows is the one the host gave.
    Result<QList<ManifestDocRow>> documents
        = manifestDocuments(master, document.ManifestHeaderId, customerId);
    if (!documents)
        return documents.as<std::optional<ManifestDocRow>>();
    // The new row is found among the manifest's documents by the identity the insert returned.
    // When it is missing, the function fails before commit.
    const auto stored = std::find_if(documents.value.cbegin(), documents.value.cend(),
        [&id](const ManifestDocRow &d) { return d.ManifestDocsId == id.toInt(); });
    if (stored == documents.value.cend())
        return R::failure(u"The new document was not found on the host."_s);
    if (const sql::HostError committed = transaction.commit(); !committed.ok())
        return failed<std::optional<ManifestDocRow>>(committed);
    return R::success(*stored);
}

Result<Write> deleteDocument(sql::HostSession &master, int manifestDocsId, qint64 customerId)
{
    // Both deletes go through procedureWrite, which takes the changed count from the procedure's
    // RowsChanged column.
    return procedureWrite(
        master, ms::manifestDeleteDoc(master.dialect(), manifestDocsId, customerId));
}

Result<Write> deleteManifest(sql::HostSession &master, int manifestHeaderId, qint64 customerId)
{
    return procedureWrite(
        master, ms::manifestDeleteHeader(master.dialect(), manifestHeaderId, customerId));
}

Result<QDateTime> serverDate(sql::HostSession &master)
{
    // Passes the host's time through, or its error as text.
    const auto now = Tdm10::serverTimeOn(master);
    if (!now.ok())
        return failed<QDateTime>(now.error);
    return Result<QDateTime>::success(now.value);
}

Result<Write> stampCompleted(
    sql::HostSession &master, int manifestHeaderId, qint64 customerId, const QDateTime &completed)
{
    // An invalid QDateTime is refused before any statement is sent.
    if (!completed.isValid())
        return Result<Write>::failure(u"The completion time is not a valid date."_s);
    return written(master.execNonQuery(
        ms::stampCompleted(master.dialect(), manifestHeaderId, customerId, completed)));
}

Result<CompanyInfo> companyInfo(sql::HostSession &master)
{
    const auto rows = master.exec(ms::companyInfo(master.dialect()));
    if (!rows.ok())
        return failed<CompanyInfo>(rows.error);
    const sql::HostRows &r = rows.value;
    // Every field is read from the first row through textAt, so a NULL column becomes a null
    // QString.
    const auto at = [&r](QStringView column) { return textAt(r, 0, column); };
    return Result<CompanyInfo>::success(CompanyInfo {at(u"Name"), at(u"BillAddress"),
        at(u"BillCity"), at(u"BillState"), at(u"BillZip"), at(u"ShipAddress"), at(u"ShipCity"),
        at(u"ShipState"), at(u"ShipZip"), at(u"Phone"), at(u"Fax"), at(u"EMail")});
}

} // namespace vellix::manifests

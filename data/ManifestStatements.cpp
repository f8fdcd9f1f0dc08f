/*
 * Builds the host statements of the manifest window, each on the master catalog's session. The
 * stored procedures go through the shared call helper with their values and read columns. The
 * writes are SQL text joined from lines, and their placeholder values are listed in the same order
 * as the question marks. The in-process condition is shared by the writes, the lock and the
 * document insert, so all of them skip the same manifests. The dialect is consulted only where
 * hosts differ: server time, booleans, locking hints and reading back new ids.
 */
#include "data/ManifestStatements.h"

#include "data/HostStatementParts_p.h"

using namespace Qt::StringLiterals;

namespace vellix::statements::manifest {

namespace {

using detail::call;
using detail::dateValue;
using detail::lines;
using detail::master;
using detail::text;

// Appended after "AND " or "WHERE ... AND", so it must stay a bare predicate with no leading
// keyword; one string keeps the condition identical in every statement that uses it.
const QString kInProcess = u"DateCustomerCompleted IS NULL AND DateDeleted IS NULL"_s;

// A missing note stays NULL.
QVariant note(const QString &value)
{
    // A null QVariant typed as a string binds a typed NULL, while an empty but non-null string is
    // still sent as ''.
    return value.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
}

// Prices go as decimal text, so no binary fraction comes between the value and the column.
QVariant price(Money value)
{
    // For example, 110 ten-thousandths bind as "0.0110".
    return value.toDecimalText();
}

} // namespace

// The names callers read from a header row; manifestInProcess appends TotalPages to this same
// list, so one list serves both the list query and ManifestHead.
QStringList headerColumns()
{
    return {u"ManifestHeaderId"_s, u"CustomerId"_s, u"ManifestNumber"_s, u"DateCreated"_s,
        u"DateLastEdit"_s, u"DateCustomerCompleted"_s, u"DateShipped"_s, u"DateDeleted"_s,
        u"DateProcessed"_s, u"PricingDate"_s, u"PriceColor"_s, u"PriceBlackWhite"_s,
        u"CompletedBy"_s, u"ReturnDocs"_s, u"Color"_s, u"Duplex"_s, u"UpsDocNumber"_s,
        u"ServerIP"_s, u"EMailSent"_s, u"Comment"_s, u"ShippingPackages"_s, u"FreeOffer"_s};
}

QStringList documentColumns()
{
    return {u"ManifestDocsId"_s, u"ManifestHeaderId"_s, u"DocumentNumber"_s, u"FileDrawer"_s,
        u"FileName"_s, u"FileDocument"_s, u"Pages"_s, u"Comment"_s, u"PagesScanned"_s,
        u"FileSize"_s, u"DateScanned"_s, u"DateCreated"_s, u"DateLastEdit"_s, u"DateDeleted"_s};
}

HostStatement currentPrices(const SqlDialect &dialect)
{
    // No parameters; the three named columns are what the caller reads from each price row.
    return call(dialect, u"CurrentPrices"_s, {}, {u"PriceDate"_s, u"Color"_s, u"BlackWhite"_s});
}

HostStatement manifestInProcess(const SqlDialect &dialect, qint64 customerId, bool withCompleted)
{
    // The flag goes to the procedure as the integer 1 or 0, not through the dialect's boolean
    // form.
    return call(dialect, u"ManifestInProcess"_s, {customerId, withCompleted ? 1 : 0},
        headerColumns() << u"TotalPages"_s);
}

HostStatement manifestInProcessDetail(
    const SqlDialect &dialect, int manifestHeaderId, qint64 customerId)
{
    return call(
        dialect, u"ManifestInProcessDetail"_s, {manifestHeaderId, customerId}, documentColumns());
}

HostStatement manifestHead(const SqlDialect &dialect, int manifestHeaderId, qint64 customerId)
{
    return call(dialect, u"ManifestHead"_s, {manifestHeaderId, customerId}, headerColumns());
}

HostStatement manifestDetail(const SqlDialect &dialect, int manifestHeaderId, qint64 customerId)
{
    return call(dialect, u"ManifestDetail"_s, {manifestHeaderId, customerId}, documentColumns());
}

HostStatement manifestFreeOffer(const SqlDialect &dialect, qint64 customerId)
{
    return call(
        dialect, u"ManifestFreeOffer"_s, {customerId}, {u"FreeOffer"_s, u"ManifestHeaderId"_s});
}

HostStatement manifestDeleteDoc(const SqlDialect &dialect, int manifestDocsId, qint64 customerId)
{
    return call(dialect, u"ManifestDeleteDoc"_s, {manifestDocsId, customerId}, {u"RowsChanged"_s});
}

HostStatement manifestDeleteHeader(
    const SqlDialect &dialect, int manifestHeaderId, qint64 customerId)
{
    return call(
        dialect, u"ManifestDeleteHeader"_s, {manifestHeaderId, customerId}, {u"RowsChanged"_s});
}

// The dialect is unused here because the text is the same on both hosts; the in-process clause
// means a manifest already stamped changes no row, so a second call keeps the first stamp.
HostStatement stampCompleted(
    const SqlDialect &, int manifestHeaderId, qint64 customerId, const QDateTime &completed)
{
    return HostStatement {master(),
        lines({u"UPDATE ManifestHeader"_s, u"SET DateCustomerCompleted=?"_s,
            u"WHERE ManifestHeaderId=?"_s, u"AND CustomerId=? AND "_s + kInProcess}),
        {dateValue(completed), manifestHeaderId, customerId}};
}

HostStatement manifestNumber(const SqlDialect &, int manifestHeaderId, qint64 customerId)
{
    // Unlike the writes, this has no in-process filter, so completed manifests still give their
    // number.
    return HostStatement {master(),
        u"SELECT ManifestNumber FROM ManifestHeader WHERE ManifestHeaderId=? AND CustomerId=?"_s,
        {manifestHeaderId, customerId}, {u"ManifestNumber"_s}};
}

HostStatement companyInfo(const SqlDialect &)
{
    // SELECT * is read by name, so only the listed columns matter to the caller and their order in
    // the table does not.
    return HostStatement {master(), u"SELECT * FROM CompanyInfo"_s, {},
        {u"Name"_s, u"BillAddress"_s, u"BillCity"_s, u"BillState"_s, u"BillZip"_s, u"ShipAddress"_s,
            u"ShipCity"_s, u"ShipState"_s, u"ShipZip"_s, u"Phone"_s, u"Fax"_s, u"EMail"_s}};
}

// Has no in-process clause, so it also numbers a row that is no longer in process; the server time
// is spliced into the text rather than bound, and the values follow the placeholders: number,
// pricing date, colour price, black-and-white price, header id, customer id.
HostStatement numberNewManifest(const SqlDialect &dialect, const ManifestHeaderRow &header)
{
    return HostStatement {master(),
        lines({u"UPDATE ManifestHeader"_s,
            u"SET ManifestNumber=?,PricingDate=?,PriceColor=?,PriceBlackWhite=?,DateLastEdit="_s
                + dialect.serverTime(),
            u"WHERE ManifestHeaderId=? AND CustomerId=?"_s}),
        {header.ManifestNumber, dateValue(header.PricingDate), price(header.PriceColor),
            price(header.PriceBlackWhite), header.ManifestHeaderId, header.CustomerId}};
}

HostStatement updateHeader(const SqlDialect &dialect, const ManifestHeaderRow &header)
{
    // FreeOffer goes through the dialect's boolean value, so each host gets its own form; Comment
    // keeps NULL through note; the two prices go as decimal text.
    return HostStatement {master(),
        lines({u"UPDATE ManifestHeader"_s,
            u"SET CompletedBy=?,ShippingPackages=?,FreeOffer=?,Comment=?,PricingDate=?,"
            "PriceColor=?,PriceBlackWhite=?,DateLastEdit="_s
                + dialect.serverTime(),
            u"WHERE ManifestHeaderId=? AND CustomerId=?"_s, u"AND "_s + kInProcess}),
        {text(header.CompletedBy), header.ShippingPackages, dialect.boolValue(header.FreeOffer),
            note(header.Comment), dateValue(header.PricingDate), price(header.PriceColor),
            price(header.PriceBlackWhite), header.ManifestHeaderId, header.CustomerId}};
}

HostStatement updateDocument(
    const SqlDialect &dialect, const ManifestDocRow &document, qint64 customerId)
{
    // The header subquery both limits the document to the given customer and requires its manifest
    // to be in process, so a document id of another customer or of a finished manifest changes no
    // row.
    return HostStatement {master(),
        lines({u"UPDATE ManifestDocs"_s,
            u"SET FileDrawer=?,FileName=?,FileDocument=?,Pages=?,Comment=?,DateLastEdit="_s
                + dialect.serverTime(),
            u"WHERE ManifestDocsId=? AND DateDeleted IS NULL"_s,
            u"AND ManifestHeaderId IN (SELECT ManifestHeaderId FROM ManifestHeader WHERE "
            "CustomerId=? AND "_s
                + kInProcess + u')'}),
        {text(document.FileDrawer), text(document.FileName), text(document.FileDocument),
            document.Pages, note(document.Comment), document.ManifestDocsId, customerId}};
}

HostStatement lockManifest(const SqlDialect &dialect, int manifestHeaderId, qint64 customerId)
{
    // SQL Server takes the hint right after the table name, while PostgreSQL takes FOR UPDATE at
    // the end of the SELECT, hence the two separate insertions.
    const bool sqlServer = dialect.kind() == sql::HostKind::SqlServer;
    // An update lock is held to the transaction's end and, unlike a shared one, taken by one
    // session at a time, as FOR UPDATE is.
    QStringList text {u"SELECT ManifestHeaderId FROM ManifestHeader"_s
            + (sqlServer ? u" WITH (UPDLOCK, ROWLOCK)"_s : QString()),
        u"WHERE ManifestHeaderId=? AND CustomerId=? AND "_s + kInProcess};
    // FOR UPDATE must follow the WHERE clause, so it is appended as the last line.
    if (!sqlServer)
        text << u"FOR UPDATE"_s;
    return HostStatement {
        master(), text.join(u'\n'), {manifestHeaderId, customerId}, {u"ManifestHeaderId"_s}};
}

HostStatement insertDocument(
    const SqlDialect &dialect, const ManifestDocRow &document, qint64 customerId)
{
    // One server-time expression, substituted twice through %1, so DateCreated and DateLastEdit of
    // the new row come from the same expression.
    const QString now = dialect.serverTime();
    // INSERT ... SELECT with no FROM yields one row only when EXISTS holds; otherwise nothing is
    // inserted. The number is COALESCE(max, 0) + 1: an empty manifest gets 1, and a manifest whose
    // largest number is 3 gets 4, deleted documents counted because no DateDeleted filter applies.
    const QString insert = lines({u"INSERT INTO ManifestDocs(ManifestHeaderId,DocumentNumber,"
                                  "FileDrawer,FileName,FileDocument,Pages,Comment,DateCreated,"
                                  "DateLastEdit)"_s,
        u"SELECT ?,COALESCE((SELECT Max(DocumentNumber) FROM ManifestDocs WHERE "
        "ManifestHeaderId=?),0)+1,"_s,
        u"?,?,?,?,?,%1,%1"_s.arg(now),
        u"WHERE EXISTS (SELECT ManifestHeaderId FROM ManifestHeader WHERE ManifestHeaderId=? AND "
        "CustomerId=? AND "_s
            + kInProcess + u')'});
    // The dialect wraps the insert so it reads back ManifestDocsId; ManifestHeaderId is bound
    // three times, for the inserted value, the maximum subquery and the EXISTS check, then the
    // five edited fields and the customer id in placeholder order.
    return HostStatement {master(), *dialect.insertReturningId(insert, u"ManifestDocsId"_s),
        {document.ManifestHeaderId, document.ManifestHeaderId, text(document.FileDrawer),
            text(document.FileName), text(document.FileDocument), document.Pages,
            note(document.Comment), document.ManifestHeaderId, customerId},
        {u"ManifestDocsId"_s}};
}

} // namespace vellix::statements::manifest

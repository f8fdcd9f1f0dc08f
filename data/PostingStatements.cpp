/*
 * Builds posting's statements: the customer's manifest lock, the two manifest-number maxima, the
 * inserts of headers, documents, images and texts, and the Upload record. Inserts into a
 * customer's or image catalog qualify the table by that catalog. They return no statement when the
 * dialect refuses the catalog name. Inserts built without values receive theirs row by row from
 * the bulk insert.
 */
#include "data/ScanStatements.h"

#include "data/HostStatementParts_p.h"

using namespace Qt::StringLiterals;

namespace vellix::statements::posting {

namespace {

using detail::lines;
using detail::master;

// An insert into catalog's table with one placeholder per column, reading back idColumn.
std::optional<HostStatement> insertInto(const SqlDialect &dialect, const QString &catalog,
    const QString &table, const QStringList &columns, const QString &idColumn,
    QVariantList params = {})
{
    // Three columns give "VALUES(?,?,?)"; the dialect then words how the new idColumn is read
    // back.
    const auto name = dialect.qualifiedName(catalog, table);
    if (!name)
        return std::nullopt;
    QStringList places;
    for (qsizetype i = 0; i < columns.size(); ++i)
        places << u"?"_s;
    const QString insert
        = u"INSERT INTO %1(%2)\nVALUES(%3)"_s.arg(*name, columns.join(u','), places.join(u','));
    return HostStatement {
        master(), *dialect.insertReturningId(insert, idColumn), std::move(params), {idColumn}};
}

} // namespace

HostStatement manifestLock(const SqlDialect &dialect, qint64 customerId, int waitMilliseconds)
{
    // The two-key transaction-level advisory lock is released when the transaction ends;
    // waitMilliseconds is not used here, and the wrapper returns a LockResult of 0 so both hosts
    // give the same column.
    if (dialect.kind() == sql::HostKind::PostgreSql)
        return HostStatement {master(),
            u"SELECT 0 LockResult FROM (SELECT pg_advisory_xact_lock(?, ?)) Taken"_s,
            {kManifestLockClass, customerId}, {u"LockResult"_s}};
    // Application locks are per database: the manifest window takes the same one here.
    return HostStatement {master(),
        lines({u"SET NOCOUNT ON;"_s, u"DECLARE @LockResult int;"_s,
            u"EXEC @LockResult = sp_getapplock @Resource = ?, @LockMode = 'Exclusive',"_s,
            u"    @LockOwner = 'Transaction', @LockTimeout = ?;"_s,
            u"SELECT @LockResult LockResult"_s}),
        {u"VellixManifest.%1.%2"_s.arg(kManifestLockClass).arg(customerId), waitMilliseconds},
        {u"LockResult"_s}};
}

HostStatement masterManifestMax(const SqlDialect &, qint64 customerId)
{
    // A customer with no manifests still gets one row, holding NULL.
    return HostStatement {master(),
        lines({u"SELECT Max(ManifestNumber) ManifestNumber FROM ManifestHeader"_s,
            u"WHERE CustomerId=?"_s}),
        {customerId}, {u"ManifestNumber"_s}};
}

std::optional<HostStatement> customerManifestMax(
    const SqlDialect &dialect, const QString &customerCatalog)
{
    const auto table = dialect.qualifiedName(customerCatalog, u"ManifestHeader"_s);
    if (!table)
        return std::nullopt;
    // No customer filter, because the table lives in the customer's own catalog.
    return HostStatement {master(), u"SELECT Max(ManifestNumber) ManifestNumber FROM "_s + *table,
        {}, {u"ManifestNumber"_s}};
}

std::optional<HostStatement> insertManifestHeader(
    const SqlDialect &dialect, const QString &customerCatalog, const PostedHeader &header)
{
    // batchCreated fills both DateCreated and DateCustomerCompleted, so a posted header is
    // completed from the start; the values follow the column order.
    return insertInto(dialect, customerCatalog, u"ManifestHeader"_s,
        {u"ManifestNumber"_s, u"DateCreated"_s, u"BatchFolder"_s, u"BatchName"_s, u"Upload"_s,
            u"Scanner"_s, u"DateCustomerCompleted"_s, u"PostingKey"_s},
        u"ManifestHeaderId"_s,
        {header.manifestNumber, header.batchCreated, header.batchFolder, header.batchName,
            dialect.boolValue(true), header.scanner, header.batchCreated, header.postingKey});
}

std::optional<HostStatement> manifestOfPostingKey(
    const SqlDialect &dialect, const QString &customerCatalog, const QString &postingKey)
{
    const auto table = dialect.qualifiedName(customerCatalog, u"ManifestHeader"_s);
    if (!table)
        return std::nullopt;
    // Finds the number of a header already posted with this key, so a repeated posting can find
    // its earlier header.
    return HostStatement {master(),
        lines({u"SELECT ManifestNumber FROM "_s + *table, u"WHERE PostingKey=?"_s}), {postingKey},
        {u"ManifestNumber"_s}};
}

std::optional<HostStatement> insertManifestDocs(
    const SqlDialect &dialect, const QString &customerCatalog)
{
    // Built without values; the document rows bind theirs per insert.
    return insertInto(dialect, customerCatalog, u"ManifestDocs"_s,
        {u"ManifestHeaderId"_s, u"DocumentNumber"_s, u"FileDrawer"_s, u"FileName"_s,
            u"FileDocument"_s, u"Pages"_s},
        u"ManifestDocsId"_s);
}

std::optional<HostStatement> insertDocImages(const SqlDialect &dialect, const QString &imageCatalog)
{
    return insertInto(dialect, imageCatalog, u"DocImage"_s, {u"ImageFile"_s}, u"DocImageId"_s);
}

std::optional<HostStatement> insertDocTexts(
    const SqlDialect &dialect, const QString &customerCatalog, bool withText)
{
    QStringList columns {u"DocImageId"_s, u"ManifestDocsId"_s, u"PageNumber"_s, u"TiffName"_s};
    if (withText)
        columns << u"DocText"_s << u"ZipTextFile"_s;
    // The extra text columns must match what writeDocTexts sends for the same withText.
    return insertInto(dialect, customerCatalog, u"DocText"_s, columns, u"DocTextId"_s);
}

HostStatement insertUpload(const SqlDialect &dialect, qint64 customerId,
    const QString &customerCatalog, const QString &imageCatalog, int manifestNumber)
{
    // Reads nothing back; the creation time is the server's expression, not a bound value.
    return HostStatement {master(),
        lines(
            {u"INSERT INTO Upload(CustomerId,CustomerDB,CustomerImgDB,ManifestNumber,DateCreated)"_s,
                u"VALUES(?,?,?,?,"_s + dialect.serverTime() + u')'}),
        {customerId, customerCatalog, imageCatalog, manifestNumber}, {}};
}

} // namespace vellix::statements::posting

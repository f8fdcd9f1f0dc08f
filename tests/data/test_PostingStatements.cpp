/*
 * Checks the statements that post a scanned batch. These are a manifest lock, the manifest number
 * maxima in the master and customer catalogs, and the inserts of header, documents, page archives
 * and page rows into the customer's catalogs. They also include the lookup by posting key and the
 * upload record in the master catalog. Every statement runs on the master catalog's session and
 * reaches a customer catalog by a name written into the text. Builders that take a catalog name
 * give no statement when the name is not an identifier. On PostgreSQL, catalogs become lowercase
 * schemas and the lock becomes an advisory lock.
 */
#include "data/ScanStatements.h"

#include "tests/data/Dialects.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::statements::posting;
using sql::HostKind;
using sql::SqlDialect;
using test::lines;
using test::postgres;
using test::sqlServer;

namespace {

// The statements of a posting as the SQL Server host receives them: all on the master catalog's
// session, the customer's catalogs by three-part names, every value bound.
TEST(PostingStatements, SqlServerTextIsTheHostsText)
{
    const QString master = u"bkvMaster"_s;
    // Creation time, bound both as DateCreated and as DateCustomerCompleted in the header insert,
    // so the posted manifest is already completed.
    const QDateTime created(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QString key = u"0f8a4c1e-5b2d-4e6f-9a7b-3c2d1e0f4a5b"_s;
    // Fields in order: manifest number 16, creation time, batch folder, batch name, scanner and
    // posting key. The header insert binds them with a true Upload flag between batch name and
    // scanner.
    const PostedHeader header {
        16, created, u"/srv/scans/Batch 7"_s, u"Batch 7"_s, u"test:0"_s, key};
    struct Case
    {
        const char *name;
        // Optional because builders that take a catalog name may give none; the plain statement
        // from manifestLock converts into an engaged optional.
        std::optional<sql::HostStatement> statement;
        QString text;
        QVariantList params;
        QStringList columns;
    };
    // The SQL Server lock takes an exclusive application lock owned by the transaction. It binds
    // the resource name and the timeout in milliseconds, then selects sp_getapplock's result code
    // as LockResult. The customer catalog names are written into the texts, so the maximum, the
    // inserts of documents, images and page rows carry no params at build time.
    const Case cases[] = {
        {"lock", manifestLock(sqlServer(), 10012, 30000),
            lines({u"SET NOCOUNT ON;"_s, u"DECLARE @LockResult int;"_s,
                u"EXEC @LockResult = sp_getapplock @Resource = ?, @LockMode = 'Exclusive',"_s,
                u"    @LockOwner = 'Transaction', @LockTimeout = ?;"_s,
                u"SELECT @LockResult LockResult"_s}),
            {u"VellixManifest.21061.10012"_s, 30000}, {u"LockResult"_s}},
        {"master maximum", masterManifestMax(sqlServer(), 10012),
            lines({u"SELECT Max(ManifestNumber) ManifestNumber FROM ManifestHeader"_s,
                u"WHERE CustomerId=?"_s}),
            {10012}, {u"ManifestNumber"_s}},
        {"customer maximum", customerManifestMax(sqlServer(), u"Cust10012a"_s),
            u"SELECT Max(ManifestNumber) ManifestNumber FROM Cust10012a.dbo.ManifestHeader"_s, {},
            {u"ManifestNumber"_s}},
        {"header", insertManifestHeader(sqlServer(), u"Cust10012a"_s, header),
            lines({u"SET NOCOUNT ON;"_s,
                u"INSERT INTO Cust10012a.dbo.ManifestHeader(ManifestNumber,DateCreated,"
                "BatchFolder,BatchName,Upload,Scanner,DateCustomerCompleted,PostingKey)"_s,
                u"VALUES(?,?,?,?,?,?,?,?);"_s,
                u"SELECT CAST(SCOPE_IDENTITY() AS int) ManifestHeaderId"_s}),
            {16, created, u"/srv/scans/Batch 7"_s, u"Batch 7"_s, true, u"test:0"_s, created, key},
            {u"ManifestHeaderId"_s}},
        {"posting key", manifestOfPostingKey(sqlServer(), u"Cust10012a"_s, key),
            lines({u"SELECT ManifestNumber FROM Cust10012a.dbo.ManifestHeader"_s,
                u"WHERE PostingKey=?"_s}),
            {key}, {u"ManifestNumber"_s}},
        {"documents", insertManifestDocs(sqlServer(), u"Cust10012a"_s),
            lines({u"SET NOCOUNT ON;"_s,
                u"INSERT INTO Cust10012a.dbo.ManifestDocs(ManifestHeaderId,DocumentNumber,"
                "FileDrawer,FileName,FileDocument,Pages)"_s,
                u"VALUES(?,?,?,?,?,?);"_s,
                u"SELECT CAST(SCOPE_IDENTITY() AS int) ManifestDocsId"_s}),
            {}, {u"ManifestDocsId"_s}},
        {"page archives", insertDocImages(sqlServer(), u"Cust10012IMGa"_s),
            lines({u"SET NOCOUNT ON;"_s, u"INSERT INTO Cust10012IMGa.dbo.DocImage(ImageFile)"_s,
                u"VALUES(?);"_s, u"SELECT CAST(SCOPE_IDENTITY() AS int) DocImageId"_s}),
            {}, {u"DocImageId"_s}},
        {"page rows", insertDocTexts(sqlServer(), u"Cust10012a"_s),
            lines({u"SET NOCOUNT ON;"_s,
                u"INSERT INTO Cust10012a.dbo.DocText(DocImageId,ManifestDocsId,PageNumber,"
                "TiffName)"_s,
                u"VALUES(?,?,?,?);"_s, u"SELECT CAST(SCOPE_IDENTITY() AS int) DocTextId"_s}),
            {}, {u"DocTextId"_s}},
        {"upload", insertUpload(sqlServer(), 10012, u"Cust10012a"_s, u"Cust10012IMGa"_s, 16),
            lines({u"INSERT INTO Upload(CustomerId,CustomerDB,CustomerImgDB,ManifestNumber,"
                   "DateCreated)"_s,
                u"VALUES(?,?,?,?,GetDate())"_s}),
            {10012, u"Cust10012a"_s, u"Cust10012IMGa"_s, 16}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each builder must yield a statement here, since every catalog name in these cases is an
        // identifier.
        ASSERT_TRUE(c.statement);
        EXPECT_EQ(c.statement->catalog, master);
        EXPECT_EQ(c.statement->text, c.text);
        EXPECT_EQ(c.statement->params, c.params);
        EXPECT_EQ(c.statement->columns, c.columns);
        EXPECT_FALSE(c.statement->spliced);
    }
}

// The test host's words: schemas for catalogs, an advisory lock keyed by the customer.
TEST(PostingStatements, PostgresReachesCatalogsAsSchemas)
{
    const auto lock = manifestLock(postgres(), 10012, 30000);
    // PostgreSQL takes a transaction-level advisory lock keyed by the lock class and the customer
    // id. It always reports 0 as LockResult.
    EXPECT_EQ(lock.text, u"SELECT 0 LockResult FROM (SELECT pg_advisory_xact_lock(?, ?)) Taken"_s);
    EXPECT_EQ(lock.params, (QVariantList {kManifestLockClass, 10012}));
    // Catalog names are lowercased when used as schema names: Cust10012a becomes cust10012a.
    EXPECT_EQ(customerManifestMax(postgres(), u"Cust10012a"_s)->text,
        u"SELECT Max(ManifestNumber) ManifestNumber FROM cust10012a.ManifestHeader"_s);
    EXPECT_EQ(insertDocImages(postgres(), u"Cust10012IMGa"_s)->text,
        u"INSERT INTO cust10012imga.DocImage(ImageFile)\nVALUES(?) RETURNING DocImageId"_s);
}

TEST(PostingStatements, CatalogNamesThatAreNotIdentifiersGiveNoStatement)
{
    // Brackets, semicolons and blanks make this name not an identifier. Every catalog-taking
    // builder must then return an empty optional on both hosts.
    const QString bad = u"Cust1]; DROP TABLE x; --"_s;
    for (HostKind kind : {HostKind::SqlServer, HostKind::PostgreSql}) {
        const SqlDialect &d = SqlDialect::forKind(kind);
        EXPECT_FALSE(customerManifestMax(d, bad));
        EXPECT_FALSE(manifestOfPostingKey(d, bad, u"key"_s));
        EXPECT_FALSE(insertManifestHeader(d, bad, {}));
        EXPECT_FALSE(insertManifestDocs(d, bad));
        EXPECT_FALSE(insertDocImages(d, bad));
        EXPECT_FALSE(insertDocTexts(d, bad));
    }
}

} // namespace

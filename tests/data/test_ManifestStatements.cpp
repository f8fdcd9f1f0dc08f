/*
 * Checks the statements the manifest window sends to the host, as built by the
 * statements::manifest functions from a dialect and row values. Each builder returns a
 * sql::HostStatement, and its catalog, text, bound params, expected result columns and spliced
 * flag are compared against literal host text, mostly through a table of cases checked in one
 * loop. Two fixed rows, a header and a document, feed the write statements. The shared in-process
 * filter text is reused wherever a statement must be limited to manifests not yet completed or
 * deleted. PostgreSQL is checked only where its words differ, and an empty header shows how unset
 * values are bound by their kind.
 */
#include "data/ManifestStatements.h"

#include "tests/data/Dialects.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::statements::manifest;
using sql::HostKind;
using sql::SqlDialect;
using test::lines;
using test::postgres;
using test::sqlServer;

namespace {

// Header row for the write cases. Its values reappear in the expected params in each statement's
// column order: ManifestNumber 14 comes first in the numbering update, and CompletedBy comes first
// in the header update.
ManifestHeaderRow editedHeader()
{
    ManifestHeaderRow h;
    h.ManifestHeaderId = 9002;
    h.CustomerId = 10012;
    h.ManifestNumber = 14;
    h.CompletedBy = u"Luis Ortega"_s;
    h.ShippingPackages = 3;
    h.FreeOffer = true;
    h.Comment = u"{\\rtf1 Fragile}"_s;
    h.PricingDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    // Money is held in ten-thousandths, so 1100 binds as the text "0.1100" and 105 as "0.0105", as
    // the expected params below show.
    h.PriceColor = Money::fromTenThousandths(1100);
    h.PriceBlackWhite = Money::fromTenThousandths(105);
    return h;
}

// Document row for the update and insert cases. Its Comment is left unset, so it binds as a null
// string (nullText). Its DocumentNumber of 6 is not sent by the insert.
ManifestDocRow editedDocument()
{
    ManifestDocRow d;
    d.ManifestDocsId = 31;
    d.ManifestHeaderId = 9002;
    d.DocumentNumber = 6;
    d.FileDrawer = u"Escrow"_s;
    d.FileName = u"Jones 2024"_s;
    d.FileDocument = u"Wire Instructions"_s;
    d.Pages = 7;
    return d;
}

// Marks a manifest as in process: neither completed by the customer nor deleted. It is appended to
// the stamp, header, document, lock and insert texts, so a finished or deleted manifest is not
// matched.
const QString kInProcess = u"DateCustomerCompleted IS NULL AND DateDeleted IS NULL"_s;

// What the SQL Server host receives: the procedures as the window calls them, every value
// bound, every statement on a manifest limited to the customer's rows, the writes to manifests
// in process.
TEST(ManifestStatements, SqlServerTextIsTheHostsText)
{
    const QDateTime completed(QDate(2026, 12, 13), QTime(10, 30));
    const QStringList header = headerColumns();
    const QStringList docs = documentColumns();
    // A null QVariant that still carries the QString type, matching how an unset text column is
    // bound; comparing params against it also checks that the type travels with the null.
    const QVariant nullText = QVariant(QMetaType(QMetaType::QString));
    struct Case
    {
        const char *name;
        sql::HostStatement statement;
        QString text;
        QVariantList params;
        QStringList columns;
    };
    // Each case pairs a builder call with the exact text, the params in placeholder order and the
    // columns the reader expects; the plain updates expect no columns. The document insert
    // computes its number on the host as one more than the manifest's highest (1 when it has
    // none), and inserts only when the manifest is the customer's and in process.
    const Case cases[] = {
        {"prices", currentPrices(sqlServer()), u"EXEC CurrentPrices"_s, {},
            {u"PriceDate"_s, u"Color"_s, u"BlackWhite"_s}},
        {"in process", manifestInProcess(sqlServer(), 10012, false),
            u"EXEC ManifestInProcess ?,?"_s, {10012, 0}, header + QStringList {u"TotalPages"_s}},
        {"with completed", manifestInProcess(sqlServer(), 10012, true),
            u"EXEC ManifestInProcess ?,?"_s, {10012, 1}, header + QStringList {u"TotalPages"_s}},
        {"listed documents", manifestInProcessDetail(sqlServer(), 9002, 10012),
            u"EXEC ManifestInProcessDetail ?,?"_s, {9002, 10012}, docs},
        {"head", manifestHead(sqlServer(), 9002, 10012), u"EXEC ManifestHead ?,?"_s, {9002, 10012},
            header},
        {"new head", manifestHead(sqlServer(), -1, 10012), u"EXEC ManifestHead ?,?"_s, {-1, 10012},
            header},
        {"documents", manifestDetail(sqlServer(), 9002, 10012), u"EXEC ManifestDetail ?,?"_s,
            {9002, 10012}, docs},
        {"free offer", manifestFreeOffer(sqlServer(), 10012), u"EXEC ManifestFreeOffer ?"_s,
            {10012}, {u"FreeOffer"_s, u"ManifestHeaderId"_s}},
        {"delete document", manifestDeleteDoc(sqlServer(), 31, 10012),
            u"EXEC ManifestDeleteDoc ?,?"_s, {31, 10012}, {u"RowsChanged"_s}},
        {"delete manifest", manifestDeleteHeader(sqlServer(), 9002, 10012),
            u"EXEC ManifestDeleteHeader ?,?"_s, {9002, 10012}, {u"RowsChanged"_s}},
        {"stamp", stampCompleted(sqlServer(), 9002, 10012, completed),
            lines({u"UPDATE ManifestHeader"_s, u"SET DateCustomerCompleted=?"_s,
                u"WHERE ManifestHeaderId=?"_s, u"AND CustomerId=? AND "_s + kInProcess}),
            {completed, 9002, 10012}, {}},
        {"number", manifestNumber(sqlServer(), 9002, 10012),
            u"SELECT ManifestNumber FROM ManifestHeader WHERE ManifestHeaderId=? AND CustomerId=?"_s,
            {9002, 10012}, {u"ManifestNumber"_s}},
        {"company", companyInfo(sqlServer()), u"SELECT * FROM CompanyInfo"_s, {},
            {u"Name"_s, u"BillAddress"_s, u"BillCity"_s, u"BillState"_s, u"BillZip"_s,
                u"ShipAddress"_s, u"ShipCity"_s, u"ShipState"_s, u"ShipZip"_s, u"Phone"_s, u"Fax"_s,
                u"EMail"_s}},
        {"new manifest's number", numberNewManifest(sqlServer(), editedHeader()),
            lines({u"UPDATE ManifestHeader"_s,
                u"SET ManifestNumber=?,PricingDate=?,PriceColor=?,PriceBlackWhite=?,"
                "DateLastEdit=GetDate()"_s,
                u"WHERE ManifestHeaderId=? AND CustomerId=?"_s}),
            {14, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), u"0.1100"_s, u"0.0105"_s, 9002, 10012},
            {}},
        {"header", updateHeader(sqlServer(), editedHeader()),
            lines({u"UPDATE ManifestHeader"_s,
                u"SET CompletedBy=?,ShippingPackages=?,FreeOffer=?,Comment=?,PricingDate=?,"
                "PriceColor=?,PriceBlackWhite=?,DateLastEdit=GetDate()"_s,
                u"WHERE ManifestHeaderId=? AND CustomerId=?"_s, u"AND "_s + kInProcess}),
            {u"Luis Ortega"_s, 3, true, u"{\\rtf1 Fragile}"_s,
                QDateTime(QDate(2026, 1, 1), QTime(0, 0)), u"0.1100"_s, u"0.0105"_s, 9002, 10012},
            {}},
        {"document", updateDocument(sqlServer(), editedDocument(), 10012),
            lines({u"UPDATE ManifestDocs"_s,
                u"SET FileDrawer=?,FileName=?,FileDocument=?,Pages=?,Comment=?,"
                "DateLastEdit=GetDate()"_s,
                u"WHERE ManifestDocsId=? AND DateDeleted IS NULL"_s,
                u"AND ManifestHeaderId IN (SELECT ManifestHeaderId FROM ManifestHeader WHERE "
                "CustomerId=? AND "_s
                    + kInProcess + u')'}),
            {u"Escrow"_s, u"Jones 2024"_s, u"Wire Instructions"_s, 7, nullText, 31, 10012}, {}},
        {"lock", lockManifest(sqlServer(), 9002, 10012),
            lines({u"SELECT ManifestHeaderId FROM ManifestHeader WITH (UPDLOCK, ROWLOCK)"_s,
                u"WHERE ManifestHeaderId=? AND CustomerId=? AND "_s + kInProcess}),
            {9002, 10012}, {u"ManifestHeaderId"_s}},
        // The number is the host's: the row's own (6) is not sent.
        {"new document", insertDocument(sqlServer(), editedDocument(), 10012),
            lines({u"SET NOCOUNT ON;"_s,
                u"INSERT INTO ManifestDocs(ManifestHeaderId,DocumentNumber,FileDrawer,FileName,"
                "FileDocument,Pages,Comment,DateCreated,DateLastEdit)"_s,
                u"SELECT ?,COALESCE((SELECT Max(DocumentNumber) FROM ManifestDocs WHERE "
                "ManifestHeaderId=?),0)+1,"_s,
                u"?,?,?,?,?,GetDate(),GetDate()"_s,
                u"WHERE EXISTS (SELECT ManifestHeaderId FROM ManifestHeader WHERE "
                "ManifestHeaderId=? AND CustomerId=? AND "_s
                    + kInProcess + u");"_s,
                u"SELECT CAST(SCOPE_IDENTITY() AS int) ManifestDocsId"_s}),
            {9002, 9002, u"Escrow"_s, u"Jones 2024"_s, u"Wire Instructions"_s, 7, nullText, 9002,
                10012},
            {u"ManifestDocsId"_s}},
    };
    // Every case must use the master catalog, bind all values through placeholders (spliced false)
    // and match text, params and columns exactly. SCOPED_TRACE names the failing case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.statement.catalog, u"bkvMaster"_s);
        EXPECT_EQ(c.statement.text, c.text);
        EXPECT_EQ(c.statement.params, c.params);
        EXPECT_EQ(c.statement.columns, c.columns);
        EXPECT_FALSE(c.statement.spliced);
    }
}

// The test host's words: functions for procedures, RETURNING for the identity.
TEST(ManifestStatements, PostgresCallsFunctions)
{
    // On PostgreSQL the procedures are read with SELECT * FROM a function call. The new identity
    // comes from RETURNING, the row lock from FOR UPDATE instead of the UPDLOCK hint, and the edit
    // time from CURRENT_TIMESTAMP instead of GetDate().
    EXPECT_EQ(
        manifestInProcess(postgres(), 10012, true).text, u"SELECT * FROM ManifestInProcess(?,?)"_s);
    EXPECT_EQ(currentPrices(postgres()).text, u"SELECT * FROM CurrentPrices()"_s);
    EXPECT_TRUE(insertDocument(postgres(), editedDocument(), 10012)
                    .text.endsWith(u") RETURNING ManifestDocsId"_s));
    EXPECT_EQ(lockManifest(postgres(), 9002, 10012).text,
        lines({u"SELECT ManifestHeaderId FROM ManifestHeader"_s,
            u"WHERE ManifestHeaderId=? AND CustomerId=? AND "_s + kInProcess, u"FOR UPDATE"_s}));
    EXPECT_TRUE(updateHeader(postgres(), editedHeader())
                    .text.contains(u"DateLastEdit=CURRENT_TIMESTAMP"_s));
}

// Empty boxes are written as empty text, a missing note and a missing date as NULL.
TEST(ManifestStatements, EmptyValuesAreBoundByKind)
{
    // A default header with nothing set, so each param shows how an empty value of its kind is
    // bound.
    ManifestHeaderRow h;
    const QVariantList params = updateHeader(sqlServer(), h).params;
    // CompletedBy, first in the SET list, binds as empty text rather than NULL.
    EXPECT_EQ(params[0], QVariant(u""_s));
    // Comment (the fourth param) binds as a null of string type, and PricingDate (the fifth) as a
    // null of date-time type, so the host receives a typed NULL.
    EXPECT_TRUE(params[3].isNull());
    EXPECT_EQ(params[3].typeId(), QMetaType::QString);
    EXPECT_TRUE(params[4].isNull());
    EXPECT_EQ(params[4].typeId(), QMetaType::QDateTime);
    // A zero PriceColor binds as the four-decimal text "0.0000", like every money value.
    EXPECT_EQ(params[5], QVariant(u"0.0000"_s));
}

} // namespace

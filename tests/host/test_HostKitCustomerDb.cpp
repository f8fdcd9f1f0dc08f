/*
 * Makes customer catalogs with provisionCustomer, which creates a data schema and an image schema
 * and runs the master catalog's structure rows in them, tables first and then procedures. The
 * first test writes rows the way the posting does and checks defaults, blob storage and a
 * name-length limit. The second test fills ManifestDocs and calls the lookup procedures with the
 * other levels as filters.
 */
#include <gtest/gtest.h>

#include "tests/host/HostKitSupport.h"

using namespace Qt::StringLiterals;

using namespace vellix::sql;
using namespace vellix::test::kit;
using vellix::test::HostTest;

namespace {

// The customer databases that the structure rows of the master catalog make.
class HostKitCustomerDb : public HostTest
{
protected:
    // provisionCustomer fails through ASSERT inside a void function, which only returns from that
    // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    static void provision(const QString &data, const QString &images)
    {
        provisionCustomer(hostServer(), data, images);
    }
};

TEST_F(HostKitCustomerDb, StructureRowsMakeTheTablesThePostingWrites)
{
    ASSERT_NO_FATAL_FAILURE(provision(u"Cust20001a"_s, u"Cust20001IMGa"_s));
    // A second run finds everything in place.
    ASSERT_NO_FATAL_FAILURE(provision(u"Cust20001a"_s, u"Cust20001IMGa"_s));

    HostSession data(hostServer(), u"Cust20001a"_s);
    HostSession images(hostServer(), u"Cust20001IMGa"_s);
    const auto header = data.insertReturningId(
        u"INSERT INTO "
        "ManifestHeader(ManifestNumber,DateCreated,BatchFolder,BatchName,Upload,Scanner,"
        "DateCustomerCompleted) VALUES(?,?,?,?,?,?,?)"_s,
        {1, QDateTime(QDate(2024, 5, 1), QTime(8, 0)), u"Batches/May"_s, u"May"_s, true,
            u"test:0"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 0))},
        u"ManifestHeaderId"_s);
    ASSERT_TRUE(header.ok()) << qPrintable(header.error.message());
    const auto docs = data.insertReturningId(
        u"INSERT INTO "
        "ManifestDocs(ManifestHeaderId,FileDrawer,FileName,FileDocument,DocumentNumber,Pages) "
        "VALUES(?,?,?,?,?,?)"_s,
        {header.value, u"Taxes"_s, u"Letter"_s, u"1"_s, 1, 2}, u"ManifestDocsId"_s);
    ASSERT_TRUE(docs.ok()) << qPrintable(docs.error.message());

    // A NUL byte and 300 0xFF bytes follow, so any text conversion or truncation at NUL would
    // change the stored blob.
    QByteArray archive("PK\x03\x04", 4);
    archive.append('\0').append(QByteArray(300, '\xff'));
    const auto image = images.insertReturningId(u"INSERT INTO DocImage(ImageFile) VALUES(?)"_s,
        {images.dialect().blobValue(archive)}, u"DocImageId"_s);
    ASSERT_TRUE(image.ok()) << qPrintable(image.error.message());
    const HostRows stored = rowsOf(
        images.exec(u"SELECT ImageFile FROM DocImage WHERE DocImageId=?"_s, {image.value}));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.value(0, u"ImageFile").toByteArray(), archive);

    const QString page
        = u"INSERT INTO DocText(DocImageId,ManifestDocsId,PageNumber,TiffName) VALUES(?,?,?,?)"_s;
    for (const char *tiff : {"D00001", "D000012"}) {
        const auto text = data.insertReturningId(
            page, {image.value, docs.value, 1, QString::fromLatin1(tiff)}, u"DocTextId"_s);
        EXPECT_TRUE(text.ok()) << tiff << " " << qPrintable(text.error.message());
    }
    EXPECT_FALSE(data.execNonQuery(page, {image.value, docs.value, 2, u"D0000123"_s}).ok());

    // A manifest header written without the batch columns is not an upload.
    ASSERT_TRUE(data.execNonQuery(u"INSERT INTO ManifestHeader(ManifestNumber) VALUES(2)"_s).ok());
    const HostRows upload
        = rowsOf(data.exec(u"SELECT Upload FROM ManifestHeader WHERE ManifestNumber=2"_s));
    ASSERT_EQ(upload.size(), 1);
    EXPECT_FALSE(upload.value(0, u"Upload").toBool());
}

TEST_F(HostKitCustomerDb, LookupsListTheValuesMatchingTheOtherLevels)
{
    ASSERT_NO_FATAL_FAILURE(provision(u"Cust20002a"_s, u"Cust20002IMGa"_s));
    HostSession data(hostServer(), u"Cust20002a"_s);
    ASSERT_TRUE(data.execNonQuery(u"INSERT INTO ManifestHeader(ManifestNumber) VALUES(1)"_s).ok());
    // Taxes/Letter appears twice and Closings holds a lower-case letter, so the lookups must drop
    // duplicates and ignore case.
    const char *documents[][3] = {
        {"Taxes", "Letter", "1"},
        {"Taxes", "Letter", "2"},
        {"Payroll", "Owner's", "W2"},
        {"Closings", "letter", "Deed"},
    };
    for (const auto &doc : documents) {
        const auto result = data.execNonQuery(
            u"INSERT INTO ManifestDocs(ManifestHeaderId,FileDrawer,FileName,FileDocument) "
            "SELECT ManifestHeaderId,?,?,? FROM ManifestHeader WHERE ManifestNumber=1"_s,
            {QString::fromUtf8(doc[0]), QString::fromUtf8(doc[1]), QString::fromUtf8(doc[2])});
        ASSERT_TRUE(result.ok()) << qPrintable(result.error.message());
    }

    struct Case
    {
        const char *procedure;
        const char *first;
        const char *second;
        QStringList expected;
    };
    // Traced from the rows above: empty or blank filters list every drawer. LETTER matches the
    // files of Taxes and Closings, and the extra document 2 leaves only Taxes. A name lookup by
    // the document deed returns letter in its stored case. Taxes/Letter gives 1 and 2 once each,
    // and an unknown file gives nothing.
    const Case cases[] = {
        {"FileDrawer", "", "", {u"Closings"_s, u"Payroll"_s, u"Taxes"_s}},
        {"FileDrawer", " ", "", {u"Closings"_s, u"Payroll"_s, u"Taxes"_s}},
        {"FileDrawer", "LETTER", "", {u"Closings"_s, u"Taxes"_s}},
        {"FileDrawer", "Letter", "2", {u"Taxes"_s}},
        {"FileName", "Payroll", "", {u"Owner's"_s}},
        {"FileName", "", "deed", {u"letter"_s}},
        {"FileDocument", "taxes", "Letter", {u"1"_s, u"2"_s}},
        {"FileDocument", "Taxes", "Missing", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + "('" + c.first + "','" + c.second + "')");
        const HostRows rows = call(data, QString::fromLatin1(c.procedure),
            {QString::fromUtf8(c.first), QString::fromUtf8(c.second)});
        // Each procedure must answer with one column named like itself, in any case.
        ASSERT_EQ(rows.columns.size(), 1);
        EXPECT_EQ(
            rows.columns.first().compare(QString::fromLatin1(c.procedure), Qt::CaseInsensitive), 0);
        QStringList got;
        for (const QVariantList &row : rows.rows)
            got << row.first().toString();
        EXPECT_EQ(got, c.expected);
    }
}

} // namespace

/*
 * Runs the demo corpus tool twice and reads its results back through the query statements the
 * program itself uses. The first run posts into the host database of the kit's demo customer; the
 * second builds a local store in a temporary folder. The host test finds pages by a word, then
 * opens each found page's image, text and character-position archives with the archive password
 * and checks that the three agree. The local test checks that the store is left alone in its
 * folder, counts its records, and opens the image of one found page.
 */
#include <gtest/gtest.h>

#include "data/LocalStore.h"
#include "data/QueryLocalStatements.h"
#include "data/QueryRows.h"
#include "data/QueryStatements.h"
#include "platform/archive/PageArchive.h"
#include "platform/sql/SqliteConnection.h"
#include "tests/support/HostFixture.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::test;
namespace qs = vellix::statements::query;

namespace {

// The demo customer's data and image database names and the archive password; all three must match
// what the demo tool writes.
const QString kData = u"Cust10012a"_s;
const QString kImages = u"Cust10012IMGa"_s;
const QString kPassword = u"harbor773110012"_s;

// The demo's documents, posted into the kit's demo customer as scripts/demo does, read back
// through the query statements the way the query windows read a page.
class DemoCorpus : public KitDemoTest
{
};

// Reads one column of the first row a statement returns. A failed or empty result is recorded as a
// test failure, and the caller goes on with an empty array.
QByteArray blobOf(
    sql::HostSession &data, const sql::HostStatement &statement, const QString &column)
{
    const auto rows = data.exec(statement);
    EXPECT_TRUE(rows.ok()) << qPrintable(rows.error.text);
    return rows.ok() && rows.value.size() > 0 ? rows.value.value(0, column).toByteArray()
                                              : QByteArray();
}

TEST_F(DemoCorpus, ThePostedPagesOpenWithTheArchivePassword)
{
    const sql::HostServer &server = hostServer();
    QProcess tool;
    tool.start(QStringLiteral(VELLIX_DEMO_CORPUS_EXE),
        {server.host, QString::number(server.port), server.login, server.password,
            server.database});
    // ASSERT stops the test on a timeout, so the exit code of a process that never finished is not
    // checked.
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();

    // A word the demo's README offers finds pages.
    sql::HostSession data(server, kData);
    const auto found
        = data.exec(*qs::pageSearch(data.dialect(), kData, makeSearchCriteria({}, u"Lantern"_s)));
    ASSERT_TRUE(found.ok()) << qPrintable(found.error.text);
    const QList<PageResultRow> pages = pageRows(found.value);
    // More than ten pages, so the first and last pages checked below are two different pages.
    ASSERT_GT(pages.size(), 10);

    for (const PageResultRow &page : {pages.first(), pages.last()}) {
        SCOPED_TRACE(page.TiffName.toStdString());
        const QByteArray image = blobOf(data,
            *qs::pageArchive(data.dialect(), kData, kImages, page.DocImageId), u"ImageFile"_s);
        const auto tiff = archive::extractPage(
            image, kPassword, page.TiffName, archive::FirstEntryFallback::No);
        ASSERT_TRUE(tiff.ok()) << qPrintable(tiff.errorText());
        // A TIFF starts with II* (little-endian) or MM (big-endian), so either prefix shows the
        // entry came out as an image.
        EXPECT_TRUE(tiff.value.data.startsWith("II*") || tiff.value.data.startsWith("MM"));
        // A different password must be reported as wrong, not as some other failure, which shows
        // the page archive is enciphered.
        EXPECT_EQ(archive::extractPage(
                      image, u"harbor7731"_s, page.TiffName, archive::FirstEntryFallback::No)
                      .status,
            archive::ZipStatus::WrongPassword);

        // The text archive holds the page's text, the one the word was found in.
        const auto text
            = data.exec(u"SELECT DocText FROM DocText WHERE DocTextId = ?"_s, {page.DocTextId});
        ASSERT_TRUE(text.ok() && text.value.size() == 1);
        const QString pageText = text.value.value(0, u"DocText").toString();
        EXPECT_TRUE(pageText.contains(u"lantern"_s, Qt::CaseInsensitive));
        const auto lines = archive::extractTextLines(
            blobOf(
                data, qs::pageTextArchive(data.dialect(), kData, page.DocTextId), u"ZipTextFile"_s),
            kPassword, page.TiffName);
        ASSERT_TRUE(lines.ok()) << qPrintable(lines.errorText());
        // The archived lines must equal the database text split the same way, so both hold one and
        // the same text.
        EXPECT_EQ(lines.value, archive::splitTextLines(pageText));

        // One position per character of the lines joined with one separator.
        const auto positions = archive::extractCharPositions(
            blobOf(data, qs::charPositions(data.dialect(), kData, page.DocTextId),
                u"CharPosZipFile"_s),
            kPassword);
        ASSERT_TRUE(positions.ok()) << qPrintable(positions.errorText());
        // Two lines of 3 and 4 characters joined with one newline make 8 characters, and so 8
        // positions.
        EXPECT_EQ(positions.value.x.size(), lines.value.join(u'\n').size());
        EXPECT_EQ(positions.value.y.size(), positions.value.x.size());
    }
}

// The local edition's demo database: the same documents in a store the local login counts and
// the local search reads, their pages under the password the demo sets (CONFIG3 + CustId).
TEST(DemoCorpusLocal, TheLocalDatabaseHoldsTheDocumentsAndOpensTheirPages)
{
    TempHome home;
    const QString folder = QDir(home.path()).filePath(u"Databases/Demo"_s);
    QProcess tool;
    tool.start(QStringLiteral(VELLIX_DEMO_CORPUS_EXE),
        {u"--store"_s, QDir(folder).filePath(localStoreFileName())});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    // Only the store is left in the folder: the work folder went with the rename.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {localStoreFileName()});

    const Result<qint64> records = countLocalRecords(folder);
    ASSERT_TRUE(records.ok()) << qPrintable(records.text);
    // The demo writes a fixed set of documents, so an exact count catches a record added or lost.
    EXPECT_EQ(records.value, 144);

    sql::SqliteConnection store;
    ASSERT_TRUE(store
                    .open(QDir(folder).filePath(localStoreFileName()),
                        sql::SqliteConnection::Mode::ReadOnly)
                    .ok());
    namespace local = vellix::statements::query::local;
    // true selects the statement that uses the word index; only the first page found is opened.
    const auto search = local::pageSearch(makeSearchCriteria({}, u"Lantern"_s), true);
    ASSERT_TRUE(search);
    QSqlQuery pages = store.query();
    ASSERT_TRUE(pages.prepare(search->text));
    for (const QVariant &value : search->params)
        pages.addBindValue(value);
    ASSERT_TRUE(pages.exec());
    ASSERT_TRUE(pages.next());
    const int docImageId = pages.value(u"DocImageId"_s).toInt();
    const QString tiffName = pages.value(u"TiffName"_s).toString();
    // Ends the page query before the image query runs on the same connection.
    pages.finish();

    QSqlQuery image = store.query();
    ASSERT_TRUE(image.prepare(local::pageArchive()));
    image.addBindValue(docImageId);
    ASSERT_TRUE(image.exec() && image.next());
    const auto tiff = archive::extractPage(image.value(u"ImageFile"_s).toByteArray(), kPassword,
        tiffName, archive::FirstEntryFallback::No);
    ASSERT_TRUE(tiff.ok()) << qPrintable(tiff.errorText());
    EXPECT_TRUE(tiff.value.data.startsWith("II*") || tiff.value.data.startsWith("MM"));
}

} // namespace

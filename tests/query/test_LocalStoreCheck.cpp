/*
 * Checks that the local store's list of tables and columns (storeTables) is both complete and
 * enforced. writeStore builds a SQLite file with exactly the listed tables and columns, with one
 * table or column left out if asked, and one row in each table taken from rowValues. The first
 * test runs every local statement against a full store. The second opens stores that lack each
 * table and each column in turn and expects a refusal that names what is missing, while the store
 * opened first stays in use. answer runs a backend call to its end and unwraps the result.
 */
#include "FakeBackend.h"
#include "data/QueryLocalStatements.h"
#include "platform/sql/SqliteConnection.h"
#include "query/LocalQueryBackend.h"
#include "query/NoteStore.h"
#include "query/QueryTexts.h"
#include "tests/support/TempHome.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;
using namespace vellix::test;
namespace local = vellix::statements::query::local;

namespace {

// One row per table of the store the local window needs, keyed by the column's name.
const QHash<QString, QVariant> &rowValues()
{
    // Every column of every listed table must have an entry here, or writeStore fails. The values
    // line up across tables: manifest 12 and document 3 give the number "12-3", DocImageId and Id
    // share 70, and DocTextId is 7.
    static const QHash<QString, QVariant> values {
        {u"ManifestHeaderId"_s, 1},
        {u"ManifestNumber"_s, 12},
        {u"ManifestDocsId"_s, 5},
        {u"DocumentNumber"_s, 3},
        {u"FileDrawer"_s, u"Taxes"_s},
        {u"FileName"_s, u"Ledger"_s},
        {u"FileDocument"_s, u"2026"_s},
        {u"DocTextId"_s, 7},
        {u"DocImageId"_s, 70},
        {u"PageNumber"_s, 1},
        {u"TiffName"_s, u"P00001"_s},
        {u"DocText"_s, u"a lantern by the door"_s},
        {u"ImageFile"_s, QByteArray("image")},
        {u"CharPosZipFile"_s, QByteArray("positions")},
        {u"Id"_s, 70},
        {u"NoteText"_s, u"a note"_s},
    };
    return values;
}

// A store with the listed tables and columns only, less the table or column left out, and one
// row in each table.
void writeStore(const QString &path, const QString &leftOutTable, const QString &leftOutColumn)
{
    sql::SqliteConnection store(u"store-check"_s);
    ASSERT_TRUE(store.open(path).ok());
    for (const local::StoreTable &table : local::storeTables()) {
        // A matching table with an empty column name means the whole table is left out.
        if (table.name == leftOutTable && leftOutColumn.isEmpty())
            continue;
        QStringList columns = table.columns;
        if (table.name == leftOutTable)
            columns.removeAll(leftOutColumn);
        ASSERT_TRUE(
            store.exec(u"CREATE TABLE %1 (%2)"_s.arg(table.name, columns.join(u", "_s))).ok());
        QSqlQuery insert = store.query();
        ASSERT_TRUE(insert.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
            table.name, columns.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s))));
        for (const QString &column : columns) {
            ASSERT_TRUE(rowValues().contains(column)) << qPrintable(column);
            insert.addBindValue(rowValues().value(column));
        }
        ASSERT_TRUE(insert.exec()) << qPrintable(table.name);
    }
}

// Runs the call until its done callback fires. A failure is recorded with its text, but the value
// is still returned, so the caller's comparison fails too.
template<class T>
T answer(const std::function<void(QueryBackend::Done<T>)> &call)
{
    const Result<T> r = runToEnd<Result<T>>(call);
    EXPECT_TRUE(r.ok()) << qPrintable(r.text);
    return r.value;
}

} // namespace

// A store with nothing but the listed tables and columns serves every statement of the local
// window: the lookups, the search with words, the page side, the strip, the notes and the
// totals. So the list names everything they read.
TEST(LocalStoreCheck, TheListedColumnsServeEveryStatement)
{
    TempHome home;
    const QString path = home.file(u"C10036.mdb"_s);
    ASSERT_NO_FATAL_FAILURE(writeStore(path, {}, {}));
    LocalQueryBackend backend(home.path(), false);
    const Result<> opened
        = runToEnd<Result<>>([&](auto done) { backend.openStore(path, true, done); });
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.text);

    // Indexed by int(level), so the levels' order must match the drawer, name and document values.
    const QStringList lists[] = {{u"Taxes"_s}, {u"Ledger"_s}, {u"2026"_s}};
    for (IndexLevel level : kAllLevels) {
        EXPECT_EQ(answer<QStringList>([&](auto done) { backend.fillList({level}, done); }),
            lists[int(level)]);
    }
    // A search in drawer Taxes for the word lantern, which occurs in the single DocText row.
    const SearchRequest request {{u"Taxes"_s, {}, {}}, u"lantern"_s};
    const auto documents
        = answer<QList<DocumentRow>>([&](auto done) { backend.findDocuments(request, done); });
    ASSERT_EQ(documents.size(), 1);
    // The document number joins manifest 12 and document 3.
    EXPECT_EQ(documents[0].DocumentNumber, u"12-3"_s);
    EXPECT_EQ(documents[0].PageCount, 1);
    const auto pages
        = answer<QList<PageResultRow>>([&](auto done) { backend.findPages(request, done); });
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].DocImageId, 70);
    EXPECT_EQ(
        answer<std::optional<QByteArray>>([&](auto done) { backend.fetchPageArchive(70, done); }),
        QByteArray("image"));
    EXPECT_EQ(answer<PageText>([&](auto done) {
        // Text id 7 and page name P00001, as in rowValues.
        backend.fetchPageText({7, u"P00001"_s}, done);
    }).lines,
        QStringList {u"a lantern by the door"_s});
    EXPECT_EQ(
        answer<std::optional<QByteArray>>([&](auto done) { backend.fetchCharPositions(7, done); }),
        QByteArray("positions"));
    using Archives = QHash<int, QByteArray>;
    const Archives archives
        = answer<Archives>([&](auto done) { backend.fetchPageArchives({70}, done); });
    EXPECT_EQ(archives.value(70), QByteArray("image"));
    EXPECT_TRUE(answer<bool>([&](auto done) { backend.hasPageNote(70, done); }));
    EXPECT_EQ(
        answer<StoredNote>([&](auto done) { backend.notes()->read(70, done); }).text, u"a note"_s);
    // The single manifest, 12, reports 1.
    EXPECT_EQ(answer<QList<ManifestTotal>>([&](auto done) { backend.manifestTotals(done); }),
        (QList<ManifestTotal> {{12, 1}}));
}

// A store without one of the tables or columns is refused when it is opened, with the table
// and column named; the store in use stays in use.
TEST(LocalStoreCheck, AStoreLackingATableOrColumnIsRefused)
{
    TempHome home;
    const QString good = home.file(u"C10036.mdb"_s);
    ASSERT_NO_FATAL_FAILURE(writeStore(good, {}, {}));
    LocalQueryBackend backend(home.path(), false);
    // The full store is opened first, so after each refusal the test can check that it is still in
    // use.
    ASSERT_TRUE(runToEnd<Result<>>([&](auto done) { backend.openStore(good, true, done); }).ok());

    int n = 0;
    for (const local::StoreTable &table : local::storeTables()) {
        // An empty column name comes first and stands for the whole table, then each column in
        // turn.
        for (const QString &column : QStringList {QString()} + table.columns) {
            SCOPED_TRACE(qPrintable(table.name + u'.' + column));
            // Each incomplete store gets its own file, C20001.mdb, C20002.mdb and so on, from a
            // counter padded to four digits.
            const QString path = home.file(u"C2%1.mdb"_s.arg(++n, 4, 10, QChar(u'0')));
            ASSERT_NO_FATAL_FAILURE(writeStore(path, table.name, column));
            const Result<> opened
                = runToEnd<Result<>>([&](auto done) { backend.openStore(path, true, done); });
            EXPECT_FALSE(opened.ok());
            EXPECT_EQ(opened.text,
                column.isEmpty() ? texts::storeTableMissing(table.name)
                                 : texts::storeColumnMissing(table.name, column));
            // After each refusal, the full store still answers the drawer list.
            EXPECT_EQ(answer<QStringList>(
                          [&](auto done) { backend.fillList({IndexLevel::Drawer}, done); }),
                QStringList {u"Taxes"_s});
        }
    }
}

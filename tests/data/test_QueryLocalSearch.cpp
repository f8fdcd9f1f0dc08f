#include <gtest/gtest.h>

#include "data/LocalStore.h"
#include "data/QueryLocalStatements.h"
#include "data/QueryRows.h"
#include "tests/support/SearchCorpus.h"
#include "tests/support/SearchOracle.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::test;
namespace local = vellix::statements::query::local;

namespace {

// The local search on a store made by CreateNewDb and filled with the generated corpus.
class QueryLocalSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const CreateDbResult created = CreateNewDb(true, home.path(), u"Vellix"_s);
        ASSERT_TRUE(created.ok()) << qPrintable(created.errorText());
        ASSERT_TRUE(store.open(QDir(home.path()).filePath(localStoreFileName())).ok());
        const QString written = writeCorpus(store, corpus());
        ASSERT_TRUE(written.isEmpty()) << qPrintable(written);
    }

    static const QList<CorpusDocument> &corpus()
    {
        static const QList<CorpusDocument> documents = makeSearchCorpus({.accentedEvery = 4});
        return documents;
    }

    TempHome home;
    sql::SqliteConnection store {u"vellix-test-local-search"_s};
};

// The index only narrows: every search gives the rows of the plain LIKE, which are what the
// corpus holds. Every term must be on one page; notes are not searched.
TEST_F(QueryLocalSearch, EachSearchFindsWhatThePlainLikeFinds)
{
    const Result<bool> indexed = hasWordIndex(store);
    ASSERT_TRUE(indexed.ok()) << qPrintable(indexed.text);
    ASSERT_TRUE(indexed.value);
    int found = 0;
    for (const SearchCase &c : wordSearchCases()) {
        SCOPED_TRACE(c.name);
        const SearchCriteria criteria = makeSearchCriteria(c.choice, c.words);
        const SearchFinds indexed = localSearch(store, criteria, true);
        EXPECT_EQ(indexed, localSearch(store, criteria, false));
        EXPECT_EQ(indexed, expectedFinds(corpus(), criteria, SearchStore::Local));
        found += indexed.pages.isEmpty() ? 0 : 1;
    }
    // Note words and the missing word find nothing here.
    EXPECT_EQ(found, int(wordSearchCases().size()) - 4);
}

// The triggers keep the index in step with changed and removed text.
TEST_F(QueryLocalSearch, TheIndexFollowsChangedText)
{
    ASSERT_TRUE(
        store.exec(u"UPDATE DocText SET DocText = 'Zebracrossing' WHERE TiffName = 'P00004'"_s)
            .ok());
    ASSERT_TRUE(store.exec(u"DELETE FROM DocText WHERE TiffName = 'P00007'"_s).ok());
    for (const char *words : {"zebracross", "ledger", "50%"}) {
        const SearchCriteria criteria = makeSearchCriteria({}, QString::fromLatin1(words));
        const SearchFinds indexed = localSearch(store, criteria, true);
        EXPECT_EQ(indexed, localSearch(store, criteria, false)) << words;
        EXPECT_FALSE(indexed.pages.contains(u"P00007"_s)) << words;
    }
    EXPECT_EQ(localSearch(store, makeSearchCriteria({}, u"zebracross"_s), true).pages,
        QSet<QString> {u"P00004"_s});
}

// A store without the index (an older store, an offline file) is searched with the LIKE alone.
TEST_F(QueryLocalSearch, AStoreWithoutTheIndexSaysSo)
{
    ASSERT_TRUE(store.exec(u"DROP TABLE DocTextWords"_s).ok());
    EXPECT_FALSE(hasWordIndex(store).value);
    EXPECT_TRUE(hasWordIndex(store).ok());
    const SearchCriteria criteria = makeSearchCriteria({}, u"ledger"_s);
    EXPECT_EQ(
        localSearch(store, criteria, false), expectedFinds(corpus(), criteria, SearchStore::Local));
}

// Documents without pages are listed with 0 pages; the number is the client's.
TEST_F(QueryLocalSearch, DocumentsWithoutPagesAreListed)
{
    const auto statement
        = local::documentSearch(makeSearchCriteria({u"Taxes"_s, {}, {}}, {}), true);
    QSqlQuery query = store.query();
    ASSERT_TRUE(query.prepare(statement->text));
    for (const QVariant &value : statement->params)
        query.addBindValue(value);
    ASSERT_TRUE(query.exec());
    int pageless = 0;
    while (query.next()) {
        const LocalDocumentRow row = localDocumentRow(query);
        EXPECT_EQ(row.DocumentNumber, u"%1-%2"_s.arg(row.ManifestNumber).arg(row.ManDocNum));
        pageless += row.PageCount == 0 ? 1 : 0;
    }
    EXPECT_EQ(pageless, 1);
}

// The lists, the page side and the File Info totals run on the store.
TEST_F(QueryLocalSearch, ListsAndPageStatementsRun)
{
    QSqlQuery query = store.query();
    const local::LocalStatement drawers
        = local::indexList(IndexLevel::Drawer, {QString(), u"Letter"_s, u" "_s});
    ASSERT_TRUE(query.prepare(drawers.text));
    for (const QVariant &value : drawers.params)
        query.addBindValue(value);
    ASSERT_TRUE(query.exec());
    QStringList listed;
    while (query.next())
        listed << query.value(u"FileDrawer"_s).toString();
    EXPECT_EQ(
        listed, (QStringList {u"Harbor Lease"_s, u"Medical"_s, u"O'Neil Files"_s, u"Taxes"_s}));

    for (const QString &statement :
        {local::pageArchive(), local::pageText(), local::charPositions(), local::pageNote()}) {
        ASSERT_TRUE(query.prepare(statement)) << qPrintable(statement);
        query.addBindValue(1);
        EXPECT_TRUE(query.exec()) << qPrintable(statement);
    }
    ASSERT_TRUE(query.prepare(local::pageText()));
    query.addBindValue(1);
    ASSERT_TRUE(query.exec() && query.next());
    EXPECT_EQ(query.value(0).toString(), corpus().first().pages.first().text);

    ASSERT_TRUE(query.exec(local::manifestTotals()));
    int pages = 0;
    while (query.next())
        pages += query.value(u"TotalDocs"_s).toInt();
    int expected = 0;
    for (const CorpusDocument &document : corpus())
        expected += int(document.pages.size());
    EXPECT_EQ(pages, expected);
}

} // namespace

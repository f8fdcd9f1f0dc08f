#include <gtest/gtest.h>

#include "data/LocalStore.h"
#include "data/QueryHostObjects.h"
#include "data/QueryRows.h"
#include "data/QueryStatements.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/SearchCorpus.h"
#include "tests/support/SearchOracle.h"
#include "tests/support/TempHome.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::sql;
using namespace vellix::test;
using namespace vellix::test::kit;
namespace qs = vellix::statements::query;

namespace {

const QString kData = u"Cust20077a"_s;

// The online search on the host kit, over a generated corpus in a customer database made from
// the kit's structure rows and the online window's own objects.
class HostKitWordSearch : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        if (!prepared) {
            ASSERT_NO_FATAL_FAILURE(provisionCustomer(hostServer(), kData, u"Cust20077IMGa"_s));
            HostSession data(hostServer(), kData);
            const auto made = ensureQueryHostObjects(data);
            ASSERT_TRUE(made.ok()) << qPrintable(made.error.message() + u'\n' + made.error.text);
            HostSession master(hostServer(), HostSession::masterCatalog());
            const QString written
                = writeCorpus(master, {kData, u"Cust20077IMGa"_s, QString()}, corpus());
            ASSERT_TRUE(written.isEmpty()) << qPrintable(written);
            ASSERT_TRUE(data.execNonQuery(u"ANALYZE"_s).ok());
            prepared = true;
        }
    }

    static const QList<CorpusDocument> &corpus()
    {
        static const QList<CorpusDocument> documents = makeSearchCorpus({.accentedEvery = 4});
        return documents;
    }

    // What the client's two statements find.
    static SearchFinds search(HostSession &data, const SearchCriteria &criteria)
    {
        SearchFinds finds;
        const auto documents = data.exec(*qs::documentSearch(data.dialect(), kData, criteria));
        EXPECT_TRUE(documents.ok()) << qPrintable(documents.error.text);
        for (const DocumentRow &row : documentRows(documents.value))
            finds.documents << row.DocumentNumber;
        const auto pages = data.exec(*qs::pageSearch(data.dialect(), kData, criteria));
        EXPECT_TRUE(pages.ok()) << qPrintable(pages.error.text);
        for (const PageResultRow &row : pageRows(pages.value))
            finds.pages << row.TiffName;
        EXPECT_EQ(finds.pages.size(), pages.value.size()) << "a page listed twice";
        return finds;
    }

    // The same filter in the Part's form, OR across the joined tables, run with every index
    // scan switched off: the plain LIKE of the store.
    static QSet<QString> plainLikePages(HostSession &data, const SearchCriteria &criteria)
    {
        const qs::SqlFilter filter = qs::onlineFilter(criteria);
        const auto rows = data.exec(u"SELECT DocText.TiffName FROM ManifestDocs INNER JOIN DocText "
                                    "ON ManifestDocs.ManifestDocsId = DocText.ManifestDocsId "
                                    "LEFT OUTER JOIN DocNotes ON DocText.DocImageId = DocNotes.Id "
                                    "WHERE "_s
                + filter.text,
            filter.params);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error.text);
        QSet<QString> pages;
        for (qsizetype i = 0; i < rows.value.size(); ++i)
            pages << rows.value.value(i, u"TiffName").toString();
        return pages;
    }

    static inline bool prepared = false;
};

TEST_F(HostKitWordSearch, EachSearchFindsWhatThePlainLikeFinds)
{
    HostSession data(hostServer(), kData);
    HostSession plain(hostServer(), kData);
    for (const char *off : {"SET enable_indexscan = off", "SET enable_bitmapscan = off"})
        ASSERT_TRUE(plain.execNonQuery(QString::fromLatin1(off)).ok());
    int found = 0;
    for (const SearchCase &c : wordSearchCases()) {
        SCOPED_TRACE(c.name);
        const SearchCriteria criteria = makeSearchCriteria(c.choice, c.words);
        const SearchFinds finds = search(data, criteria);
        EXPECT_EQ(finds, expectedFinds(corpus(), criteria, SearchStore::Online));
        if (criteria.hasWords()) {
            EXPECT_EQ(finds.pages, plainLikePages(plain, criteria));
        }
        found += finds.pages.isEmpty() ? 0 : 1;
    }
    // The corpus holds what the cases look for: all but "nothing found" find pages.
    EXPECT_EQ(found, int(wordSearchCases().size()) - 1);
}

TEST_F(HostKitWordSearch, NoteWordsFindPagesOfOtherDrawersOnlyWithThoseDrawers)
{
    HostSession data(hostServer(), kData);
    const SearchFinds all = search(data, makeSearchCriteria({}, u"notewalrus"_s));
    const SearchFinds taxes
        = search(data, makeSearchCriteria({u"Taxes"_s, {}, {}}, u"notewalrus"_s));
    EXPECT_FALSE(taxes.pages.isEmpty());
    EXPECT_LT(taxes.pages.size(), all.pages.size());
    EXPECT_TRUE(all.pages.contains(taxes.pages));
}

// One ASCII text term finds the same documents and pages online as in a local store of the same
// corpus, apart from the pages whose note holds it, which only the online search finds.
TEST_F(HostKitWordSearch, OneTermFindsTheSamePagesOnBothStores)
{
    TempHome home;
    ASSERT_TRUE(CreateNewDb(true, home.path(), QString()).ok());
    sql::SqliteConnection store(u"vellix-test-both-stores"_s);
    ASSERT_TRUE(store.open(QDir(home.path()).filePath(localStoreFileName())).ok());
    ASSERT_TRUE(writeCorpus(store, corpus()).isEmpty());
    HostSession data(hostServer(), kData);
    for (const SearchCase &c : wordSearchCases()) {
        const SearchCriteria criteria = makeSearchCriteria(c.choice, c.words);
        // Beyond ASCII the stores differ by design: SQLite folds ASCII letters only.
        if (criteria.terms.size() != 1
            || std::any_of(criteria.terms.first().cbegin(), criteria.terms.first().cend(),
                [](QChar c) { return c.unicode() > 127; }))
            continue;
        SCOPED_TRACE(c.name);
        const SearchFinds online = search(data, criteria);
        SearchFinds local = localSearch(store, criteria, true);
        for (const CorpusDocument &document : corpus()) {
            for (const CorpusPage &page : document.pages) {
                if (online.pages.contains(page.tiffName)
                    && page.note.contains(criteria.terms.first(), Qt::CaseInsensitive)) {
                    local.pages << page.tiffName;
                    local.documents << document.key();
                }
            }
        }
        EXPECT_EQ(online, local);
    }
}

// A database made before the search copy existed gets it, for the pages it holds, when the
// structure rows run again; from then on the host keeps it in step with changed and removed
// text and page columns, and the search finds what the plain LIKE finds.
TEST_F(HostKitWordSearch, TheSearchCopyFollowsTheTextAlsoInOlderDatabases)
{
    const QString db = u"Cust20079a"_s;
    ASSERT_NO_FATAL_FAILURE(provisionCustomer(hostServer(), db, u"Cust20079IMGa"_s));
    HostSession data(hostServer(), db);
    ASSERT_TRUE(ensureQueryHostObjects(data).ok());
    ASSERT_TRUE(data.execNonQuery(u"DROP FUNCTION DocTextSearchCopy() CASCADE"_s).ok());
    ASSERT_TRUE(data.execNonQuery(u"DROP TABLE DocTextSearch"_s).ok());
    HostSession master(hostServer(), HostSession::masterCatalog());
    const auto documents = makeSearchCorpus({.documents = 8, .accentedEvery = 2});
    ASSERT_TRUE(writeCorpus(master, {db, u"Cust20079IMGa"_s, QString()}, documents).isEmpty());
    ASSERT_NO_FATAL_FAILURE(provisionCustomer(hostServer(), db, u"Cust20079IMGa"_s));

    ASSERT_TRUE(data.execNonQuery(u"UPDATE DocText SET DocText = 'Zebracrossing at Stra\u00dfe' "
                                  "WHERE TiffName = 'P00004'"_s)
                    .ok());
    ASSERT_TRUE(data.execNonQuery(u"DELETE FROM CharPos WHERE DocTextId IN (SELECT DocTextId "
                                  "FROM DocText WHERE TiffName = 'P00007')"_s)
                    .ok());
    ASSERT_TRUE(data.execNonQuery(u"DELETE FROM DocText WHERE TiffName = 'P00007'"_s).ok());
    const auto pages = [&](const QString &words, HostSession &session) {
        const SearchCriteria criteria = makeSearchCriteria({}, words);
        const auto rows = session.exec(*qs::pageSearch(session.dialect(), db, criteria));
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error.text);
        QSet<QString> found;
        for (const PageResultRow &row : pageRows(rows.value))
            found << row.TiffName;
        return found;
    };
    HostSession plain(hostServer(), db);
    for (const char *off : {"SET enable_indexscan = off", "SET enable_bitmapscan = off"})
        ASSERT_TRUE(plain.execNonQuery(QString::fromLatin1(off)).ok());
    for (const QString &words : {u"ledger"_s, u"ZEBRACROSS"_s, u"ab"_s, u"STRASSE"_s,
             u"stra\u00dfe"_s, u"caf\u00c9"_s, u"m\u00fcller"_s}) {
        SCOPED_TRACE(words.toStdString());
        const QSet<QString> found = pages(words, data);
        const auto like = plainLikePages(plain, makeSearchCriteria({}, words));
        EXPECT_EQ(found, like);
        EXPECT_FALSE(found.contains(u"P00007"_s));
    }
    EXPECT_EQ(pages(u"zebracross"_s, data), QSet<QString> {u"P00004"_s});
    EXPECT_FALSE(pages(u"ledger"_s, data).isEmpty());

    // The page columns the search lists come from the copy too: a renamed page is found by
    // its new name.
    ASSERT_TRUE(
        data.execNonQuery(u"UPDATE DocText SET TiffName = 'P00094' WHERE TiffName = 'P00004'"_s)
            .ok());
    EXPECT_EQ(pages(u"zebracross"_s, data), QSet<QString> {u"P00094"_s});

    // A page posted without text has no copy until its text comes, yet its note finds it.
    ASSERT_TRUE(data.execNonQuery(u"INSERT INTO DocText(DocImageId,ManifestDocsId,PageNumber,"
                                  "TiffName) SELECT 900001, ManifestDocsId, 99, 'P00999' FROM "
                                  "DocText WHERE TiffName = 'P00094'"_s)
                    .ok());
    ASSERT_TRUE(data.execNonQuery(u"INSERT INTO DocNotes(Id,NoteText) VALUES(900001,"
                                  "'a notewombat here')"_s)
                    .ok());
    EXPECT_EQ(pages(u"notewombat"_s, data), QSet<QString> {u"P00999"_s});
    EXPECT_EQ(pages(u"notewombat"_s, data),
        plainLikePages(plain, makeSearchCriteria({}, u"notewombat"_s)));
    ASSERT_TRUE(data.execNonQuery(u"UPDATE DocText SET DocText = 'Quagga text' WHERE "
                                  "TiffName = 'P00999'"_s)
                    .ok());
    EXPECT_EQ(pages(u"quagga"_s, data), QSet<QString> {u"P00999"_s});
    EXPECT_EQ(pages(u"notewombat"_s, data), QSet<QString> {u"P00999"_s});
}

// With sequential and plain index scans made dear, the planner must be able to serve both sides of
// the words from the trigram indexes: the search copy's and the notes' (citext operator class).
TEST_F(HostKitWordSearch, TheTrigramIndexesServeTheWords)
{
    HostSession data(hostServer(), kData);
    for (const char *off : {"SET enable_seqscan = off", "SET enable_indexscan = off"})
        ASSERT_TRUE(data.execNonQuery(QString::fromLatin1(off)).ok());
    const HostStatement pages = *qs::pageSearch(
        data.dialect(), kData, makeSearchCriteria({u"Taxes"_s, {}, {}}, u"ledger file_name"_s));
    // EXPLAIN takes no parameters: the values go in as literals, in this test only.
    QString text = pages.text;
    for (const QVariant &value : pages.params) {
        const qsizetype at = text.indexOf(u'?');
        ASSERT_GE(at, 0);
        const QString literal = u'\'' + value.toString().replace(u"'"_s, u"''"_s) + u'\'';
        text.replace(at, 1, literal);
    }
    const HostRows plan = rowsOf(data.exec(u"EXPLAIN "_s + text));
    QString shown;
    for (qsizetype i = 0; i < plan.size(); ++i)
        shown += plan.rows[i].value(0).toString() + u'\n';
    EXPECT_TRUE(shown.contains(u"ix_doctextsearch_words"_s)) << qPrintable(shown);
    EXPECT_TRUE(shown.contains(u"ix_docnotes_words"_s)) << qPrintable(shown);
}

// The online window's objects: made once, and only LastUpdate when DocNotes is there.
TEST_F(HostKitWordSearch, HostObjectsAreMadeOnlyWhenMissing)
{
    const QString db = u"Cust20078a"_s;
    ASSERT_NO_FATAL_FAILURE(provisionCustomer(hostServer(), db, u"Cust20078IMGa"_s));
    HostSession data(hostServer(), db);
    const auto first = ensureQueryHostObjects(data);
    ASSERT_TRUE(first.ok()) << qPrintable(first.error.text);
    EXPECT_EQ(first.value, (QStringList {u"DocNotes"_s, u"LastUpdate"_s}));
    const auto again = ensureQueryHostObjects(data);
    ASSERT_TRUE(again.ok()) << qPrintable(again.error.text);
    EXPECT_TRUE(again.value.isEmpty());

    ASSERT_TRUE(data.execNonQuery(u"DROP TABLE LastUpdate"_s).ok());
    const auto last = ensureQueryHostObjects(data);
    ASSERT_TRUE(last.ok()) << qPrintable(last.error.text);
    EXPECT_EQ(last.value, QStringList {u"LastUpdate"_s});
    EXPECT_EQ(rowsOf(data.exec(u"SELECT LastDate FROM LastUpdate"_s)).size(), 1);

    // A note written moves the date; PageNotes lists the page's notes.
    ASSERT_TRUE(data.execNonQuery(u"UPDATE LastUpdate SET LastDate = '2001-02-03'"_s).ok());
    ASSERT_TRUE(data.execNonQuery(u"INSERT INTO DocNotes(Id,NoteText) VALUES(?,?)"_s,
                        {41, u"{\\rtf1 Call back}"_s})
                    .ok());
    const HostRows date = rowsOf(data.exec(u"SELECT LastDate FROM LastUpdate"_s));
    ASSERT_EQ(date.size(), 1);
    EXPECT_GT(date.value(0, u"LastDate").toDateTime().date().year(), 2001);
    const HostRows notes = rowsOf(data.callProcedure(u"PageNotes"_s, {41}));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.value(0, u"NoteText").toString(), u"{\\rtf1 Call back}"_s);
    EXPECT_EQ(rowsOf(data.exec(qs::pageNote(data.dialect(), db, 41))).size(), 1);
}

// The lookups and the page side on the host kit: each statement runs and reads its columns.
TEST_F(HostKitWordSearch, LookupsAndPageStatementsRun)
{
    HostSession data(hostServer(), kData);
    const ChoiceRow choice {u"O'Neil Files"_s, QString(), QString()};
    const HostRows names
        = rowsOf(data.exec(qs::indexList(data.dialect(), kData, IndexLevel::File, choice)));
    QStringList listed;
    for (qsizetype i = 0; i < names.size(); ++i)
        listed << names.value(i, u"FileName").toString();
    QStringList expected;
    for (const CorpusDocument &document : corpus()) {
        if (document.fileDrawer == choice.FileDrawer && !expected.contains(document.fileName))
            expected << document.fileName;
    }
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, expected);
    for (IndexLevel level : {IndexLevel::Drawer, IndexLevel::Document})
        EXPECT_FALSE(
            rowsOf(data.exec(qs::indexList(data.dialect(), kData, level, choice))).isEmpty());

    const auto pages
        = data.exec(*qs::pageSearch(data.dialect(), kData, makeSearchCriteria({}, u"ledger"_s)));
    ASSERT_TRUE(pages.ok());
    const PageResultRow page = pageRows(pages.value).value(0);
    const auto text = data.exec(qs::pageTextArchive(data.dialect(), kData, page.DocTextId));
    EXPECT_TRUE(text.ok()) << qPrintable(text.error.text);
    const auto positions = data.exec(qs::charPositions(data.dialect(), kData, page.DocTextId));
    EXPECT_TRUE(positions.ok()) << qPrintable(positions.error.text);
    const auto archive
        = data.exec(*qs::pageArchive(data.dialect(), kData, u"Cust20077IMGa"_s, page.DocImageId));
    EXPECT_TRUE(archive.ok()) << qPrintable(archive.error.text);
    for (const HostStatement &thumbs :
        qs::thumbnailArchives(data.dialect(), u"Cust20077IMGa"_s, {1, 2, 3})) {
        HostSession images(hostServer(), u"Cust20077IMGa"_s);
        EXPECT_TRUE(images.exec(thumbs).ok());
    }
}

} // namespace

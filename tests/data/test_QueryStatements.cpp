/*
 * Checks the statements of the query window on both hosts and the local store's statement text.
 * These cover index lists, document and page searches, page archives, text, character positions,
 * notes, thumbnails and the creation of host tables. A table of golden cases builds each statement
 * for SQL Server and for PostgreSQL through one callable. SQL Server text is compared line by
 * line, while the PostgreSQL statement must use the same catalog and columns and bind a value for
 * every placeholder. Further tests cover splitting the search box into terms, escaping terms into
 * LIKE patterns, refusing bad names and empty searches, and how local filters combine terms with
 * the word index.
 */
#include <gtest/gtest.h>

#include "data/QueryLocalStatements.h"
#include "data/QueryStatements.h"

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

using namespace vellix;
using sql::HostKind;
using sql::HostStatement;
using sql::SqlDialect;
namespace qs = vellix::statements::query;
namespace local = vellix::statements::query::local;

namespace {

const SqlDialect &sqlServer()
{
    return SqlDialect::forKind(HostKind::SqlServer);
}

const SqlDialect &postgres()
{
    return SqlDialect::forKind(HostKind::PostgreSql);
}

const QString kData = u"Cust10012a"_s;
const QString kImages = u"Cust10012IMGa"_s;

// Builds criteria with only the drawer chosen; file name and document stay null strings.
SearchCriteria criteria(const char *drawer, const char *words)
{
    return makeSearchCriteria(
        ChoiceRow {QString::fromUtf8(drawer), QString(), QString()}, QString::fromUtf8(words));
}

// make is called once per dialect, so one case yields both hosts' statements. The lines are joined
// with newlines to form the expected SQL Server text.
struct GoldenCase
{
    const char *name;
    std::function<std::optional<HostStatement>(const SqlDialect &)> make;
    QString catalog;
    QStringList lines;
    QVariantList params;
};

// The statements of the document and page batches around their filter lines.
QStringList documentBatch(bool words, const QString &filter)
{
    // The batch fills a table variable with one row per document. It counts pages through a
    // grouped left join, so documents without pages get 0, then selects the table back sorted by
    // drawer, file and document.
    QStringList lines {
        u"DECLARE @tAdo1 TABLE(ManifestHeaderId Integer,DocumentNumber VarChar(15),"_s,
        u"ManifestNumber Integer,ManDocNum Integer,"_s,
        u"FileDrawer VarChar(100),[FileName] VarChar(100),"_s,
        u"FileDocument VarChar(100),[PageCount] Integer,"_s,
        u"ManifestDocsId Integer,Selected Bit)"_s, u""_s, u"INSERT INTO @tAdo1"_s,
        u"SELECT DISTINCT ManifestHeader.ManifestHeaderId,"_s,
        u"Cast(ManifestHeader.ManifestNumber as VarChar(6)) + '-' +"_s,
        u"Cast(ManifestDocs.DocumentNumber as VarChar(6)) DocumentNumber,"_s,
        u"ManifestHeader.ManifestNumber,"_s, u"ManifestDocs.DocumentNumber ManDocNum,"_s,
        u"ManifestDocs.FileDrawer,"_s, u"ManifestDocs.FileName,"_s, u"ManifestDocs.FileDocument,"_s,
        u"IsNull(a1.PageCount,0) PageCount,"_s, u"ManifestDocs.ManifestDocsId,"_s,
        u"Cast(0 as bit) Selected"_s, u"FROM"_s, u"ManifestDocs INNER JOIN ManifestHeader ON"_s,
        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId"_s, u"LEFT OUTER JOIN"_s,
        u"(SELECT"_s, u"DocText.ManifestDocsId,"_s, u"Count(TiffName) PageCount"_s, u"FROM"_s,
        u"DocText"_s, u"GROUP BY"_s, u"DocText.ManifestDocsId) a1 ON"_s,
        u"ManifestDocs.ManifestDocsId = a1.ManifestDocsId"_s};
    // Only a search with words joins each page and its note, because the filter then tests DocText
    // and DocNotes columns.
    if (words) {
        lines << u"INNER JOIN DocText ON ManifestDocs.ManifestDocsId = DocText.ManifestDocsId"_s
              << u"LEFT OUTER JOIN DocNotes ON DocText.DocImageId = DocNotes.Id"_s;
    }
    // The filter line is the only part that varies; a blank line separates the fill from the final
    // select.
    return lines << u"WHERE "_s + filter << u""_s << u"SELECT * FROM @tAdo1"_s
                 << u"ORDER BY FileDrawer,[FileName],FileDocument"_s;
}

// One row per page: DISTINCT and a note flag asked per page stand in for the plain CASE over
// the join, which listed a page once per note row.
QStringList pageBatch(const QString &filter)
{
    // Page batch: the pages of documents matching the filter, with Note set when a non-null note
    // exists for the page image.
    return {u"DECLARE @tAdo2 TABLE(ManifestDocsId Integer,"_s, u"DocTextId Integer,"_s,
        u"DocImageId Integer,"_s, u"[PageNumber] Integer,"_s, u"TiffName VarChar(7),"_s,
        u"Selected Bit,"_s, u"Note Bit)"_s, u""_s, u"INSERT INTO @tAdo2"_s, u"SELECT DISTINCT"_s,
        u"a1.ManifestDocsId,DocText.DocTextId,DocText.DocImageId,"_s,
        u"DocText.PageNumber,DocText.TiffName,Cast(0 as bit) Selected,"_s,
        u"'NoteText' = CASE WHEN EXISTS(SELECT 1 FROM DocNotes n WHERE n.Id = DocText.DocImageId "
        "AND n.NoteText Is Not Null) THEN 1 ELSE 0 END"_s,
        u"FROM ManifestDocs INNER JOIN DocText ON"_s,
        u"ManifestDocs.ManifestDocsId = DocText.ManifestDocsId"_s,
        u"INNER JOIN (SELECT DISTINCT ManifestDocs.ManifestDocsId"_s,
        u"FROM ManifestDocs INNER JOIN ManifestHeader ON"_s,
        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId) a1 ON"_s,
        u"ManifestDocs.ManifestDocsId = a1.ManifestDocsId"_s, u"LEFT OUTER JOIN DocNotes ON"_s,
        u"DocText.DocImageId = DocNotes.Id"_s, u"WHERE "_s + filter, u""_s,
        u"SELECT * FROM @tAdo2"_s, u"ORDER BY ManifestDocsId,[PageNumber]"_s};
}

// The drawer condition, then each term tried against the page text and against the note, each as a
// LIKE with backslash as its escape. Values bind in order: drawer, text terms, note terms.
const QString kDrawerTwoWords = u"ManifestDocs.FileDrawer=? and ((DocText.DocText Like ? ESCAPE "
                                "'\\' or DocText.DocText Like ? ESCAPE '\\') or "
                                "(DocNotes.NoteText Like ? ESCAPE '\\' or DocNotes.NoteText Like "
                                "? ESCAPE '\\'))"_s;
// One word and no drawer: the same pattern binds twice, once for the text and once for the note.
const QString kOneWord
    = u"(DocText.DocText Like ? ESCAPE '\\') or (DocNotes.NoteText Like ? ESCAPE '\\')"_s;

std::vector<GoldenCase> goldenCases()
{
    const ChoiceRow choice {u"Taxes"_s, u"Owner's"_s, u"Doc 1"_s};
    // An empty choice binds as empty text, not NULL, in the list procedure calls.
    const QVariant empty = u""_s;
    // "50%" has its percent sign escaped and is wrapped in % on both sides. O'Brien keeps its
    // apostrophe as it is, since the value is bound and not spliced into the text.
    const QVariantList drawerTwoWords {
        u"Owner's"_s, u"%50\\%%"_s, u"%O'Brien%"_s, u"%50\\%%"_s, u"%O'Brien%"_s};
    return {
        {"drawer list",
            [=](const SqlDialect &d) {
                // A list at one level binds the chosen values of the other two levels. The drawer
                // list binds file name and document, the file list binds drawer and document, and
                // the document list binds drawer and file name.
                return qs::indexList(d, kData, IndexLevel::Drawer, choice);
            },
            kData, {u"EXEC FileDrawer ?,?"_s}, {u"Owner's"_s, u"Doc 1"_s}},
        {"file name list",
            [=](const SqlDialect &d) { return qs::indexList(d, kData, IndexLevel::File, choice); },
            kData, {u"EXEC FileName ?,?"_s}, {u"Taxes"_s, u"Doc 1"_s}},
        {"document list",
            [=](const SqlDialect &d) {
                return qs::indexList(d, kData, IndexLevel::Document, choice);
            },
            kData, {u"EXEC FileDocument ?,?"_s}, {u"Taxes"_s, u"Owner's"_s}},
        {"list without a choice",
            [](const SqlDialect &d) { return qs::indexList(d, kData, IndexLevel::File, {}); },
            kData, {u"EXEC FileName ?,?"_s}, {empty, empty}},
        {"documents, drawer and two words",
            [](const SqlDialect &d) {
                return qs::documentSearch(d, kData, criteria("Owner's", "50% O'Brien"));
            },
            kData, documentBatch(true, kDrawerTwoWords), drawerTwoWords},
        {"documents, one word",
            [](const SqlDialect &d) {
                return qs::documentSearch(d, kData, criteria("", "ledger"));
            },
            kData, documentBatch(true, kOneWord), {u"%ledger%"_s, u"%ledger%"_s}},
        {"documents, index values only",
            [](const SqlDialect &d) {
                // The single-blank file name is dropped, the document "Doc 1 " keeps its trailing
                // blank, and a blank word box adds no text joins.
                return qs::documentSearch(
                    d, kData, makeSearchCriteria({u"Taxes"_s, u" "_s, u"Doc 1 "_s}, u"  "_s));
            },
            kData,
            documentBatch(false, u"ManifestDocs.FileDrawer=? AND ManifestDocs.FileDocument=?"_s),
            {u"Taxes"_s, u"Doc 1 "_s}},
        {"pages, drawer and two words",
            [](const SqlDialect &d) {
                return qs::pageSearch(d, kData, criteria("Owner's", "50% O'Brien"));
            },
            kData, pageBatch(kDrawerTwoWords), drawerTwoWords},
        {"pages, a drawer",
            [](const SqlDialect &d) { return qs::pageSearch(d, kData, criteria("Taxes", "")); },
            kData, pageBatch(u"ManifestDocs.FileDrawer=?"_s), {u"Taxes"_s}},
        {"page archive", [](const SqlDialect &d) { return qs::pageArchive(d, kData, kImages, 7); },
            kData,
            {u"SELECT DocImage.ImageFile FROM [Cust10012IMGa].[dbo].[DocImage] WHERE "
             "DocImage.DocImageId = ?"_s},
            {7}},
        {"page text", [](const SqlDialect &d) { return qs::pageTextArchive(d, kData, 8); }, kData,
            {u"SELECT ZipTextFile FROM DocText WHERE DocTextId = ?"_s}, {8}},
        {"character positions", [](const SqlDialect &d) { return qs::charPositions(d, kData, 8); },
            kData, {u"SELECT * FROM CharPos"_s, u"WHERE DocTextId=?"_s}, {8}},
        {"page note", [](const SqlDialect &d) { return qs::pageNote(d, kData, 7); }, kData,
            {u"SELECT * FROM DocNotes"_s, u"WHERE Id=?"_s}, {7}},
        {"first note row", [](const SqlDialect &d) { return qs::insertPageNote(d, kData, 7); },
            kData,
            {u"INSERT INTO DocNotes(Id) SELECT ?"_s,
                u"WHERE NOT EXISTS (SELECT 1 FROM DocNotes WITH (UPDLOCK, HOLDLOCK) WHERE Id=?)"_s},
            {7, 7}},
        {"note saved over the text read",
            [](const SqlDialect &d) { return qs::updatePageNote(d, kData, 7, u"old"_s, u"new"_s); },
            kData,
            {u"UPDATE DocNotes SET NoteText=?"_s,
                u"WHERE Id=? AND NoteText COLLATE Latin1_General_BIN2=?"_s},
            {u"new"_s, 7, u"old"_s}},
        {"note emptied, read without text",
            [](const SqlDialect &d) {
                // With neither old nor new text, the note is set to NULL only where it is still
                // NULL, so only one value is bound.
                return qs::updatePageNote(d, kData, 7, QString(), QString());
            },
            kData, {u"UPDATE DocNotes SET NoteText=NULL"_s, u"WHERE Id=? AND NoteText IS NULL"_s},
            {7}},
        {"thumbnail archives",
            [](const SqlDialect &d) {
                // thumbnailArchives returns a list of statements; value(0) takes the first.
                return qs::thumbnailArchives(d, kImages, {7, 9, 12}).value(0);
            },
            kImages,
            {u"SELECT DocImage.DocImageId,DocImage.ImageFile FROM DocImage WHERE "
             "DocImage.DocImageId IN (?,?,?)"_s},
            {7, 9, 12}},
        {"notes table test",
            [](const SqlDialect &d) {
                // Table existence is asked of SysObjects, with type "U" and the table name both
                // bound.
                return qs::queryHostTableExists(d, kData, qs::QueryHostTable::DocNotes);
            },
            kData, {u"SELECT Name FROM SysObjects Where Type = ? and Name = ?"_s},
            {u"U"_s, u"DocNotes"_s}},
        {"last update test",
            [](const SqlDialect &d) {
                return qs::queryHostTableExists(d, kData, qs::QueryHostTable::LastUpdate);
            },
            kData, {u"SELECT Name FROM SysObjects Where Type = ? and Name = ?"_s},
            {u"U"_s, u"LastUpdate"_s}},
    };
}

// The production statements, as the host's SQL Server receives them, "?" for each value; the
// PostgreSQL statement of the same call has a place for each of its values and reads the same
// columns.
TEST(QueryStatements, SqlServerTextIsTheHostsText)
{
    for (const GoldenCase &c : goldenCases()) {
        SCOPED_TRACE(c.name);
        const auto statement = c.make(sqlServer());
        ASSERT_TRUE(statement);
        EXPECT_EQ(statement->catalog, c.catalog);
        EXPECT_EQ(statement->text, c.lines.join(u'\n'));
        EXPECT_EQ(statement->params, c.params);
        // Every placeholder must have a bound value, on each host.
        EXPECT_EQ(statement->text.count(u'?'), statement->params.size());

        const auto kit = c.make(postgres());
        ASSERT_TRUE(kit);
        EXPECT_EQ(kit->catalog, c.catalog);
        // PostgreSQL must read the same columns as SQL Server for the same call, so one reader
        // serves both.
        EXPECT_EQ(kit->columns, statement->columns);
        EXPECT_EQ(kit->text.count(u'?'), kit->params.size());
    }
}

TEST(QueryStatements, HostObjectsAreTheHostsBatches)
{
    const QList<HostStatement> notes
        = qs::createQueryHostTable(sqlServer(), kData, qs::QueryHostTable::DocNotes);
    // Creating DocNotes takes two batches: the table, then the PageNotes procedure.
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].text,
        QStringList(
            {u"CREATE TABLE [dbo].[DocNotes]("_s, u"[DocNotesId] [int] IDENTITY(1,1) NOT NULL,"_s,
                u"[Id] [int] NOT NULL,"_s, u"[NoteText] [varchar](max) NULL,"_s,
                u"CONSTRAINT [PK_DocNotes] PRIMARY KEY CLUSTERED"_s,
                u"([DocNotesId] ASC)WITH (PAD_INDEX  = OFF, STATISTICS_NORECOMPUTE  = OFF, "
                "IGNORE_DUP_KEY = OFF, ALLOW_ROW_LOCKS  = ON, ALLOW_PAGE_LOCKS  = ON) ON "
                "[PRIMARY]) ON [PRIMARY]"_s})
            .join(u'\n'));
    EXPECT_EQ(notes[1].text,
        u"CREATE PROCEDURE PageNotes\n@iId Integer AS\n"
        "SELECT DocNotes.DocNotesId,DocNotes.Id,DocNotes.NoteText FROM DocNotes\n"
        "WHERE DocNotes.Id = @iId"_s);

    const QList<HostStatement> last
        = qs::createQueryHostTable(sqlServer(), kData, qs::QueryHostTable::LastUpdate);
    // Creating LastUpdate takes three batches: the table, one seed row, and a trigger on DocNotes
    // that resets LastDate after every insert, update or delete.
    ASSERT_EQ(last.size(), 3);
    EXPECT_EQ(last[0].text,
        u"CREATE TABLE [dbo].[LastUpdate](\n[LastDate] [smalldatetime] NULL\n) ON [PRIMARY]"_s);
    EXPECT_EQ(last[1].text, u"INSERT INTO LastUpdate(LastDate) VALUES(GetDate())"_s);
    EXPECT_EQ(last[2].text,
        u"CREATE TRIGGER LastUpdateDate\non DocNotes\nAFTER INSERT, UPDATE, DELETE\nAS\n"
        "UPDATE LastUpdate\nSET LastDate=GetDate()"_s);
    for (const HostStatement &s : notes + last) {
        EXPECT_EQ(s.catalog, kData);
        EXPECT_TRUE(s.params.isEmpty());
    }
}

TEST(QueryStatements, ThumbnailIdsGoAtMostAThousandPerStatement)
{
    QList<int> ids;
    for (int id = 1; id <= 2500; ++id)
        ids << id;
    // 2500 ids split as 1000, 1000 and 500. The third statement starts at id 2001 and has one
    // placeholder per id.
    const QList<HostStatement> statements = qs::thumbnailArchives(sqlServer(), kImages, ids);
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0].params.size(), 1000);
    EXPECT_EQ(statements[2].params.size(), 500);
    EXPECT_EQ(statements[2].params.first(), 2001);
    EXPECT_EQ(statements[2].text.count(u'?'), 500);
    // No ids give no statements, and the local builder splits the same ids into the same three
    // parts.
    EXPECT_TRUE(qs::thumbnailArchives(sqlServer(), kImages, {}).isEmpty());
    EXPECT_EQ(local::thumbnailArchives(ids).size(), 3);
}

TEST(QueryStatements, NamesAndEmptySearchesGiveNoStatement)
{
    for (HostKind kind : {HostKind::SqlServer, HostKind::PostgreSql}) {
        const SqlDialect &d = SqlDialect::forKind(kind);
        // The image catalog "x].[y" is not a plain identifier, so no page archive statement is
        // built.
        EXPECT_FALSE(qs::pageArchive(d, kData, u"x].[y"_s, 1));
        // Single blanks, null and empty values all count as nothing chosen, so neither search is
        // built.
        const SearchCriteria none = makeSearchCriteria({u" "_s, QString(), u""_s}, u" "_s);
        EXPECT_FALSE(qs::documentSearch(d, kData, none));
        EXPECT_FALSE(qs::pageSearch(d, kData, none));
    }
    EXPECT_FALSE(local::documentSearch(makeSearchCriteria({}, QString()), true));
}

// The PostgreSQL pages: read with their columns from the host's folded search copy, the note
// matches a second branch without the pages the text found. Terms with trigrams are LIKE
// patterns the index serves; shorter ones a plain substring search of the copy.
TEST(QueryStatements, PostgresPagesReadTheFoldedSearchCopy)
{
    // "ab" has two characters, so it is searched as a plain substring with FoldedPosition. "Tax_"
    // is long enough to become the LIKE pattern "%Tax\_%", with its underscore escaped.
    const auto pages = qs::pageSearch(postgres(), kData, criteria("Taxes", "ab Tax_"));
    ASSERT_TRUE(pages);
    const QString text = u"FoldedPosition(s.Folded, lower(?)) > 0 or s.Folded Like lower(?) "
                         "ESCAPE '\\'"_s;
    const QString columns = u"SELECT s.DocTextId, s.ManifestDocsId, s.DocImageId, s.PageNumber, "
                            "s.TiffName FROM DocTextSearch s WHERE "_s;
    EXPECT_EQ(pages->text,
        QStringList({u"SELECT ManifestDocs.ManifestDocsId, p.DocTextId, p.DocImageId,"_s,
                        u"p.PageNumber, p.TiffName, FALSE AS Selected, nt.Id IS NOT NULL AS Note"_s,
                        u"FROM ManifestDocs INNER JOIN ManifestHeader ON"_s,
                        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId"_s,
                        u"INNER JOIN ("_s + columns + text
                            + u" UNION ALL SELECT t.DocTextId, t.ManifestDocsId, t.DocImageId, "
                              "t.PageNumber, t.TiffName FROM DocText t INNER JOIN DocNotes n ON "
                              "t.DocImageId = n.Id WHERE (n.NoteText Like ? ESCAPE '\\' or "
                              "n.NoteText Like ? ESCAPE '\\') AND NOT EXISTS (SELECT 1 FROM "
                              "DocTextSearch s WHERE s.DocTextId = t.DocTextId AND ("_s
                            + text + u"))) p ON ManifestDocs.ManifestDocsId = p.ManifestDocsId"_s,
                        u"LEFT OUTER JOIN DocNotes nt ON nt.Id = p.DocImageId AND nt.NoteText IS "
                        "NOT NULL"_s,
                        u"WHERE ManifestDocs.FileDrawer=?"_s,
                        u"ORDER BY ManifestDocs.ManifestDocsId, p.PageNumber"_s})
            .join(u'\n'));
    // Params follow the text: the text branch (ab and the pattern), then the note branch, where
    // both terms are LIKE patterns. Next comes the NOT EXISTS repeat of the text branch, which
    // drops pages the text already found, and last the drawer.
    EXPECT_EQ(pages->params,
        (QVariantList {
            u"ab"_s, u"%Tax\\_%"_s, u"%ab%"_s, u"%Tax\\_%"_s, u"ab"_s, u"%Tax\\_%"_s, u"Taxes"_s}));
}

struct SplitCase
{
    const char *box;
    QStringList terms;
};

TEST(SearchWords, SplitIntoWordsAndBracketedPhrases)
{
    // Blanks separate words, and brackets group a phrase that keeps its inner blanks. An unclosed
    // bracket is an ordinary character, "[]" is one empty term, and a bracket inside a word stays
    // part of that word.
    const SplitCase cases[] {
        {"", {}},
        {"   ", {}},
        {"tax", {u"tax"_s}},
        {"  tax   ledger  ", {u"tax"_s, u"ledger"_s}},
        {"[quarterly tax] ledger", {u"quarterly tax"_s, u"ledger"_s}},
        // The word typed right after "]" keeps its first letter.
        {"[quarterly tax]ledger", {u"quarterly tax"_s, u"ledger"_s}},
        {"[open phrase", {u"[open"_s, u"phrase"_s}},
        {"[]", {u""_s}},
        {"[] tax", {u""_s, u"tax"_s}},
        {"a[b] c", {u"a[b]"_s, u"c"_s}},
        {"[ two  blanks ]", {u" two  blanks "_s}},
        {"O'Brien 50%", {u"O'Brien"_s, u"50%"_s}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(splitSearchWords(QString::fromUtf8(c.box)), c.terms) << c.box;
}

TEST(SearchWords, CriteriaNeedSomethingBesidesBlanks)
{
    EXPECT_FALSE(hasSearchCriteria({}, QString()));
    EXPECT_FALSE(hasSearchCriteria({u" "_s, u"  "_s, QString()}, u" "_s));
    EXPECT_TRUE(hasSearchCriteria({QString(), QString(), u"x"_s}, QString()));
    // "[]" counts as criteria because it splits into one term, even though that term is empty.
    EXPECT_TRUE(hasSearchCriteria({}, u"[]"_s));
}

TEST(SearchWords, TermsFindThemselvesLiterally)
{
    // Percent, underscore, open bracket and backslash are each prefixed with a backslash, while
    // the close bracket is left as is. The result is wrapped in % so the term matches anywhere; an
    // empty term gives "%%".
    EXPECT_EQ(containsPattern(u"50%_[x]\\"_s), u"%50\\%\\_\\[x]\\\\%"_s);
    EXPECT_EQ(containsPattern(u"O'Brien"_s), u"%O'Brien%"_s);
    EXPECT_EQ(containsPattern(QString()), u"%%"_s);
}

// ---- Local statements

TEST(QueryLocalStatements, ListsFilterOnValuesAfterOneBlank)
{
    // Local lists are SQLite text using IfNull, each level filtering on the other two levels'
    // chosen values.
    const QString head = u"SELECT DISTINCT IfNull(ManifestDocs.FileDrawer,'') as FileDrawer\n"
                         "FROM ManifestDocs INNER JOIN ManifestHeader ON\n"
                         "ManifestDocs.ManifestHeaderId = Manifestheader.ManifestHeaderId\n"_s;
    // A single blank, like a null, adds no condition, but a value of two blanks does.
    EXPECT_EQ(local::indexList(IndexLevel::Drawer, {u"x"_s, u" "_s, QString()}),
        (local::LocalStatement {head + u"ORDER BY 1"_s, {}}));
    EXPECT_EQ(local::indexList(IndexLevel::Drawer, {QString(), u"  "_s, QString()}),
        (local::LocalStatement {head + u"WHERE ManifestDocs.FileName=?\nORDER BY 1"_s, {u"  "_s}}));
    EXPECT_EQ(local::indexList(IndexLevel::Drawer, {QString(), u"Owner's"_s, u"Doc 1"_s}),
        (local::LocalStatement {
            head + u"WHERE ManifestDocs.FileName=? and\nManifestDocs.FileDocument=?\nORDER BY 1"_s,
            {u"Owner's"_s, u"Doc 1"_s}}));
    EXPECT_EQ(local::indexList(IndexLevel::Document, {u"Taxes"_s, u"Letter"_s, u"Doc"_s}).text,
        u"SELECT DISTINCT IfNull(ManifestDocs.FileDocument,'') as FileDocument\n"
        "FROM ManifestDocs INNER JOIN ManifestHeader ON\n"
        "ManifestDocs.ManifestHeaderId = Manifestheader.ManifestHeaderId\n"
        "WHERE ManifestDocs.FileDrawer=? and\nManifestDocs.FileName=?\nORDER BY 1"_s);
}

TEST(QueryLocalStatements, EveryTermMustBeOnThePage)
{
    const QString like = u"DocText.DocText Like ? ESCAPE '\\'"_s;
    const local::LocalStatement plain = local::localFilter(criteria("Taxes", "a b"), false);
    // Locally, every term must match the page text: terms are joined with AND, and notes are not
    // searched.
    EXPECT_EQ(plain.text, u"ManifestDocs.FileDrawer=? AND "_s + like + u" AND "_s + like);
    EXPECT_EQ(plain.params, (QVariantList {u"Taxes"_s, u"%a%"_s, u"%b%"_s}));

    // The word index narrows terms of three characters or more; the LIKE still decides.
    const local::LocalStatement indexed = local::localFilter(criteria("", "ab [] 6\"wide"), true);
    EXPECT_EQ(indexed.text,
        like + u" AND "_s + like
            + u" AND DocText.DocTextId IN (SELECT rowid FROM DocTextWords WHERE DocTextWords "
              "MATCH ?) AND "_s
            + like);
    // The MATCH value quotes the term as a phrase and doubles its inner quote, while the empty
    // term's pattern is "%%".
    EXPECT_EQ(
        indexed.params, (QVariantList {u"%ab%"_s, u"%%"_s, u"\"6\"\"wide\""_s, u"%6\"wide%"_s}));
}

// The words pick the documents by id, so no DISTINCT over their pages is needed; without words
// the text is not read at all.
TEST(QueryLocalStatements, DocumentsReadTheTextOnlyForWords)
{
    // With words, documents are picked by id from a DocText subquery; without words, DocText is
    // not read at all.
    const auto words = local::documentSearch(criteria("Taxes", "ledger"), false);
    const auto index = local::documentSearch(criteria("Taxes", ""), false);
    ASSERT_TRUE(words && index);
    const QString from
        = u"FROM\n(ManifestDocs INNER JOIN ManifestHeader ON\n"
          "ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId)\nWHERE "_s;
    EXPECT_TRUE(words->text.endsWith(from
        + u"ManifestDocs.FileDrawer=? AND ManifestDocs.ManifestDocsId IN (SELECT "
          "DocText.ManifestDocsId FROM DocText WHERE DocText.DocText Like ? ESCAPE '\\')"_s))
        << qPrintable(words->text);
    EXPECT_EQ(words->params, (QVariantList {u"Taxes"_s, u"%ledger%"_s}));
    EXPECT_TRUE(index->text.endsWith(from + u"ManifestDocs.FileDrawer=?"_s));
    for (const auto &statement : {words, index}) {
        // Neither form needs DISTINCT or ORDER BY, while the page search orders by document and
        // page number.
        EXPECT_FALSE(statement->text.contains(u"DISTINCT"_s));
        EXPECT_FALSE(statement->text.contains(u"ORDER BY"_s));
    }
    const auto pages = local::pageSearch(criteria("Taxes", ""), false);
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->text.endsWith(
        u"WHERE ManifestDocs.FileDrawer=?\nORDER BY ManifestDocs.ManifestDocsId,[PageNumber]"_s));
}

} // namespace

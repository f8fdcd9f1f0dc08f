#include "data/QueryLocalStatements.h"

#include "data/QueryStatements.h"
#include "data/QueryStatements_p.h"
#include "platform/sql/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace vellix::statements::query::local {

namespace {

// Shorter terms have no trigram; the index would find nothing for them.
constexpr qsizetype kShortestIndexedTerm = 3;

const QString kWordIndex = u"DocTextWords"_s;

// Byte-wise after " ": neither an empty value nor a single blank filters a list.
bool filters(const QString &value)
{
    return value.toUtf8() > QByteArray(" ");
}

// The index's own phrase syntax: the term in double quotes, inner ones doubled.
QString phrase(const QString &term)
{
    return u'"' + QString(term).replace(u"\""_s, u"\"\""_s) + u'"';
}

bool indexServes(const QString &term)
{
    return term.toUcs4().size() >= kShortestIndexedTerm;
}

} // namespace

LocalStatement indexList(IndexLevel level, const ChoiceRow &choice)
{
    QList<IndexLevel> others;
    for (IndexLevel other : {IndexLevel::Drawer, IndexLevel::File, IndexLevel::Document}) {
        if (other != level && filters(choiceValue(choice, other)))
            others << other;
    }
    const QString column = indexColumn(level);
    LocalStatement statement;
    QStringList text {u"SELECT DISTINCT IfNull(ManifestDocs."_s + column + u",'') as "_s + column,
        u"FROM ManifestDocs INNER JOIN ManifestHeader ON"_s,
        u"ManifestDocs.ManifestHeaderId = Manifestheader.ManifestHeaderId"_s};
    for (qsizetype i = 0; i < others.size(); ++i) {
        const QString condition = u"ManifestDocs."_s + indexColumn(others[i]) + u"=?"_s;
        const bool last = i + 1 == others.size();
        text << (i == 0 ? u"WHERE "_s : QString()) + condition + (last ? QString() : u" and"_s);
        statement.params << choiceValue(choice, others[i]);
    }
    text << u"ORDER BY 1"_s;
    statement.text = text.join(u'\n');
    return statement;
}

namespace {

// "ManifestDocs.FileDrawer=?" and the rest for the chosen levels.
LocalStatement indexConditions(const SearchCriteria &criteria)
{
    LocalStatement filter;
    QStringList conditions;
    for (IndexLevel level : criteria.chosenLevels()) {
        conditions << u"ManifestDocs."_s + indexColumn(level) + u"=?"_s;
        filter.params << choiceValue(criteria.choice, level);
    }
    filter.text = conditions.join(u" AND "_s);
    return filter;
}

// Every term on the page's text.
LocalStatement wordConditions(const SearchCriteria &criteria, bool wordIndex)
{
    LocalStatement filter;
    QStringList conditions;
    for (const QString &term : criteria.terms) {
        QString condition;
        if (wordIndex && indexServes(term)) {
            // The index only narrows the rows; the LIKE after it decides.
            condition = u"DocText.DocTextId IN (SELECT rowid FROM "_s + kWordIndex + u" WHERE "_s
                + kWordIndex + u" MATCH ?) AND "_s;
            filter.params << phrase(term);
        }
        conditions << condition + u"DocText.DocText Like ? "_s + sql::SqlDialect::likeEscape();
        filter.params << containsPattern(term);
    }
    filter.text = conditions.join(u" AND "_s);
    return filter;
}

LocalStatement bothConditions(const LocalStatement &index, const LocalStatement &words)
{
    if (index.text.isEmpty() || words.text.isEmpty())
        return index.text.isEmpty() ? words : index;
    return LocalStatement {index.text + u" AND "_s + words.text, index.params + words.params};
}

} // namespace

LocalStatement localFilter(const SearchCriteria &criteria, bool wordIndex)
{
    return bothConditions(indexConditions(criteria), wordConditions(criteria, wordIndex));
}

// One row per document: the documents with a matching page are picked by their ids, and the
// pages are counted only for the documents found, not for the whole store at every search.
std::optional<LocalStatement> documentSearch(const SearchCriteria &criteria, bool wordIndex)
{
    if (criteria.isEmpty())
        return std::nullopt;
    LocalStatement filter = indexConditions(criteria);
    if (criteria.hasWords()) {
        const LocalStatement words = wordConditions(criteria, wordIndex);
        filter = bothConditions(filter,
            {u"ManifestDocs.ManifestDocsId IN (SELECT DocText.ManifestDocsId FROM DocText WHERE "_s
                    + words.text + u')',
                words.params});
    }
    const QStringList text {u"SELECT"_s, u"ManifestHeader.ManifestHeaderId,"_s,
        u"Cast(ManifestHeader.ManifestNumber AS TEXT) || '-' || "
        "Cast(ManifestDocs.DocumentNumber AS TEXT) AS DocumentNumber,"_s,
        u"ManifestHeader.ManifestNumber,"_s, u"ManifestDocs.DocumentNumber AS ManDocNum,"_s,
        u"ManifestDocs.FileDrawer,"_s, u"ManifestDocs.FileName,"_s, u"ManifestDocs.FileDocument,"_s,
        u"(SELECT Count(TiffName) FROM DocText AS a1 WHERE a1.ManifestDocsId = "
        "ManifestDocs.ManifestDocsId) AS PageCount,"_s,
        u"ManifestDocs.ManifestDocsId,"_s, u"0 AS Selected"_s, u"FROM"_s,
        u"(ManifestDocs INNER JOIN ManifestHeader ON"_s,
        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId)"_s,
        u"WHERE "_s + filter.text};
    return LocalStatement {text.join(u'\n'), filter.params};
}

std::optional<LocalStatement> pageSearch(const SearchCriteria &criteria, bool wordIndex)
{
    if (criteria.isEmpty())
        return std::nullopt;
    const LocalStatement filter = localFilter(criteria, wordIndex);
    // The note flag is asked per page, so a page with several note rows is listed once. The
    // header's key makes its join one row per document, as a DISTINCT list of the documents
    // with a header would, without building that list at every search.
    const QStringList text {u"SELECT"_s,
        u"ManifestDocs.ManifestDocsId,DocText.DocTextId,DocText.DocImageId,"_s,
        u"DocText.PageNumber,DocText.TiffName,"_s, u"0 AS Selected,"_s,
        u"CASE WHEN EXISTS (SELECT 1 FROM DocNotes WHERE DocNotes.Id = DocText.DocImageId "
        "AND DocNotes.NoteText Is Not Null) THEN 1 ELSE 0 END AS NoteText"_s,
        u"FROM ManifestDocs INNER JOIN ManifestHeader ON "_s,
        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId "_s,
        u"INNER JOIN DocText ON ManifestDocs.ManifestDocsId = DocText.ManifestDocsId "_s,
        u"WHERE "_s + filter.text, u"ORDER BY ManifestDocs.ManifestDocsId,[PageNumber]"_s};
    return LocalStatement {text.join(u'\n'), filter.params};
}

QString pageArchive()
{
    return u"SELECT DocImage.ImageFile FROM DocImage WHERE DocImage.DocImageId = ?"_s;
}

QString pageText()
{
    return u"SELECT DocText FROM DocText WHERE DocTextId = ?"_s;
}

QString charPositions()
{
    return u"SELECT * FROM CharPos\nWHERE DocTextId=?"_s;
}

QString pageNote()
{
    return u"SELECT * FROM DocNotes WHERE Id = ?"_s;
}

QString insertPageNote()
{
    return u"INSERT INTO DocNotes(Id) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM DocNotes WHERE "
           "Id = ?)"_s;
}

LocalStatement updatePageNote(int docImageId, const QString &readText, const QString &newText)
{
    auto [text, params] = detail::noteUpdate(docImageId, readText, newText, u"NoteText"_s, u' ');
    return LocalStatement {text, params};
}

QList<LocalStatement> thumbnailArchives(const QList<int> &docImageIds)
{
    QList<LocalStatement> statements;
    for (const QVariantList &ids : detail::idLists(docImageIds, MaxIdsPerStatement)) {
        statements << LocalStatement {
            u"SELECT DocImageId,ImageFile FROM DocImage WHERE DocImageId IN ("_s
                + detail::placeholders(ids.size()) + u')',
            ids};
    }
    return statements;
}

QString manifestTotals()
{
    return QStringList {u"SELECT ManifestHeader.ManifestNumber, Sum( a1.TotalDocs) AS TotalDocs"_s,
        u"FROM (ManifestHeader INNER JOIN ManifestDocs "_s,
        u"ON ManifestHeader.ManifestHeaderId = ManifestDocs.ManifestHeaderId) "_s,
        u"INNER JOIN (SELECT "_s, u"DocText.ManifestDocsId,"_s, u"Count(DocTextId) as TotalDocs"_s,
        u"FROM DocText "_s, u"GROUP BY"_s,
        u"ManifestDocsId) AS a1 ON ManifestDocs.ManifestDocsId =a1.ManifestDocsId"_s,
        u"GROUP BY ManifestHeader.ManifestNumber;"_s}
        .join(u'\n');
}

QString wordIndexExists()
{
    return u"SELECT name FROM sqlite_master WHERE type = 'table' AND name = '"_s + kWordIndex
        + u"'"_s;
}

QStringList wordIndexStatements()
{
    // External content: the index keeps only the trigrams, DocText keeps the text. The
    // triggers hand the index the old text to forget and the new text to learn.
    const QString forget = u"INSERT INTO DocTextWords(DocTextWords, rowid, DocText) "
                           "VALUES ('delete', old.DocTextId, old.DocText);"_s;
    const QString learn
        = u"INSERT INTO DocTextWords(rowid, DocText) VALUES (new.DocTextId, new.DocText);"_s;
    return {
        u"DROP TABLE IF EXISTS DocTextWords"_s,
        u"CREATE VIRTUAL TABLE DocTextWords USING fts5(DocText, content='DocText', "
        "content_rowid='DocTextId', tokenize='trigram')"_s,
        u"INSERT INTO DocTextWords(DocTextWords) VALUES ('rebuild')"_s,
        u"CREATE TRIGGER DocTextWordsInsert AFTER INSERT ON DocText BEGIN "_s + learn + u" END"_s,
        u"CREATE TRIGGER DocTextWordsDelete AFTER DELETE ON DocText BEGIN "_s + forget + u" END"_s,
        u"CREATE TRIGGER DocTextWordsUpdate AFTER UPDATE ON DocText BEGIN "_s + forget + u' '
            + learn + u" END"_s,
        u"CREATE INDEX IF NOT EXISTS DocTextPages ON DocText (ManifestDocsId, TiffName)"_s,
        // The page statement asks each found page for its note: without this, a scan of all
        // notes per page.
        u"CREATE INDEX IF NOT EXISTS DocNotesPages ON DocNotes (Id)"_s,
    };
}

const QList<StoreTable> &storeTables()
{
    static const QList<StoreTable> tables {
        {u"ManifestHeader"_s, {u"ManifestHeaderId"_s, u"ManifestNumber"_s}},
        {u"ManifestDocs"_s,
            {u"ManifestDocsId"_s, u"ManifestHeaderId"_s, u"DocumentNumber"_s, u"FileDrawer"_s,
                u"FileName"_s, u"FileDocument"_s}},
        {u"DocText"_s,
            {u"DocTextId"_s, u"DocImageId"_s, u"ManifestDocsId"_s, u"PageNumber"_s, u"TiffName"_s,
                u"DocText"_s}},
        {u"DocImage"_s, {u"DocImageId"_s, u"ImageFile"_s}},
        {u"CharPos"_s, {u"DocTextId"_s, u"CharPosZipFile"_s}},
        {u"DocNotes"_s, {u"Id"_s, u"NoteText"_s}},
    };
    return tables;
}

QString tableColumns()
{
    return u"SELECT name FROM pragma_table_info(?)"_s;
}

} // namespace vellix::statements::query::local

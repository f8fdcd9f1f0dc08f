#include "data/QueryStatements.h"

#include "data/QueryStatements_p.h"

using namespace Qt::StringLiterals;

// The online search: its filter and the document and page batches.
namespace vellix::statements::query {

namespace {

using detail::isPostgres;

const QString kLike = u" Like ? "_s + SqlDialect::likeEscape();

// "ManifestDocs.FileDrawer=? AND ..." for the chosen levels.
SqlFilter indexConditions(const SearchCriteria &criteria)
{
    SqlFilter filter;
    QStringList conditions;
    for (IndexLevel level : criteria.chosenLevels()) {
        conditions << u"ManifestDocs."_s + indexColumn(level) + u"=?"_s;
        filter.params << choiceValue(criteria.choice, level);
    }
    filter.text = conditions.join(u" AND "_s);
    return filter;
}

// column Like ? or column Like ? ..., one value per term.
QString anyTerm(const QString &column, const QStringList &terms, QVariantList &params)
{
    QStringList conditions;
    for (const QString &term : terms) {
        conditions << column + kLike;
        params << containsPattern(term);
    }
    return conditions.join(u" or "_s);
}

// The Part's groups, bound together as the mend reads them: a note term finds a page only
// among the chosen index values.
SqlFilter sqlServerWords(const SearchCriteria &criteria)
{
    SqlFilter words;
    const QString text = anyTerm(u"DocText.DocText"_s, criteria.terms, words.params);
    const QString notes = anyTerm(u"DocNotes.NoteText"_s, criteria.terms, words.params);
    words.text = u'(' + text + u") or ("_s + notes + u')';
    return words;
}

// Terms with a run of three letters or digits have trigrams the index can look up; for the
// others the index would hand back every page, and a plain scan of the search copy is cheaper.
bool trigramsServe(const QString &term)
{
    int run = 0;
    for (const QChar c : term) {
        run = c.isLetterOrNumber() ? run + 1 : 0;
        if (run >= 3)
            return true;
    }
    return false;
}

// The text side reads the host's lower-cased search copy: lower() is how citext compares, so
// the folded pattern on the folded copy finds what citext's LIKE finds on the text. A term the
// index cannot serve is looked for as it is (its wildcards are escaped, so it is a substring).
QString folded(const QStringList &terms, QVariantList &params)
{
    QStringList conditions;
    for (const QString &term : terms) {
        if (trigramsServe(term)) {
            conditions << u"s.Folded Like lower(?) "_s + SqlDialect::likeEscape();
            params << containsPattern(term);
        } else {
            conditions << u"FoldedPosition(s.Folded, lower(?)) > 0"_s;
            params << term;
        }
    }
    return conditions.join(u" or "_s);
}

// The found pages, with the columns the page grid needs, all read from the search copy so that
// a word on many pages costs no lookup per page. An OR across the joined tables would keep the
// trigram indexes out, so the note matches are a second branch, without the pages the text
// already found: UNION ALL needs no distinct rows, and only an appending union lets a scan of the
// copy run in parallel. The note branch reads the page itself, which a page posted without text
// (and so without a copy) still has.
SqlFilter postgresFoundPages(const SearchCriteria &criteria)
{
    SqlFilter found;
    QVariantList textParams;
    const QString text = folded(criteria.terms, textParams);
    QVariantList noteParams;
    const QString notes = anyTerm(u"n.NoteText"_s, criteria.terms, noteParams);
    const QString columns
        = u"SELECT s.DocTextId, s.ManifestDocsId, s.DocImageId, s.PageNumber, s.TiffName "
          "FROM DocTextSearch s WHERE "_s;
    found.text = u'(' + columns + text
        + u" UNION ALL SELECT t.DocTextId, t.ManifestDocsId, t.DocImageId, t.PageNumber, "
          "t.TiffName FROM DocText t INNER JOIN DocNotes n ON t.DocImageId = n.Id WHERE ("_s
        + notes
        + u") AND NOT EXISTS (SELECT 1 FROM DocTextSearch s WHERE s.DocTextId = "
          "t.DocTextId AND ("_s
        + text + u")))"_s;
    found.params = textParams + noteParams + textParams;
    return found;
}

QString sqlServerBatch(const QStringList &head, const SqlFilter &filter, const QStringList &tail)
{
    return (head + QStringList {u"WHERE "_s + filter.text} + tail).join(u'\n');
}

HostStatement sqlServerDocuments(
    const QString &dataDb, const SearchCriteria &criteria, const SqlFilter &filter)
{
    QStringList head {
        u"DECLARE @tAdo1 TABLE(ManifestHeaderId Integer,DocumentNumber VarChar(15),"_s,
        u"ManifestNumber Integer,ManDocNum Integer,"_s,
        u"FileDrawer VarChar(100),[FileName] VarChar(100),"_s,
        u"FileDocument VarChar(100),[PageCount] Integer,"_s,
        u"ManifestDocsId Integer,Selected Bit)"_s, QString(), u"INSERT INTO @tAdo1"_s,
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
    if (criteria.hasWords()) {
        head << u"INNER JOIN DocText ON ManifestDocs.ManifestDocsId = DocText.ManifestDocsId"_s
             << u"LEFT OUTER JOIN DocNotes ON DocText.DocImageId = DocNotes.Id"_s;
    }
    return HostStatement {dataDb,
        sqlServerBatch(head, filter,
            {QString(), u"SELECT * FROM @tAdo1"_s,
                u"ORDER BY FileDrawer,[FileName],FileDocument"_s}),
        filter.params};
}

// One row per document without a DISTINCT over the found pages; the pages are counted only for
// the documents found.
HostStatement postgresDocuments(const QString &dataDb, const SearchCriteria &criteria)
{
    SqlFilter filter = indexConditions(criteria);
    if (criteria.hasWords()) {
        const SqlFilter found = postgresFoundPages(criteria);
        if (!filter.text.isEmpty())
            filter.text += u" AND "_s;
        filter.text += u"ManifestDocs.ManifestDocsId IN (SELECT f.ManifestDocsId FROM "_s
            + found.text + u" f)"_s;
        filter.params += found.params;
    }
    const QStringList text {u"SELECT ManifestHeader.ManifestHeaderId,"_s,
        u"CAST(ManifestHeader.ManifestNumber AS varchar(6)) || '-' || "
        "CAST(ManifestDocs.DocumentNumber AS varchar(6)) AS DocumentNumber,"_s,
        u"ManifestHeader.ManifestNumber,"_s, u"ManifestDocs.DocumentNumber AS ManDocNum,"_s,
        u"ManifestDocs.FileDrawer,"_s, u"ManifestDocs.FileName,"_s, u"ManifestDocs.FileDocument,"_s,
        u"(SELECT Count(c.TiffName) FROM DocText c WHERE c.ManifestDocsId = "
        "ManifestDocs.ManifestDocsId) AS PageCount,"_s,
        u"ManifestDocs.ManifestDocsId,"_s, u"FALSE AS Selected"_s,
        u"FROM ManifestDocs INNER JOIN ManifestHeader ON"_s,
        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId"_s,
        u"WHERE "_s + filter.text,
        // citext's order, with each value folded once rather than at every comparison.
        u"ORDER BY lower(ManifestDocs.FileDrawer::text), lower(ManifestDocs.FileName::text), "
        "lower(ManifestDocs.FileDocument::text)"_s};
    return HostStatement {dataDb, text.join(u'\n'), filter.params};
}

// One row per page, also for a page with several note rows; Note tells whether one of them
// holds text.
HostStatement sqlServerPages(const QString &dataDb, const SqlFilter &filter)
{
    const QStringList head {u"DECLARE @tAdo2 TABLE(ManifestDocsId Integer,"_s,
        u"DocTextId Integer,"_s, u"DocImageId Integer,"_s, u"[PageNumber] Integer,"_s,
        u"TiffName VarChar(7),"_s, u"Selected Bit,"_s, u"Note Bit)"_s, QString(),
        u"INSERT INTO @tAdo2"_s, u"SELECT DISTINCT"_s,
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
        u"DocText.DocImageId = DocNotes.Id"_s};
    return HostStatement {dataDb,
        sqlServerBatch(head, filter,
            {QString(), u"SELECT * FROM @tAdo2"_s, u"ORDER BY ManifestDocsId,[PageNumber]"_s}),
        filter.params};
}

// ManifestHeader's key makes the join one row per document, as a DISTINCT list of the
// documents with a header would. The host keeps one note row per page (a unique index), so the
// note join adds no rows, and the planner may hash it rather than look it up for each page.
HostStatement postgresPages(const QString &dataDb, const SearchCriteria &criteria)
{
    SqlFilter pages {u"DocText"_s, {}};
    if (criteria.hasWords())
        pages = postgresFoundPages(criteria);
    const SqlFilter index = indexConditions(criteria);
    QStringList text {u"SELECT ManifestDocs.ManifestDocsId, p.DocTextId, p.DocImageId,"_s,
        u"p.PageNumber, p.TiffName, FALSE AS Selected, nt.Id IS NOT NULL AS Note"_s,
        u"FROM ManifestDocs INNER JOIN ManifestHeader ON"_s,
        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId"_s,
        u"INNER JOIN "_s + pages.text + u" p ON ManifestDocs.ManifestDocsId = p.ManifestDocsId"_s,
        u"LEFT OUTER JOIN DocNotes nt ON nt.Id = p.DocImageId AND nt.NoteText IS NOT NULL"_s};
    if (!index.text.isEmpty())
        text << u"WHERE "_s + index.text;
    text << u"ORDER BY ManifestDocs.ManifestDocsId, p.PageNumber"_s;
    return HostStatement {dataDb, text.join(u'\n'), pages.params + index.params};
}

QStringList documentColumns()
{
    return {u"ManifestHeaderId"_s, u"DocumentNumber"_s, u"ManifestNumber"_s, u"ManDocNum"_s,
        u"FileDrawer"_s, u"FileName"_s, u"FileDocument"_s, u"PageCount"_s, u"ManifestDocsId"_s,
        u"Selected"_s};
}

QStringList pageColumns()
{
    return {u"ManifestDocsId"_s, u"DocTextId"_s, u"DocImageId"_s, u"PageNumber"_s, u"TiffName"_s,
        u"Selected"_s, u"Note"_s};
}

} // namespace

SqlFilter onlineFilter(const SearchCriteria &criteria)
{
    SqlFilter filter = indexConditions(criteria);
    if (!criteria.hasWords())
        return filter;
    const SqlFilter words = sqlServerWords(criteria);
    if (filter.text.isEmpty())
        return words;
    filter.text += u" and ("_s + words.text + u')';
    filter.params += words.params;
    return filter;
}

std::optional<HostStatement> documentSearch(
    const SqlDialect &dialect, const QString &dataDb, const SearchCriteria &criteria)
{
    if (criteria.isEmpty())
        return std::nullopt;
    HostStatement statement = isPostgres(dialect)
        ? postgresDocuments(dataDb, criteria)
        : sqlServerDocuments(dataDb, criteria, onlineFilter(criteria));
    statement.columns = documentColumns();
    return statement;
}

std::optional<HostStatement> pageSearch(
    const SqlDialect &dialect, const QString &dataDb, const SearchCriteria &criteria)
{
    if (criteria.isEmpty())
        return std::nullopt;
    HostStatement statement = isPostgres(dialect) ? postgresPages(dataDb, criteria)
                                                  : sqlServerPages(dataDb, onlineFilter(criteria));
    statement.columns = pageColumns();
    return statement;
}

} // namespace vellix::statements::query

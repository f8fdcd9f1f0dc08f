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

// An OR across the joined tables would keep the trigram indexes out; each side of the UNION
// is served by its own.
SqlFilter postgresWords(const SearchCriteria &criteria)
{
    SqlFilter words;
    const QString text = folded(criteria.terms, words.params);
    const QString notes = anyTerm(u"n.NoteText"_s, criteria.terms, words.params);
    // UNION ALL: the IN needs no distinct rows, and only an appending union lets a scan of the
    // copy run in parallel.
    words.text = u"DocText.DocTextId IN (SELECT s.DocTextId FROM DocTextSearch s WHERE "_s + text
        + u" UNION ALL SELECT t.DocTextId FROM DocText t INNER JOIN DocNotes n ON "
          "t.DocImageId = n.Id WHERE "_s
        + notes + u')';
    return words;
}

// The index conditions and the words, both on ManifestDocs and DocText.
SqlFilter bothFilters(const SqlFilter &index, const SqlFilter &words)
{
    if (index.text.isEmpty())
        return words;
    if (words.text.isEmpty())
        return index;
    return SqlFilter {index.text + u" AND "_s + words.text, index.params + words.params};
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
        const SqlFilter words = postgresWords(criteria);
        filter = bothFilters(filter,
            {u"EXISTS (SELECT 1 FROM DocText WHERE DocText.ManifestDocsId = "
             "ManifestDocs.ManifestDocsId AND "_s
                    + words.text + u')',
                words.params});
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
// documents with a header would.
HostStatement postgresPages(const QString &dataDb, const SqlFilter &filter)
{
    const QStringList text {
        u"SELECT ManifestDocs.ManifestDocsId, DocText.DocTextId, DocText.DocImageId,"_s,
        u"DocText.PageNumber, DocText.TiffName, FALSE AS Selected,"_s,
        u"EXISTS (SELECT 1 FROM DocNotes n WHERE n.Id = DocText.DocImageId "
        "AND n.NoteText IS NOT NULL) AS Note"_s,
        u"FROM ManifestDocs INNER JOIN ManifestHeader ON"_s,
        u"ManifestDocs.ManifestHeaderId = ManifestHeader.ManifestHeaderId"_s,
        u"INNER JOIN DocText ON ManifestDocs.ManifestDocsId = DocText.ManifestDocsId"_s,
        u"WHERE "_s + filter.text, u"ORDER BY ManifestDocs.ManifestDocsId, DocText.PageNumber"_s};
    return HostStatement {dataDb, text.join(u'\n'), filter.params};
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

SqlFilter onlineFilter(const SqlDialect &dialect, const SearchCriteria &criteria)
{
    SqlFilter filter = indexConditions(criteria);
    if (!criteria.hasWords())
        return filter;
    if (isPostgres(dialect))
        return bothFilters(filter, postgresWords(criteria));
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
        : sqlServerDocuments(dataDb, criteria, onlineFilter(dialect, criteria));
    statement.columns = documentColumns();
    return statement;
}

std::optional<HostStatement> pageSearch(
    const SqlDialect &dialect, const QString &dataDb, const SearchCriteria &criteria)
{
    if (criteria.isEmpty())
        return std::nullopt;
    const SqlFilter filter = onlineFilter(dialect, criteria);
    HostStatement statement
        = isPostgres(dialect) ? postgresPages(dataDb, filter) : sqlServerPages(dataDb, filter);
    statement.columns = pageColumns();
    return statement;
}

} // namespace vellix::statements::query

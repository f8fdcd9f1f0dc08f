/*
 * Turns the rows of the search statements into the row types the query windows keep. The two
 * online functions walk a whole HostRows result by index and column name. The two local ones read
 * only the current row of a QSqlQuery that the caller has already positioned.
 */
#include "data/QueryRows.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace vellix {

QList<DocumentRow> documentRows(const sql::HostRows &rows)
{
    QList<DocumentRow> documents;
    // There is one output row per result row, so the size is known up front.
    documents.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        DocumentRow row;
        row.ManifestHeaderId = rows.value(i, u"ManifestHeaderId").toInt();
        row.DocumentNumber = rows.value(i, u"DocumentNumber").toString();
        row.ManifestNumber = rows.value(i, u"ManifestNumber").toInt();
        row.ManDocNum = rows.value(i, u"ManDocNum").toInt();
        row.FileDrawer = rows.value(i, u"FileDrawer").toString();
        row.FileName = rows.value(i, u"FileName").toString();
        row.FileDocument = rows.value(i, u"FileDocument").toString();
        // toInt turns a NULL count into 0.
        row.PageCount = rows.value(i, u"PageCount").toInt();
        row.ManifestDocsId = rows.value(i, u"ManifestDocsId").toInt();
        documents << row;
    }
    return documents;
}

QList<PageResultRow> pageRows(const sql::HostRows &rows)
{
    QList<PageResultRow> pages;
    pages.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        PageResultRow row;
        row.ManifestDocsId = rows.value(i, u"ManifestDocsId").toInt();
        row.DocTextId = rows.value(i, u"DocTextId").toInt();
        row.DocImageId = rows.value(i, u"DocImageId").toInt();
        row.PageNumber = rows.value(i, u"PageNumber").toInt();
        // Read once as a variant so that NULL can be told apart from empty text before toString
        // turns both into "".
        const QVariant tiffName = rows.value(i, u"TiffName");
        row.TiffNameNull = tiffName.isNull();
        row.TiffName = tiffName.toString();
        // The online page statements name this column Note; a NULL or 0 reads as false.
        row.Note = rows.value(i, u"Note").toBool();
        pages << row;
    }
    return pages;
}

LocalDocumentRow localDocumentRow(const QSqlQuery &query)
{
    LocalDocumentRow row;
    row.ManifestNumber = query.value(u"ManifestNumber"_s).toInt();
    row.ManDocNum = query.value(u"ManDocNum"_s).toInt();
    // Built from the numbers instead of read from the row; for example, manifest 12 and document 3
    // give "12-3".
    row.DocumentNumber
        = QString::number(row.ManifestNumber) + u'-' + QString::number(row.ManDocNum);
    row.FileDrawer = query.value(u"FileDrawer"_s).toString();
    row.FileName = query.value(u"FileName"_s).toString();
    row.FileDocument = query.value(u"FileDocument"_s).toString();
    // A document without pages has a NULL PageCount in the local search, and toInt gives 0.
    row.PageCount = query.value(u"PageCount"_s).toInt();
    row.ManifestDocsId = query.value(u"ManifestDocsId"_s).toInt();
    return row;
}

LocalPageRow localPageRow(const QSqlQuery &query)
{
    LocalPageRow row;
    row.DocTextId = query.value(u"DocTextId"_s).toInt();
    row.DocImageId = query.value(u"DocImageId"_s).toInt();
    row.PageNumber = query.value(u"PageNumber"_s).toInt();
    row.ManifestDocsId = query.value(u"ManifestDocsId"_s).toInt();
    // A NULL TiffName becomes empty text here; unlike pageRows, no null flag is kept.
    row.TiffName = query.value(u"TiffName"_s).toString();
    return row;
}

} // namespace vellix

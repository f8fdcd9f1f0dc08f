#pragma once

#include "data/ResultRows.h"
#include "platform/sql/HostRows.h"

#include <QList>

class QSqlQuery;

/// The rows of the search statements as the query windows keep them.
namespace vellix {

/// The rows of the online document search (statements::query::documentSearch).
QList<DocumentRow> documentRows(const sql::HostRows &rows);
/// The rows of the online page search (statements::query::pageSearch); a NULL TiffName is
/// kept apart from an empty one.
QList<PageResultRow> pageRows(const sql::HostRows &rows);

/// The current row of the local document search: the document number is built here from the
/// manifest and document numbers, a document without pages counts 0.
LocalDocumentRow localDocumentRow(const QSqlQuery &query);
/// The current row of the local page search (its note column is not kept).
LocalPageRow localPageRow(const QSqlQuery &query);

} // namespace vellix

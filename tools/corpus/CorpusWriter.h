#pragma once

#include "tools/corpus/SearchCorpus.h"

#include <QList>
#include <QString>

namespace vellix::sql {
class HostSession;
class SqliteConnection;
} // namespace vellix::sql

namespace vellix::corpusgen {

/// Where a corpus goes on the host: the customer's data and image catalogs, and the archive
/// password. Without a password no archives are written and the pages keep the corpus's own
/// DocImageIds, without image rows.
struct HostCorpusTarget
{
    QString dataCatalog;
    QString imageCatalog;
    QString archivePassword;
};

/// Writes the corpus through a session of the master catalog, in one transaction and in bulk
/// (posting's page-row writer, one COPY per table on PostgreSQL): headers, documents, pages
/// with their text, notes (DocNotes must exist when a page has one); with a password also each
/// page's image archive in DocImage, its text archive and its CharPos row. Returns an error
/// text, empty when it worked.
QString writeCorpus(
    sql::HostSession &master, const HostCorpusTarget &target, const QList<CorpusDocument> &corpus);

/// The same into a local store's tables, in one transaction; the DocImageIds are the corpus's
/// own, and with a password DocImage gets the page archives under them.
QString writeCorpus(const sql::SqliteConnection &store, const QList<CorpusDocument> &corpus,
    const QString &archivePassword = {});

} // namespace vellix::corpusgen

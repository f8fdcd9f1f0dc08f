#pragma once

#include "common/Result.h"
#include "platform/sql/HostSession.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vellix {

/// The next page archive to store, nothing once all were given, or why it cannot be had.
using PageArchiveSource = std::function<Result<std::optional<QByteArray>>()>;

/// One page's row of DocText, as posting writes it (ResultRows.h's PageResultRow is the one queries
/// read).
struct DocTextRow
{
    qint64 docImageId = 0;
    qint64 manifestDocsId = 0;
    int pageNumber = 0; ///< 1, 2, ... within the document
    QString tiffName; ///< at most the column's characters
    /// The page's recognised text and its text archive, which the service fills; posting
    /// leaves both null and its rows then do not name those columns.
    QString text;
    QByteArray zipTextFile;
};

/// Stores count page archives in the image catalog's DocImage as source delivers them, on the
/// master catalog's session inside its transaction; returns their DocImageIds in order. A
/// failure of the source or of the host ends it; the transaction can then only be rolled back.
Result<QList<qint64>> writeDocImages(sql::HostSession &master, const QString &imageCatalog,
    int count, const PageArchiveSource &source);

/// Writes the page rows into the data catalog's DocText, the same way; returns their DocTextIds
/// unless ids says they are not needed (the rows then go without reading them back).
/// The text columns are written when any row has a text or a text archive.
Result<QList<qint64>> writeDocTexts(sql::HostSession &master, const QString &customerCatalog,
    const QList<DocTextRow> &rows, sql::RowIds ids = sql::RowIds::Returned);

/// The text of a host error for the user: the server's words when it gave any.
QString hostErrorText(const sql::HostError &error);

} // namespace vellix

/*
 * Writes posting's page rows through the master session's bulk insert, which pulls one row at a
 * time from a callback. writeDocImages takes each row from the caller's archive source.
 * writeDocTexts walks a list of rows with a cursor. The shared helper turns an unusable catalog
 * name or a host error into one user-facing failure text.
 */
#include "data/PageRows.h"

#include "data/ScanStatements.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// A missing statement means the dialect refused the catalog name; ids come back in the order the
// rows were supplied.
Result<QList<qint64>> insert(sql::HostSession &master,
    const std::optional<sql::HostStatement> &statement, const sql::HostRowSource &source, int count,
    sql::RowIds wanted = sql::RowIds::Returned)
{
    if (!statement)
        return Result<QList<qint64>>::failure(u"The customer database name is not valid."_s);
    auto ids = master.insertRows(*statement, source, count, wanted);
    if (!ids.ok())
        return Result<QList<qint64>>::failure(hostErrorText(ids.error));
    return Result<QList<qint64>>::success(std::move(ids.value));
}

} // namespace

QString hostErrorText(const sql::HostError &error)
{
    // Prefers the server's own text and falls back to the error's generic message only when that
    // text is empty.
    return error.text.isEmpty() ? error.message() : error.text;
}

Result<QList<qint64>> writeDocImages(sql::HostSession &master, const QString &imageCatalog,
    int count, const PageArchiveSource &source)
{
    const sql::SqlDialect &dialect = master.dialect();
    return insert(
        master, statements::posting::insertDocImages(dialect, imageCatalog),
        [&]() -> sql::HostResult<std::optional<QVariantList>> {
            using Row = sql::HostResult<std::optional<QVariantList>>;
            // A failing source becomes a Statement-kind host error carrying the source's text, so
            // hostErrorText later shows exactly that text to the user.
            const Result<std::optional<QByteArray>> archive = source();
            if (!archive)
                return Row::failure(sql::HostError {sql::HostErrorKind::Statement, archive.text});
            // An empty optional tells the bulk insert that there are no more rows.
            if (!archive.value)
                return Row::success(std::nullopt);
            return Row::success(QVariantList {dialect.blobValue(*archive.value)});
        },
        count);
}

Result<QList<qint64>> writeDocTexts(sql::HostSession &master, const QString &customerCatalog,
    const QList<DocTextRow> &rows, sql::RowIds ids)
{
    // Decided once for all rows, because every row must match the one statement's column list;
    // when any row has text, the others send typed NULLs there.
    const bool withText = std::any_of(rows.cbegin(), rows.cend(),
        [](const DocTextRow &row) { return !row.text.isNull() || !row.zipTextFile.isNull(); });
    const sql::SqlDialect &dialect = master.dialect();
    // The cursor is captured by reference and advances on each pull, ending with an empty optional
    // after the last row.
    qsizetype next = 0;
    return insert(
        master, statements::posting::insertDocTexts(dialect, customerCatalog, withText),
        [&]() -> sql::HostResult<std::optional<QVariantList>> {
            using Row = sql::HostResult<std::optional<QVariantList>>;
            if (next == rows.size())
                return Row::success(std::nullopt);
            const DocTextRow &row = rows[next++];
            // The order matches insertDocTexts: DocImageId, ManifestDocsId, PageNumber, TiffName,
            // then DocText and ZipTextFile when withText is set.
            QVariantList values {row.docImageId, row.manifestDocsId, row.pageNumber, row.tiffName};
            if (withText)
                values << (row.text.isNull() ? QVariant(QMetaType::fromType<QString>())
                                             : QVariant(row.text))
                       << (row.zipTextFile.isNull() ? QVariant(QMetaType::fromType<QByteArray>())
                                                    : dialect.blobValue(row.zipTextFile));
            return Row::success(std::move(values));
        },
        int(rows.size()), ids);
}

} // namespace vellix

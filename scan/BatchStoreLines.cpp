/*
 * Reads, adds, re-indexes, records work on and deletes the lines of scan batches in the SQLite
 * batch store, using the connection and helpers shared through BatchStore_p.h. Each method that
 * touches the database first returns notOpen() when the store is closed. Before anything is
 * written, checkLine right-trims the text fields and checks their widths, and findTwin rejects a
 * line whose batch id and drawer, file, document and tiff names match another line's. Lines of a
 * batch whose posting may be pending on the host cannot be added, re-indexed or deleted. Adding
 * lines and recording a posting each run in one SQLite transaction.
 */
#include "scan/BatchStore.h"

#include "data/ScanStatements.h"
#include "scan/BatchStore_p.h"

#include <QSqlQuery>

#include <array>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

using namespace detail;

std::optional<int> readOptionalInt(const QVariant &value)
{
    // A NULL column becomes nullopt, so an unset value stays distinct from 0, which toInt would
    // return for it.
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

QVariant optionalValue(const std::optional<int> &value)
{
    // An empty optional binds as a NULL of type Int, so the column gets SQL NULL rather than 0,
    // and readOptionalInt turns it back into nullopt.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

// The columns in the order of the line queries of statements::batch.
BatchLine lineFrom(const QSqlQuery &query)
{
    BatchLine line;
    line.Upload2Id = query.value(0).toInt();
    line.FileDrawer = query.value(1).toString();
    line.FileName = query.value(2).toString();
    line.DocName = query.value(3).toString();
    line.TiffName = query.value(4).toString();
    line.Scanner = query.value(5).toString();
    line.UpLoad1Id = query.value(6).toInt();
    line.DateCreated = readDate(query.value(7));
    // The last four columns are the work fields that writeLineWork stores; a NULL in any of them
    // reads back as an empty optional.
    line.ManifestDocsId = readOptionalInt(query.value(8));
    line.Pages1 = readOptionalInt(query.value(9));
    line.Group1 = readOptionalInt(query.value(10));
    line.DocNum = readOptionalInt(query.value(11));
    return line;
}

// Trims the caller's line in place, so the line keeps its trimmed text even when a width check
// then fails.
BatchStoreResult checkLine(BatchLine &line)
{
    line.FileDrawer = rightTrimmed(line.FileDrawer);
    line.FileName = rightTrimmed(line.FileName);
    line.DocName = rightTrimmed(line.DocName);
    line.TiffName = rightTrimmed(line.TiffName);
    line.Scanner = rightTrimmed(line.Scanner);
    // Widths are checked after trimming, so trailing spaces never count toward a limit.
    const std::array<std::tuple<QString, const QString *, int>, 5> widths {{
        {u"FileDrawer"_s, &line.FileDrawer, BatchStore::kNameWidth},
        {u"FileName"_s, &line.FileName, BatchStore::kNameWidth},
        {u"DocName"_s, &line.DocName, BatchStore::kNameWidth},
        {u"TiffName"_s, &line.TiffName, BatchStore::kTiffNameWidth},
        {u"Scanner"_s, &line.Scanner, BatchStore::kTiffNameWidth},
    }};
    // Stops at the first column over its limit, so the result names only that column.
    for (const auto &[column, value, limit] : widths) {
        if (BatchStoreResult r = checkWidth(column, *value, limit); !r.ok())
            return r;
    }
    return {};
}

// Another line of the batch with the same four values (compared as the unique key compares).
BatchStoreResult findTwin(QSqlDatabase db, const BatchLine &line, int ownId, bool &found)
{
    // found is reset first, so it reads false after a failed query as well.
    found = false;
    QSqlQuery query(db);
    query.prepare(statements::batch::lineTwin());
    query.addBindValue(line.UpLoad1Id);
    query.addBindValue(line.FileDrawer);
    query.addBindValue(line.FileName);
    query.addBindValue(line.DocName);
    query.addBindValue(line.TiffName);
    // ownId keeps the line from matching itself when it is re-indexed; addLines passes 0 for a
    // line that has no id yet.
    query.addBindValue(ownId);
    if (!query.exec())
        return failed(query.lastError());
    // Any returned row counts as a twin; its values are not read.
    found = query.next();
    return {};
}

} // namespace

using namespace detail;

BatchStoreResult BatchStore::lines(int batchId, QList<BatchLine> &rows) const
{
    // rows is cleared even when the store is closed or the query fails, so a caller never sees
    // lines from an earlier call.
    rows.clear();
    if (!d->open)
        return notOpen();
    QSqlQuery query(d->db());
    query.setForwardOnly(true);
    query.prepare(statements::batch::linesOfBatch());
    query.addBindValue(batchId);
    if (!query.exec())
        return failed(query.lastError());
    while (query.next())
        rows.append(lineFrom(query));
    return {};
}

BatchStoreResult BatchStore::lineCount(int batchId, int &count) const
{
    // count stays 0 on any failure.
    count = 0;
    if (!d->open)
        return notOpen();
    QSqlQuery query(d->db());
    query.prepare(statements::batch::lineCount());
    query.addBindValue(batchId);
    // A query that runs but yields no row also ends as failed.
    if (!query.exec() || !query.next())
        return failed(query.lastError());
    count = query.value(0).toInt();
    return {};
}

namespace {

// A batch whose posting may be on the host keeps its lines as they were sent: settling it marks
// exactly those lines posted.
BatchStoreResult refuseWhilePostingPending(QSqlDatabase db, const QString &statement, int id)
{
    QSqlQuery query(db);
    query.prepare(statement);
    query.addBindValue(id);
    if (!query.exec())
        return failed(query.lastError());
    // One returned row is enough to refuse the change.
    if (query.next())
        return {BatchStoreStatus::PostingPending, {}, {}, 0};
    return {};
}

} // namespace

BatchStoreResult BatchStore::addLines(QList<BatchLine> &newLines)
{
    if (!d->open)
        return notOpen();
    // The pending check runs for every line first, so when the list holds lines of several
    // batches, one pending batch refuses the whole list before anything is trimmed or written.
    for (const BatchLine &line : std::as_const(newLines)) {
        if (BatchStoreResult r = refuseWhilePostingPending(
                d->db(), statements::batch::postingPendingOfBatch(), line.UpLoad1Id);
            !r.ok())
            return r;
    }
    // All lines are trimmed and checked before the transaction starts, so one value that is too
    // long means nothing is written.
    for (BatchLine &line : newLines) {
        if (BatchStoreResult r = checkLine(line); !r.ok())
            return r;
    }
    sql::SqliteTransaction transaction(d->connection);
    if (!transaction.started().ok())
        return failed(transaction.started());
    QList<int> ids;
    QSqlQuery query(d->db());
    // findTwin uses the same connection inside the transaction, so it also sees lines inserted
    // earlier in this loop: two equal lines in one call end as Duplicate.
    for (const BatchLine &line : std::as_const(newLines)) {
        bool twin = false;
        if (BatchStoreResult r = findTwin(d->db(), line, 0, twin); !r.ok())
            return r;
        if (twin)
            return {BatchStoreStatus::Duplicate, line.TiffName, {}, 0};
        query.prepare(statements::batch::insertLine());
        query.addBindValue(line.FileDrawer);
        query.addBindValue(line.FileName);
        query.addBindValue(line.DocName);
        query.addBindValue(line.TiffName);
        query.addBindValue(line.Scanner);
        query.addBindValue(line.UpLoad1Id);
        query.addBindValue(dateValue(line.DateCreated));
        if (!query.exec())
            return failed(query.lastError());
        // ids is filled in the order of newLines, so index i belongs to line i.
        ids.append(query.lastInsertId().toInt());
    }
    if (const sql::SqliteResult<> committed = transaction.commit(); !committed.ok())
        return failed(committed);
    // Ids are written back only after a successful commit; on any failure the lines keep their old
    // Upload2Id.
    for (qsizetype i = 0; i < newLines.size(); ++i)
        newLines[i].Upload2Id = ids.at(i);
    return {};
}

BatchStoreResult BatchStore::updateLineIndex(
    int upload2Id, const QString &drawer, const QString &fileName, const QString &docName)
{
    if (!d->open)
        return notOpen();
    if (BatchStoreResult r
        = refuseWhilePostingPending(d->db(), statements::batch::postingPendingOfLine(), upload2Id);
        !r.ok())
        return r;
    BatchLine line;
    {
        QSqlQuery query(d->db());
        query.prepare(statements::batch::lineById());
        query.addBindValue(upload2Id);
        if (!query.exec())
            return failed(query.lastError());
        if (!query.next())
            return notFound();
        // The stored line supplies the batch id, tiff name and scanner that the width and twin
        // checks need alongside the new index values.
        line = lineFrom(query);
    }
    line.FileDrawer = drawer;
    line.FileName = fileName;
    line.DocName = docName;
    // The three new values are trimmed before the twin check, so "A  " and "A" compare as equal.
    if (BatchStoreResult r = checkLine(line); !r.ok())
        return r;
    bool twin = false;
    // Passing upload2Id keeps the line from being its own twin.
    if (BatchStoreResult r = findTwin(d->db(), line, upload2Id, twin); !r.ok())
        return r;
    if (twin)
        return {BatchStoreStatus::Duplicate, line.TiffName, {}, 0};
    QSqlQuery query(d->db());
    query.prepare(statements::batch::updateLineIndex());
    query.addBindValue(line.FileDrawer);
    query.addBindValue(line.FileName);
    query.addBindValue(line.DocName);
    query.addBindValue(upload2Id);
    if (!query.exec())
        return failed(query.lastError());
    return {};
}

namespace {

BatchStoreResult writeLineWork(QSqlDatabase db, const BatchLine &line)
{
    QSqlQuery query(db);
    query.prepare(statements::batch::updateLineWork());
    query.addBindValue(optionalValue(line.ManifestDocsId));
    query.addBindValue(optionalValue(line.Pages1));
    query.addBindValue(optionalValue(line.Group1));
    query.addBindValue(optionalValue(line.DocNum));
    query.addBindValue(line.Upload2Id);
    return execChangingOneRow(query);
}

} // namespace

QString BatchStore::pageName(const QString &tiffName)
{
    // For example "0001.TIF" becomes "0001", while "0001.tiff" is returned unchanged because it
    // does not end in ".tif".
    return tiffName.endsWith(u".tif"_s, Qt::CaseInsensitive) ? tiffName.chopped(4) : tiffName;
}

bool BatchStore::pageNameFits(const QString &tiffName)
{
    // Code points are counted, so a character outside the Basic Multilingual Plane counts once
    // although it takes two QChars.
    return codePoints(pageName(tiffName)) <= kHostPageNameWidth;
}

BatchStoreResult BatchStore::updateLineWork(const BatchLine &line)
{
    if (!d->open)
        return notOpen();
    // Unlike re-indexing and deleting, this is not refused while a posting is pending; it writes
    // only the work fields.
    return writeLineWork(d->db(), line);
}

BatchStoreResult BatchStore::recordPosting(
    int batchId, const QDateTime &datePosted, const QList<BatchLine> &lines)
{
    if (!d->open)
        return notOpen();
    // The batch mark and every line's work fields are committed together; any failure returns
    // before the commit.
    sql::SqliteTransaction transaction(d->connection);
    if (!transaction.started().ok())
        return failed(transaction.started());
    {
        QSqlQuery query(d->db());
        query.prepare(statements::batch::markPosted());
        query.addBindValue(dateValue(datePosted));
        query.addBindValue(batchId);
        // A batch id that matches no row ends the posting before any line is written.
        if (BatchStoreResult r = execChangingOneRow(query); !r.ok())
            return r;
    }
    for (const BatchLine &line : lines) {
        // Each line is written by its Upload2Id, so one line that no longer exists fails the whole
        // posting.
        if (BatchStoreResult r = writeLineWork(d->db(), line); !r.ok())
            return r;
    }
    if (const sql::SqliteResult<> committed = transaction.commit(); !committed.ok())
        return failed(committed);
    return {};
}

BatchStoreResult BatchStore::deleteLine(int upload2Id)
{
    if (!d->open)
        return notOpen();
    // A line of a batch whose posting may be pending is kept, so settling the posting still finds
    // it.
    if (BatchStoreResult r
        = refuseWhilePostingPending(d->db(), statements::batch::postingPendingOfLine(), upload2Id);
        !r.ok())
        return r;
    QSqlQuery query(d->db());
    query.prepare(statements::batch::deleteLine());
    query.addBindValue(upload2Id);
    return execChangingOneRow(query);
}

} // namespace vellix::scan

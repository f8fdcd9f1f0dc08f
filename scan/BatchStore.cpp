/*
 * Holds the batch tables in a SQLite file in the program folder, guarded by a lock file so that
 * one program instance uses them at a time. open() takes the lock, opens the file and creates or
 * upgrades the tables. Every other call returns NotOpen until open() has succeeded. Each write
 * checks text widths in code points before touching the database. Database failures are mapped to
 * BatchStoreResult statuses, and errorText turns a result into user text. close() releases the
 * lock and deletes the file when no batch is left unposted.
 */
#include "scan/BatchStore.h"

#include "common/Utils.h"
#include "data/LocalStore.h"
#include "data/ScanStatements.h"
#include "scan/BatchStore_p.h"
#include "scan/ScanTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

using namespace detail;

// The header carries CustomerId, which the local store's copy of the batch tables leaves out;
// the line table is the same as the local store's, so that one is reused.
const QStringList &headerStatement()
{
    // The length() checks limit code points per value, which checkWidth counts the same way before
    // writing.
    static const QStringList lines {
        u"CREATE TABLE UpLoadHeader ("_s,
        u"BatchId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
        u"BatchName TEXT COLLATE NOCASE CHECK (length(BatchName) <= 80),"_s,
        u"BatchFolder TEXT COLLATE NOCASE CHECK (length(BatchFolder) <= 80),"_s,
        u"CustomerId INTEGER,"_s,
        u"DateCreated TEXT,"_s,
        u"DatePosted TEXT)"_s,
    };
    return lines;
}

// Files made before batches had posting keys get the key's columns (empty: no key yet).
bool addPostingKeyColumns(QSqlQuery &query)
{
    // Column 1 of each row returned by this statement is taken as a column name.
    if (!query.exec(statements::batch::headerColumns()))
        return false;
    QStringList columns;
    while (query.next())
        columns << query.value(1).toString();
    // Releases the result set so the same query can run the ALTER statements below.
    query.finish();
    for (const auto &column : statements::batch::postingKeyColumns()) {
        // The comparison ignores case, so a column that already exists under another case is not
        // added again.
        if (!columns.contains(column.first, Qt::CaseInsensitive)
            && !query.exec(statements::batch::addHeaderColumn(column)))
            return false;
    }
    return true;
}

QStringList detailStatement()
{
    // This relies on localBatchStatements() always listing an UpLoadDetail entry.
    for (const LocalTableStatement &statement : localBatchStatements()) {
        if (statement.table == u"UpLoadDetail"_s)
            return statement.lines;
    }
    Q_UNREACHABLE();
    return {};
}

// The line order and, with the batch id in front, the unique key: the same page can be filed
// under the same index in two batches, never twice in one.
const QString kTag1 = u"CREATE UNIQUE INDEX IF NOT EXISTS Tag1 ON UpLoadDetail "
                      "(UpLoad1Id, FileDrawer, FileName, DocName, TiffName)"_s;

QString columnLabel(const QString &column)
{
    static const QList<std::pair<QString, QString>> labels {
        {u"BatchName"_s, u"The batch name"_s},
        {u"BatchFolder"_s, u"The batch folder"_s},
        {u"FileDrawer"_s, u"The file drawer"_s},
        {u"FileName"_s, u"The file name"_s},
        {u"DocName"_s, u"The document name"_s},
        {u"TiffName"_s, u"The page file name"_s},
        {u"Scanner"_s, u"The scanner name"_s},
    };
    for (const auto &[name, label] : labels) {
        if (name == column)
            return label;
    }
    // Unknown column names fall back to the raw name in the message.
    return column;
}

// Too little room for the lock file's few bytes: the disk is full.
bool diskFull(const QString &folder)
{
    qint64 freeBytes = 0;
    qint64 totalBytes = 0;
    // A failed space query counts as not full, so the caller reports CannotOpen instead.
    return DriveFreeSpace(folder, freeBytes, totalBytes) && freeBytes < 4096;
}

BatchStoreResult createTables(const sql::SqliteConnection &connection)
{
    sql::SqliteTransaction transaction(connection);
    QSqlQuery query = connection.query();
    const auto exists = [&query](const QString &table) {
        // The statement is prepared again on each call because the same query object also runs the
        // DDL in between.
        query.prepare(statements::batch::tableExists());
        query.addBindValue(table);
        return query.exec() && query.next();
    };
    bool ok = transaction.started().ok();
    if (ok && !exists(u"UpLoadHeader"_s))
        ok = query.exec(headerStatement().join(u'\n'));
    if (ok && !exists(u"UpLoadDetail"_s))
        ok = query.exec(detailStatement().join(u'\n'));
    ok = ok && addPostingKeyColumns(query);
    ok = ok && query.exec(kTag1);
    // A failed start is reported as it stands. Otherwise a successful run commits, and a failure
    // reports the query's last error without committing.
    sql::SqliteResult<> result = !transaction.started().ok() ? transaction.started()
        : ok                                                 ? transaction.commit()
             : sql::sqliteFailure(query.lastError());
    if (result.ok())
        return {};
    // Creation failures become only DiskFull or CannotOpen, never Failed, since the store is not
    // usable afterwards.
    return {result.status == sql::SqliteStatus::DiskFull ? BatchStoreStatus::DiskFull
                                                         : BatchStoreStatus::CannotOpen,
        {}, result.text, 0};
}

BatchRow batchFrom(const QSqlQuery &query)
{
    BatchRow row;
    row.BatchId = query.value(0).toInt();
    row.BatchName = query.value(1).toString();
    row.BatchFolder = query.value(2).toString();
    row.DateCreated = readDate(query.value(3));
    row.DatePosted = readDate(query.value(4));
    row.PostingKey = query.value(5).toString();
    row.PostingCustomer = query.value(6).toLongLong();
    return row;
}

} // namespace

namespace detail {

QString rightTrimmed(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    // For example, "Batch 1  \t" gives "Batch 1". A value made only of whitespace gives an empty
    // text.
    return end == 0 ? u""_s : text.left(end);
}

qsizetype codePoints(const QString &text)
{
    // Counts code points, not UTF-16 units, so a character outside the BMP counts as one. This
    // matches the tables' length() checks.
    return text.toUcs4().size();
}

QVariant dateValue(const QDateTime &value)
{
    // A fixed text form, so rows sort in time order whatever Qt's binding does.
    return value.isValid() ? QVariant(value.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s))
                           : QVariant(QMetaType(QMetaType::QString));
}

QDateTime readDate(const QVariant &value)
{
    const QString text = value.toString();
    // NULL and empty text both give an invalid date, which is what BatchRow::posted() tests.
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs);
}

BatchStoreResult failed(const QSqlError &error)
{
    return failed(sql::sqliteFailure(error));
}

BatchStoreResult failed(const sql::SqliteResult<> &result)
{
    if (result.status == sql::SqliteStatus::DiskFull)
        return {BatchStoreStatus::DiskFull, {}, result.text, 0};
    return {BatchStoreStatus::Failed, {}, result.text, 0};
}

BatchStoreResult tooLong(const QString &column, const QString &value, int limit)
{
    return {BatchStoreStatus::TooLong, column, value, limit};
}

BatchStoreResult checkWidth(const QString &column, const QString &value, int limit)
{
    if (codePoints(value) > limit)
        return tooLong(column, value, limit);
    return {};
}

BatchStoreResult notOpen()
{
    return {BatchStoreStatus::NotOpen, {}, {}, 0};
}

BatchStoreResult notFound()
{
    return {BatchStoreStatus::NotFound, {}, {}, 0};
}

BatchStoreResult execChangingOneRow(QSqlQuery &query)
{
    if (!query.exec())
        return failed(query.lastError());
    // Any count other than one, including zero when the id no longer matches, is reported as
    // NotFound.
    if (query.numRowsAffected() != 1)
        return notFound();
    return {};
}

} // namespace detail

using namespace detail;

QString BatchStoreResult::errorText() const
{
    switch (status) {
    case BatchStoreStatus::Ok:
        return {};
    case BatchStoreStatus::LockHeld:
        return texts::oneUserOnly();
    case BatchStoreStatus::CannotOpen:
        return u"The batch tables cannot be opened: "_s + detail;
    case BatchStoreStatus::DiskFull:
        return u"The disk is full: the batch tables cannot be written ("_s + detail
            + u").\n\nFree some space and try again."_s;
    case BatchStoreStatus::TooLong:
        return columnLabel(column) + u" may be at most "_s + QString::number(limit)
            + u" characters long:\n"_s + detail + u"\n\nNothing was saved."_s;
    case BatchStoreStatus::Duplicate:
        return u"The page "_s + column
            + u" is already filed in this batch under the same File Drawer, File Name and "
              "Document Name.\n\nNothing was saved."_s;
    case BatchStoreStatus::NotFound:
        return u"The batch or batch line is no longer there."_s;
    case BatchStoreStatus::NotOpen:
        return u"The batch tables are not open."_s;
    case BatchStoreStatus::PostingPending:
        return texts::linesHeldForPosting();
    case BatchStoreStatus::Failed:
        // Failed leaves the switch and uses the generic text below.
        break;
    }
    return u"The batch tables could not be written: "_s + detail + u"\n\nNothing was saved."_s;
}

BatchStore::BatchStore(QString programFolder)
    : m_programFolder(QDir::cleanPath(QDir::fromNativeSeparators(programFolder)))
    , d(std::make_unique<Private>())
{ }

BatchStore::~BatchStore() = default;

QString BatchStore::fileName()
{
    return u"Batches.sqlite"_s;
}

QString BatchStore::filePath() const
{
    return QDir(m_programFolder).filePath(fileName());
}

bool BatchStore::isOpen() const
{
    return d->open;
}

BatchStoreResult BatchStore::open()
{
    if (d->open)
        return {};
    // Without an existing folder neither the lock nor the database could be created, and the
    // folder path is given as the detail.
    if (!QFileInfo(m_programFolder).isDir())
        return {BatchStoreStatus::CannotOpen, {}, QDir::toNativeSeparators(m_programFolder), 0};

    auto lock = std::make_unique<QLockFile>(filePath() + u".lock"_s);
    // A held lock never goes stale by age: only a lock left by a process that is gone is taken
    // over.
    lock->setStaleLockTime(0);
    // Zero means no wait: a lock held by a live process fails at once.
    if (!lock->tryLock(0)) {
        // LockFailedError means another process holds the lock. Other errors mean the lock file
        // itself could not be written.
        if (lock->error() == QLockFile::LockFailedError)
            return {BatchStoreStatus::LockHeld, {}, {}, 0};
        if (diskFull(m_programFolder))
            return {BatchStoreStatus::DiskFull, {}, QDir::toNativeSeparators(m_programFolder), 0};
        return {BatchStoreStatus::CannotOpen, {},
            u"the lock file cannot be created in "_s + QDir::toNativeSeparators(m_programFolder),
            0};
    }

    // The lock stays in the local unique_ptr until the tables are ready, so any early return here
    // releases it.
    if (const sql::SqliteResult<> opened = d->connection.open(filePath()); !opened.ok())
        return opened.status == sql::SqliteStatus::DiskFull
            ? BatchStoreResult {BatchStoreStatus::DiskFull, {}, opened.text, 0}
            : BatchStoreResult {BatchStoreStatus::CannotOpen, {}, opened.text, 0};
    if (const BatchStoreResult made = createTables(d->connection); !made.ok()) {
        d->connection.close();
        return made;
    }
    // Only now does the store keep the lock and count as open.
    d->lock = std::move(lock);
    d->open = true;
    return {};
}

BatchStoreResult BatchStore::close(bool *droppedFile)
{
    // droppedFile is cleared first so callers read false on every path, including when the store
    // was not open.
    if (droppedFile)
        *droppedFile = false;
    if (!d->open)
        return {};
    bool allPosted = false;
    BatchStoreResult result;
    {
        QSqlQuery query(d->db());
        if (query.exec(statements::batch::unpostedCount()) && query.next())
            allPosted = query.value(0).toInt() == 0;
        else
            result = failed(query.lastError());
    }
    // The connection is closed before the file is removed.
    d->connection.close();
    d->open = false;
    if (allPosted) {
        // Every batch went to the host: the next opening starts with fresh tables.
        const bool removed = QFile::remove(filePath()) || !QFileInfo::exists(filePath());
        QFile::remove(filePath() + u"-journal"_s);
        if (droppedFile)
            *droppedFile = removed;
    }
    // The lock is released last, so no other instance can open the file between the close and the
    // delete.
    d->lock.reset();
    return result;
}

QString BatchStore::storedFolder(const QString &absoluteFolder) const
{
    if (absoluteFolder.trimmed().isEmpty())
        return {};
    const QString folder = QDir::cleanPath(
        QDir(m_programFolder).absoluteFilePath(QDir::fromNativeSeparators(absoluteFolder)));
    // With a program folder of "/opt/app", the input "/opt/app" gives "." and "/opt/app/scans/b1"
    // gives "scans/b1". The input "/data/x" is returned absolute, and a relative input is first
    // resolved against the program folder.
    if (folder == m_programFolder)
        return u"."_s;
    const QString prefix
        = m_programFolder.endsWith(u'/') ? m_programFolder : m_programFolder + u'/';
    if (folder.startsWith(prefix))
        return folder.mid(prefix.size());
    return folder;
}

QString BatchStore::absoluteFolder(const QString &storedFolder) const
{
    if (storedFolder.isEmpty())
        return {};
    // Reverses storedFolder, for example "." gives the program folder itself and "scans/b1" gives
    // "/opt/app/scans/b1". Absolute stored forms pass through cleaned.
    return QDir::cleanPath(QDir(m_programFolder).absoluteFilePath(storedFolder));
}

BatchStoreResult BatchStore::batches(QList<BatchRow> &rows) const
{
    // The list is cleared first, so on any failure the caller holds an empty list rather than
    // stale rows.
    rows.clear();
    if (!d->open)
        return notOpen();
    QSqlQuery query(d->db());
    query.setForwardOnly(true);
    if (!query.exec(statements::batch::batches()))
        return failed(query.lastError());
    while (query.next())
        rows.append(batchFrom(query));
    return {};
}

BatchStoreResult BatchStore::batch(int batchId, BatchRow &row) const
{
    if (!d->open)
        return notOpen();
    QSqlQuery query(d->db());
    query.prepare(statements::batch::batchById());
    query.addBindValue(batchId);
    if (!query.exec())
        return failed(query.lastError());
    if (!query.next())
        return notFound();
    row = batchFrom(query);
    return {};
}

BatchStoreResult BatchStore::createBatch(
    const QString &name, const QDateTime &dateCreated, int &batchId)
{
    if (!d->open)
        return notOpen();
    // The width is checked on the trimmed name, so trailing blanks never cause TooLong.
    const QString trimmed = rightTrimmed(name);
    if (BatchStoreResult r = checkWidth(u"BatchName"_s, trimmed, kNameWidth); !r.ok())
        return r;
    QSqlQuery query(d->db());
    query.prepare(statements::batch::insertBatch());
    query.addBindValue(trimmed);
    query.addBindValue(dateValue(dateCreated));
    if (!query.exec())
        return failed(query.lastError());
    // The new row's id is read from the insert itself. The batch starts with no folder, posting
    // key or DatePosted.
    batchId = query.lastInsertId().toInt();
    return {};
}

BatchStoreResult BatchStore::renameBatch(int batchId, const QString &name)
{
    if (!d->open)
        return notOpen();
    const QString trimmed = rightTrimmed(name);
    if (BatchStoreResult r = checkWidth(u"BatchName"_s, trimmed, kNameWidth); !r.ok())
        return r;
    QSqlQuery query(d->db());
    query.prepare(statements::batch::renameBatch());
    query.addBindValue(trimmed);
    query.addBindValue(batchId);
    return execChangingOneRow(query);
}

BatchStoreResult BatchStore::setBatchFolder(int batchId, const QString &folder)
{
    if (!d->open)
        return notOpen();
    const QString stored = storedFolder(folder);
    // The width is checked on the stored form, so a long absolute path under the program folder
    // can still fit. The refused value is shown with platform separators.
    if (codePoints(stored) > kNameWidth)
        return tooLong(u"BatchFolder"_s, QDir::toNativeSeparators(stored), kNameWidth);
    QSqlQuery query(d->db());
    query.prepare(statements::batch::setBatchFolder());
    query.addBindValue(stored);
    query.addBindValue(batchId);
    return execChangingOneRow(query);
}

BatchStoreResult BatchStore::deleteBatch(int batchId)
{
    if (!d->open)
        return notOpen();
    sql::SqliteTransaction transaction(d->connection);
    if (!transaction.started().ok())
        return failed(transaction.started());
    QSqlQuery query(d->db());
    // The lines go before the header inside one transaction, and any failure returns without
    // committing.
    query.prepare(statements::batch::deleteLinesOfBatch());
    query.addBindValue(batchId);
    if (!query.exec())
        return failed(query.lastError());
    query.prepare(statements::batch::deleteBatch());
    query.addBindValue(batchId);
    if (!query.exec())
        return failed(query.lastError());
    // No header row with that id gives NotFound, and the line deletion before it is not committed.
    if (query.numRowsAffected() != 1)
        return notFound();
    if (const sql::SqliteResult<> committed = transaction.commit(); !committed.ok())
        return failed(committed);
    return {};
}

BatchStoreResult BatchStore::setPostingKey(int batchId, const QString &key, qint64 customerId)
{
    if (!d->open)
        return notOpen();
    QSqlQuery query(d->db());
    query.prepare(statements::batch::setPostingKey());
    // The bind order (key, customer, batch id) must match the statement's placeholders.
    query.addBindValue(key);
    query.addBindValue(customerId);
    query.addBindValue(batchId);
    return execChangingOneRow(query);
}

BatchStoreResult BatchStore::markPosted(int batchId, const QDateTime &datePosted)
{
    // With an empty line list, only the batch's DatePosted is recorded.
    return recordPosting(batchId, datePosted, {});
}

} // namespace vellix::scan

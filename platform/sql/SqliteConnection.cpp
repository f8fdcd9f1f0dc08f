/*
 * Wraps Qt's SQLite driver so that every outcome comes back as a SqliteResult carrying a status.
 * sqliteStatus folds the driver's native error code into a SqliteStatus, and sqliteFailure packs
 * that status with the driver's text; open, exec and the transaction all report through them. Each
 * SqliteConnection stores only its registry name and looks up its QSqlDatabase by that name on
 * every call. A SqliteTransaction runs BEGIN when built, COMMIT in commit() and ROLLBACK in its
 * destructor while still active, all through the connection's exec.
 */
#include "platform/sql/SqliteConnection.h"

#include <QSqlError>

#include <atomic>

using namespace Qt::StringLiterals;

namespace vellix::sql {

namespace {

// SQLite's primary result codes (sqlite3.h), as the driver reports them in nativeErrorCode().
enum SqliteCode {
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoErr = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kConstraint = 19,
    kNotADb = 26,
};

} // namespace

SqliteStatus sqliteStatus(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return SqliteStatus::Ok;
    bool number = false;
    // Extended codes keep the primary code in their low byte.
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    // A missing or non-numeric code leaves number false; connection errors then count as
    // CannotOpen and all others as Failed.
    if (!number)
        return error.type() == QSqlError::ConnectionError ? SqliteStatus::CannotOpen
                                                          : SqliteStatus::Failed;
    switch (code) {
    case kFull:
        return SqliteStatus::DiskFull;
    case kBusy:
    case kLocked:
        return SqliteStatus::Busy;
    case kReadOnly:
    case kPerm:
        return SqliteStatus::ReadOnly;
    case kConstraint:
        return SqliteStatus::Constraint;
    case kCantOpen:
    case kNotADb:
    case kCorrupt:
        return SqliteStatus::CannotOpen;
    // I/O errors and every unlisted code fall back to Failed.
    case kIoErr:
    default:
        return SqliteStatus::Failed;
    }
}

SqliteResult<> sqliteFailure(const QSqlError &error)
{
    const SqliteStatus status = sqliteStatus(error);
    return SqliteResult<>::failure(
        status == SqliteStatus::Ok ? SqliteStatus::Failed : status, error.text());
}

SqliteConnection::SqliteConnection(const QString &prefix)
{
    // The counter is shared by all instances and atomic, so connections made on different threads
    // still get distinct names such as vellix-sqlite-1 and vellix-sqlite-2.
    static std::atomic<int> counter {0};
    m_name = prefix + u'-' + QString::number(++counter);
}

SqliteConnection::~SqliteConnection()
{
    close();
    // The handle above is gone by now, so Qt does not warn of a connection still in use.
    QSqlDatabase::removeDatabase(m_name);
}

SqliteResult<> SqliteConnection::open(const QString &path, Mode mode)
{
    // Closing first lets a second open switch files; the registered entry is then reused, so the
    // name stays registered only once.
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_name)
        ? QSqlDatabase::database(m_name, false)
        : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    if (!db.isValid())
        return SqliteResult<>::failure(SqliteStatus::CannotOpen, db.lastError().text());
    // An empty option string clears a read-only flag left over from an earlier ReadOnly open.
    db.setConnectOptions(mode == Mode::ReadOnly ? u"QSQLITE_OPEN_READONLY"_s : QString());
    db.setDatabaseName(path);
    if (!db.open()) {
        const SqliteResult<> failed = sqliteFailure(db.lastError());
        // A plain Failed from open becomes CannotOpen, while more specific statuses such as
        // DiskFull or Busy pass through unchanged.
        return SqliteResult<>::failure(
            failed.status == SqliteStatus::Failed ? SqliteStatus::CannotOpen : failed.status,
            failed.text);
    }
    return SqliteResult<>::success();
}

void SqliteConnection::close()
{
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
}

bool SqliteConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

QSqlDatabase SqliteConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery SqliteConnection::query() const
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    return query;
}

SqliteResult<> SqliteConnection::exec(const QString &statement) const
{
    QSqlQuery q = query();
    if (!q.exec(statement))
        return sqliteFailure(q.lastError());
    return SqliteResult<>::success();
}

SqliteTransaction::SqliteTransaction(const SqliteConnection &connection, Kind kind)
    : m_connection(connection)
{
    // A failed BEGIN is kept in m_started and leaves the transaction inactive, so the destructor
    // issues no ROLLBACK.
    m_started = connection.exec(kind == Kind::Immediate ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
    m_active = m_started.ok();
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_active)
        (void)m_connection.exec(u"ROLLBACK"_s);
}

SqliteResult<> SqliteTransaction::commit()
{
    // Inactive means either that BEGIN failed, whose failure is then repeated, or that a commit
    // already succeeded, which yields Failed with "no transaction".
    if (!m_active)
        return m_started.ok() ? SqliteResult<>::failure(SqliteStatus::Failed, u"no transaction"_s)
                              : m_started;
    SqliteResult<> committed = m_connection.exec(u"COMMIT"_s);
    // A failed COMMIT keeps the transaction active, so destroying it still rolls back.
    if (committed.ok())
        m_active = false;
    return committed;
}

} // namespace vellix::sql

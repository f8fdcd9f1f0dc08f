#pragma once

#include "common/Result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class QSqlError;

namespace vellix::sql {

using namespace Qt::StringLiterals;

/// How a local SQLite operation ended, told apart where callers word it differently.
enum class SqliteStatus {
    Ok,
    CannotOpen, ///< the file cannot be opened or created, or is not a database
    DiskFull, ///< the disk holding the file is full
    Busy, ///< another connection holds the lock
    ReadOnly, ///< the file or its folder cannot be written
    Constraint, ///< a CHECK, UNIQUE or NOT NULL rule refused the change
    Failed, ///< anything else the database reported
};

template<typename T = None>
using SqliteResult = Result<T, SqliteStatus>;

/// The one mapping of the SQLite driver's errors to a status; the text is the driver's.
SqliteStatus sqliteStatus(const QSqlError &error);
/// A failure carrying the error's status and text.
SqliteResult<> sqliteFailure(const QSqlError &error);

/// One connection to a local SQLite file, under a name of its own (unique in the process), for
/// the thread that opened it. Closed and removed from Qt's registry when destroyed, so no
/// caller pairs addDatabase with removeDatabase.
class SqliteConnection
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    /// prefix names the connection in Qt's registry (a number is appended), for diagnostics.
    explicit SqliteConnection(const QString &prefix = u"vellix-sqlite"_s);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    /// Opens path (closing a file opened before). ReadWrite creates a missing file; ReadOnly
    /// never does and refuses every write.
    SqliteResult<> open(const QString &path, Mode mode = Mode::ReadWrite);
    void close();
    bool isOpen() const;
    const QString &name() const { return m_name; }

    QSqlDatabase database() const;
    /// A forward-only query on this connection.
    QSqlQuery query() const;
    /// Runs one statement without values.
    SqliteResult<> exec(const QString &statement) const;

private:
    QString m_name;
};

/// A transaction on a connection: rolled back when it goes out of scope uncommitted.
/// Immediate takes the write lock at once, so a busy or read-only file fails at the start
/// rather than halfway through.
class SqliteTransaction
{
public:
    enum class Kind { Deferred, Immediate };

    explicit SqliteTransaction(const SqliteConnection &connection, Kind kind = Kind::Deferred);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    /// How the start went; nothing can be written in a transaction that did not start.
    const SqliteResult<> &started() const { return m_started; }
    SqliteResult<> commit();

private:
    const SqliteConnection &m_connection;
    SqliteResult<> m_started;
    bool m_active = false;
};

} // namespace vellix::sql

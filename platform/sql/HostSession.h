#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

#include "platform/sql/HostError.h"
#include "platform/sql/HostRows.h"
#include "platform/sql/HostServer.h"
#include "platform/sql/HostStatement.h"
#include "platform/sql/SqlDialect.h"

namespace vellix::sql {

using namespace Qt::StringLiterals;

/// One connection to one catalog of the host: the master catalog `bkvMaster`, a customer's
/// data or image database, or the server's own master catalog for provisioning. On the
/// PostgreSQL host a catalog is a schema of one database, put first on the search path.
///
/// The connection opens on demand (at the first statement) with the server's login time-out;
/// each statement runs under the server's statement time-out (PostgreSQL: statement_timeout
/// of the session; SQL Server: FreeTDS's query time-out) and fails with a StatementTimeout
/// when it runs out. Every statement takes its values as bound parameters ("?" in the text).
/// Results are read completely before the call returns; decimal columns are read as their
/// decimal text (a QString), never as a double. A failed statement leaves the session
/// usable; inside a transaction it dooms the transaction, which then can only be rolled back.
///
/// A session belongs to the thread that opens it (a Qt SQL rule); use and destroy it there.
/// interrupt() is the one call that is safe from any other thread.
/// Delivers the rows of a bulk insert in order: the next row's values, nothing once every row
/// was given, or an error (a page file that cannot be read, say), which ends the insert.
using HostRowSource = std::function<HostResult<std::optional<QVariantList>>()>;

/// Whether a bulk insert hands back the identities of the rows it wrote.
enum class RowIds { Returned, NotNeeded };

class HostSession
{
public:
    /// The settings' name of the service's master catalog.
    static QString masterCatalog() { return u"bkvMaster"_s; }
    /// The server's own catalog, where databases and logins are created.
    static QString serverCatalog() { return u"master"_s; }

    HostSession(HostServer server, QString catalog);
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    const HostServer &server() const;
    const QString &catalog() const;
    const SqlDialect &dialect() const;

    /// Connects when not connected. A catalog name that is not a valid identifier gives a
    /// Config error; a missing catalog gives a Login error, as SQL Server reports it.
    [[nodiscard]] HostError open();
    bool isOpen() const;
    /// Disconnects; an open transaction is rolled back.
    void close();

    /// For a worker that is being stopped, from any thread: cancels the statement running
    /// now (on PostgreSQL; a SQL Server statement runs on to its time-out) and makes every
    /// later statement and open fail at once with an Interrupted error.
    void interrupt();
    bool isInterrupted() const;

    /// Runs one statement and returns its rows (none for a statement without a result).
    [[nodiscard]] HostResult<HostRows> exec(const QString &sql, const QVariantList &params = {});
    /// Runs one statement and returns the number of rows it changed.
    [[nodiscard]] HostResult<qint64> execNonQuery(
        const QString &sql, const QVariantList &params = {});
    /// Calls a stored procedure that returns rows, through the dialect's call syntax.
    [[nodiscard]] HostResult<HostRows> callProcedure(
        const QString &name, const QVariantList &args = {});
    /// Runs insertSql (one INSERT with placeholders) and returns the identity value of the new
    /// row, whose identity column is idColumn.
    [[nodiscard]] HostResult<qint64> insertReturningId(
        const QString &insertSql, const QVariantList &params, const QString &idColumn);

    /// Runs a statement of a statements unit and returns its rows. A statement of another
    /// catalog is refused unrun (Config); a spliced one goes through the dialect's splice; a
    /// row lacking one of the statement's columns is refused (Statement).
    [[nodiscard]] HostResult<HostRows> exec(const HostStatement &statement);
    /// The same, for a statement without rows: the number of rows it changed.
    [[nodiscard]] HostResult<qint64> execNonQuery(const HostStatement &statement);
    /// The same, for an insert that reads back the new row's identity value: the statement's
    /// text holds the read-back already and its one column names the identity column.
    [[nodiscard]] HostResult<qint64> insertReturningId(const HostStatement &statement);

    /// Inserts the rows source delivers, as it delivers them, with statement: one INSERT with a
    /// placeholder per value followed by the read-back of the identity column, as
    /// insertReturningId(const HostStatement &) takes it (its own values are not used). Returns
    /// the new identities in row order. Only inside a transaction: a failure dooms it. On
    /// PostgreSQL, when rowCount (the number of rows source delivers) is known, the identities
    /// are reserved from the identity column's sequence and the rows go in one binary COPY;
    /// otherwise the statement is prepared once and the rows are pipelined, blobs in binary.
    /// On SQL Server the statement is prepared once and run per row. When the identities are
    /// not needed none come back; a PostgreSQL COPY then reserves none and leaves them to the
    /// identity column's default.
    [[nodiscard]] HostResult<QList<qint64>> insertRows(const HostStatement &statement,
        const HostRowSource &source, int rowCount = -1, RowIds ids = RowIds::Returned);

    /// Transactions; prefer HostTransaction, which rolls back on every early return.
    [[nodiscard]] HostError begin();
    /// Commits; after a failed statement in the transaction it rolls back instead and returns
    /// a Transaction error.
    [[nodiscard]] HostError commit();
    HostError rollback();
    bool inTransaction() const;

private:
    friend struct HostSessionTesting;
    struct Private;
    std::unique_ptr<Private> d;
};

/// Begins a transaction on a session and rolls it back when it goes out of scope uncommitted.
class HostTransaction
{
public:
    explicit HostTransaction(HostSession &session);
    ~HostTransaction();
    HostTransaction(const HostTransaction &) = delete;
    HostTransaction &operator=(const HostTransaction &) = delete;

    /// Whether the transaction began; error() says why not.
    bool ok() const { return m_error.ok(); }
    const HostError &error() const { return m_error; }

    /// Commits; whatever the outcome, the guard has nothing left to roll back.
    [[nodiscard]] HostError commit();

private:
    HostSession &m_session;
    HostError m_error;
    bool m_active = false;
};

} // namespace vellix::sql

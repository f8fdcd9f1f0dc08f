#pragma once

#include "platform/sql/HostSession.h"
#include "platform/sql/LibPq_p.h"

#include <map>

namespace vellix::sql::detail {

/// A connection of the bulk paths and what their errors need.
struct PgLink
{
    const LibPq &m_pq;
    PGconn *m_conn;
    QString m_password;
};

/// What the pipelined insert asks of its session before each row: an error refuses the row
/// (an interrupted session, a failure the tests inject).
using BeforeRow = std::function<HostError()>;

/// Inserts source's rows on conn, which is inside the session's transaction and idle: the
/// statement (with "?" placeholders and a RETURNING of the identity) is prepared once, then
/// the rows are sent in a pipeline as they come, blobs in binary, at most a window of them
/// unanswered. The connection is idle again when it returns, whatever happened.
HostResult<QList<qint64>> pgInsertRows(PGconn *conn, const QString &sql,
    const HostRowSource &source, const BeforeRow &beforeRow, const QString &password);

/// The column types a connection's COPYs found and whether the first column draws from a
/// sequence of its own, by table and columns, so that a posting asks once per table and
/// connection.
struct PgCopyColumns
{
    QList<QByteArray> types;
    bool firstHasSequence = false;
};
using PgColumnTypes = std::map<QString, PgCopyColumns>;

/// The same for a known number of rows: their identities are reserved from idColumn's sequence
/// and the rows go in one binary COPY with them. With an empty idColumn the rows go without
/// identities (the table's default gives them) and none come back. Nothing when the statement
/// or a column type is not one it can copy (the caller pipelines then); otherwise the
/// connection is idle again when it returns.
std::optional<HostResult<QList<qint64>>> pgCopyRows(PGconn *conn, const QString &sql,
    const QString &idColumn, int rowCount, const HostRowSource &source, const BeforeRow &beforeRow,
    const QString &password, PgColumnTypes &types);

/// The server's error of a result (or of the connection when result is null).
HostError pgError(PGconn *conn, const PGresult *result, const QString &password);

} // namespace vellix::sql::detail

#pragma once

#include "platform/sql/HostServer.h"

#include <mutex>

class QSqlDatabase;

namespace vellix::sql::detail {

/// Cancels the statement a connection is running, from any thread. On PostgreSQL it holds
/// libpq's cancel request for the connection; Qt's ODBC driver offers no way to reach the
/// running statement, so on SQL Server cancel() does nothing and the statement time-out ends
/// the statement instead.
class StatementCanceller
{
public:
    StatementCanceller() = default;
    ~StatementCanceller();
    StatementCanceller(const StatementCanceller &) = delete;
    StatementCanceller &operator=(const StatementCanceller &) = delete;

    /// Takes the cancel request of an open connection; on the connection's thread.
    void attach(const QSqlDatabase &db, HostKind kind);
    /// Drops it before the connection closes; on the connection's thread.
    void detach();
    /// Asks the server to cancel the running statement; nothing when none runs. Any thread.
    void cancel();

private:
    std::mutex m_mutex;
    void *m_pgCancel = nullptr; // PGcancel, guarded by m_mutex
};

} // namespace vellix::sql::detail

/*
 * Keeps libpq's cancel request for one PostgreSQL connection so that another thread can stop the
 * statement it is running. attach builds the request, detach frees it and cancel sends it; each
 * touches it only under the mutex.
 */
#include "platform/sql/StatementCanceller_p.h"

#include "common/Logging.h"

#include "platform/sql/LibPq_p.h"

#include <QSqlDatabase>

namespace vellix::sql::detail {

StatementCanceller::~StatementCanceller()
{
    detach();
}

void StatementCanceller::attach(const QSqlDatabase &db, HostKind kind)
{
    detach();
    if (kind != HostKind::PostgreSql)
        return;
    PGconn *conn = pgConnection(db);
    if (conn == nullptr || !libPq().hasCancel()) {
        qCWarning(lcVellixSql) << "statements of this connection cannot be cancelled";
        return;
    }
    // The request is built before locking; the lock only guards storing it in m_pgCancel.
    PGcancel *request = libPq().getCancel(conn);
    const std::lock_guard lock(m_mutex);
    m_pgCancel = request;
}

void StatementCanceller::detach()
{
    const std::lock_guard lock(m_mutex);
    if (m_pgCancel)
        libPq().freeCancel(static_cast<PGcancel *>(m_pgCancel));
    m_pgCancel = nullptr;
}

void StatementCanceller::cancel()
{
    // The lock is held while sending, so detach cannot free the request in the middle of a send.
    const std::lock_guard lock(m_mutex);
    if (!m_pgCancel)
        return;
    // PQcancel is made for another thread: it opens its own connection to the server.
    char why[256] = {};
    if (!libPq().cancel(static_cast<PGcancel *>(m_pgCancel), why, int(sizeof why)))
        qCWarning(lcVellixSql) << "cancel request not sent:" << why;
}

} // namespace vellix::sql::detail

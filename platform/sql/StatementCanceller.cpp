#include "platform/sql/StatementCanceller_p.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <cstring>

namespace vellix::sql {
Q_DECLARE_LOGGING_CATEGORY(lcVellixSql)
}

namespace vellix::sql::detail {

StatementCanceller::~StatementCanceller()
{
    detach();
}

void StatementCanceller::attach(const QSqlDatabase &db, HostKind kind)
{
    detach();
    if (kind != HostKind::PostgreSql || !db.driver())
        return;
    const QVariant handle = db.driver()->handle();
    // QPSQL hands out its PGconn in a QVariant, whose type name Qt may spell by the struct.
    const char *type = handle.typeName();
    if (!handle.isValid() || !type
        || (std::strcmp(type, "PGconn*") != 0 && std::strcmp(type, "pg_conn*") != 0))
        return;
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    if (conn == nullptr)
        return;
    PGcancel *request = PQgetCancel(conn);
    const std::lock_guard lock(m_mutex);
    m_pgCancel = request;
}

void StatementCanceller::detach()
{
    const std::lock_guard lock(m_mutex);
    if (m_pgCancel)
        PQfreeCancel(static_cast<PGcancel *>(m_pgCancel));
    m_pgCancel = nullptr;
}

void StatementCanceller::cancel()
{
    const std::lock_guard lock(m_mutex);
    if (!m_pgCancel)
        return;
    // PQcancel is made for another thread: it opens its own connection to the server.
    char why[256] = {};
    const int sent = PQcancel(static_cast<PGcancel *>(m_pgCancel), why, int(sizeof why));
    if (!sent)
        qCWarning(lcVellixSql) << "cancel request not sent:" << why;
}

} // namespace vellix::sql::detail

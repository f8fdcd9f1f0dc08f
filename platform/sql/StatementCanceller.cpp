#include "platform/sql/StatementCanceller_p.h"

#include "common/Logging.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <dlfcn.h>

#include <cstring>

namespace vellix::sql::detail {

namespace {

// libpq's cancel functions, taken from the libpq that Qt's PostgreSQL driver loaded. Linking
// libpq into the program would load it and a dozen libraries of its own at every start, also
// for a SQL Server host; an open QPSQL connection means it is in the process anyway.
struct LibPq
{
    PGcancel *(*getCancel)(PGconn *) = nullptr;
    void (*freeCancel)(PGcancel *) = nullptr;
    int (*cancel)(PGcancel *, char *, int) = nullptr;

    bool ok() const { return getCancel && freeCancel && cancel; }
};

const LibPq &libPq()
{
    static const LibPq lib = [] {
        LibPq found;
        // The soname has been libpq.so.5 since PostgreSQL 8.0; RTLD_NOLOAD finds, never loads.
        void *handle = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
            return found;
        found.getCancel = reinterpret_cast<decltype(found.getCancel)>(dlsym(handle, "PQgetCancel"));
        found.freeCancel
            = reinterpret_cast<decltype(found.freeCancel)>(dlsym(handle, "PQfreeCancel"));
        found.cancel = reinterpret_cast<decltype(found.cancel)>(dlsym(handle, "PQcancel"));
        return found;
    }();
    return lib;
}

} // namespace

StatementCanceller::~StatementCanceller()
{
    detach();
}

void StatementCanceller::attach(const QSqlDatabase &db, HostKind kind)
{
    detach();
    if (kind != HostKind::PostgreSql || !db.driver())
        return;
    // QPSQL hands out its PGconn in a QVariant, whose type name Qt may spell by the struct.
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    if (!handle.isValid() || !type
        || (std::strcmp(type, "PGconn*") != 0 && std::strcmp(type, "pg_conn*") != 0))
        return;
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    if (conn == nullptr || !libPq().ok()) {
        qCWarning(lcVellixSql) << "statements of this connection cannot be cancelled";
        return;
    }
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
    const std::lock_guard lock(m_mutex);
    if (!m_pgCancel)
        return;
    // PQcancel is made for another thread: it opens its own connection to the server.
    char why[256] = {};
    if (!libPq().cancel(static_cast<PGcancel *>(m_pgCancel), why, int(sizeof why)))
        qCWarning(lcVellixSql) << "cancel request not sent:" << why;
}

} // namespace vellix::sql::detail

/*
 * Finds libpq's functions in the libpq already loaded in the process and unwraps the PGconn of a
 * QPSQL connection. libPq() looks the functions up once, on first call, and a symbol that is not
 * found leaves its pointer null. hasPipeline() here, and hasCancel() and hasCopy() in the header,
 * test a whole group of pointers before callers use it. pgConnection hands those functions the
 * connection Qt's driver opened.
 */
#include "platform/sql/LibPq_p.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>

#include <cstring>

namespace vellix::sql::detail {

namespace {

template<typename F>
void take(void *handle, F &function, const char *name)
{
    // dlsym gives null for a missing symbol, so that pointer stays null and its group check fails.
    function = reinterpret_cast<F>(dlsym(handle, name));
}

} // namespace

bool LibPq::hasPipeline() const
{
    // True only when every function of the pipelined insert was found; hasCopy() adds the COPY
    // functions to this.
    return prepare && sendQueryPrepared && exec && getResult && resultStatus && clear && ntuples
        && getvalue && getisnull && resultErrorField && resultErrorMessage && errorMessage
        && enterPipelineMode && exitPipelineMode && pipelineSync && sendFlushRequest && flush
        && status;
}

const LibPq &libPq()
{
    // The static is initialized once and thread-safely by the language, so concurrent first calls
    // share one lookup.
    static const LibPq lib = [] {
        LibPq found;
        // The soname has been libpq.so.5 since PostgreSQL 8.0; RTLD_NOLOAD finds, never loads.
        void *handle = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        // Without a loaded libpq, as on a SQL Server host alone, every pointer stays null.
        if (!handle)
            return found;
        take(handle, found.getCancel, "PQgetCancel");
        take(handle, found.freeCancel, "PQfreeCancel");
        take(handle, found.cancel, "PQcancel");
        take(handle, found.prepare, "PQprepare");
        take(handle, found.sendQueryPrepared, "PQsendQueryPrepared");
        take(handle, found.exec, "PQexec");
        take(handle, found.sendQuery, "PQsendQuery");
        take(handle, found.getResult, "PQgetResult");
        take(handle, found.resultStatus, "PQresultStatus");
        take(handle, found.clear, "PQclear");
        take(handle, found.ntuples, "PQntuples");
        take(handle, found.getvalue, "PQgetvalue");
        take(handle, found.getisnull, "PQgetisnull");
        take(handle, found.resultErrorField, "PQresultErrorField");
        take(handle, found.resultErrorMessage, "PQresultErrorMessage");
        take(handle, found.errorMessage, "PQerrorMessage");
        take(handle, found.enterPipelineMode, "PQenterPipelineMode");
        take(handle, found.exitPipelineMode, "PQexitPipelineMode");
        take(handle, found.pipelineSync, "PQpipelineSync");
        take(handle, found.sendFlushRequest, "PQsendFlushRequest");
        take(handle, found.flush, "PQflush");
        take(handle, found.status, "PQstatus");
        take(handle, found.putCopyData, "PQputCopyData");
        take(handle, found.putCopyEnd, "PQputCopyEnd");
        return found;
    }();
    return lib;
}

PGconn *pgConnection(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    // QPSQL hands out its PGconn in a QVariant, whose type name Qt may spell by the struct.
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    // Any other type name yields null rather than reading an unrelated handle as a PGconn.
    if (!handle.isValid() || !type
        || (std::strcmp(type, "PGconn*") != 0 && std::strcmp(type, "pg_conn*") != 0))
        return nullptr;
    // The variant stores the PGconn pointer itself; constData points at that pointer, hence the
    // double indirection.
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace vellix::sql::detail

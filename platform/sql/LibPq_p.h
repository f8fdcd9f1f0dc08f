#pragma once

// libpq's functions, taken from the libpq that Qt's PostgreSQL driver loaded. Linking libpq into
// the program would load it and a dozen libraries of its own at every start, also for a SQL
// Server host; an open QPSQL connection means it is in the process anyway.

#include <libpq-fe.h>

class QSqlDatabase;

namespace vellix::sql::detail {

struct LibPq
{
    PGcancel *(*getCancel)(PGconn *) = nullptr;
    void (*freeCancel)(PGcancel *) = nullptr;
    int (*cancel)(PGcancel *, char *, int) = nullptr;

    PGresult *(*prepare)(PGconn *, const char *, const char *, int, const Oid *) = nullptr;
    int (*sendQueryPrepared)(
        PGconn *, const char *, int, const char *const *, const int *, const int *, int)
        = nullptr;
    PGresult *(*exec)(PGconn *, const char *) = nullptr;
    int (*sendQuery)(PGconn *, const char *) = nullptr;
    PGresult *(*getResult)(PGconn *) = nullptr;
    ExecStatusType (*resultStatus)(const PGresult *) = nullptr;
    void (*clear)(PGresult *) = nullptr;
    int (*ntuples)(const PGresult *) = nullptr;
    char *(*getvalue)(const PGresult *, int, int) = nullptr;
    int (*getisnull)(const PGresult *, int, int) = nullptr;
    char *(*resultErrorField)(const PGresult *, int) = nullptr;
    char *(*resultErrorMessage)(const PGresult *) = nullptr;
    char *(*errorMessage)(const PGconn *) = nullptr;
    int (*enterPipelineMode)(PGconn *) = nullptr;
    int (*exitPipelineMode)(PGconn *) = nullptr;
    int (*pipelineSync)(PGconn *) = nullptr;
    int (*sendFlushRequest)(PGconn *) = nullptr;
    int (*flush)(PGconn *) = nullptr;
    ConnStatusType (*status)(const PGconn *) = nullptr;
    int (*putCopyData)(PGconn *, const char *, int) = nullptr;
    int (*putCopyEnd)(PGconn *, const char *) = nullptr;

    bool hasCancel() const { return getCancel && freeCancel && cancel; }
    bool hasPipeline() const;
    bool hasCopy() const { return hasPipeline() && sendQuery && putCopyData && putCopyEnd; }
};

/// The functions, looked up once; any may be missing when libpq is not loaded.
const LibPq &libPq();

/// The PGconn of an open QPSQL connection, or null.
PGconn *pgConnection(const QSqlDatabase &db);

} // namespace vellix::sql::detail

#pragma once

// The state of a HostSession, shared by its statement code (HostSession.cpp) and its bulk rows
// (HostSessionRows.cpp).

#include "platform/sql/HostError_p.h"
#include "platform/sql/HostSession.h"
#include "platform/sql/PgRowInsert_p.h"
#include "platform/sql/StatementCanceller_p.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <map>

namespace vellix::sql {

namespace detail {

inline HostError makeError(HostErrorKind kind, const QString &text)
{
    return HostError {kind, text, {}};
}

} // namespace detail

struct HostOutcome
{
    HostRows rows;
    qint64 affected = -1;
};

struct HostSession::Private
{
    HostServer server;
    QString catalog;
    const SqlDialect *dialect = nullptr;
    QString connectionName;
    QSqlDatabase db;
    bool inTransaction = false;
    bool transactionFailed = false;
    detail::StatementCanceller canceller;
    std::atomic<bool> interrupted {false};
    std::atomic<bool> running {false}; // a statement is on its way or being answered
    // Statements with values, prepared once per connection and run again with new values.
    std::map<QString, QSqlQuery> preparedQueries;
    detail::PgColumnTypes copyTypes; // of the connection's bulk COPYs
    QSqlQuery *prepared(const QString &sql, bool *ok);
    int statementsRun = 0; // statements, bulk rows and commits, for the tests' failure seam
    int failAt = 0; // the statement number that fails, 0 for none

    HostError count();
    HostResult<QList<qint64>> odbcInsertRows(const QString &sql, const HostRowSource &source);

    HostError openPostgres();
    HostError openSqlServer();
    HostError prepareSession();
    HostResult<HostOutcome> run(const QString &sql, const QVariantList &params);
    HostError fail(detail::ErrorStage stage, const QSqlError &error);
    HostError accepts(const HostStatement &statement) const;
    HostError checkColumns(const HostRows &rows, const HostStatement &statement);
    void drop();
    HostError ready(HostSession &session);
};

} // namespace vellix::sql

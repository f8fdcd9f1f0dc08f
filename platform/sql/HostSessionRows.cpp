/*
 * Implements the session's bulk row insert and the tests' failure seam. insertRows checks the
 * statement, the transaction and the connection, then picks a path: on PostgreSQL a binary COPY
 * when pgCopyRows takes the statement, else a pipelined prepared insert; on SQL Server
 * odbcInsertRows runs one prepared query per row. Every row passes through count(), which numbers
 * it alongside statements and commits, so HostSessionTesting::failStatement can make the k-th one
 * fail. A failed insert marks the transaction failed, so later statements are refused until it is
 * rolled back.
 */
#include "platform/sql/HostSessionTesting_p.h"
#include "platform/sql/HostSession_p.h"
#include "platform/sql/PgRowInsert_p.h"

#include "common/Logging.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace vellix::sql {

using detail::makeError;

// statementsRun is raised before the comparison, so it is at least 1 here and a failAt of 0 never
// matches. A match fails like a server refusal and dooms an open transaction.
HostError HostSession::Private::count()
{
    if (++statementsRun != failAt)
        return {};
    if (inTransaction)
        transactionFailed = true;
    return HostError {HostErrorKind::Statement, u"The statement failed on purpose."_s};
}

HostResult<QList<qint64>> HostSession::insertRows(
    const HostStatement &statement, const HostRowSource &source, int rowCount, RowIds ids)
{
    using Answer = HostResult<QList<qint64>>;
    // That one column names the identity column; the COPY path reserves values for it and both
    // paths read it back.
    if (statement.columns.size() != 1)
        return Answer::failure(makeError(
            HostErrorKind::Config, u"An insert names exactly one identity column to read back."_s));
    if (HostError error = d->accepts(statement); !error.ok())
        return Answer::failure(error);
    if (!d->inTransaction)
        return Answer::failure(
            makeError(HostErrorKind::Transaction, u"Rows are inserted inside a transaction."_s));
    if (HostError error = d->ready(*this); !error.ok())
        return Answer::failure(error);
    if (d->transactionFailed)
        return Answer::failure(makeError(HostErrorKind::Transaction,
            u"A statement of the transaction failed, so nothing more is sent."_s));
    qCDebug(lcVellixSql).noquote() << d->catalog << ": rows of" << statement.text;

    d->running.store(true);
    // The guard clears running on every way out of the method, early failures included.
    const auto idle = qScopeGuard([this] { d->running.store(false); });
    Answer answer;
    if (d->server.kind == HostKind::PostgreSql) {
        // Runs before each row on both PostgreSQL paths, so an interrupt stops the insert between
        // rows and each row counts once for the failure seam.
        const auto beforeRow = [this]() -> HostError {
            if (d->interrupted.load())
                return makeError(HostErrorKind::Interrupted, {});
            return d->count();
        };
        PGconn *conn = detail::pgConnection(d->db);
        // An empty idColumn makes pgCopyRows reserve nothing and leave numbering to the column's
        // default.
        const QString idColumn = ids == RowIds::Returned ? statement.columns.first() : QString();
        auto copied = detail::pgCopyRows(conn, statement.text, idColumn, rowCount, source,
            beforeRow, d->server.password, d->copyTypes);
        // pgCopyRows gives nothing only before it calls source, so the fallback still receives
        // every row.
        answer = copied
            ? std::move(*copied)
            : detail::pgInsertRows(conn, statement.text, source, beforeRow, d->server.password);
    } else {
        answer = d->odbcInsertRows(statement.text, source);
    }
    if (!answer.ok()) {
        // A failure while interrupted, such as a cancelled statement, is reported as Interrupted.
        if (d->interrupted.load())
            answer.error.kind = HostErrorKind::Interrupted;
        d->transactionFailed = true;
        qCWarning(lcVellixSql).noquote() << d->catalog << ": rows failed:" << answer.error.text;
        if (answer.error.kind == HostErrorKind::Connect)
            d->drop();
    } else if (ids == RowIds::NotNeeded) {
        // The identities may have been read anyway, so they are dropped here.
        answer.value.clear();
    }
    return answer;
}

HostResult<QList<qint64>> HostSession::Private::odbcInsertRows(
    const QString &sql, const HostRowSource &source)
{
    using Answer = HostResult<QList<qint64>>;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return Answer::failure(fail(detail::ErrorStage::Statement, query.lastError()));
    QList<qint64> ids;
    for (;;) {
        HostResult<std::optional<QVariantList>> row = source();
        if (!row.ok())
            return Answer::failure(row.error);
        if (!row.value)
            return Answer::success(std::move(ids));
        if (interrupted.load())
            return Answer::failure(makeError(HostErrorKind::Interrupted, {}));
        if (HostError injected = count(); !injected.ok())
            return Answer::failure(injected);
        for (qsizetype i = 0; i < row.value->size(); ++i)
            query.bindValue(int(i), row.value->at(i));
        if (!query.exec())
            return Answer::failure(fail(detail::ErrorStage::Statement, query.lastError()));
        // Skips the INSERT's row-count result until the read-back's rows are reached.
        while (!query.isSelect() && query.nextResult()) { }
        bool converted = false;
        // converted stays false when no row came or the value is not a number, so the insert fails
        // instead of recording 0.
        const qint64 id = query.next() ? query.value(0).toLongLong(&converted) : 0;
        if (!converted)
            return Answer::failure(makeError(
                HostErrorKind::Statement, u"The host did not return the new row's identity."_s));
        ids.append(id);
        // Releases the result before the prepared query runs again with the next row's values.
        query.finish();
    }
}

void HostSessionTesting::failStatement(HostSession &session, int k)
{
    // With statementsRun 7 and k 2, failAt becomes 9, so the second statement from now fails; k of
    // 0 or less sets 0, which count() never reaches.
    session.d->failAt = k > 0 ? session.d->statementsRun + k : 0;
}

int HostSessionTesting::statementsRun(const HostSession &session)
{
    return session.d->statementsRun;
}

} // namespace vellix::sql

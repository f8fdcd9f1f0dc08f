#include "platform/sql/HostSession.h"

#include "common/Logging.h"
#include "platform/sql/HostConnection_p.h"
#include "platform/sql/HostError_p.h"
#include "platform/sql/HostSessionTesting_p.h"
#include "platform/sql/PgRowInsert_p.h"
#include "platform/sql/StatementCanceller_p.h"
#include "platform/sql/StatementText_p.h"

#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace vellix::sql {

namespace {

QString nextConnectionName()
{
    static std::atomic<quint64> counter {0};
    return u"vellix.host.%1"_s.arg(++counter);
}

HostError makeError(HostErrorKind kind, const QString &text)
{
    return HostError {kind, text, {}};
}

struct Outcome
{
    HostRows rows;
    qint64 affected = -1;
};

} // namespace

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
    int statementsRun = 0; // statements, bulk rows and commits, for the tests' failure seam
    int failAt = 0; // the statement number that fails, 0 for none

    HostError count();
    HostResult<QList<qint64>> odbcInsertRows(const QString &sql, const HostRowSource &source);

    HostError openPostgres();
    HostError openSqlServer();
    HostError prepareSession();
    HostResult<Outcome> run(const QString &sql, const QVariantList &params);
    HostError fail(detail::ErrorStage stage, const QSqlError &error);
    HostError accepts(const HostStatement &statement) const;
    HostError checkColumns(const HostRows &rows, const HostStatement &statement);
    void drop();
    HostError ready(HostSession &session);
};

HostSession::HostSession(HostServer server, QString catalog)
    : d(std::make_unique<Private>())
{
    d->server = std::move(server);
    d->catalog = std::move(catalog);
    d->dialect = &SqlDialect::forKind(d->server.kind);
}

HostSession::~HostSession()
{
    close();
}

const HostServer &HostSession::server() const
{
    return d->server;
}

const QString &HostSession::catalog() const
{
    return d->catalog;
}

const SqlDialect &HostSession::dialect() const
{
    return *d->dialect;
}

bool HostSession::isOpen() const
{
    return d->db.isValid() && d->db.isOpen();
}

HostError HostSession::open()
{
    if (isOpen())
        return {};
    if (d->server.host.isEmpty())
        return makeError(HostErrorKind::Config, u"No host server is set."_s);
    if (!SqlDialect::isValidIdentifier(d->catalog))
        return makeError(HostErrorKind::Config, u"The catalog name is not valid."_s);
    if (isInterrupted())
        return makeError(HostErrorKind::Interrupted, {});

    d->connectionName = nextConnectionName();
    HostError error
        = d->server.kind == HostKind::PostgreSql ? d->openPostgres() : d->openSqlServer();
    if (error.ok())
        error = d->prepareSession();
    if (!error.ok()) {
        qCWarning(lcVellixSql).noquote()
            << "open" << d->server.describe() << d->catalog << "failed:" << error.text;
        d->drop();
        return error;
    }
    d->canceller.attach(d->db, d->server.kind);
    qCDebug(lcVellixSql).noquote() << "opened" << d->server.describe() << d->catalog;
    return {};
}

HostError HostSession::Private::openPostgres()
{
    db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    if (!db.isValid())
        return makeError(HostErrorKind::Driver, u"The Qt SQL driver QPSQL is missing."_s);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.login);
    db.setPassword(server.password);
    db.setConnectOptions(u"connect_timeout=%1"_s.arg(server.loginTimeoutSeconds));
    if (!db.open())
        return fail(detail::ErrorStage::Open, db.lastError());
    return {};
}

HostError HostSession::Private::openSqlServer()
{
    const QString connection = detail::odbcConnectionString(server, catalog);
    const QString refusal = detail::odbcRefusal(connection);
    if (!refusal.isEmpty())
        return makeError(HostErrorKind::Config, refusal);
    db = QSqlDatabase::addDatabase(u"QODBC"_s, connectionName);
    if (!db.isValid())
        return makeError(HostErrorKind::Driver, u"The Qt SQL driver QODBC is missing."_s);
    // Login and password travel inside the connection string, quoted; Qt would append them
    // unquoted if they were set on the database object.
    db.setDatabaseName(connection);
    // FreeTDS takes the connect time-out from SQL_ATTR_CONNECTION_TIMEOUT and ignores the login
    // time-out; statements keep its default of no time-out.
    db.setConnectOptions(u"SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1"_s.arg(
        server.loginTimeoutSeconds));
    if (!db.open())
        return fail(detail::ErrorStage::Open, db.lastError());
    return {};
}

HostError HostSession::Private::prepareSession()
{
    if (server.kind != HostKind::PostgreSql)
        return {};
    QSqlQuery query(db);
    // Notices ("already exists, skipping") would only go to stderr.
    const QString settings = u"SET statement_timeout = %1; SET client_min_messages = warning"_s.arg(
        qint64(std::max(0, server.statementTimeoutSeconds)) * 1000);
    if (!query.exec(settings))
        return fail(detail::ErrorStage::Open, query.lastError());
    if (catalog.compare(serverCatalog(), Qt::CaseInsensitive) == 0)
        return {};

    const QString schema = *dialect->catalogSchema(catalog);
    if (!query.prepare(u"SELECT 1 FROM pg_namespace WHERE nspname = ?"_s))
        return fail(detail::ErrorStage::Open, query.lastError());
    query.addBindValue(schema);
    if (!query.exec())
        return fail(detail::ErrorStage::Open, query.lastError());
    if (!query.next())
        return makeError(
            HostErrorKind::Login, u"The catalog \"%1\" does not exist on the host."_s.arg(catalog));
    query.finish();
    // citext and the kit's shared functions live in public.
    if (!query.exec(u"SET search_path TO %1, public"_s.arg(*dialect->quoteIdentifier(schema))))
        return fail(detail::ErrorStage::Open, query.lastError());
    return {};
}

HostError HostSession::Private::fail(detail::ErrorStage stage, const QSqlError &error)
{
    return detail::classifySqlError(server.kind, stage, error, server.password);
}

void HostSession::Private::drop()
{
    // A transaction cut off with its connection stays open here, doomed, until the caller
    // rolls it back or tries to commit it; nothing runs outside it by accident meanwhile.
    if (inTransaction)
        transactionFailed = true;
    if (connectionName.isEmpty())
        return;
    canceller.detach();
    if (db.isValid())
        db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    connectionName.clear();
}

HostError HostSession::Private::ready(HostSession &session)
{
    if (inTransaction && !session.isOpen())
        return makeError(HostErrorKind::Transaction,
            u"The connection to the host was lost during the transaction, so "
            "nothing of it was written."_s);
    return session.open();
}

void HostSession::interrupt()
{
    d->interrupted.store(true);
    // A cancel request opens a connection of its own: only a statement under way needs one.
    // (run() marks itself running before it looks at the flag, so one of them sees the other.)
    if (d->running.load())
        d->canceller.cancel();
}

bool HostSession::isInterrupted() const
{
    return d->interrupted.load();
}

void HostSession::close()
{
    if (d->inTransaction) {
        qCDebug(lcVellixSql).noquote()
            << "closing" << d->catalog << "with an open transaction: rolled back";
        (void)rollback();
    }
    d->drop();
}

HostError HostSession::Private::count()
{
    if (++statementsRun != failAt)
        return {};
    if (inTransaction)
        transactionFailed = true;
    return HostError {HostErrorKind::Statement, u"The statement failed on purpose."_s};
}

HostResult<Outcome> HostSession::Private::run(const QString &sql, const QVariantList &params)
{
    qCDebug(lcVellixSql).noquote() << catalog << ":" << detail::withoutSecret(sql, server.password)
                                   << u"(%1 values)"_s.arg(params.size());
    if (server.kind == HostKind::PostgreSql && detail::statementCount(sql) > 1) {
        // The driver reports one outcome for the whole text and would hide a later failure.
        return HostResult<Outcome>::failure(HostError {
            HostErrorKind::Config, u"A statement text must hold one statement."_s, QString()});
    }
    running.store(true);
    const auto idle = qScopeGuard([this] { running.store(false); });
    if (interrupted.load())
        return HostResult<Outcome>::failure(makeError(HostErrorKind::Interrupted, {}));
    if (HostError injected = count(); !injected.ok())
        return HostResult<Outcome>::failure(injected);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = false;
    if (params.isEmpty()) {
        // PostgreSQL cannot prepare DDL or SET; a statement without values needs no preparing.
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        if (ok) {
            for (const QVariant &value : params)
                query.addBindValue(value);
            ok = query.exec();
        }
    }

    Outcome outcome;
    if (ok && server.kind == HostKind::SqlServer) {
        // A batch may answer with row counts before its rows (SET, INSERT, then SELECT).
        while (!query.isSelect() && query.nextResult()) { }
    }
    if (ok && query.isSelect()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            outcome.rows.columns << record.fieldName(i);
        while (query.next()) {
            QVariantList row;
            row.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                row << query.value(i);
            outcome.rows.rows << row;
        }
        // A fetch that ends early (a dropped connection) leaves an error behind.
        ok = !query.lastError().isValid();
    } else if (ok) {
        outcome.affected = query.numRowsAffected();
    }

    if (!ok) {
        HostError error = fail(detail::ErrorStage::Statement, query.lastError());
        // A statement cut off by interrupt() says so, whatever the server answered.
        if (interrupted.load())
            error.kind = HostErrorKind::Interrupted;
        qCWarning(lcVellixSql).noquote() << catalog << ": statement failed:" << error.text;
        query.finish();
        if (inTransaction)
            transactionFailed = true;
        return HostResult<Outcome>::failure(error);
    }
    query.finish();
    return HostResult<Outcome>::success(std::move(outcome));
}

HostResult<HostRows> HostSession::exec(const QString &sql, const QVariantList &params)
{
    if (HostError error = d->ready(*this); !error.ok())
        return HostResult<HostRows>::failure(error);
    auto result = d->run(sql, params);
    if (!result.ok()) {
        if (result.error.kind == HostErrorKind::Connect)
            d->drop(); // the next statement outside a transaction connects afresh
        return HostResult<HostRows>::failure(result.error);
    }
    return HostResult<HostRows>::success(std::move(result.value.rows));
}

HostResult<qint64> HostSession::execNonQuery(const QString &sql, const QVariantList &params)
{
    if (HostError error = d->ready(*this); !error.ok())
        return HostResult<qint64>::failure(error);
    auto result = d->run(sql, params);
    if (!result.ok()) {
        if (result.error.kind == HostErrorKind::Connect)
            d->drop();
        return HostResult<qint64>::failure(result.error);
    }
    return HostResult<qint64>::success(result.value.affected);
}

HostResult<HostRows> HostSession::callProcedure(const QString &name, const QVariantList &args)
{
    const auto text = d->dialect->procedureCall(name, int(args.size()));
    if (!text)
        return HostResult<HostRows>::failure(
            makeError(HostErrorKind::Config, u"The procedure name is not valid."_s));
    return exec(*text, args);
}

HostResult<qint64> HostSession::insertReturningId(
    const QString &insertSql, const QVariantList &params, const QString &idColumn)
{
    const auto text = d->dialect->insertReturningId(insertSql, idColumn);
    if (!text)
        return HostResult<qint64>::failure(
            makeError(HostErrorKind::Config, u"The identity column name is not valid."_s));
    return insertReturningId(HostStatement {d->catalog, *text, params, {idColumn}});
}

HostError HostSession::Private::accepts(const HostStatement &statement) const
{
    if (!statement.catalog.isEmpty()
        && statement.catalog.compare(catalog, Qt::CaseInsensitive) != 0)
        return makeError(HostErrorKind::Config,
            u"A statement for the catalog %1 was sent to the catalog %2."_s.arg(
                statement.catalog, catalog));
    return {};
}

HostError HostSession::Private::checkColumns(const HostRows &rows, const HostStatement &statement)
{
    if (rows.columns.isEmpty() && rows.isEmpty())
        return {};
    for (const QString &column : statement.columns) {
        if (!rows.hasColumn(column)) {
            // A value read from a column that is not there would be taken for NULL.
            if (inTransaction)
                transactionFailed = true;
            return makeError(
                HostErrorKind::Statement, u"The host's answer lacks the column %1."_s.arg(column));
        }
    }
    return {};
}

HostResult<HostRows> HostSession::exec(const HostStatement &statement)
{
    if (HostError error = d->accepts(statement); !error.ok())
        return HostResult<HostRows>::failure(error);
    const HostStatement sent = d->dialect->spliceOnServer(statement);
    auto result = exec(sent.text, sent.params);
    if (!result.ok())
        return result;
    if (HostError error = d->checkColumns(result.value, statement); !error.ok())
        return HostResult<HostRows>::failure(error);
    return result;
}

HostResult<qint64> HostSession::execNonQuery(const HostStatement &statement)
{
    if (HostError error = d->accepts(statement); !error.ok())
        return HostResult<qint64>::failure(error);
    const HostStatement sent = d->dialect->spliceOnServer(statement);
    return execNonQuery(sent.text, sent.params);
}

HostResult<qint64> HostSession::insertReturningId(const HostStatement &statement)
{
    if (statement.columns.size() != 1)
        return HostResult<qint64>::failure(makeError(
            HostErrorKind::Config, u"An insert names exactly one identity column to read back."_s));
    const QString &idColumn = statement.columns.first();
    auto result = exec(statement);
    if (!result.ok())
        return HostResult<qint64>::failure(result.error);
    const HostRows &rows = result.value;
    bool converted = false;
    qint64 id = 0;
    if (rows.size() == 1) {
        const QVariant value = rows.value(0, idColumn);
        if (!value.isNull())
            id = value.toLongLong(&converted);
    }
    if (!converted) {
        if (d->inTransaction)
            d->transactionFailed = true;
        return HostResult<qint64>::failure(makeError(HostErrorKind::Statement,
            u"The host did not return the new row's %1."_s.arg(idColumn)));
    }
    return HostResult<qint64>::success(id);
}

HostResult<QList<qint64>> HostSession::insertRows(
    const HostStatement &statement, const HostRowSource &source, int rowCount)
{
    using Answer = HostResult<QList<qint64>>;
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
    const auto idle = qScopeGuard([this] { d->running.store(false); });
    Answer answer;
    if (d->server.kind == HostKind::PostgreSql) {
        const auto beforeRow = [this]() -> HostError {
            if (d->interrupted.load())
                return makeError(HostErrorKind::Interrupted, {});
            return d->count();
        };
        PGconn *conn = detail::pgConnection(d->db);
        auto copied = detail::pgCopyRows(conn, statement.text, statement.columns.first(), rowCount,
            source, beforeRow, d->server.password);
        answer = copied
            ? std::move(*copied)
            : detail::pgInsertRows(conn, statement.text, source, beforeRow, d->server.password);
    } else {
        answer = d->odbcInsertRows(statement.text, source);
    }
    if (!answer.ok()) {
        if (d->interrupted.load())
            answer.error.kind = HostErrorKind::Interrupted;
        d->transactionFailed = true;
        qCWarning(lcVellixSql).noquote() << d->catalog << ": rows failed:" << answer.error.text;
        if (answer.error.kind == HostErrorKind::Connect)
            d->drop();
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
        while (!query.isSelect() && query.nextResult()) { }
        bool converted = false;
        const qint64 id = query.next() ? query.value(0).toLongLong(&converted) : 0;
        if (!converted)
            return Answer::failure(makeError(
                HostErrorKind::Statement, u"The host did not return the new row's identity."_s));
        ids.append(id);
        query.finish();
    }
}

void HostSessionTesting::failStatement(HostSession &session, int k)
{
    session.d->failAt = k > 0 ? session.d->statementsRun + k : 0;
}

int HostSessionTesting::statementsRun(const HostSession &session)
{
    return session.d->statementsRun;
}

bool HostSession::inTransaction() const
{
    return d->inTransaction;
}

HostError HostSession::begin()
{
    if (d->inTransaction)
        return makeError(
            HostErrorKind::Transaction, u"A transaction is already open on this connection."_s);
    if (HostError error = open(); !error.ok())
        return error;
    if (!d->db.transaction())
        return d->fail(detail::ErrorStage::Statement, d->db.lastError());
    qCDebug(lcVellixSql).noquote() << d->catalog << ": begin";
    d->inTransaction = true;
    d->transactionFailed = false;
    return {};
}

HostError HostSession::commit()
{
    if (!d->inTransaction)
        return makeError(HostErrorKind::Transaction, u"No transaction is open."_s);
    if (d->transactionFailed) {
        (void)rollback();
        return makeError(HostErrorKind::Transaction,
            u"A statement of the transaction failed, so nothing of it was written."_s);
    }
    if (HostError injected = d->count(); !injected.ok()) {
        (void)rollback();
        return injected;
    }
    if (!d->db.commit()) {
        const HostError error = d->fail(detail::ErrorStage::Statement, d->db.lastError());
        d->inTransaction = false;
        d->transactionFailed = false;
        d->drop(); // whatever state the failed commit left, the next statement starts afresh
        qCWarning(lcVellixSql).noquote() << d->catalog << ": commit failed:" << error.text;
        return error;
    }
    qCDebug(lcVellixSql).noquote() << d->catalog << ": commit";
    d->inTransaction = false;
    return {};
}

HostError HostSession::rollback()
{
    if (!d->inTransaction)
        return {};
    d->inTransaction = false;
    d->transactionFailed = false;
    qCDebug(lcVellixSql).noquote() << d->catalog << ": rollback";
    if (!isOpen())
        return {}; // the server ended it with the connection
    if (!d->db.rollback()) {
        const HostError error = d->fail(detail::ErrorStage::Statement, d->db.lastError());
        d->drop(); // start afresh rather than trust the connection's state
        return error;
    }
    return {};
}

HostTransaction::HostTransaction(HostSession &session)
    : m_session(session)
    , m_error(session.begin())
    , m_active(m_error.ok())
{ }

HostTransaction::~HostTransaction()
{
    if (m_active)
        (void)m_session.rollback();
}

HostError HostTransaction::commit()
{
    if (!m_active)
        return m_error.ok()
            ? HostError {HostErrorKind::Transaction, u"The transaction has already ended."_s, {}}
            : m_error;
    m_active = false;
    return m_session.commit();
}

} // namespace vellix::sql

/*
 * HostSession holds one named Qt SQL connection to one host catalog, opened lazily. exec and
 * execNonQuery call ready(), which opens through openPostgres or openSqlServer and then
 * prepareSession, and then run(), which executes the text, reads every row and turns failures into
 * HostErrors. Private holds the state these calls share: the connection and its name, a cache of
 * prepared queries, the inTransaction and transactionFailed flags, and the atomic interrupted and
 * running flags through which interrupt() reaches a statement under way. A Connect failure drops
 * the connection so a later call reconnects, but inside a transaction ready() refuses instead.
 * HostTransaction begins in its constructor and rolls back in its destructor unless committed.
 */
#include "platform/sql/HostSession.h"

#include "common/Logging.h"
#include "platform/sql/HostConnection_p.h"
#include "platform/sql/HostError_p.h"
#include "platform/sql/HostSession_p.h"
#include "platform/sql/StatementCanceller_p.h"
#include "platform/sql/StatementText_p.h"

#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <map>

using namespace Qt::StringLiterals;

namespace vellix::sql {

using detail::makeError;

namespace {

QString nextConnectionName()
{
    // QSqlDatabase registers connections by name across the process, so each open gets a fresh
    // one: "vellix.host.1", "vellix.host.2" and so on.
    static std::atomic<quint64> counter {0};
    return u"vellix.host.%1"_s.arg(++counter);
}

} // namespace

HostSession::HostSession(HostServer server, QString catalog)
    : d(std::make_unique<Private>())
{
    d->server = std::move(server);
    d->catalog = std::move(catalog);
    d->dialect = &SqlDialect::forKind(d->server.kind);
}

HostSession::~HostSession()
{
    // close() rolls back an open transaction before releasing the connection.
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
    // After drop() db is a default QSqlDatabase, which is not valid.
    return d->db.isValid() && d->db.isOpen();
}

HostError HostSession::open()
{
    // open() returns at once on an open session; the checks below run before any driver is loaded,
    // and an interrupted session never connects.
    if (isOpen())
        return {};
    if (d->server.host.isEmpty())
        return makeError(HostErrorKind::Config, u"No host server is set."_s);
    if (!SqlDialect::isValidIdentifier(d->catalog))
        return makeError(HostErrorKind::Config, u"The catalog name is not valid."_s);
    if (isInterrupted())
        return makeError(HostErrorKind::Interrupted, {});

    // A new name every time, since drop() removed the previous connection under the old one.
    d->connectionName = nextConnectionName();
    HostError error
        = d->server.kind == HostKind::PostgreSql ? d->openPostgres() : d->openSqlServer();
    if (error.ok())
        error = d->prepareSession();
    if (!error.ok()) {
        qCWarning(lcVellixSql).noquote()
            << "open" << d->server.describe() << d->catalog << "failed:" << error.text;
        // The half-opened connection is removed, so the next open() starts from nothing.
        d->drop();
        return error;
    }
    // The canceller is attached only to a connection that opened and was set up.
    d->canceller.attach(d->db, d->server.kind);
    qCDebug(lcVellixSql).noquote() << "opened" << d->server.describe() << d->catalog;
    return {};
}

HostError HostSession::Private::openPostgres()
{
    db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    if (!db.isValid())
        return makeError(HostErrorKind::Driver, u"The Qt SQL driver QPSQL is missing."_s);
    // Decimals (prices to four places) arrive as their text, never through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.login);
    db.setPassword(server.password);
    // connect_timeout is libpq's limit, in seconds, on establishing the connection.
    db.setConnectOptions(u"connect_timeout=%1"_s.arg(server.loginTimeoutSeconds));
    if (!db.open())
        return fail(detail::ErrorStage::Open, db.lastError());
    return {};
}

HostError HostSession::Private::openSqlServer()
{
    const QString connection = detail::odbcConnectionString(server, catalog);
    // The settings are checked before addDatabase(), so a refused string registers no connection.
    const QString refusal = detail::odbcRefusal(connection);
    if (!refusal.isEmpty())
        return makeError(HostErrorKind::Config, refusal);
    db = QSqlDatabase::addDatabase(u"QODBC"_s, connectionName);
    if (!db.isValid())
        return makeError(HostErrorKind::Driver, u"The Qt SQL driver QODBC is missing."_s);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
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
    // SQL Server needs no session setup here; its catalog and statement time-out come with the
    // connection string.
    if (server.kind != HostKind::PostgreSql)
        return {};
    QSqlQuery query(db);
    // Notices ("already exists, skipping") would only go to stderr.
    const QString settings = u"SET statement_timeout = %1; SET client_min_messages = warning"_s.arg(
        qint64(std::max(0, server.statementTimeoutSeconds)) * 1000);
    // PostgreSQL counts milliseconds, so 300 seconds become "SET statement_timeout = 300000"; a
    // negative setting is clamped to 0, which PostgreSQL reads as no limit.
    if (!query.exec(settings))
        return fail(detail::ErrorStage::Open, query.lastError());
    // The catalog named by serverCatalog() keeps the default search path.
    if (catalog.compare(serverCatalog(), Qt::CaseInsensitive) == 0)
        return {};

    const QString schema = *dialect->catalogSchema(catalog);
    // The schema is passed as a bound value, and its existence is tested first, because PostgreSQL
    // accepts a search_path naming a schema that does not exist.
    if (!query.prepare(u"SELECT 1 FROM pg_namespace WHERE nspname = ?"_s))
        return fail(detail::ErrorStage::Open, query.lastError());
    query.addBindValue(schema);
    if (!query.exec())
        return fail(detail::ErrorStage::Open, query.lastError());
    if (!query.next())
        return makeError(
            HostErrorKind::Login, u"The catalog \"%1\" does not exist on the host."_s.arg(catalog));
    // finish() ends the lookup's result before the same query object runs the SET.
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
    // The cached prepared queries are bound to the connection being closed.
    preparedQueries.clear();
    copyTypes.clear();
    // A session never opened, or already dropped, has no connection to remove.
    if (connectionName.isEmpty())
        return;
    canceller.detach();
    if (db.isValid())
        db.close();
    // db is reset before removeDatabase(), which expects no QSqlDatabase still referring to the
    // connection.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    connectionName.clear();
}

HostError HostSession::Private::ready(HostSession &session)
{
    // Reopening silently would run later statements outside the lost transaction; outside one,
    // open() reconnects or returns at once.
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
    // rollback() clears inTransaction first, so drop() below does not mark a transaction failed.
    if (d->inTransaction) {
        qCDebug(lcVellixSql).noquote()
            << "closing" << d->catalog << "with an open transaction: rolled back";
        (void)rollback();
    }
    d->drop();
}

QSqlQuery *HostSession::Private::prepared(const QString &sql, bool *ok)
{
    // The cache is keyed by the exact SQL text; a std::map keeps the address of each entry stable
    // while others are added.
    auto found = preparedQueries.find(sql);
    if (found != preparedQueries.end()) {
        *ok = true;
        return &found->second;
    }
    static constexpr std::size_t kKept = 64;
    // At 64 entries the whole cache is emptied, not a single entry.
    if (preparedQueries.size() >= kKept)
        preparedQueries.clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    *ok = query.prepare(sql);
    auto [kept, inserted] = preparedQueries.emplace(sql, std::move(query));
    return &kept->second;
}

HostResult<HostOutcome> HostSession::Private::run(const QString &sql, const QVariantList &params)
{
    qCDebug(lcVellixSql).noquote() << catalog << ":" << detail::withoutSecret(sql, server.password)
                                   << u"(%1 values)"_s.arg(params.size());
    if (server.kind == HostKind::PostgreSql && detail::statementCount(sql) > 1) {
        // The driver reports one outcome for the whole text and would hide a later failure.
        return HostResult<HostOutcome>::failure(HostError {
            HostErrorKind::Config, u"A statement text must hold one statement."_s, QString()});
    }
    // running is set before interrupted is read, and the guard clears it on every return.
    running.store(true);
    const auto idle = qScopeGuard([this] { running.store(false); });
    if (interrupted.load())
        return HostResult<HostOutcome>::failure(makeError(HostErrorKind::Interrupted, {}));
    // An error returned by count() fails the statement before it reaches the server.
    if (HostError injected = count(); !injected.ok())
        return HostResult<HostOutcome>::failure(injected);
    QSqlQuery unprepared(db);
    QSqlQuery *statement = &unprepared;
    bool ok = false;
    if (params.isEmpty()) {
        // PostgreSQL cannot prepare DDL or SET; a statement without values needs no preparing.
        unprepared.setForwardOnly(true);
        ok = unprepared.exec(sql);
    } else {
        // A statement reading "*" would fail on PostgreSQL once its table gained a column
        // ("cached plan must not change result type"): it is prepared each time.
        if (sql.contains(u'*')) {
            // Any "*" in the text, even a multiplication, lands here: prepared for this run only
            // and never cached.
            unprepared.setForwardOnly(true);
            ok = unprepared.prepare(sql);
        } else {
            statement = prepared(sql, &ok);
        }
        if (ok) {
            // Values bind by position, the first to the first placeholder.
            for (qsizetype i = 0; i < params.size(); ++i)
                statement->bindValue(int(i), params[i]);
            ok = statement->exec();
        }
    }
    QSqlQuery &query = *statement;

    HostOutcome outcome;
    // On SQL Server, leading row-count results are skipped until one with rows, or the last.
    if (ok && server.kind == HostKind::SqlServer) {
        // A batch may answer with row counts before its rows (SET, INSERT, then SELECT).
        while (!query.isSelect() && query.nextResult()) { }
    }
    if (ok && query.isSelect()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            outcome.rows.columns << record.fieldName(i);
        // Every row is read into memory before returning; nothing is fetched lazily.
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
        // Qt gives -1 when the driver cannot tell how many rows were affected.
        outcome.affected = query.numRowsAffected();
    }

    if (!ok) {
        HostError error = fail(detail::ErrorStage::Statement, query.lastError());
        // A statement cut off by interrupt() says so, whatever the server answered.
        if (interrupted.load())
            error.kind = HostErrorKind::Interrupted;
        qCWarning(lcVellixSql).noquote() << catalog << ": statement failed:" << error.text;
        query.finish();
        if (statement != &unprepared)
            preparedQueries.erase(sql); // a failed prepare or a plan the server dropped
        // After a failure inside a transaction, commit() rolls back instead of committing.
        if (inTransaction)
            transactionFailed = true;
        return HostResult<HostOutcome>::failure(error);
    }
    query.finish();
    return HostResult<HostOutcome>::success(std::move(outcome));
}

HostResult<HostRows> HostSession::exec(const QString &sql, const QVariantList &params)
{
    if (HostError error = d->ready(*this); !error.ok())
        return HostResult<HostRows>::failure(error);
    auto result = d->run(sql, params);
    if (!result.ok()) {
        // drop() also marks an open transaction failed, and ready() then refuses the rest of it.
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
    // procedureCall gives no text for a name it refuses, and nothing is sent then.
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
    // The id column becomes the statement's one expected column, so the HostStatement overload
    // checks that it came back.
    return insertReturningId(HostStatement {d->catalog, *text, params, {idColumn}});
}

HostError HostSession::Private::accepts(const HostStatement &statement) const
{
    // A statement without a catalog is accepted by any session; the names compare ignoring case.
    if (!statement.catalog.isEmpty()
        && statement.catalog.compare(catalog, Qt::CaseInsensitive) != 0)
        return makeError(HostErrorKind::Config,
            u"A statement for the catalog %1 was sent to the catalog %2."_s.arg(
                statement.catalog, catalog));
    return {};
}

HostError HostSession::Private::checkColumns(const HostRows &rows, const HostStatement &statement)
{
    // An answer without columns or rows, such as from a statement that returns no result set, is
    // not checked.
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
    // The dialect rewrites the statement before it is sent; the column check still uses the
    // caller's statement.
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
    // Exactly one row must come back; no row, two rows, a NULL or a value toLongLong() cannot read
    // all leave converted false.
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

bool HostSession::inTransaction() const
{
    return d->inTransaction;
}

HostError HostSession::begin()
{
    // Transactions do not nest on one session.
    if (d->inTransaction)
        return makeError(
            HostErrorKind::Transaction, u"A transaction is already open on this connection."_s);
    // begin() opens the connection itself, since a transaction cannot start on a closed one.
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
    // A transaction with a failed statement is rolled back, never committed.
    if (d->transactionFailed) {
        (void)rollback();
        return makeError(HostErrorKind::Transaction,
            u"A statement of the transaction failed, so nothing of it was written."_s);
    }
    // count() is asked again before the commit, and its error rolls the transaction back.
    if (HostError injected = d->count(); !injected.ok()) {
        (void)rollback();
        return injected;
    }
    if (!d->db.commit()) {
        const HostError error = d->fail(detail::ErrorStage::Statement, d->db.lastError());
        // The flags are cleared before drop(), so the dropped connection leaves no doomed
        // transaction behind.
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
    // The flags clear first, so even a failed rollback leaves the session outside any transaction.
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

// m_active holds only when begin() succeeded; otherwise m_error keeps begin()'s error for
// commit().
HostTransaction::HostTransaction(HostSession &session)
    : m_session(session)
    , m_error(session.begin())
    , m_active(m_error.ok())
{ }

HostTransaction::~HostTransaction()
{
    // A transaction still active here, never committed, is rolled back.
    if (m_active)
        (void)m_session.rollback();
}

HostError HostTransaction::commit()
{
    // A second commit, or one after a failed begin(), no longer reaches the session: it reports
    // begin()'s error or that the transaction ended.
    if (!m_active)
        return m_error.ok()
            ? HostError {HostErrorKind::Transaction, u"The transaction has already ended."_s, {}}
            : m_error;
    // Cleared first, so the destructor does not roll back after a failed commit, which the session
    // already handled.
    m_active = false;
    return m_session.commit();
}

} // namespace vellix::sql

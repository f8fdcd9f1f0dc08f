/*
 * Reads the PostgreSQL host's settings from environment variables, copies the template database
 * into a freshly named database for each suite, and drops it with FORCE when the suite ends. The
 * gtest bases share one file-scope database and error: SetUpTestSuite creates them, each SetUp
 * turns a missing database into a fatal assertion carrying the error, and TearDownTestSuite drops
 * it. KitDemoTest loads the demo files in the first test's SetUp and keeps the result for the
 * later tests of the suite. Helpers create a sleeping procedure, count sleeping statements through
 * pg_stat_activity and build a server with no listener.
 */
#include "tests/support/HostFixture.h"

#include "platform/sql/HostSession.h"
#include "platform/sql/SqlDialect.h"
#include "tests/support/KitDemo.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

using namespace Qt::StringLiterals;

namespace vellix::test {

namespace {

using sql::HostErrorKind;
using sql::HostSession;

// Sessions on the maintenance database, which is never a template, so they never hold the
// kit's database open while it is being copied.
HostSession maintenanceSession(const HostEnvironment &env)
{
    // Connects to the database named postgres with the server catalog, whatever database is being
    // created or dropped.
    return HostSession(env.server(u"postgres"_s), HostSession::serverCatalog());
}

QString quoted(const QString &identifier)
{
    // PostgreSQL keeps the case of a double-quoted name and folds an unquoted one to lower case.
    return u'"' + identifier + u'"';
}

// One database for the whole program, replaced for each suite; null when create failed, and
// g_error then says why.
std::unique_ptr<HostDatabase> g_database;
QString g_error;
// Set before the load runs, so a failed load is not retried; g_demoError is repeated to every
// later test of the suite.
bool g_demoLoaded = false;
QString g_demoError;

} // namespace

std::optional<HostEnvironment> HostEnvironment::fromEnvironment()
{
    HostEnvironment env;
    env.host = qEnvironmentVariable("VELLIX_PG_HOST");
    bool portOk = false;
    // toInt reports through portOk; a port of zero or below is also rejected.
    env.port = qEnvironmentVariable("VELLIX_PG_PORT").toInt(&portOk);
    env.user = qEnvironmentVariable("VELLIX_PG_USER");
    env.password = qEnvironmentVariable("VELLIX_PG_PASSWORD");
    env.templateDatabase = qEnvironmentVariable("VELLIX_PG_DATABASE");
    // The password may be empty; the template name must be a valid identifier because it goes into
    // statement text.
    if (env.host.isEmpty() || !portOk || env.port <= 0 || env.user.isEmpty()
        || !sql::SqlDialect::isValidIdentifier(env.templateDatabase))
        return std::nullopt;
    return env;
}

sql::HostServer HostEnvironment::server(const QString &database) const
{
    sql::HostServer server;
    server.kind = sql::HostKind::PostgreSql;
    server.host = host;
    server.port = port;
    server.database = database;
    server.login = user;
    server.password = password;
    server.loginTimeoutSeconds = 10;
    return server;
}

std::unique_ptr<HostDatabase> HostDatabase::create(QString *error)
{
    const auto env = HostEnvironment::fromEnvironment();
    if (!env) {
        *error = QString::fromLatin1(kNoHostMessage);
        return nullptr;
    }
    // A name such as "vtest_4321_00001a2b": the process id, then 32 random bits as eight
    // zero-padded hex digits, so suites running at once get different databases.
    const QString name = u"vtest_%1_%2"_s.arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    const QString statement
        = u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(quoted(name), quoted(env->templateDatabase));
    HostSession session = maintenanceSession(*env);
    // Another suite may be copying the same template at this moment; PostgreSQL refuses a
    // copy while anyone is connected to the source, so wait a little and try again.
    for (int attempt = 0;; ++attempt) {
        const auto result = session.execNonQuery(statement);
        if (result.ok())
            break;
        // The busy case is told apart only by the server's error text; any other error ends the
        // loop at once.
        const bool busy
            = result.error.text.contains(QLatin1String("being accessed by other users"));
        if (!busy || attempt >= 50) {
            *error = u"cannot create the test database: "_s + result.error.message();
            return nullptr;
        }
        QThread::msleep(200);
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<HostDatabase>(new HostDatabase(*env, name));
}

HostDatabase::HostDatabase(HostEnvironment env, QString name)
    : m_env(std::move(env))
    , m_name(std::move(name))
    , m_server(m_env.server(m_name))
{
    // The server setting the client would read, so the parser is exercised on the way.
    const auto parsed = sql::parseHostServer(
        u"pg:%1,%2/%3"_s.arg(m_env.host).arg(m_env.port).arg(m_name), m_env.password, 10);
    // On a parse failure m_server keeps the value from m_env.server(); on success the login is
    // copied in because the setting string carries none.
    if (parsed.ok()) {
        m_server = parsed.value;
        m_server.login = m_env.user;
    }
}

HostDatabase::~HostDatabase()
{
    HostSession session = maintenanceSession(m_env);
    const auto result
        = session.execNonQuery(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(quoted(m_name)));
    if (!result.ok())
        qWarning("could not drop test database %s: %s", qPrintable(m_name),
            qPrintable(result.error.message()));
}

void HostTest::SetUpTestSuite()
{
    g_error.clear();
    // Leaves g_database null on failure; the tests then fail in SetUp instead of the suite.
    g_database = HostDatabase::create(&g_error);
}

void HostTest::TearDownTestSuite()
{
    g_database.reset();
}

void HostTest::SetUp()
{
    // A fatal assertion in SetUp stops that test before its body runs, so hostDatabase() is never
    // reached with a null pointer.
    ASSERT_NE(g_database, nullptr) << qPrintable(g_error);
}

const HostDatabase &HostTest::hostDatabase()
{
    return *g_database;
}

void HostMasterTest::SetUp()
{
    HostTest::SetUp();
    // Without this check a failed base SetUp would go on to dereference the null database.
    if (HasFatalFailure())
        return;
    master = std::make_unique<HostSession>(hostServer(), HostSession::masterCatalog());
}

void KitDemoTest::SetUpTestSuite()
{
    // Creates the suite's database first, then clears the demo state so each suite loads the demo
    // into its own fresh database.
    HostMasterTest::SetUpTestSuite();
    g_demoLoaded = false;
    g_demoError.clear();
}

void KitDemoTest::SetUp()
{
    HostMasterTest::SetUp();
    if (HasFatalFailure())
        return;
    if (!g_demoLoaded) {
        g_demoLoaded = true;
        // Runs only after the database check has passed, and only for the first test of the suite.
        g_demoError = loadKitDemo(hostServer());
    }
    ASSERT_TRUE(g_demoError.isEmpty()) << qPrintable(g_demoError);
}

QString createSlowAnswer(const sql::HostServer &server, const QString &schema)
{
    HostSession admin(server, HostSession::serverCatalog());
    const auto created = admin.execNonQuery(
        u"CREATE OR REPLACE FUNCTION %1.SlowAnswer(Seconds double precision) "
        "RETURNS TABLE (Answer integer) LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM pg_sleep(Seconds); RETURN QUERY SELECT 42; END $$"_s.arg(
            quoted(schema.toLower())));
    return created.ok() ? QString() : created.error.message();
}

int runningSlowAnswers(const sql::HostServer &server)
{
    HostSession admin(server, HostSession::serverCatalog());
    const auto rows
        = admin.exec(u"SELECT COUNT(*) AS N FROM pg_stat_activity WHERE datname = "
                     "current_database() AND state = 'active' AND wait_event = 'PgSleep'"_s);
    // The unquoted alias N comes back as n; -1 when the query failed.
    return rows.ok() ? rows.value.value(0, u"n").toInt() : -1;
}

sql::HostServer nowhereServer()
{
    sql::HostServer server;
    server.kind = sql::HostKind::PostgreSql;
    server.host = u"127.0.0.1"_s;
    // Port 1 on the loopback address, with a one-second login timeout so the failure comes
    // quickly; no login or password is set.
    server.port = 1;
    server.database = u"nowhere"_s;
    server.loginTimeoutSeconds = 1;
    return server;
}

} // namespace vellix::test

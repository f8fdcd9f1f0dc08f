#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <optional>

#include "platform/sql/HostServer.h"
#include "platform/sql/HostSession.h"

namespace vellix::test {

/// What an integration test shows when the private PostgreSQL host is not running.
inline constexpr const char *kNoHostMessage = "no host: run scripts/test";

/// The private PostgreSQL host that scripts/test starts (VELLIX_PG_HOST, VELLIX_PG_PORT,
/// VELLIX_PG_USER, VELLIX_PG_PASSWORD, VELLIX_PG_DATABASE); the database holds the host kit.
struct HostEnvironment
{
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString templateDatabase;

    /// Nothing when a variable is missing or unusable.
    static std::optional<HostEnvironment> fromEnvironment();

    /// The host server for database on this host, as the client would be configured.
    sql::HostServer server(const QString &database) const;
};

/// A fresh database copied from the host kit's database, dropped again when destroyed.
class HostDatabase
{
public:
    /// Creates one; on failure returns nothing and sets error (kNoHostMessage when the
    /// variables are missing).
    static std::unique_ptr<HostDatabase> create(QString *error);
    ~HostDatabase();
    HostDatabase(const HostDatabase &) = delete;
    HostDatabase &operator=(const HostDatabase &) = delete;

    const QString &name() const { return m_name; }
    /// A server setting pointing at this database ("pg:127.0.0.1,PORT/name").
    const sql::HostServer &server() const { return m_server; }

private:
    HostDatabase(HostEnvironment env, QString name);

    HostEnvironment m_env;
    QString m_name;
    sql::HostServer m_server;
};

/// Base of integration suites: each suite gets its own HostDatabase; every test of the suite
/// fails with kNoHostMessage when the host is not there.
class HostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static const HostDatabase &hostDatabase();
    static const sql::HostServer &hostServer() { return hostDatabase().server(); }
};

/// A HostTest with a session on the master catalog of the suite's database.
class HostMasterTest : public HostTest
{
protected:
    void SetUp() override;

    std::unique_ptr<sql::HostSession> master;
};

/// A HostMasterTest whose suite database also holds the kit's demo accounts, loaded once per
/// suite; every test of the suite fails with the loader's error when they could not be loaded.
class KitDemoTest : public HostMasterTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

/// A server nobody listens on: a form that wrongly passes its checks fails loudly at the write.
sql::HostServer nowhereServer();

/// The slow host: makes the procedure SlowAnswer(Seconds) in schema (a catalog of server's
/// database), which sleeps that long on the server and then answers one row, Answer = 42.
/// Returns an error text, empty when it worked.
QString createSlowAnswer(const sql::HostServer &server, const QString &schema);

/// How many statements sleep in SlowAnswer (or any pg_sleep) on server's database now, or -1
/// when that cannot be read. Asked on a connection of its own. (The statements' own text
/// does not tell: the driver runs them as prepared statements.)
int runningSlowAnswers(const sql::HostServer &server);

} // namespace vellix::test

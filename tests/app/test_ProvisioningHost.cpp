#include <gtest/gtest.h>

#include "app/Provisioning.h"
#include "tests/app/HostLoginSupport.h"

#include <QRandomGenerator>

using namespace vellix;
using vellix::test::DemoHostTest;
using vellix::test::LoginHarness;

namespace {

const QString kSettingUp = QStringLiteral("Setting up Database.  Please wait...");

class ProvisioningHost : public DemoHostTest
{
protected:
    LoginOutcome loginOnce(const QString &user, const QString &password, LoginHarness &h)
    {
        const LoginOutcome outcome = h.login(user, password);
        EXPECT_FALSE(h.view.waiting);
        return outcome;
    }

    int customerDbRows(int customerId)
    {
        return rows(*master, QStringLiteral("SELECT count(*) FROM CustomerDB WHERE CustomerId = ?"),
            {customerId})
            .value(0, u"count")
            .toInt();
    }

    bool schemaExists(const QString &schema)
    {
        return !rows(
            *server, QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {schema})
                    .isEmpty();
    }

    QStringList tablesOf(const QString &schema)
    {
        const auto found = rows(*server,
            QStringLiteral(
                "SELECT table_name FROM information_schema.tables WHERE table_schema = ? "
                "ORDER BY table_name"),
            {schema});
        QStringList names;
        for (const auto &row : found.rows)
            names << row.first().toString();
        return names;
    }

    // What a complete set-up of a customer leaves on the host.
    void expectProvisioned(int id)
    {
        const QString data = QStringLiteral("cust%1a").arg(id);
        const QString image = QStringLiteral("cust%1imga").arg(id);
        EXPECT_EQ(tablesOf(data),
            (QStringList {QStringLiteral("charpos"), QStringLiteral("doctext"),
                QStringLiteral("manifestdocs"), QStringLiteral("manifestheader")}));
        EXPECT_EQ(tablesOf(image), QStringList {QStringLiteral("docimage")});
        const auto functions = rows(*server,
            QStringLiteral("SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                           "p.pronamespace WHERE n.nspname = ? ORDER BY p.proname"),
            {data});
        QStringList names;
        for (const auto &row : functions.rows)
            names << row.first().toString();
        EXPECT_EQ(names,
            (QStringList {QStringLiteral("filedocument"), QStringLiteral("filedrawer"),
                QStringLiteral("filename")}));
        const QString role = QStringLiteral("cust%1").arg(id);
        EXPECT_FALSE(
            rows(*server, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role})
                .isEmpty());
        for (const QString &table :
            {data + QStringLiteral(".manifestheader"), image + QStringLiteral(".docimage")}) {
            const auto granted = rows(*server,
                QStringLiteral("SELECT has_table_privilege(?, ?, 'INSERT')"), {role, table});
            EXPECT_TRUE(granted.rows.value(0).value(0).toBool()) << qPrintable(table);
        }
        const auto recorded = rows(*master,
            QStringLiteral("SELECT CustomerDBName, FileLocation, DbIpAddress FROM CustomerDB "
                           "WHERE CustomerId = ?"),
            {id});
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_EQ(
            recorded.value(0, u"CustomerDBName").toString(), QStringLiteral("Cust%1a").arg(id));
        EXPECT_EQ(
            recorded.value(0, u"FileLocation").toString(), QStringLiteral("/var/lib/vellix/data/"));
        // The server's address, not the connection setting that names it.
        EXPECT_EQ(recorded.value(0, u"DbIpAddress").toString(), hostServer().host);
    }
};

TEST_F(ProvisioningHost, FirstLoginSetsUpTheDatabasesAndTheSecondDoesNot)
{
    ASSERT_FALSE(schemaExists(QStringLiteral("cust10011a")));
    {
        LoginHarness h(hostServer());
        ASSERT_EQ(
            loginOnce(QStringLiteral("newcustomer@example.com"), QStringLiteral("welcome1"), h),
            LoginOutcome::LoggedIn)
            << qPrintable(h.prompter.texts().join(u'|'));
        EXPECT_EQ(h.view.titles, (QStringList {kSettingUp, QString()}));
        EXPECT_EQ(h.prompter.texts(),
            QStringList {
                QStringLiteral("Successfully logged into account:  newcustomer@example.com")});
        h.prompter.verifyDone();
        EXPECT_EQ(h.state.CustDbName, QStringLiteral("Cust10011a"));
        EXPECT_EQ(h.state.ImageDbName, QStringLiteral("Cust10011IMGa"));
        EXPECT_EQ(h.secrets.ArchivePassword, QStringLiteral("nw441010011"));
        EXPECT_TRUE(h.dm.AdoImageConnect().exec(QStringLiteral("SELECT * FROM DocImage")).ok());
    }
    expectProvisioned(10011);

    LoginHarness again(hostServer());
    ASSERT_EQ(
        loginOnce(QStringLiteral("newcustomer@example.com"), QStringLiteral("welcome1"), again),
        LoginOutcome::LoggedIn);
    EXPECT_TRUE(again.view.titles.isEmpty());
    EXPECT_EQ(customerDbRows(10011), 1);
    again.prompter.verifyDone();
}

// The customer's schema and its first table were made, the rest and the record were not.
TEST_F(ProvisioningHost, HalfMadeSetUpIsCompletedAtTheNextLogin)
{
    must(*server, QStringLiteral("CREATE SCHEMA cust10013a"));
    const auto first = rows(*master,
        QStringLiteral("SELECT TableCreateSql FROM CustomerTableStructures ORDER BY "
                       "CustomerTableStructuresId LIMIT 1"));
    ASSERT_EQ(first.size(), 1);
    sql::HostSession data(hostServer(), QStringLiteral("Cust10013a"));
    must(data, first.rows.first().first().toString());
    must(data, QStringLiteral("INSERT INTO ManifestHeader (ManifestNumber) VALUES (7)"));
    data.close();
    ASSERT_EQ(customerDbRows(10013), 0);

    LoginHarness h(hostServer());
    ASSERT_EQ(loginOnce(QStringLiteral("scanner@example.com"), QStringLiteral("scanner2"), h),
        LoginOutcome::LoggedIn)
        << qPrintable(h.prompter.texts().join(u'|'));
    h.prompter.verifyDone();
    EXPECT_EQ(h.view.titles, (QStringList {kSettingUp, QString()}));
    expectProvisioned(10013);
    // What was there already is kept.
    const auto kept
        = rows(h.dm.AdoCustConnect(), QStringLiteral("SELECT ManifestNumber FROM ManifestHeader"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.value(0, u"ManifestNumber").toInt(), 7);
}

// A set-up that fails on the way shows the host's error, stays logged off, and is completed at
// the next login once the fault is gone.
TEST_F(ProvisioningHost, FailedSetUpShowsTheErrorAndCompletesLater)
{
    must(*master,
        QStringLiteral(
            "INSERT INTO CustomerTableStructures (TableName, IsProcedure, TableCreateSql) "
            "VALUES ('Broken', false, 'CREATE TABLE Broken (')"));
    {
        LoginHarness h(hostServer());
        EXPECT_EQ(loginOnce(QStringLiteral("viewer@example.com"), QStringLiteral("viewer33"), h),
            LoginOutcome::Failed);
        ASSERT_EQ(h.prompter.shown().size(), 1);
        EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::Warning);
        // The server's words about the faulty structure statement stay out of the message.
        EXPECT_EQ(h.prompter.texts().first(),
            QStringLiteral("The host database server refused a statement."));
        h.prompter.verifyDone();
        EXPECT_EQ(h.view.titles, (QStringList {kSettingUp, QString()}));
        EXPECT_FALSE(h.state.LoggedIn);
        EXPECT_TRUE(h.state.CustDbName.isEmpty());
        EXPECT_EQ(h.view.caption, QStringLiteral("Vellix! Central"));
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Logoff]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
        EXPECT_EQ(h.view.status[2], QStringLiteral("Not Logged In"));
        EXPECT_EQ(h.view.focus, QStringLiteral("user"));
    }
    EXPECT_TRUE(schemaExists(QStringLiteral("cust10014a")));
    EXPECT_TRUE(schemaExists(QStringLiteral("cust10014imga")));
    EXPECT_EQ(customerDbRows(10014), 0);

    must(*master, QStringLiteral("DELETE FROM CustomerTableStructures WHERE TableName = 'Broken'"));
    LoginHarness h(hostServer());
    ASSERT_EQ(loginOnce(QStringLiteral("viewer@example.com"), QStringLiteral("viewer33"), h),
        LoginOutcome::LoggedIn)
        << qPrintable(h.prompter.texts().join(u'|'));
    h.prompter.verifyDone();
    expectProvisioned(10014);
}

// The legacy customer's manifest table lacks the five batch columns: the login adds them, old
// rows keep no value, new rows get Upload false; a later login adds only what is missing.
TEST_F(ProvisioningHost, UpgradeAddsTheMissingColumns)
{
    const auto columns = [&] {
        const auto found = rows(*server,
            QStringLiteral(
                "SELECT column_name FROM information_schema.columns WHERE table_schema = "
                "'cust10012a' AND table_name = 'manifestheader' AND column_name IN "
                "('upload','scanner','scannerdriver','batchname','batchfolder') ORDER BY "
                "ordinal_position"));
        QStringList names;
        for (const auto &row : found.rows)
            names << row.first().toString();
        return names;
    };
    const QStringList all {QStringLiteral("upload"), QStringLiteral("scanner"),
        QStringLiteral("scannerdriver"), QStringLiteral("batchname"),
        QStringLiteral("batchfolder")};
    ASSERT_TRUE(columns().isEmpty());

    {
        LoginHarness h(hostServer());
        ASSERT_EQ(loginOnce(QStringLiteral("legacy@example.com"), QStringLiteral("legacy12"), h),
            LoginOutcome::LoggedIn);
        h.prompter.verifyDone();
    }
    EXPECT_EQ(columns(), all);
    sql::HostSession data(hostServer(), QStringLiteral("Cust10012a"));
    must(data, QStringLiteral("INSERT INTO ManifestHeader (ManifestNumber) VALUES (2)"));
    const auto uploads = rows(data,
        QStringLiteral(
            "SELECT ManifestNumber, Upload FROM ManifestHeader ORDER BY ManifestNumber"));
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_TRUE(uploads.rows[0][1].isNull());
    EXPECT_EQ(uploads.rows[1][1], QVariant(false));

    must(data,
        QStringLiteral("ALTER TABLE ManifestHeader DROP COLUMN Scanner, DROP COLUMN BatchFolder"));
    {
        LoginHarness h(hostServer());
        ASSERT_EQ(loginOnce(QStringLiteral("legacy@example.com"), QStringLiteral("legacy12"), h),
            LoginOutcome::LoggedIn);
        h.prompter.verifyDone();
    }
    EXPECT_EQ(columns().size(), 5);
    LoginHarness h(hostServer());
    Provisioning again(h.dm10.sessions);
    const auto added = again.upgradeManifestHeader(QStringLiteral("Cust10012a"));
    ASSERT_TRUE(added.ok()) << qPrintable(added.error.message());
    EXPECT_TRUE(added.value.isEmpty());
}

// The login's password reaches the server as a value: quotes and semicolons stay data.
TEST_F(ProvisioningHost, LoginPasswordIsQuotedOnTheServer)
{
    const QString role
        = QStringLiteral("Cust9%1").arg(QRandomGenerator::global()->bounded(1000000));
    const QString password = QStringLiteral("it's'; DROP ROLE sa; --");
    LoginHarness h(hostServer());
    Provisioning provisioning(h.dm10.sessions);
    const auto create = statements::createLogin(
        sql::SqlDialect::forKind(sql::HostKind::PostgreSql), role, password);
    ASSERT_TRUE(create);
    ASSERT_TRUE(provisioning.run(*create).ok());
    ASSERT_TRUE(provisioning.run(*create).ok()) << "a login that exists is left alone";

    sql::HostServer asCustomer = hostServer();
    asCustomer.login = role.toLower();
    asCustomer.password = password;
    sql::HostSession session(asCustomer, sql::HostSession::serverCatalog());
    const auto who = session.exec(QStringLiteral("SELECT current_user"));
    ASSERT_TRUE(who.ok()) << qPrintable(who.error.message());
    EXPECT_EQ(who.value.rows.value(0).value(0).toString(), role.toLower());
    session.close();
    must(*server, QStringLiteral("DROP ROLE ") + role.toLower());

    const auto refused = provisioning.run(sql::HostStatement {sql::HostSession::serverCatalog(),
        QStringLiteral("SELECT CreateCustomerLogin(?, ?)"),
        {QStringLiteral("x; DROP ROLE sa"), password}});
    EXPECT_FALSE(refused.ok());
}

} // namespace

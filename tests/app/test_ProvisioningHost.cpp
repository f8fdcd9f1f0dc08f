/*
 * Runs customer set-up against a real host server: a customer's first login creates its data and
 * image schemas, tables, functions, role and master record, and a later login creates nothing new.
 * Other tests break set-up on purpose, with a half-made schema or a faulty stored statement, and
 * check that it is completed at the next login; one upgrades a legacy manifest table; one shows
 * that a login password reaches the server as a value.
 */
#include <gtest/gtest.h>

#include "app/Provisioning.h"
#include "tests/app/HostLoginSupport.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::test::DemoHostTest;
using vellix::test::LoginHarness;

namespace {

// Window title shown while set-up runs; a login that sets up shows it and then an empty title.
const QString kSettingUp = u"Setting up Database.  Please wait..."_s;

class ProvisioningHost : public DemoHostTest
{
protected:
    // Every login, whether it sets up or not, must end with the view no longer waiting.
    LoginOutcome loginOnce(const QString &user, const QString &password, LoginHarness &h)
    {
        const LoginOutcome outcome = h.login(user, password);
        EXPECT_FALSE(h.view.waiting);
        return outcome;
    }

    // Number of master records for the customer: 0 before set-up completes and 1 after; a second
    // login must not add another.
    int customerDbRows(int customerId)
    {
        return rows(
            *master, u"SELECT count(*) FROM CustomerDB WHERE CustomerId = ?"_s, {customerId})
            .value(0, u"count")
            .toInt();
    }

    // Schema names are looked up in the server's namespace list, where unquoted names appear in
    // lower case.
    bool schemaExists(const QString &schema)
    {
        return !rows(*server, u"SELECT 1 FROM pg_namespace WHERE nspname = ?"_s, {schema})
                    .isEmpty();
    }

    QStringList tablesOf(const QString &schema)
    {
        const auto found = rows(*server,
            u"SELECT table_name FROM information_schema.tables WHERE table_schema = ? "
            "ORDER BY table_name"_s,
            {schema});
        QStringList names;
        for (const auto &row : found.rows)
            names << row.first().toString();
        return names;
    }

    // What a complete set-up of a customer leaves on the host.
    void expectProvisioned(int id)
    {
        // Names are lower case because PostgreSQL folds unquoted names, so "Cust10011a" appears as
        // "cust10011a".
        const QString data = u"cust%1a"_s.arg(id);
        const QString image = u"cust%1imga"_s.arg(id);
        EXPECT_EQ(tablesOf(data),
            (QStringList {u"charpos"_s, u"doctext"_s, u"manifestdocs"_s, u"manifestheader"_s}));
        EXPECT_EQ(tablesOf(image), QStringList {u"docimage"_s});
        const auto functions = rows(*server,
            u"SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = "
            "p.pronamespace WHERE n.nspname = ? ORDER BY p.proname"_s,
            {data});
        QStringList names;
        for (const auto &row : functions.rows)
            names << row.first().toString();
        // The three functions that set-up makes in the data schema.
        EXPECT_EQ(names, (QStringList {u"filedocument"_s, u"filedrawer"_s, u"filename"_s}));
        const QString role = u"cust%1"_s.arg(id);
        EXPECT_FALSE(
            rows(*server, u"SELECT 1 FROM pg_roles WHERE rolname = ?"_s, {role}).isEmpty());
        // The customer's role must be able to insert into both the header table and the image
        // table.
        for (const QString &table : {data + u".manifestheader"_s, image + u".docimage"_s}) {
            const auto granted
                = rows(*server, u"SELECT has_table_privilege(?, ?, 'INSERT')"_s, {role, table});
            EXPECT_TRUE(granted.rows.value(0).value(0).toBool()) << qPrintable(table);
        }
        const auto recorded = rows(*master,
            u"SELECT CustomerDBName, FileLocation, DbIpAddress FROM CustomerDB "
            "WHERE CustomerId = ?"_s,
            {id});
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_EQ(recorded.value(0, u"CustomerDBName").toString(), u"Cust%1a"_s.arg(id));
        EXPECT_EQ(recorded.value(0, u"FileLocation").toString(), u"/var/lib/vellix/data/"_s);
        // The server's address, not the connection setting that names it.
        EXPECT_EQ(recorded.value(0, u"DbIpAddress").toString(), hostServer().host);
    }
};

TEST_F(ProvisioningHost, FirstLoginSetsUpTheDatabasesAndTheSecondDoesNot)
{
    ASSERT_FALSE(schemaExists(u"cust10011a"_s));
    {
        LoginHarness h(hostServer());
        ASSERT_EQ(loginOnce(u"newcustomer@example.com"_s, u"welcome1"_s, h), LoginOutcome::LoggedIn)
            << qPrintable(h.prompter.texts().join(u'|'));
        // The set-up title followed by a cleared title shows that set-up ran during this login.
        EXPECT_EQ(h.view.titles, (QStringList {kSettingUp, QString()}));
        EXPECT_EQ(h.prompter.texts(),
            QStringList {u"Successfully logged into account:  newcustomer@example.com"_s});
        h.prompter.verifyDone();
        EXPECT_EQ(h.state.CustDbName, u"Cust10011a"_s);
        EXPECT_EQ(h.state.ImageDbName, u"Cust10011IMGa"_s);
        EXPECT_EQ(h.secrets.ArchivePassword, u"nw441010011"_s);
        // The image catalog answers a query, so set-up left it reachable through the customer's
        // connection.
        EXPECT_TRUE(h.dm.AdoImageConnect().exec(u"SELECT * FROM DocImage"_s).ok());
    }
    expectProvisioned(10011);

    LoginHarness again(hostServer());
    ASSERT_EQ(
        loginOnce(u"newcustomer@example.com"_s, u"welcome1"_s, again), LoginOutcome::LoggedIn);
    // No title at all, so the second login ran no set-up.
    EXPECT_TRUE(again.view.titles.isEmpty());
    EXPECT_EQ(customerDbRows(10011), 1);
    again.prompter.verifyDone();
}

// The customer's schema and its first table were made, the rest and the record were not.
TEST_F(ProvisioningHost, HalfMadeSetUpIsCompletedAtTheNextLogin)
{
    // Mimics a set-up that stopped after the schema and its first table, using the first stored
    // structure, and puts one row in that table.
    must(*server, u"CREATE SCHEMA cust10013a"_s);
    const auto first = rows(*master,
        u"SELECT TableCreateSql FROM CustomerTableStructures ORDER BY "
        "CustomerTableStructuresId LIMIT 1"_s);
    ASSERT_EQ(first.size(), 1);
    sql::HostSession data(hostServer(), u"Cust10013a"_s);
    must(data, first.rows.first().first().toString());
    must(data, u"INSERT INTO ManifestHeader (ManifestNumber) VALUES (7)"_s);
    data.close();
    // No master record yet, so the login must treat this customer as not set up.
    ASSERT_EQ(customerDbRows(10013), 0);

    LoginHarness h(hostServer());
    ASSERT_EQ(loginOnce(u"scanner@example.com"_s, u"scanner2"_s, h), LoginOutcome::LoggedIn)
        << qPrintable(h.prompter.texts().join(u'|'));
    h.prompter.verifyDone();
    EXPECT_EQ(h.view.titles, (QStringList {kSettingUp, QString()}));
    expectProvisioned(10013);
    // What was there already is kept.
    const auto kept = rows(h.dm.AdoCustConnect(), u"SELECT ManifestNumber FROM ManifestHeader"_s);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.value(0, u"ManifestNumber").toInt(), 7);
}

// A set-up that fails on the way shows the host's error, stays logged off, and is completed at
// the next login once the fault is gone.
TEST_F(ProvisioningHost, FailedSetUpShowsTheErrorAndCompletesLater)
{
    // A stored structure with a cut-off CREATE TABLE makes set-up fail at that statement.
    must(*master,
        u"INSERT INTO CustomerTableStructures (TableName, IsProcedure, TableCreateSql) "
        "VALUES ('Broken', false, 'CREATE TABLE Broken (')"_s);
    {
        LoginHarness h(hostServer());
        EXPECT_EQ(loginOnce(u"viewer@example.com"_s, u"viewer33"_s, h), LoginOutcome::Failed);
        ASSERT_EQ(h.prompter.shown().size(), 1);
        EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::Warning);
        // The server's words about the faulty structure statement stay out of the message.
        EXPECT_EQ(h.prompter.texts().first(), u"The host database server refused a statement."_s);
        h.prompter.verifyDone();
        EXPECT_EQ(h.view.titles, (QStringList {kSettingUp, QString()}));
        // After the failure the view is back at the logged-off state: Login enabled, Logoff and
        // the query entry disabled, the status showing not logged in, and focus on the user field.
        EXPECT_FALSE(h.state.LoggedIn);
        EXPECT_TRUE(h.state.CustDbName.isEmpty());
        EXPECT_EQ(h.view.caption, u"Vellix! Central"_s);
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Logoff]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
        EXPECT_EQ(h.view.status[2], u"Not Logged In"_s);
        EXPECT_EQ(h.view.focus, u"user"_s);
    }
    // The schemas made before the failing statement stay, with no master record, so the next login
    // sees a half-made set-up.
    EXPECT_TRUE(schemaExists(u"cust10014a"_s));
    EXPECT_TRUE(schemaExists(u"cust10014imga"_s));
    EXPECT_EQ(customerDbRows(10014), 0);

    // With the faulty structure removed, the next login can complete set-up.
    must(*master, u"DELETE FROM CustomerTableStructures WHERE TableName = 'Broken'"_s);
    LoginHarness h(hostServer());
    ASSERT_EQ(loginOnce(u"viewer@example.com"_s, u"viewer33"_s, h), LoginOutcome::LoggedIn)
        << qPrintable(h.prompter.texts().join(u'|'));
    h.prompter.verifyDone();
    expectProvisioned(10014);
}

// The legacy customer's manifest table lacks the five batch columns and the posting key: the
// login adds them (the key with its unique index), old rows keep no value, new rows get Upload
// false; a later login adds only what is missing.
TEST_F(ProvisioningHost, UpgradeAddsTheMissingColumns)
{
    // The six batch columns in table order, in lower case as the server stores them.
    const auto columns = [&] {
        const auto found = rows(*server,
            u"SELECT column_name FROM information_schema.columns WHERE table_schema = "
            "'cust10012a' AND table_name = 'manifestheader' AND column_name IN "
            "('upload','scanner','scannerdriver','batchname','batchfolder','postingkey') "
            "ORDER BY ordinal_position"_s);
        QStringList names;
        for (const auto &row : found.rows)
            names << row.first().toString();
        return names;
    };
    const QStringList all {u"upload"_s, u"scanner"_s, u"scannerdriver"_s, u"batchname"_s,
        u"batchfolder"_s, u"postingkey"_s};
    ASSERT_TRUE(columns().isEmpty());

    {
        LoginHarness h(hostServer());
        ASSERT_EQ(loginOnce(u"legacy@example.com"_s, u"legacy12"_s, h), LoginOutcome::LoggedIn);
        h.prompter.verifyDone();
    }
    EXPECT_EQ(columns(), all);
    sql::HostSession data(hostServer(), u"Cust10012a"_s);
    must(data, u"INSERT INTO ManifestHeader (ManifestNumber) VALUES (2)"_s);
    const auto uploads = rows(
        data, u"SELECT ManifestNumber, Upload FROM ManifestHeader ORDER BY ManifestNumber"_s);
    ASSERT_EQ(uploads.size(), 2);
    // The first row by number has no Upload value, while row 2, inserted after the upgrade, gets
    // false.
    EXPECT_TRUE(uploads.rows[0][1].isNull());
    EXPECT_EQ(uploads.rows[1][1], QVariant(false));
    // A posting key is held once; headers without one are many.
    must(data, u"UPDATE ManifestHeader SET PostingKey = 'k1' WHERE ManifestNumber = 2"_s);
    must(data, u"INSERT INTO ManifestHeader (ManifestNumber) VALUES (3)"_s);
    // A second header with key 'k1' is refused by the unique index, while rows without a key sit
    // side by side.
    EXPECT_FALSE(
        data.execNonQuery(
                u"INSERT INTO ManifestHeader (ManifestNumber, PostingKey) VALUES (4, 'k1')"_s)
            .ok());

    // Two columns are dropped to check that the next login restores just those.
    must(data, u"ALTER TABLE ManifestHeader DROP COLUMN Scanner, DROP COLUMN BatchFolder"_s);
    {
        LoginHarness h(hostServer());
        ASSERT_EQ(loginOnce(u"legacy@example.com"_s, u"legacy12"_s, h), LoginOutcome::LoggedIn);
        h.prompter.verifyDone();
    }
    EXPECT_EQ(columns().size(), 6);
    LoginHarness h(hostServer());
    Provisioning again(h.dm10.sessions);
    // Called directly once all columns exist, the upgrade reports an empty list of added columns.
    const auto added = again.upgradeManifestHeader(u"Cust10012a"_s);
    ASSERT_TRUE(added.ok()) << qPrintable(added.error.message());
    EXPECT_TRUE(added.value.isEmpty());
}

// The login's password reaches the server as a value: quotes and semicolons stay data.
TEST_F(ProvisioningHost, LoginPasswordIsQuotedOnTheServer)
{
    // A random suffix keeps the role name from clashing with one left by an earlier run.
    const QString role = u"Cust9%1"_s.arg(QRandomGenerator::global()->bounded(1000000));
    const QString password = u"it's'; DROP ROLE sa; --"_s;
    LoginHarness h(hostServer());
    Provisioning provisioning(h.dm10.sessions);
    const auto create = statements::createLogin(
        sql::SqlDialect::forKind(sql::HostKind::PostgreSql), role, password);
    ASSERT_TRUE(create);
    ASSERT_TRUE(provisioning.run(*create).ok());
    // The second run finds the login already there and still succeeds.
    ASSERT_TRUE(provisioning.run(*create).ok()) << "a login that exists is left alone";

    sql::HostServer asCustomer = hostServer();
    // Connects with the lower-case role name and the quoted password; a successful login shows the
    // password was stored exactly as given.
    asCustomer.login = role.toLower();
    asCustomer.password = password;
    sql::HostSession session(asCustomer, sql::HostSession::serverCatalog());
    const auto who = session.exec(u"SELECT current_user"_s);
    ASSERT_TRUE(who.ok()) << qPrintable(who.error.message());
    EXPECT_EQ(who.value.rows.value(0).value(0).toString(), role.toLower());
    session.close();
    // Drops the role so the server keeps no extra login.
    must(*server, u"DROP ROLE "_s + role.toLower());

    // Calling the server function directly with a role name that contains a semicolon must be
    // refused.
    const auto refused = provisioning.run(sql::HostStatement {sql::HostSession::serverCatalog(),
        u"SELECT CreateCustomerLogin(?, ?)"_s, {u"x; DROP ROLE sa"_s, password}});
    EXPECT_FALSE(refused.ok());
}

} // namespace

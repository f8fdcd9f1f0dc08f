#pragma once

// Every statement of the login and accounts unit, once: the call, the text and values the SQL
// Server host receives, and what the same call's PostgreSQL statement does on the host kit with
// its demo accounts. The unit test compares the first, the integration test runs the second, in
// this order (the provisioning steps build on each other).

#include "data/LoginStatements.h"
#include "platform/sql/HostSession.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

namespace vellix::test {

/// How the kit runs a statement and what it answers.
enum class KitRun {
    Rows, ///< rows come back; count is their number (-1: any)
    Change, ///< count rows are changed
    NewId, ///< one row is inserted and its identity read back
    NotSent, ///< the PostgreSQL host needs no such statement: the call gives nothing
};

struct StatementCase
{
    const char *name;
    std::function<std::optional<sql::HostStatement>(const sql::SqlDialect &)> make;
    /// SQL Server: the catalog, the text's lines, the values in order and whether the values
    /// are quoted in on the server.
    QString catalog;
    QStringList lines;
    QVariantList params;
    bool spliced = false;
    KitRun run = KitRun::Rows;
    int count = -1;
};

inline QDateTime caseDate()
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
}

inline statements::NewAccount caseAccount()
{
    return statements::NewAccount {QStringLiteral("O'Brien & Sons"), QStringLiteral("Pat"),
        QStringLiteral("Lee"), QString(), QString(), QString(), QString(),
        QStringLiteral("(503) 555-0100"), QStringLiteral("statement.case@example.com"),
        QStringLiteral("Lantern9")};
}

inline statements::ExtraUserValues caseUser(const char *name)
{
    return statements::ExtraUserValues {QString::fromLatin1(name), QStringLiteral("case123"),
        QStringLiteral("{\\rtf1 Night shift.}"), 2};
}

namespace st = statements;
using D = sql::SqlDialect;

inline QString masterCatalog()
{
    return QStringLiteral("bkvMaster");
}

// The host login and the host's time; customer 10012 has databases and history.
inline std::vector<StatementCase> hostLoginCases()
{
    const QString master = masterCatalog();
    return {
        {"login",
            [](const D &d) {
                return st::customerLogin(d, QStringLiteral("legacy@example.com"),
                    QStringLiteral("legacy12"), QStringLiteral("SCANDESK-2"),
                    QStringLiteral("pat"));
            },
            master, {QStringLiteral("EXEC CustomerLogin ?,?,?,?,?")},
            {QStringLiteral("legacy@example.com"), QStringLiteral("legacy12"), QStringLiteral("5"),
                QStringLiteral("SCANDESK-2"), QStringLiteral("pat")},
            false, KitRun::Rows, 1},
        {"support data", [](const D &d) { return st::extIpAddress(d); }, master,
            {QStringLiteral("EXEC ExtIpAddress")}, {}, false, KitRun::Rows, 1},
        {"customer lookup",
            [](const D &d) {
                return st::customerLookup(
                    d, QStringLiteral("LEGACY@example.com"), QStringLiteral("203.0.113.99"));
            },
            master,
            {QStringLiteral("SELECT TOP 1 EMail,IpAddress,GetDate() FROM Customer"),
                QStringLiteral("WHERE EMail=? or "), QStringLiteral("IpAddress=?")},
            {QStringLiteral("LEGACY@example.com"), QStringLiteral("203.0.113.99")}, false,
            KitRun::Rows, 1},
        {"history", [](const D &d) { return st::manifestHistory(d, 10012); }, master,
            {QStringLiteral("EXEC ManifestHistory ?")}, {10012}, false, KitRun::Rows, 9},
        {"database check", [](const D &d) { return st::databaseCheck(d, 10012); }, master,
            {QStringLiteral("EXEC DatabaseCheck ?")}, {10012}, false, KitRun::Rows, 1},
        {"host date", [](const D &d) { return st::customerExtIp(d); }, master,
            {QStringLiteral("EXEC CustomerExtIP")}, {}, false, KitRun::Rows, 1},
        {"time stamp", [](const D &d) { return st::serverTime(d); }, master,
            {QStringLiteral("SELECT GetDate() ServerDate")}, {}, false, KitRun::Rows, 1},
    };
}

// Sign-up and additional users.
inline std::vector<StatementCase> accountCases()
{
    const QString master = masterCatalog();
    const QVariant date = caseDate();
    const QVariant yes = true;
    const QString empty = QLatin1String("");
    return {
        {"sign-up",
            [](const D &d) {
                return st::signUpInsert(d, caseAccount(), QStringLiteral("198.51.100.7"));
            },
            master,
            {QStringLiteral(
                "INSERT INTO Customer(BusinessName,Login,FirstName,LastName,BillingAddress,"
                "BillingCity,BillingState,BillingZip,UseBillingAddress,ShippingAddress,"
                "ShippingCity,ShippingState,ShippingZip,Phone,EMail,DateCreated,SignUpIpAddress,"
                "IpAddress,Active) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,GetDate(),?,?,?)")},
            {QStringLiteral("O'Brien & Sons"), QStringLiteral("Lantern9"), QStringLiteral("Pat"),
                QStringLiteral("Lee"), empty, empty, empty, empty, yes, empty, empty, empty, empty,
                QStringLiteral("(503) 555-0100"), QStringLiteral("statement.case@example.com"),
                QStringLiteral("198.51.100.7"), QStringLiteral("198.51.100.7"), yes},
            false, KitRun::Change, 1},
        {"account by e-mail",
            [](const D &d) {
                return st::customerByEmail(d, QStringLiteral("Statement.Case@example.com"));
            },
            master, {QStringLiteral("SELECT TOP 1 CustomerId FROM Customer WHERE EMail=?")},
            {QStringLiteral("Statement.Case@example.com")}, false, KitRun::Rows, 1},
        {"users of the account", [](const D &d) { return st::extraUsersOf(d, 10012); }, master,
            {QStringLiteral("SELECT * FROM ExtraUsers WHERE CustomerId=? ORDER BY ExtraUsersId")},
            {10012}, false, KitRun::Rows, 3},
        {"user by name",
            [](const D &d) { return st::extraUserIdsByName(d, QStringLiteral("HarborClerk")); },
            master, {QStringLiteral("SELECT ExtraUsersId FROM ExtraUsers WHERE Name=?")},
            {QStringLiteral("HarborClerk")}, false, KitRun::Rows, 1},
        {"user by password",
            [](const D &d) { return st::extraUserIdsByPassword(d, QStringLiteral("clerk123")); },
            master, {QStringLiteral("SELECT ExtraUsersId FROM ExtraUsers WHERE PWord=?")},
            {QStringLiteral("clerk123")}, false, KitRun::Rows, 1},
        {"new user",
            [](const D &d) {
                return st::insertExtraUser(d, 10012, caseUser("caseclerk"), caseDate());
            },
            master,
            {QStringLiteral("SET NOCOUNT ON;"),
                QStringLiteral("INSERT INTO ExtraUsers(CustomerId,DateAdded,Name,PWord,Note,"
                               "SecurityLevel) VALUES(?,?,?,?,?,?);"),
                QStringLiteral("SELECT CAST(SCOPE_IDENTITY() AS int) ExtraUsersId")},
            {10012, date, QStringLiteral("caseclerk"), QStringLiteral("case123"),
                QStringLiteral("{\\rtf1 Night shift.}"), 2},
            false, KitRun::NewId},
        // The demo's first further user of 10012 is harborclerk, id 1.
        {"edited user",
            [](const D &d) {
                return st::updateExtraUser(d, 1, 10012, caseUser("casedesk"), caseDate());
            },
            master,
            {QStringLiteral("UPDATE ExtraUsers SET Name=?,PWord=?,Note=?,SecurityLevel=?,"
                            "DateEdited=? WHERE ExtraUsersId=? AND CustomerId=?")},
            {QStringLiteral("casedesk"), QStringLiteral("case123"),
                QStringLiteral("{\\rtf1 Night shift.}"), 2, date, 1, 10012},
            false, KitRun::Change, 1},
        {"deleted user", [](const D &d) { return st::deleteExtraUser(d, 1, 10012, caseDate()); },
            master,
            {QStringLiteral(
                "UPDATE ExtraUsers SET DateDeleted=? WHERE ExtraUsersId=? AND CustomerId=?")},
            {date, 1, 10012}, false, KitRun::Change, 1},
    };
}

// Provisioning of customer 10011, which has no databases in the demo, and the upgrade of
// 10012's old manifest table.
inline std::vector<StatementCase> provisioningCases()
{
    const QString master = masterCatalog();
    const QString server = QStringLiteral("master");
    const QString folder = QStringLiteral("/var/lib/vellix/data/");
    return {
        {"database exists",
            [](const D &d) { return st::databaseExists(d, QStringLiteral("Cust10011a")); }, server,
            {QStringLiteral("SELECT name FROM sys.databases WHERE name = ?")},
            {QStringLiteral("Cust10011a")}, false, KitRun::Rows, 0},
        {"data database",
            [folder](
                const D &d) { return st::createDatabase(d, QStringLiteral("Cust10011a"), folder); },
            server,
            {QStringLiteral("CREATE DATABASE [Cust10011a] ON PRIMARY "),
                QStringLiteral("(NAME = ?,"),
                QStringLiteral("FILENAME = ?, SIZE = 10, MAXSIZE = UNLIMITED, FILEGROWTH = 5)"),
                QStringLiteral("LOG ON"), QStringLiteral("(Name=?,"),
                QStringLiteral("FILENAME = ?, SIZE = 1, MAXSIZE = 2048GB , FILEGROWTH = 10%)")},
            {QStringLiteral("Cust10011a"), folder + QStringLiteral("Cust10011a.mdf"),
                QStringLiteral("Cust10011aLog"), folder + QStringLiteral("Cust10011a.ldf")},
            true, KitRun::Rows, 0},
        {"login exists", [](const D &d) { return st::loginExists(d, QStringLiteral("Cust10011")); },
            server, {QStringLiteral("SELECT name FROM sys.server_principals WHERE name = ?")},
            {QStringLiteral("Cust10011")}, false, KitRun::Rows},
        {"SQL login",
            [](const D &d) {
                return st::createLogin(d, QStringLiteral("Cust10011"), QStringLiteral("it's?pw"));
            },
            server, {QStringLiteral("CREATE LOGIN [Cust10011] with Password=?")},
            {QStringLiteral("it's?pw")}, true, KitRun::Rows, 1},
        {"user exists",
            [](const D &d) {
                return st::userExists(d, QStringLiteral("Cust10011a"), QStringLiteral("Cust10011"));
            },
            QStringLiteral("Cust10011a"),
            {QStringLiteral("SELECT name FROM sys.database_principals WHERE name = ?")},
            {QStringLiteral("Cust10011")}, false, KitRun::Rows, 0},
        {"user",
            [](const D &d) {
                return st::createUser(d, QStringLiteral("Cust10011a"), QStringLiteral("Cust10011"));
            },
            QStringLiteral("Cust10011a"),
            {QStringLiteral("CREATE USER [Cust10011] FOR LOGIN [Cust10011]")}, {}, false,
            KitRun::Rows, 0},
        {"owner exists",
            [](const D &d) {
                return st::isOwner(d, QStringLiteral("Cust10011a"), QStringLiteral("Cust10011"));
            },
            QStringLiteral("Cust10011a"),
            {QStringLiteral("SELECT u.name FROM sys.database_role_members m JOIN "
                            "sys.database_principals r ON r.principal_id = m.role_principal_id "
                            "JOIN sys.database_principals u ON u.principal_id = "
                            "m.member_principal_id WHERE r.name = ? AND u.name = ?")},
            {QStringLiteral("db_owner"), QStringLiteral("Cust10011")}, false, KitRun::NotSent},
        {"owner",
            [](const D &d) {
                return st::addOwner(d, QStringLiteral("Cust10011a"), QStringLiteral("Cust10011"));
            },
            QStringLiteral("Cust10011a"), {QStringLiteral("EXEC sp_addrolemember ?,?")},
            {QStringLiteral("db_owner"), QStringLiteral("Cust10011")}, false, KitRun::Rows, 1},
        {"object exists",
            [](const D &d) {
                return st::objectExists(
                    d, QStringLiteral("Cust10011a"), QStringLiteral("ManifestHeader"));
            },
            QStringLiteral("Cust10011a"), {QStringLiteral("SELECT OBJECT_ID(?) AS Id")},
            {QStringLiteral("ManifestHeader")}, false, KitRun::NotSent},
        {"structure rows", [](const D &d) { return st::structureRows(d); }, master,
            {QStringLiteral("SELECT * "), QStringLiteral("FROM "),
                QStringLiteral("CustomerTableStructures"), QStringLiteral("ORDER BY"),
                QStringLiteral("CustomerTableStructuresId,"), QStringLiteral("IsProcedure")},
            {}, false, KitRun::Rows},
        {"databases recorded",
            [folder](const D &d) {
                return st::insertCustomerDb(d, 10011, QStringLiteral("Cust10011a"), folder,
                    QStringLiteral("dbhost\\SQLEXPRESS"));
            },
            master,
            {QStringLiteral(
                 "INSERT INTO CustomerDB(CustomerId,CustomerDBName,FileLocation,DbIpAddress)"),
                QStringLiteral("Values(?,?,?,?)")},
            {10011, QStringLiteral("Cust10011a"), folder, QStringLiteral("dbhost\\SQLEXPRESS")},
            false, KitRun::Change, 1},
        {"manifest table probe",
            [](const D &d) { return st::manifestHeaderProbe(d, QStringLiteral("Cust10012a")); },
            QStringLiteral("Cust10012a"), {QStringLiteral("SELECT TOP 10 * FROM ManifestHeader")},
            {}, false, KitRun::Rows, 1},
        {"manifest table upgrade",
            [](const D &d) {
                return st::upgradeManifestHeader(
                    d, QStringLiteral("Cust10012a"), st::manifestHeaderUpgradeColumns());
            },
            QStringLiteral("Cust10012a"),
            {QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET QUOTED_IDENTIFIER ON"),
                QStringLiteral("SET ARITHABORT ON"), QStringLiteral("SET NUMERIC_ROUNDABORT OFF"),
                QStringLiteral("SET CONCAT_NULL_YIELDS_NULL ON"),
                QStringLiteral("SET ANSI_NULLS ON"), QStringLiteral("SET ANSI_PADDING ON"),
                QStringLiteral("SET ANSI_WARNINGS ON"), QStringLiteral("COMMIT"),
                QStringLiteral("BEGIN TRANSACTION"),
                QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD"),
                QStringLiteral("\tUpload bit NULL,"),
                QStringLiteral("\tScanner varchar(100) NULL,"),
                QStringLiteral("\tScannerDriver varchar(100) NULL,"),
                QStringLiteral("\tBatchName varchar(100) NULL,"),
                QStringLiteral("\tBatchFolder varchar(100) NULL"),
                QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD CONSTRAINT"),
                QStringLiteral("\tDF_ManifestHeader_Upload DEFAULT (0) FOR Upload"),
                QStringLiteral("COMMIT")},
            {}, false, KitRun::Rows, 0},
    };
}

inline std::vector<StatementCase> loginStatementCases()
{
    std::vector<StatementCase> cases = hostLoginCases();
    for (auto &&more : {accountCases(), provisioningCases()})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

} // namespace vellix::test

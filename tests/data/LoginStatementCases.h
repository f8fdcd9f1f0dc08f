/*
 * Lists one case per login and accounts statement. Each case pairs a name with a builder that
 * takes a dialect, together with the catalog, text lines, values and splice flag expected for SQL
 * Server, and what the PostgreSQL kit should do. Helper functions supply a fixed date, account and
 * user, so the expected values can be written out literally. Three groups (host login, accounts
 * and provisioning) are concatenated by loginStatementCases in that order, because later cases
 * rely on what earlier ones made.
 */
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

using namespace Qt::StringLiterals;

/// How the kit runs a statement and what it answers.
enum class KitRun {
    Rows, ///< rows come back; count is their number (-1: any)
    Change, ///< count rows are changed
    NewId, ///< one row is inserted and its identity read back
    NotSent, ///< the PostgreSQL host needs no such statement: the call gives nothing
};

// One row of the table: what a single statement call should produce on each host.
struct StatementCase
{
    const char *name;
    // Called once per dialect. An empty optional is the "gives nothing" answer paired with
    // KitRun::NotSent.
    std::function<std::optional<sql::HostStatement>(const sql::SqlDialect &)> make;
    /// SQL Server: the catalog, the text's lines, the values in order and whether the values
    /// are quoted in on the server.
    QString catalog;
    QStringList lines;
    QVariantList params;
    // Only the data database and SQL login cases set this.
    bool spliced = false;
    KitRun run = KitRun::Rows;
    // Cases that leave -1 ("login exists", "structure rows", the new-user insert) accept any row
    // count.
    int count = -1;
};

inline QDateTime caseDate()
{
    // A fixed moment, so the expected values can hold the same QDateTime that the builders
    // receive.
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
}

inline statements::NewAccount caseAccount()
{
    // The business name's apostrophe and ampersand travel as a bound value. The sign-up's expected
    // values place the last field, "Lantern9", second, right after the business name.
    return statements::NewAccount {u"O'Brien & Sons"_s, u"Pat"_s, u"Lee"_s, QString(), QString(),
        QString(), QString(), u"(503) 555-0100"_s, u"statement.case@example.com"_s, u"Lantern9"_s};
}

inline statements::ExtraUserValues caseUser(const char *name)
{
    // The name varies per case, while the password, the note with its literal backslash and the
    // level 2 are shared by the insert and the edit.
    return statements::ExtraUserValues {
        QString::fromLatin1(name), u"case123"_s, u"{\\rtf1 Night shift.}"_s, 2};
}

namespace st = statements;

inline QStringList postingKeyLines()
{
    // Shared by two cases that send the same statement twice. The COL_LENGTH and sys.indexes
    // guards make the second run add nothing, and both cases expect zero rows.
    return {u"SET XACT_ABORT ON"_s, u"BEGIN TRANSACTION"_s,
        u"IF COL_LENGTH('dbo.ManifestHeader', 'PostingKey') IS NULL"_s,
        u"\tALTER TABLE dbo.ManifestHeader ADD PostingKey varchar(36) NULL"_s,
        u"IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = 'UQ_ManifestHeader_PostingKey'"_s,
        u"\tAND object_id = OBJECT_ID('dbo.ManifestHeader'))"_s,
        u"\tEXEC('CREATE UNIQUE INDEX UQ_ManifestHeader_PostingKey ON dbo.ManifestHeader "
        "(PostingKey) WHERE PostingKey IS NOT NULL')"_s,
        u"COMMIT"_s};
}
using D = sql::SqlDialect;

inline QString masterCatalog()
{
    return u"bkvMaster"_s;
}

// The host login and the host's time; customer 10012 has databases and history.
inline std::vector<StatementCase> hostLoginCases()
{
    const QString master = masterCatalog();
    // The expected counts (one login row, nine history rows) come from the demo data for customer
    // 10012.
    return {
        {"login",
            [](const D &d) {
                // The expected values put a "5" between the password and the machine name,
                // although the call is given no such value.
                return st::customerLogin(
                    d, u"legacy@example.com"_s, u"legacy12"_s, u"SCANDESK-2"_s, u"pat"_s);
            },
            master, {u"EXEC CustomerLogin ?,?,?,?,?"_s},
            {u"legacy@example.com"_s, u"legacy12"_s, u"5"_s, u"SCANDESK-2"_s, u"pat"_s}, false,
            KitRun::Rows, 1},
        {"support data", [](const D &d) { return st::extIpAddress(d); }, master,
            {u"EXEC ExtIpAddress"_s}, {}, false, KitRun::Rows, 1},
        {"customer lookup",
            [](const D &d) {
                // The e-mail is sent with its case as given; no lowering happens in the
                // statement's values.
                return st::customerLookup(d, u"LEGACY@example.com"_s, u"203.0.113.99"_s);
            },
            master,
            {u"SELECT TOP 1 EMail,IpAddress,GetDate() FROM Customer"_s, u"WHERE EMail=? or "_s,
                u"IpAddress=?"_s},
            {u"LEGACY@example.com"_s, u"203.0.113.99"_s}, false, KitRun::Rows, 1},
        {"history", [](const D &d) { return st::manifestHistory(d, 10012); }, master,
            {u"EXEC ManifestHistory ?"_s}, {10012}, false, KitRun::Rows, 9},
        {"database check", [](const D &d) { return st::databaseCheck(d, 10012); }, master,
            {u"EXEC DatabaseCheck ?"_s}, {10012}, false, KitRun::Rows, 1},
        {"host date", [](const D &d) { return st::customerExtIp(d); }, master,
            {u"EXEC CustomerExtIP"_s}, {}, false, KitRun::Rows, 1},
        {"time stamp", [](const D &d) { return st::serverTime(d); }, master,
            {u"SELECT GetDate() ServerDate"_s}, {}, false, KitRun::Rows, 1},
    };
}

// Sign-up and additional users.
inline std::vector<StatementCase> accountCases()
{
    const QString master = masterCatalog();
    const QVariant date = caseDate();
    // Sent for both UseBillingAddress and Active on sign-up.
    const QVariant yes = true;
    const QString empty = QLatin1String("");
    // Sign-up inserts the account, then the lookup uses a differently cased e-mail. Users are then
    // added, edited and marked deleted for customer 10012.
    return {
        {"sign-up",
            [](const D &d) { return st::signUpInsert(d, caseAccount(), u"198.51.100.7"_s); },
            master,
            {u"INSERT INTO Customer(BusinessName,Login,FirstName,LastName,BillingAddress,"
             "BillingCity,BillingState,BillingZip,UseBillingAddress,ShippingAddress,"
             "ShippingCity,ShippingState,ShippingZip,Phone,EMail,DateCreated,SignUpIpAddress,"
             "IpAddress,Active) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,GetDate(),?,?,?)"_s},
            {u"O'Brien & Sons"_s, u"Lantern9"_s, u"Pat"_s, u"Lee"_s, empty, empty, empty, empty,
                yes, empty, empty, empty, empty, u"(503) 555-0100"_s,
                u"statement.case@example.com"_s, u"198.51.100.7"_s, u"198.51.100.7"_s, yes},
            false, KitRun::Change, 1},
        {"account by e-mail",
            [](const D &d) { return st::customerByEmail(d, u"Statement.Case@example.com"_s); },
            master, {u"SELECT TOP 1 CustomerId FROM Customer WHERE EMail=?"_s},
            {u"Statement.Case@example.com"_s}, false, KitRun::Rows, 1},
        {"users of the account", [](const D &d) { return st::extraUsersOf(d, 10012); }, master,
            {u"SELECT * FROM ExtraUsers WHERE CustomerId=? ORDER BY ExtraUsersId"_s}, {10012},
            false, KitRun::Rows, 3},
        {"user by name", [](const D &d) { return st::extraUserIdsByName(d, u"HarborClerk"_s); },
            master, {u"SELECT ExtraUsersId FROM ExtraUsers WHERE Name=?"_s}, {u"HarborClerk"_s},
            false, KitRun::Rows, 1},
        {"user by password",
            [](const D &d) { return st::extraUserIdsByPassword(d, u"clerk123"_s); }, master,
            {u"SELECT ExtraUsersId FROM ExtraUsers WHERE PWord=?"_s}, {u"clerk123"_s}, false,
            KitRun::Rows, 1},
        {"new user",
            [](const D &d) {
                // The SQL Server text turns NOCOUNT on so that the identity SELECT is what comes
                // back, matching KitRun::NewId.
                return st::insertExtraUser(d, 10012, caseUser("caseclerk"), caseDate());
            },
            master,
            {u"SET NOCOUNT ON;"_s,
                u"INSERT INTO ExtraUsers(CustomerId,DateAdded,Name,PWord,Note,"
                "SecurityLevel) VALUES(?,?,?,?,?,?);"_s,
                u"SELECT CAST(SCOPE_IDENTITY() AS int) ExtraUsersId"_s},
            {10012, date, u"caseclerk"_s, u"case123"_s, u"{\\rtf1 Night shift.}"_s, 2}, false,
            KitRun::NewId},
        // The demo's first further user of 10012 is harborclerk, id 1.
        {"edited user",
            [](const D &d) {
                // The values follow the text: the four user fields, then DateEdited, then the two
                // ids from the WHERE clause.
                return st::updateExtraUser(d, 1, 10012, caseUser("casedesk"), caseDate());
            },
            master,
            {u"UPDATE ExtraUsers SET Name=?,PWord=?,Note=?,SecurityLevel=?,"
             "DateEdited=? WHERE ExtraUsersId=? AND CustomerId=?"_s},
            {u"casedesk"_s, u"case123"_s, u"{\\rtf1 Night shift.}"_s, 2, date, 1, 10012}, false,
            KitRun::Change, 1},
        {"deleted user", [](const D &d) { return st::deleteExtraUser(d, 1, 10012, caseDate()); },
            master,
            {u"UPDATE ExtraUsers SET DateDeleted=? WHERE ExtraUsersId=? AND CustomerId=?"_s},
            {date, 1, 10012}, false, KitRun::Change, 1},
    };
}

// Provisioning of customer 10011, which has no databases in the demo, and the upgrade of
// 10012's old manifest table.
inline std::vector<StatementCase> provisioningCases()
{
    const QString master = masterCatalog();
    // Database, login and principal checks run against the server's own catalog, while user and
    // owner steps run inside Cust10011a.
    const QString server = u"master"_s;
    // The trailing slash lets the file names be built as folder + name + ".mdf" or ".ldf".
    const QString folder = u"/var/lib/vellix/data/"_s;
    // Names appear in brackets within the text, while the logical names, file paths and password
    // go as values. In the two spliced cases those values are quoted into the text on the server.
    return {
        {"database exists", [](const D &d) { return st::databaseExists(d, u"Cust10011a"_s); },
            server, {u"SELECT name FROM sys.databases WHERE name = ?"_s}, {u"Cust10011a"_s}, false,
            KitRun::Rows, 0},
        {"data database",
            [folder](const D &d) { return st::createDatabase(d, u"Cust10011a"_s, folder); }, server,
            {u"CREATE DATABASE [Cust10011a] ON PRIMARY "_s, u"(NAME = ?,"_s,
                u"FILENAME = ?, SIZE = 10, MAXSIZE = UNLIMITED, FILEGROWTH = 5)"_s, u"LOG ON"_s,
                u"(Name=?,"_s, u"FILENAME = ?, SIZE = 1, MAXSIZE = 2048GB , FILEGROWTH = 10%)"_s},
            {u"Cust10011a"_s, folder + u"Cust10011a.mdf"_s, u"Cust10011aLog"_s,
                folder + u"Cust10011a.ldf"_s},
            true, KitRun::Rows, 0},
        {"login exists", [](const D &d) { return st::loginExists(d, u"Cust10011"_s); }, server,
            {u"SELECT name FROM sys.server_principals WHERE name = ?"_s}, {u"Cust10011"_s}, false,
            KitRun::Rows},
        {"SQL login", [](const D &d) { return st::createLogin(d, u"Cust10011"_s, u"it's?pw"_s); },
            server, {u"CREATE LOGIN [Cust10011] with Password=?"_s}, {u"it's?pw"_s}, true,
            KitRun::Rows, 1},
        {"user exists",
            [](const D &d) { return st::userExists(d, u"Cust10011a"_s, u"Cust10011"_s); },
            u"Cust10011a"_s, {u"SELECT name FROM sys.database_principals WHERE name = ?"_s},
            {u"Cust10011"_s}, false, KitRun::Rows, 0},
        {"user", [](const D &d) { return st::createUser(d, u"Cust10011a"_s, u"Cust10011"_s); },
            u"Cust10011a"_s, {u"CREATE USER [Cust10011] FOR LOGIN [Cust10011]"_s}, {}, false,
            KitRun::Rows, 0},
        {"owner exists", [](const D &d) { return st::isOwner(d, u"Cust10011a"_s, u"Cust10011"_s); },
            u"Cust10011a"_s,
            {u"SELECT u.name FROM sys.database_role_members m JOIN "
             "sys.database_principals r ON r.principal_id = m.role_principal_id "
             "JOIN sys.database_principals u ON u.principal_id = "
             "m.member_principal_id WHERE r.name = ? AND u.name = ?"_s},
            {u"db_owner"_s, u"Cust10011"_s}, false, KitRun::NotSent},
        {"owner", [](const D &d) { return st::addOwner(d, u"Cust10011a"_s, u"Cust10011"_s); },
            u"Cust10011a"_s, {u"EXEC sp_addrolemember ?,?"_s}, {u"db_owner"_s, u"Cust10011"_s},
            false, KitRun::Rows, 1},
        {"object exists",
            [](const D &d) { return st::objectExists(d, u"Cust10011a"_s, u"ManifestHeader"_s); },
            u"Cust10011a"_s, {u"SELECT OBJECT_ID(?) AS Id"_s}, {u"ManifestHeader"_s}, false,
            KitRun::NotSent},
        {"structure rows", [](const D &d) { return st::structureRows(d); }, master,
            {u"SELECT * "_s, u"FROM "_s, u"CustomerTableStructures"_s, u"ORDER BY"_s,
                u"CustomerTableStructuresId,"_s, u"IsProcedure"_s},
            {}, false, KitRun::Rows},
        {"databases recorded",
            [folder](const D &d) {
                // The C++ escape leaves a single backslash between the host and the instance name
                // in the value.
                return st::insertCustomerDb(
                    d, 10011, u"Cust10011a"_s, folder, u"dbhost\\SQLEXPRESS"_s);
            },
            master,
            {u"INSERT INTO CustomerDB(CustomerId,CustomerDBName,FileLocation,DbIpAddress)"_s,
                u"Values(?,?,?,?)"_s},
            {10011, u"Cust10011a"_s, folder, u"dbhost\\SQLEXPRESS"_s}, false, KitRun::Change, 1},
        {"manifest table probe",
            [](const D &d) { return st::manifestHeaderProbe(d, u"Cust10012a"_s); }, u"Cust10012a"_s,
            {u"SELECT TOP 10 * FROM ManifestHeader"_s}, {}, false, KitRun::Rows, 1},
        {"manifest table upgrade",
            [](const D &d) {
                // The ALTER lines list the columns that manifestHeaderUpgradeColumns returns, each
                // as a nullable column, followed by a default of 0 for Upload.
                return st::upgradeManifestHeader(
                    d, u"Cust10012a"_s, st::manifestHeaderUpgradeColumns());
            },
            u"Cust10012a"_s,
            {u"BEGIN TRANSACTION"_s, u"SET QUOTED_IDENTIFIER ON"_s, u"SET ARITHABORT ON"_s,
                u"SET NUMERIC_ROUNDABORT OFF"_s, u"SET CONCAT_NULL_YIELDS_NULL ON"_s,
                u"SET ANSI_NULLS ON"_s, u"SET ANSI_PADDING ON"_s, u"SET ANSI_WARNINGS ON"_s,
                u"COMMIT"_s, u"BEGIN TRANSACTION"_s, u"ALTER TABLE dbo.ManifestHeader ADD"_s,
                u"\tUpload bit NULL,"_s, u"\tScanner varchar(100) NULL,"_s,
                u"\tScannerDriver varchar(100) NULL,"_s, u"\tBatchName varchar(100) NULL,"_s,
                u"\tBatchFolder varchar(100) NULL"_s,
                u"ALTER TABLE dbo.ManifestHeader ADD CONSTRAINT"_s,
                u"\tDF_ManifestHeader_Upload DEFAULT (0) FOR Upload"_s, u"COMMIT"_s},
            {}, false, KitRun::Rows, 0},
        {"posting key", [](const D &d) { return st::addPostingKey(d, u"Cust10012a"_s); },
            u"Cust10012a"_s, postingKeyLines(), {}, false, KitRun::Rows, 0},
        {"posting key, made already",
            [](const D &d) { return st::addPostingKey(d, u"Cust10012a"_s); }, u"Cust10012a"_s,
            postingKeyLines(), {}, false, KitRun::Rows, 0},
    };
}

inline std::vector<StatementCase> loginStatementCases()
{
    // Appended in the order host login, accounts, provisioning; each group function builds a fresh
    // vector.
    std::vector<StatementCase> cases = hostLoginCases();
    for (auto &&more : {accountCases(), provisioningCases()})
        cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

} // namespace vellix::test

/*
 * Builds the statements that provision a customer: its database or schema, its login or role, the
 * user and owner rights, the table-structure rows, and the CustomerDB record. It also builds the
 * upgrades of ManifestHeader's columns and the PostingKey column. Each builder that takes a name
 * returns no statement when the name fails the identifier check or cannot be quoted. Existence
 * probes run on the server catalog and rights run on the customer database.
 */
#include "data/LoginStatements.h"

#include "platform/sql/HostSession.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Provisioning and the manifest-table upgrade. On SQL Server the statements keep the lines the
// host has always received, with a placeholder where a quoted value stood and the USE lines
// replaced by the session's catalog. On the PostgreSQL host each database is a schema, the login
// a role, the owner rights grants.
namespace vellix::statements {

namespace {

using sql::HostKind;
using sql::HostSession;

bool isPostgres(const SqlDialect &dialect)
{
    return dialect.kind() == HostKind::PostgreSql;
}

bool valid(const QString &name)
{
    return SqlDialect::isValidIdentifier(name);
}

bool allDigits(const QString &text)
{
    // An empty text is refused, not taken as all digits.
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString lines(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'\n');
}

bool isMissing(const QStringList &missing, const QString &column)
{
    // Compared without case, so a column reported in another case still counts as the same column.
    return std::any_of(missing.begin(), missing.end(),
        [&](const QString &m) { return m.compare(column, Qt::CaseInsensitive) == 0; });
}

// The definitions of the upgrade's columns that are missing, in the order of
// manifestHeaderUpgradeColumns().
QStringList missingDefinitions(const QStringList &definitions, const QStringList &missing)
{
    // Definitions are indexed in parallel with manifestHeaderUpgradeColumns(), so both lists must
    // keep the same five entries in the same order.
    QStringList added;
    const QStringList &columns = manifestHeaderUpgradeColumns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (isMissing(missing, columns[i]))
            added << definitions[i];
    }
    return added;
}

HostStatement sqlServerUpgrade(const QString &dataDb, const QStringList &missing)
{
    static const QStringList definitions {u"\tUpload bit NULL"_s, u"\tScanner varchar(100) NULL"_s,
        u"\tScannerDriver varchar(100) NULL"_s, u"\tBatchName varchar(100) NULL"_s,
        u"\tBatchFolder varchar(100) NULL"_s};
    // The session settings commit in their own transaction before the ALTER; with Scanner and
    // BatchName missing, the ADD lists "\tScanner varchar(100) NULL,\n\tBatchName varchar(100)
    // NULL".
    QStringList text {u"BEGIN TRANSACTION"_s, u"SET QUOTED_IDENTIFIER ON"_s, u"SET ARITHABORT ON"_s,
        u"SET NUMERIC_ROUNDABORT OFF"_s, u"SET CONCAT_NULL_YIELDS_NULL ON"_s,
        u"SET ANSI_NULLS ON"_s, u"SET ANSI_PADDING ON"_s, u"SET ANSI_WARNINGS ON"_s, u"COMMIT"_s,
        u"BEGIN TRANSACTION"_s, u"ALTER TABLE dbo.ManifestHeader ADD"_s,
        missingDefinitions(definitions, missing).join(u",\n"_s)};
    // The first upgrade column is Upload, so its default constraint is added only in the run that
    // adds the column itself.
    if (isMissing(missing, manifestHeaderUpgradeColumns().first())) {
        text << u"ALTER TABLE dbo.ManifestHeader ADD CONSTRAINT"_s
             << u"\tDF_ManifestHeader_Upload DEFAULT (0) FOR Upload"_s;
    }
    text << u"COMMIT"_s;
    return HostStatement {dataDb, text.join(u'\n'), {}};
}

HostStatement postgresUpgrade(const QString &dataDb, const QStringList &missing)
{
    // The default applies to new rows only, as a default constraint added afterwards does.
    static const QStringList definitions {
        u"ADD COLUMN Upload boolean NULL, ALTER COLUMN Upload SET DEFAULT FALSE"_s,
        u"ADD COLUMN Scanner citext CHECK (char_length(Scanner) <= 100)"_s,
        u"ADD COLUMN ScannerDriver citext CHECK (char_length(ScannerDriver) <= 100)"_s,
        u"ADD COLUMN BatchName citext CHECK (char_length(BatchName) <= 100)"_s,
        u"ADD COLUMN BatchFolder citext CHECK (char_length(BatchFolder) <= 100)"_s};
    // With only Upload missing, this gives "ALTER TABLE ManifestHeader ADD COLUMN Upload boolean
    // NULL, ALTER COLUMN Upload SET DEFAULT FALSE".
    return HostStatement {dataDb,
        u"ALTER TABLE ManifestHeader "_s + missingDefinitions(definitions, missing).join(u", "_s),
        {}};
}

} // namespace

std::optional<CustomerDbNames> CustomerDbNames::forCustomer(
    const QString &customerId, int databaseCount)
{
    // A count from 0 to 25 maps to the letters a to z; anything else, or a non-numeric id, gives
    // no names.
    if (!allDigits(customerId) || databaseCount < 0 || databaseCount >= 26)
        return std::nullopt;
    const QChar letter(char16_t(u'a' + databaseCount));
    CustomerDbNames names;
    names.login = u"Cust"_s + customerId;
    // For id "123" and count 0: login Cust123, data Cust123a, image Cust123IMGa.
    names.data = names.login + letter;
    names.image = names.login + u"IMG"_s + letter;
    // Only the image name, which holds the login's characters plus "IMG" and the letter, is
    // tested.
    if (!valid(names.image))
        return std::nullopt;
    return names;
}

std::optional<HostStatement> databaseExists(const SqlDialect &dialect, const QString &database)
{
    if (!valid(database))
        return std::nullopt;
    // On PostgreSQL the database is a schema, looked up under the dialect's schema name for it.
    if (isPostgres(dialect))
        return HostStatement {HostSession::serverCatalog(),
            u"SELECT nspname FROM pg_namespace WHERE nspname = ?"_s,
            {*dialect.catalogSchema(database)}};
    return HostStatement {HostSession::serverCatalog(),
        u"SELECT name FROM sys.databases WHERE name = ?"_s, {database}};
}

std::optional<HostStatement> createDatabase(
    const SqlDialect &dialect, const QString &database, const QString &fileLocation)
{
    const auto name = dialect.quoteIdentifier(database);
    if (!name)
        return std::nullopt;
    // A schema has no files of its own; the file folder is only recorded in CustomerDB.
    if (isPostgres(dialect))
        return HostStatement {
            HostSession::serverCatalog(), u"CREATE SCHEMA IF NOT EXISTS "_s + *name, {}};
    // The file paths are fileLocation joined directly to the name, so fileLocation needs its
    // trailing separator; for example, "D:\Data\" and Cust123a give "D:\Data\Cust123a.mdf" and
    // "D:\Data\Cust123a.ldf".
    return HostStatement {HostSession::serverCatalog(),
        lines({u"CREATE DATABASE "_s + *name + u" ON PRIMARY "_s, u"(NAME = ?,"_s,
            u"FILENAME = ?, SIZE = 10, MAXSIZE = UNLIMITED, FILEGROWTH = 5)"_s, u"LOG ON"_s,
            u"(Name=?,"_s, u"FILENAME = ?, SIZE = 1, MAXSIZE = 2048GB , FILEGROWTH = 10%)"_s}),
        {database, fileLocation + database + u".mdf"_s, database + u"Log"_s,
            fileLocation + database + u".ldf"_s},
        {}, true};
}

std::optional<HostStatement> loginExists(const SqlDialect &dialect, const QString &login)
{
    if (!valid(login))
        return std::nullopt;
    if (isPostgres(dialect))
        return HostStatement {HostSession::serverCatalog(),
            u"SELECT rolname FROM pg_roles WHERE rolname = ?"_s, {login.toLower()}};
    return HostStatement {HostSession::serverCatalog(),
        u"SELECT name FROM sys.server_principals WHERE name = ?"_s, {login}};
}

std::optional<HostStatement> createLogin(
    const SqlDialect &dialect, const QString &login, const QString &password)
{
    const auto name = dialect.quoteIdentifier(login);
    if (!name)
        return std::nullopt;
    // The kit's function makes the role when it is missing, the password quoted on the server.
    if (isPostgres(dialect))
        return HostStatement {HostSession::serverCatalog(), u"SELECT CreateCustomerLogin(?, ?)"_s,
            {login.toLower(), password}};
    return HostStatement {HostSession::serverCatalog(),
        u"CREATE LOGIN "_s + *name + u" with Password=?"_s, {password}, {}, true};
}

std::optional<HostStatement> userExists(
    const SqlDialect &dialect, const QString &database, const QString &login)
{
    if (!valid(database) || !valid(login))
        return std::nullopt;
    if (isPostgres(dialect))
        return HostStatement {database,
            u"SELECT 1 AS Granted WHERE has_schema_privilege(?, ?, 'USAGE')"_s,
            {login.toLower(), *dialect.catalogSchema(database)}};
    return HostStatement {
        database, u"SELECT name FROM sys.database_principals WHERE name = ?"_s, {login}};
}

std::optional<HostStatement> createUser(
    const SqlDialect &dialect, const QString &database, const QString &login)
{
    const auto role = dialect.quoteIdentifier(login);
    const auto schema = dialect.quoteIdentifier(database);
    if (!role || !schema)
        return std::nullopt;
    if (isPostgres(dialect))
        return HostStatement {
            database, u"GRANT USAGE ON SCHEMA "_s + *schema + u" TO "_s + *role, {}};
    return HostStatement {database, u"CREATE USER "_s + *role + u" FOR LOGIN "_s + *role, {}};
}

std::optional<HostStatement> isOwner(
    const SqlDialect &dialect, const QString &database, const QString &login)
{
    // On PostgreSQL the grants run again at every set-up, so tables made since are covered too.
    if (!valid(database) || !valid(login) || isPostgres(dialect))
        return std::nullopt;
    // Finds the login among the members of the db_owner role in this database.
    return HostStatement {database,
        u"SELECT u.name FROM sys.database_role_members m "
        "JOIN sys.database_principals r ON r.principal_id = m.role_principal_id "
        "JOIN sys.database_principals u ON u.principal_id = m.member_principal_id "
        "WHERE r.name = ? AND u.name = ?"_s,
        {u"db_owner"_s, login}};
}

std::optional<HostStatement> addOwner(
    const SqlDialect &dialect, const QString &database, const QString &login)
{
    if (!valid(database) || !valid(login))
        return std::nullopt;
    if (isPostgres(dialect))
        return HostStatement {database, u"SELECT GrantCustomerOwner(?, ?)"_s,
            {*dialect.catalogSchema(database), login.toLower()}};
    return HostStatement {database, u"EXEC sp_addrolemember ?,?"_s, {u"db_owner"_s, login}};
}

std::optional<HostStatement> objectExists(
    const SqlDialect &dialect, const QString &database, const QString &object)
{
    // The kit's structure statements may run again (IF NOT EXISTS, OR REPLACE).
    if (!valid(database) || isPostgres(dialect))
        return std::nullopt;
    return HostStatement {database, u"SELECT OBJECT_ID(?) AS Id"_s, {object}, {u"Id"_s}};
}

HostStatement structureRows(const SqlDialect &)
{
    // Rows come ordered by their id, with IsProcedure as the second key.
    return HostStatement {HostSession::masterCatalog(),
        lines({u"SELECT * "_s, u"FROM "_s, u"CustomerTableStructures"_s, u"ORDER BY"_s,
            u"CustomerTableStructuresId,"_s, u"IsProcedure"_s}),
        {}, {u"TableName"_s, u"TableCreateSql"_s, u"IsProcedure"_s}};
}

HostStatement insertCustomerDb(const SqlDialect &, int customerId, const QString &dataDb,
    const QString &fileLocation, const QString &serverAddress)
{
    // Recorded in the master catalog, not in the new database.
    return HostStatement {HostSession::masterCatalog(),
        lines({u"INSERT INTO CustomerDB(CustomerId,CustomerDBName,FileLocation,DbIpAddress)"_s,
            u"Values(?,?,?,?)"_s}),
        {customerId, dataDb, fileLocation, serverAddress}};
}

const QStringList &manifestHeaderUpgradeColumns()
{
    // This order sets the order of the added columns, and Upload must stay first for
    // sqlServerUpgrade's default constraint.
    static const QStringList columns {
        u"Upload"_s, u"Scanner"_s, u"ScannerDriver"_s, u"BatchName"_s, u"BatchFolder"_s};
    return columns;
}

std::optional<HostStatement> manifestHeaderProbe(const SqlDialect &dialect, const QString &dataDb)
{
    if (!valid(dataDb))
        return std::nullopt;
    // The dialect words the ten-row limit for its host.
    return HostStatement {dataDb, dialect.selectTop(10, u"* FROM ManifestHeader"_s), {}};
}

std::optional<HostStatement> upgradeManifestHeader(
    const SqlDialect &dialect, const QString &dataDb, const QStringList &missing)
{
    const bool anyMissing
        = std::any_of(manifestHeaderUpgradeColumns().begin(), manifestHeaderUpgradeColumns().end(),
            [&](const QString &column) { return isMissing(missing, column); });
    // With nothing to add, no statement is built, so an ALTER with an empty column list never
    // runs.
    if (!valid(dataDb) || !anyMissing)
        return std::nullopt;
    return isPostgres(dialect) ? postgresUpgrade(dataDb, missing)
                               : sqlServerUpgrade(dataDb, missing);
}

const QString &postingKeyColumn()
{
    static const QString column = u"PostingKey"_s;
    return column;
}

std::optional<HostStatement> addPostingKey(const SqlDialect &dialect, const QString &dataDb)
{
    if (!valid(dataDb))
        return std::nullopt;
    // One transaction, so a key column never stands without its index; two logins at once
    // find it made.
    if (isPostgres(dialect))
        return HostStatement {dataDb,
            lines({u"DO $$ BEGIN"_s,
                u"ALTER TABLE ManifestHeader ADD COLUMN IF NOT EXISTS PostingKey varchar(36);"_s,
                u"CREATE UNIQUE INDEX IF NOT EXISTS UQ_ManifestHeader_PostingKey"_s,
                u"    ON ManifestHeader (PostingKey);"_s, u"END $$"_s}),
            {}};
    // The index is compiled only once the column exists; it leaves out the rows without a key.
    return HostStatement {dataDb,
        lines({u"SET XACT_ABORT ON"_s, u"BEGIN TRANSACTION"_s,
            u"IF COL_LENGTH('dbo.ManifestHeader', 'PostingKey') IS NULL"_s,
            u"\tALTER TABLE dbo.ManifestHeader ADD PostingKey varchar(36) NULL"_s,
            u"IF NOT EXISTS (SELECT 1 FROM sys.indexes WHERE name = "
            "'UQ_ManifestHeader_PostingKey'"_s,
            u"\tAND object_id = OBJECT_ID('dbo.ManifestHeader'))"_s,
            u"\tEXEC('CREATE UNIQUE INDEX UQ_ManifestHeader_PostingKey ON "
            "dbo.ManifestHeader (PostingKey) WHERE PostingKey IS NOT NULL')"_s,
            u"COMMIT"_s}),
        {}};
}

} // namespace vellix::statements

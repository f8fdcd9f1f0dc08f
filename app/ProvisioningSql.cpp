/*
 * Builds the SQL statements that set up a customer's databases, login, users and owner rights, and
 * that upgrade an older manifest table, for two kinds of host. forKind hands out one shared
 * instance per kind. Each per-kind method returns nothing when a name is not a valid identifier,
 * so no statement is ever built from a rejected name. On SQL Server, statements that cannot take
 * parameters are marked spliced, and spliceOnServer wraps them so that the values are quoted into
 * the text on the server. On PostgreSQL, databases are schemas, and the kit's functions take the
 * values directly.
 */
#include "app/ProvisioningSql.h"

#include "platform/sql/HostSession.h"
#include "platform/sql/SqlDialect.h"

#include <algorithm>

namespace vellix {

namespace {

using sql::HostSession;
using sql::SqlDialect;

// An empty text is not all digits, so an empty customer id gives no names.
bool allDigits(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Joins the parts with newlines, so multi-line statements read on the server as they are written
// here.
QString lines(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'\n');
}

bool sameColumn(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Compares names without case, so a probe that reports "upload" still matches the column "Upload".
bool isMissing(const QStringList &missing, const QString &column)
{
    return std::any_of(
        missing.begin(), missing.end(), [&](const QString &m) { return sameColumn(m, column); });
}

// Production server: the statements as the SQL Server host receives them.
class SqlServerProvisioningSql final : public ProvisioningSql
{
public:
    // Runs on the server catalog, because the database being checked may not exist yet and has no
    // session of its own.
    std::optional<HostStatement> databaseExists(const QString &database) const override
    {
        if (!SqlDialect::isValidIdentifier(database))
            return std::nullopt;
        return HostStatement {HostSession::serverCatalog(),
            QStringLiteral("SELECT name FROM sys.databases WHERE name = ?"), {database}};
    }

    // The database name goes into the text quoted, and the file names are bound as values. The
    // statement is marked spliced, so spliceOnServer puts those values into the text on the
    // server. Example: database "Cust12a" with folder "D:\Data\" gives the files
    // "D:\Data\Cust12a.mdf" and "D:\Data\Cust12a.ldf" and the log name "Cust12aLog".
    std::optional<HostStatement> createDatabase(
        const QString &database, const QString &fileLocation) const override
    {
        const auto name = dialect().quoteIdentifier(database);
        if (!name)
            return std::nullopt;
        return HostStatement {HostSession::serverCatalog(),
            lines({QStringLiteral("CREATE DATABASE ") + *name + QStringLiteral(" ON PRIMARY "),
                QStringLiteral("(NAME = ?,"),
                QStringLiteral("FILENAME = ?, SIZE = 10, MAXSIZE = UNLIMITED, FILEGROWTH = 5)"),
                QStringLiteral("LOG ON"), QStringLiteral("(Name=?,"),
                QStringLiteral("FILENAME = ?, SIZE = 1, MAXSIZE = 2048GB , FILEGROWTH = 10%)")}),
            {database, fileLocation + database + QStringLiteral(".mdf"),
                database + QStringLiteral("Log"), fileLocation + database + QStringLiteral(".ldf")},
            true};
    }

    std::optional<HostStatement> loginExists(const QString &login) const override
    {
        if (!SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        return HostStatement {HostSession::serverCatalog(),
            QStringLiteral("SELECT name FROM sys.server_principals WHERE name = ?"), {login}};
    }

    std::optional<HostStatement> createLogin(
        const QString &login, const QString &password) const override
    {
        const auto name = dialect().quoteIdentifier(login);
        if (!name)
            return std::nullopt;
        // The password is a value, not text, so it reaches the server only through the splice
        // batch.
        return HostStatement {HostSession::serverCatalog(),
            QStringLiteral("CREATE LOGIN ") + *name + QStringLiteral(" with Password=?"),
            {password}, true};
    }

    std::optional<HostStatement> userExists(
        const QString &database, const QString &login) const override
    {
        if (!SqlDialect::isValidIdentifier(database) || !SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        // Runs in the customer's own database, because database users are listed per database.
        return HostStatement {database,
            QStringLiteral("SELECT name FROM sys.database_principals WHERE name = ?"), {login}};
    }

    std::optional<HostStatement> createUser(
        const QString &database, const QString &login) const override
    {
        const auto name = dialect().quoteIdentifier(login);
        if (!name || !SqlDialect::isValidIdentifier(database))
            return std::nullopt;
        return HostStatement {database,
            QStringLiteral("CREATE USER ") + *name + QStringLiteral(" FOR LOGIN ") + *name, {}};
    }

    // Returns a row only when the login is a member of the db_owner role, which tells the caller
    // that addOwner can be skipped.
    std::optional<HostStatement> isOwner(
        const QString &database, const QString &login) const override
    {
        if (!SqlDialect::isValidIdentifier(database) || !SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        return HostStatement {database,
            QStringLiteral("SELECT u.name FROM sys.database_role_members m "
                           "JOIN sys.database_principals r ON r.principal_id = "
                           "m.role_principal_id "
                           "JOIN sys.database_principals u ON u.principal_id = "
                           "m.member_principal_id "
                           "WHERE r.name = ? AND u.name = ?"),
            {QStringLiteral("db_owner"), login}};
    }

    std::optional<HostStatement> addOwner(
        const QString &database, const QString &login) const override
    {
        if (!SqlDialect::isValidIdentifier(database) || !SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        return HostStatement {database, QStringLiteral("EXEC sp_addrolemember ?,?"),
            {QStringLiteral("db_owner"), login}};
    }

    std::optional<HostStatement> objectExists(
        const QString &database, const QString &object) const override
    {
        if (!SqlDialect::isValidIdentifier(database))
            return std::nullopt;
        // OBJECT_ID gives NULL for a missing object, so this query always returns one row, and the
        // caller must test whether its first value is null rather than whether a row came back.
        return HostStatement {database, QStringLiteral("SELECT OBJECT_ID(?) AS Id"), {object}};
    }

    std::optional<HostStatement> manifestHeaderProbe(const QString &dataDb) const override
    {
        if (!SqlDialect::isValidIdentifier(dataDb))
            return std::nullopt;
        // A few rows are enough, because only the column names of the result are used.
        return HostStatement {dataDb, QStringLiteral("SELECT TOP 10 * FROM ManifestHeader"), {}};
    }

    std::optional<HostStatement> upgradeManifestHeader(
        const QString &dataDb, const QStringList &missing) const override
    {
        if (!SqlDialect::isValidIdentifier(dataDb))
            return std::nullopt;
        // Each definition sits at the same index as its name in manifestHeaderUpgradeColumns, and
        // the loop below depends on that order.
        static const QStringList definitions {QStringLiteral("Upload bit NULL"),
            QStringLiteral("Scanner varchar(100) NULL"),
            QStringLiteral("ScannerDriver varchar(100) NULL"),
            QStringLiteral("BatchName varchar(100) NULL"),
            QStringLiteral("BatchFolder varchar(100) NULL")};
        QStringList added;
        const QStringList &columns = manifestHeaderUpgradeColumns();
        // Example: missing {"upload", "batchname"} adds "Upload bit NULL" and "BatchName
        // varchar(100) NULL", and the Upload default below is added too.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (isMissing(missing, columns[i]))
                added << u'\t' + definitions[i];
        }
        // When nothing is missing, no statement is built, so an up-to-date table is left
        // untouched.
        if (added.isEmpty())
            return std::nullopt;
        QStringList text {QStringLiteral("BEGIN TRANSACTION"),
            QStringLiteral("SET QUOTED_IDENTIFIER ON"), QStringLiteral("SET ARITHABORT ON"),
            QStringLiteral("SET NUMERIC_ROUNDABORT OFF"),
            QStringLiteral("SET CONCAT_NULL_YIELDS_NULL ON"), QStringLiteral("SET ANSI_NULLS ON"),
            QStringLiteral("SET ANSI_PADDING ON"), QStringLiteral("SET ANSI_WARNINGS ON"),
            QStringLiteral("COMMIT"), QStringLiteral("BEGIN TRANSACTION"),
            QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD"),
            added.join(QStringLiteral(",\n"))};
        // The default for Upload is added only together with the column, so running this again
        // never adds a second default.
        if (isMissing(missing, columns.first())) {
            text << QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD CONSTRAINT")
                 << QStringLiteral("\tDF_ManifestHeader_Upload DEFAULT (0) FOR Upload");
        }
        text << QStringLiteral("COMMIT");
        return HostStatement {dataDb, text.join(u'\n'), {}};
    }

    HostStatement spliceOnServer(const HostStatement &statement) const override
    {
        // Each value goes in as a bound parameter, is quoted as a literal on the server (quotes
        // doubled; QUOTENAME would turn values over 128 characters into NULL) and replaces the
        // next "?" after the text put in before it, so a "?" inside a value stays data.
        QStringList batch {QStringLiteral("SET NOCOUNT ON;"),
            QStringLiteral("DECLARE @sql nvarchar(max) = ?, @value nvarchar(max), @at int = 0;")};
        // Each value adds five statements. The value is quoted, the next value place is found, and
        // the place is replaced with the value. The search then resumes at the last character of
        // the inserted value. Example: "Password=?" with a'b gives @value N'a''b' of 7 characters.
        // The value is stuffed in at the "?", and @at moves 6 characters further, past the value.
        // Because the quoted value ends with a quote, LEN's dropping of trailing spaces never
        // shortens the skip.
        for (qsizetype i = 0; i < statement.params.size(); ++i) {
            batch << QStringLiteral("SET @value = N'''' + REPLACE(CAST(? AS nvarchar(max)), "
                                    "N'''', N'''''') + N'''';")
                  << QStringLiteral("SET @at = CHARINDEX(NCHAR(63), @sql, @at + 1);")
                  << QStringLiteral("IF @at = 0 THROW 50000, N'The statement has fewer value "
                                    "places than values.', 1;")
                  << QStringLiteral("SET @sql = STUFF(@sql, @at, 1, @value);")
                  << QStringLiteral("SET @at = @at + LEN(@value) - 1;");
        }
        // The whole spliced text runs as one dynamic statement, after every value has been placed.
        batch << QStringLiteral("EXEC sp_executesql @sql;");
        // The values are the text first, then each value in order, which matches the order of the
        // "?" in the batch: the one in the DECLARE first, then one per CAST.
        QVariantList params {statement.text};
        params += statement.params;
        // The batch is not marked spliced, so it runs with its values bound and is not wrapped
        // again.
        return HostStatement {statement.catalog, batch.join(u'\n'), params, false};
    }

private:
    static const SqlDialect &dialect() { return SqlDialect::forKind(sql::HostKind::SqlServer); }
};

// Test and demo host: each database is a schema, the login a role, the owner rights grants.
class PostgresProvisioningSql final : public ProvisioningSql
{
public:
    std::optional<HostStatement> databaseExists(const QString &database) const override
    {
        // The existence check looks for the schema that the dialect gives for this catalog, not
        // for the catalog name itself.
        const auto schema = dialect().catalogSchema(database);
        if (!schema)
            return std::nullopt;
        return HostStatement {HostSession::serverCatalog(),
            QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname = ?"), {*schema}};
    }

    std::optional<HostStatement> createDatabase(
        const QString &database, const QString &) const override
    {
        // A schema has no files of its own; the file folder is only recorded in CustomerDB.
        const auto name = dialect().quoteIdentifier(database);
        if (!name)
            return std::nullopt;
        return HostStatement {HostSession::serverCatalog(),
            QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + *name, {}};
    }

    std::optional<HostStatement> loginExists(const QString &login) const override
    {
        if (!SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        // The lowercased name is the one that createLogin passes to CreateCustomerLogin, so both
        // steps use the same role name.
        return HostStatement {HostSession::serverCatalog(),
            QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname = ?"), {login.toLower()}};
    }

    std::optional<HostStatement> createLogin(
        const QString &login, const QString &password) const override
    {
        if (!SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        return HostStatement {HostSession::serverCatalog(),
            QStringLiteral("SELECT CreateCustomerLogin(?, ?)"), {login.toLower(), password}};
    }

    std::optional<HostStatement> userExists(
        const QString &database, const QString &login) const override
    {
        const auto schema = dialect().catalogSchema(database);
        if (!schema || !SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        // Returns a row only when the role can already use the schema, and that is the condition
        // createUser grants.
        return HostStatement {database,
            QStringLiteral("SELECT 1 AS Granted WHERE has_schema_privilege(?, ?, 'USAGE')"),
            {login.toLower(), *schema}};
    }

    std::optional<HostStatement> createUser(
        const QString &database, const QString &login) const override
    {
        const auto schema = dialect().quoteIdentifier(database);
        const auto role = dialect().quoteIdentifier(login);
        if (!schema || !role)
            return std::nullopt;
        return HostStatement {database,
            QStringLiteral("GRANT USAGE ON SCHEMA ") + *schema + QStringLiteral(" TO ") + *role,
            {}};
    }

    std::optional<HostStatement> isOwner(const QString &, const QString &) const override
    {
        // The grants run again at every set-up, so tables made since are covered too.
        return std::nullopt;
    }

    // The owner rights are given by the kit's GrantCustomerOwner function, which receives the
    // schema and the lowercased role.
    std::optional<HostStatement> addOwner(
        const QString &database, const QString &login) const override
    {
        const auto schema = dialect().catalogSchema(database);
        if (!schema || !SqlDialect::isValidIdentifier(login))
            return std::nullopt;
        return HostStatement {database, QStringLiteral("SELECT GrantCustomerOwner(?, ?)"),
            {*schema, login.toLower()}};
    }

    std::optional<HostStatement> objectExists(const QString &, const QString &) const override
    {
        // The kit's structure statements may run again (IF NOT EXISTS, OR REPLACE).
        return std::nullopt;
    }

    std::optional<HostStatement> manifestHeaderProbe(const QString &dataDb) const override
    {
        if (!SqlDialect::isValidIdentifier(dataDb))
            return std::nullopt;
        return HostStatement {dataDb, QStringLiteral("SELECT * FROM ManifestHeader LIMIT 10"), {}};
    }

    std::optional<HostStatement> upgradeManifestHeader(
        const QString &dataDb, const QStringList &missing) const override
    {
        if (!SqlDialect::isValidIdentifier(dataDb))
            return std::nullopt;
        // The default applies to new rows only, as a default constraint added afterwards does.
        static const QStringList definitions {
            QStringLiteral("ADD COLUMN Upload boolean NULL, ALTER COLUMN Upload SET DEFAULT FALSE"),
            QStringLiteral("ADD COLUMN Scanner citext CHECK (char_length(Scanner) <= 100)"),
            QStringLiteral(
                "ADD COLUMN ScannerDriver citext CHECK (char_length(ScannerDriver) <= 100)"),
            QStringLiteral("ADD COLUMN BatchName citext CHECK (char_length(BatchName) <= 100)"),
            QStringLiteral(
                "ADD COLUMN BatchFolder citext CHECK (char_length(BatchFolder) <= 100)")};
        QStringList added;
        const QStringList &columns = manifestHeaderUpgradeColumns();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (isMissing(missing, columns[i]))
                added << definitions[i];
        }
        if (added.isEmpty())
            return std::nullopt;
        // All missing columns go into one ALTER TABLE, separated by commas.
        return HostStatement {dataDb,
            QStringLiteral("ALTER TABLE ManifestHeader ") + added.join(QStringLiteral(", ")), {}};
    }

    HostStatement spliceOnServer(const HostStatement &statement) const override
    {
        // Nothing here is spliced: the kit's functions take the values as parameters.
        return statement;
    }

private:
    static const SqlDialect &dialect() { return SqlDialect::forKind(sql::HostKind::PostgreSql); }
};

} // namespace

std::optional<CustomerDbNames> CustomerDbNames::forCustomer(
    const QString &customerId, int databaseCount)
{
    // Letters run from "a" for no databases up to "z" for 25; a count of 26 or more, or a negative
    // count, gives no names.
    if (!allDigits(customerId) || databaseCount < 0 || databaseCount >= 26)
        return std::nullopt;
    // Example: customerId "1234" with a count of 1 gives the login "Cust1234", the data database
    // "Cust1234b" and the image database "Cust1234IMGb".
    const QChar letter(char16_t(u'a' + databaseCount));
    CustomerDbNames names;
    names.login = QStringLiteral("Cust") + customerId;
    names.data = names.login + letter;
    names.image = names.login + QStringLiteral("IMG") + letter;
    // Only the image name, which is the longest of the three, is checked here.
    if (!SqlDialect::isValidIdentifier(names.image))
        return std::nullopt;
    return names;
}

const QStringList &manifestHeaderUpgradeColumns()
{
    static const QStringList columns {QStringLiteral("Upload"), QStringLiteral("Scanner"),
        QStringLiteral("ScannerDriver"), QStringLiteral("BatchName"),
        QStringLiteral("BatchFolder")};
    return columns;
}

// The two instances are function-local statics, so the returned references stay valid for the rest
// of the program.
const ProvisioningSql &ProvisioningSql::forKind(sql::HostKind kind)
{
    static const SqlServerProvisioningSql sqlServer;
    static const PostgresProvisioningSql postgres;
    switch (kind) {
    case sql::HostKind::SqlServer:
        return sqlServer;
    case sql::HostKind::PostgreSql:
        return postgres;
    }
    // A kind outside the two cases gets the SQL Server statements.
    return sqlServer;
}

// Rows are sorted by id and then by IsProcedure, so for each id the table rows come before the
// procedures.
HostStatement ProvisioningSql::structureRows() const
{
    return HostStatement {HostSession::masterCatalog(),
        lines({QStringLiteral("SELECT * "), QStringLiteral("FROM "),
            QStringLiteral("CustomerTableStructures"), QStringLiteral("ORDER BY"),
            QStringLiteral("CustomerTableStructuresId,"), QStringLiteral("IsProcedure")}),
        {}};
}

HostStatement ProvisioningSql::insertCustomerDb(int customerId, const QString &dataDb,
    const QString &fileLocation, const QString &serverAddress) const
{
    // The values are bound in column order, and the server address is recorded as given.
    return HostStatement {HostSession::masterCatalog(),
        lines({QStringLiteral(
                   "INSERT INTO CustomerDB(CustomerId,CustomerDBName,FileLocation,DbIpAddress)"),
            QStringLiteral("Values(?,?,?,?)")}),
        {customerId, dataDb, fileLocation, serverAddress}};
}

} // namespace vellix

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "platform/sql/HostServer.h"
#include "platform/sql/HostStatement.h"

namespace vellix::sql {

using namespace Qt::StringLiterals;

/// The differences between the host's SQL Server statements and the PostgreSQL test host, in
/// one place. Statement text only ever holds placeholders ("?") for values; identifiers that
/// come from data are validated first, and the functions that take them return nothing when one
/// is not valid.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    /// The dialect of a server kind (one shared instance per kind).
    static const SqlDialect &forKind(HostKind kind);

    virtual HostKind kind() const = 0;

    /// Database, login, catalog, table and column names from data must match
    /// ^[A-Za-z][A-Za-z0-9_]{0,127}$.
    static bool isValidIdentifier(QStringView name);

    /// name quoted for the server ("[x]" or "\"x\""); nothing when name is not valid.
    virtual std::optional<QString> quoteIdentifier(const QString &name) const = 0;

    /// The schema that stands for a catalog on the PostgreSQL host (the name lowercased); on
    /// SQL Server the catalog itself. Nothing when catalog is not valid.
    virtual std::optional<QString> catalogSchema(const QString &catalog) const = 0;

    /// object in another catalog of the same server, so one session (and one transaction) can
    /// reach it: "Cust10011IMGa.dbo.DocImage" or "cust10011imga.DocImage".
    virtual std::optional<QString> qualifiedName(
        const QString &catalog, const QString &object) const = 0;

    /// A call of a stored procedure with argCount placeholders that returns rows:
    /// "EXEC CustomerLogin ?,?" or "SELECT * FROM CustomerLogin(?,?)".
    virtual std::optional<QString> procedureCall(const QString &name, int argCount) const = 0;

    /// insertSql (one INSERT with placeholders) followed by the read-back of the new identity
    /// value as a one-row result whose single column is idColumn.
    virtual std::optional<QString> insertReturningId(
        const QString &insertSql, const QString &idColumn) const = 0;

    /// "SELECT TOP n " + selectBody, or "SELECT " + selectBody + " LIMIT n".
    virtual QString selectTop(int n, const QString &selectBody) const = 0;

    /// The server's current date and time as an expression: "GetDate()" or "CURRENT_TIMESTAMP".
    virtual QString serverTime() const = 0;

    /// Text expressions joined by the server's concatenation operator ("+" or "||").
    virtual QString concat(const QStringList &expressions) const = 0;

    /// A boolean constant in statement text ("1"/"0" or "TRUE"/"FALSE").
    virtual QString boolLiteral(bool value) const = 0;

    /// A boolean as a bound value.
    QVariant boolValue(bool value) const { return QVariant(value); }

    /// Bytes as a bound blob value (varbinary(max) or bytea).
    QVariant blobValue(const QByteArray &bytes) const { return QVariant(bytes); }

    /// The column type of a blob and of a boolean, for the few statements that create tables.
    virtual QString blobType() const = 0;
    virtual QString boolType() const = 0;

    /// term with the LIKE wildcards "%", "_" and "[" and the escape character "\" escaped, to be
    /// bound as a LIKE pattern (wildcards of the caller's own added around it) followed by
    /// likeEscape().
    static QString escapeLike(const QString &term);

    /// The escape clause that goes after every LIKE pattern built with escapeLike().
    static QString likeEscape() { return u"ESCAPE '\\'"_s; }

    /// The statement as sent: a spliced statement becomes a batch that quotes each value into
    /// the text on the server and runs the result there (its values are the text followed by
    /// the statement's values); any other statement is returned unchanged.
    virtual HostStatement spliceOnServer(const HostStatement &statement) const = 0;
};

/// Production dialect: the statement text as the SQL Server host receives it.
class SqlServerDialect final : public SqlDialect
{
public:
    HostKind kind() const override { return HostKind::SqlServer; }
    std::optional<QString> quoteIdentifier(const QString &name) const override;
    std::optional<QString> catalogSchema(const QString &catalog) const override;
    std::optional<QString> qualifiedName(
        const QString &catalog, const QString &object) const override;
    std::optional<QString> procedureCall(const QString &name, int argCount) const override;
    std::optional<QString> insertReturningId(
        const QString &insertSql, const QString &idColumn) const override;
    QString selectTop(int n, const QString &selectBody) const override;
    QString serverTime() const override { return u"GetDate()"_s; }
    QString concat(const QStringList &expressions) const override;
    QString boolLiteral(bool value) const override;
    QString blobType() const override { return u"varbinary(max)"_s; }
    QString boolType() const override { return u"bit"_s; }
    HostStatement spliceOnServer(const HostStatement &statement) const override;
};

/// Test and demo dialect: each catalog is a schema of one PostgreSQL database.
class PostgresDialect final : public SqlDialect
{
public:
    HostKind kind() const override { return HostKind::PostgreSql; }
    std::optional<QString> quoteIdentifier(const QString &name) const override;
    std::optional<QString> catalogSchema(const QString &catalog) const override;
    std::optional<QString> qualifiedName(
        const QString &catalog, const QString &object) const override;
    std::optional<QString> procedureCall(const QString &name, int argCount) const override;
    std::optional<QString> insertReturningId(
        const QString &insertSql, const QString &idColumn) const override;
    QString selectTop(int n, const QString &selectBody) const override;
    QString serverTime() const override { return u"CURRENT_TIMESTAMP"_s; }
    QString concat(const QStringList &expressions) const override;
    QString boolLiteral(bool value) const override;
    QString blobType() const override { return u"bytea"_s; }
    QString boolType() const override { return u"boolean"_s; }
    /// Nothing is spliced: the host kit's functions take every value as a parameter.
    HostStatement spliceOnServer(const HostStatement &statement) const override
    {
        return statement;
    }
};

} // namespace vellix::sql

#include "platform/sql/SqlDialect.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::sql {

namespace {

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << u"?"_s;
    return marks.join(u',');
}

// A trailing ";" and blanks would split the read-back into a statement of its own.
QString withoutTerminator(const QString &sql)
{
    QString text = sql.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return text;
}

} // namespace

const SqlDialect &SqlDialect::forKind(HostKind kind)
{
    static const SqlServerDialect sqlServer;
    static const PostgresDialect postgres;
    switch (kind) {
    case HostKind::SqlServer:
        return sqlServer;
    case HostKind::PostgreSql:
        return postgres;
    }
    return sqlServer;
}

bool SqlDialect::isValidIdentifier(QStringView name)
{
    // ^[A-Za-z][A-Za-z0-9_]{0,127}$, spelled out: no shared regular expression across threads.
    const auto letter
        = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (name.isEmpty() || name.size() > 128 || !letter(name.front()))
        return false;
    return std::all_of(
        name.begin(), name.end(), [&](QChar c) { return letter(c) || digit(c) || c == u'_'; });
}

QString SqlDialect::escapeLike(const QString &term)
{
    QString escaped;
    escaped.reserve(term.size() * 2);
    for (const QChar c : term) {
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// ---- SQL Server

std::optional<QString> SqlServerDialect::quoteIdentifier(const QString &name) const
{
    if (!isValidIdentifier(name))
        return std::nullopt;
    return u'[' + name + u']';
}

std::optional<QString> SqlServerDialect::catalogSchema(const QString &catalog) const
{
    if (!isValidIdentifier(catalog))
        return std::nullopt;
    return catalog;
}

std::optional<QString> SqlServerDialect::qualifiedName(
    const QString &catalog, const QString &object) const
{
    if (!isValidIdentifier(catalog) || !isValidIdentifier(object))
        return std::nullopt;
    return catalog + u".dbo."_s + object;
}

std::optional<QString> SqlServerDialect::procedureCall(const QString &name, int argCount) const
{
    if (!isValidIdentifier(name) || argCount < 0)
        return std::nullopt;
    if (argCount == 0)
        return u"EXEC "_s + name;
    return u"EXEC "_s + name + u' ' + placeholders(argCount);
}

std::optional<QString> SqlServerDialect::insertReturningId(
    const QString &insertSql, const QString &idColumn) const
{
    if (!isValidIdentifier(idColumn))
        return std::nullopt;
    // NOCOUNT keeps the INSERT's row count from arriving as a result of its own; the
    // read-back in the same batch sees the identity of this scope only, not a trigger's.
    return u"SET NOCOUNT ON;\n"_s + withoutTerminator(insertSql)
        + u";\nSELECT CAST(SCOPE_IDENTITY() AS int) "_s + idColumn;
}

QString SqlServerDialect::selectTop(int n, const QString &selectBody) const
{
    return u"SELECT TOP %1 "_s.arg(n) + selectBody;
}

QString SqlServerDialect::concat(const QStringList &expressions) const
{
    return expressions.join(u" + "_s);
}

QString SqlServerDialect::boolLiteral(bool value) const
{
    return value ? u"1"_s : u"0"_s;
}

HostStatement SqlServerDialect::spliceOnServer(const HostStatement &statement) const
{
    if (!statement.spliced)
        return statement;
    // Each value goes in as a bound parameter, is quoted as a literal on the server (quotes
    // doubled; QUOTENAME would turn values over 128 characters into NULL) and replaces the
    // next "?" after the text put in before it, so a "?" inside a value stays data.
    QStringList batch {u"SET NOCOUNT ON;"_s,
        u"DECLARE @sql nvarchar(max) = ?, @value nvarchar(max), @at int = 0;"_s};
    for (qsizetype i = 0; i < statement.params.size(); ++i) {
        batch << u"SET @value = N'''' + REPLACE(CAST(? AS nvarchar(max)), "
                 "N'''', N'''''') + N'''';"_s
              << u"SET @at = CHARINDEX(NCHAR(63), @sql, @at + 1);"_s
              << u"IF @at = 0 THROW 50000, N'The statement has fewer value "
                 "places than values.', 1;"_s
              << u"SET @sql = STUFF(@sql, @at, 1, @value);"_s
              << u"SET @at = @at + LEN(@value) - 1;"_s;
    }
    batch << u"EXEC sp_executesql @sql;"_s;
    QVariantList params {statement.text};
    params += statement.params;
    return HostStatement {statement.catalog, batch.join(u'\n'), params, statement.columns, false};
}

// ---- PostgreSQL

std::optional<QString> PostgresDialect::quoteIdentifier(const QString &name) const
{
    if (!isValidIdentifier(name))
        return std::nullopt;
    // The host kit's objects are created unquoted, so they are stored in lower case.
    return u'"' + name.toLower() + u'"';
}

std::optional<QString> PostgresDialect::catalogSchema(const QString &catalog) const
{
    if (!isValidIdentifier(catalog))
        return std::nullopt;
    return catalog.toLower();
}

std::optional<QString> PostgresDialect::qualifiedName(
    const QString &catalog, const QString &object) const
{
    if (!isValidIdentifier(catalog) || !isValidIdentifier(object))
        return std::nullopt;
    return catalog.toLower() + u'.' + object;
}

std::optional<QString> PostgresDialect::procedureCall(const QString &name, int argCount) const
{
    if (!isValidIdentifier(name) || argCount < 0)
        return std::nullopt;
    return u"SELECT * FROM "_s + name + u'(' + placeholders(argCount) + u')';
}

std::optional<QString> PostgresDialect::insertReturningId(
    const QString &insertSql, const QString &idColumn) const
{
    if (!isValidIdentifier(idColumn))
        return std::nullopt;
    return withoutTerminator(insertSql) + u" RETURNING "_s + idColumn;
}

QString PostgresDialect::selectTop(int n, const QString &selectBody) const
{
    return u"SELECT "_s + selectBody + u" LIMIT %1"_s.arg(n);
}

QString PostgresDialect::concat(const QStringList &expressions) const
{
    return expressions.join(u" || "_s);
}

QString PostgresDialect::boolLiteral(bool value) const
{
    return value ? u"TRUE"_s : u"FALSE"_s;
}

} // namespace vellix::sql

/*
 * Parses the host Data Source setting into a HostServer and formats it back for messages.
 * parseHostServer trims the setting, rejects a password holding NUL and fixes the login time-out.
 * It then sends text starting "pg:" to parsePostgres and all other text to parseSqlServer. Each
 * strips parts off the right end (database, port, instance), validating each, and checks what is
 * left as the host name. Every failure is a Config error with a fixed sentence that never repeats
 * the setting or the password.
 */
#include "platform/sql/HostServer.h"

#include "platform/sql/SqlDialect.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::sql {

namespace {

// Used when the caller passes zero or a negative time-out.
constexpr int kDefaultLoginTimeout = 20;
constexpr int kPostgresDefaultPort = 5432;

HostResult<HostServer> configError(const QString &text)
{
    return HostResult<HostServer>::failure({HostErrorKind::Config, text, {}});
}

bool isAsciiAlnum(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool consistsOf(const QString &text, QStringView extra)
{
    // Empty text passes, so callers test emptiness themselves.
    return std::all_of(
        text.begin(), text.end(), [&](QChar c) { return isAsciiAlnum(c) || extra.contains(c); });
}

// A DNS name or an IPv4 address: letters, digits, ".", "-" and "_", starting with a letter or
// digit.
bool isValidHostName(const QString &host)
{
    // 253 is the longest DNS name; "db-1.local" passes, while "-db" and "db:1" do not.
    return !host.isEmpty() && host.size() <= 253 && isAsciiAlnum(host.front())
        && consistsOf(host, u"._-");
}

bool isValidInstance(const QString &instance)
{
    return !instance.isEmpty() && instance.size() <= 32 && consistsOf(instance, u"_$#-");
}

// 0 when text is not a port number.
int parsePort(const QString &text)
{
    // At most five digits keeps toInt() within range; signs and spaces fail the digit test, and
    // "0" or "70000" give 0 as well.
    if (text.isEmpty() || text.size() > 5
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    const int port = text.toInt();
    return port >= 1 && port <= 65535 ? port : 0;
}

QString normaliseHost(const QString &host)
{
    // SQL Server's names for this machine; over TCP they mean the loopback host.
    if (host == QLatin1String(".")
        || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        return u"localhost"_s;
    return host;
}

HostResult<HostServer> parsePostgres(QString rest, HostServer server)
{
    server.kind = HostKind::PostgreSql;
    server.database = u"vellixhost"_s;
    // For "pg:db1,5433/shop" the database "shop" is cut off first, then port 5433, leaving host
    // "db1"; without "/" the database stays "vellixhost".
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        server.database = rest.mid(slash + 1).trimmed();
        rest.truncate(slash);
        if (!SqlDialect::isValidIdentifier(server.database))
            return configError(u"The host database name in the server setting is not valid."_s);
    }
    const qsizetype comma = rest.indexOf(u',');
    server.port = kPostgresDefaultPort;
    if (comma >= 0) {
        server.port = parsePort(rest.mid(comma + 1).trimmed());
        if (server.port == 0)
            return configError(u"The port in the host server setting is not valid."_s);
        rest.truncate(comma);
    }
    server.host = normaliseHost(rest.trimmed());
    if (!isValidHostName(server.host))
        return configError(u"The host name in the host server setting is not valid."_s);
    return HostResult<HostServer>::success(std::move(server));
}

HostResult<HostServer> parseSqlServer(QString rest, HostServer server)
{
    server.kind = HostKind::SqlServer;
    // After the optional "tcp:" prefix, any other colon, whether a named protocol or an IPv6
    // address, is refused.
    if (rest.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        rest = rest.mid(4).trimmed();
    else if (rest.contains(u':'))
        return configError(
            u"The host server setting names a protocol other than TCP, which is not supported."_s);

    // The last comma takes the port, so "tcp:db1\SQLEXPRESS,1500" gives port 1500, then instance
    // "SQLEXPRESS" and host "db1".
    const qsizetype comma = rest.lastIndexOf(u',');
    if (comma >= 0) {
        server.port = parsePort(rest.mid(comma + 1).trimmed());
        if (server.port == 0)
            return configError(u"The port in the host server setting is not valid."_s);
        rest.truncate(comma);
    }
    const qsizetype backslash = rest.indexOf(u'\\');
    if (backslash >= 0) {
        server.instance = rest.mid(backslash + 1).trimmed();
        rest.truncate(backslash);
        if (!isValidInstance(server.instance))
            return configError(u"The instance name in the host server setting is not valid."_s);
    }
    server.host = normaliseHost(rest.trimmed());
    if (!isValidHostName(server.host))
        return configError(u"The host name in the host server setting is not valid."_s);
    return HostResult<HostServer>::success(std::move(server));
}

} // namespace

QString HostServer::describe() const
{
    if (kind == HostKind::PostgreSql)
        return u"PostgreSQL %1:%2/%3"_s.arg(host).arg(port).arg(database);
    QString text = u"SQL Server "_s + host;
    if (!instance.isEmpty())
        text += u'\\' + instance;
    // Port 0 means the driver's default and is left out.
    if (port != 0)
        text += u',' + QString::number(port);
    return text;
}

QString HostServer::address() const
{
    if (instance.isEmpty())
        return host;
    return host + u'\\' + instance;
}

HostResult<HostServer> parseHostServer(
    const QString &dataSource, const QString &password, int loginTimeoutSeconds)
{
    // A setting of only spaces counts as unset.
    const QString source = dataSource.trimmed();
    if (source.isEmpty())
        return configError(u"The host database server is not set."_s);
    // A NUL would silently cut the connection settings short in the C libraries below.
    if (password.contains(QChar(u'\0')))
        return configError(u"The host password holds a character that cannot be sent."_s);

    HostServer server;
    server.password = password;
    server.loginTimeoutSeconds
        = loginTimeoutSeconds > 0 ? loginTimeoutSeconds : kDefaultLoginTimeout;

    // The prefix ignores case; only the text after it is passed on.
    if (source.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive))
        return parsePostgres(source.mid(3).trimmed(), std::move(server));
    return parseSqlServer(source, std::move(server));
}

} // namespace vellix::sql

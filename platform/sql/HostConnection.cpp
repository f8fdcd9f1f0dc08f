#include "platform/sql/HostConnection_p.h"

using namespace Qt::StringLiterals;

namespace vellix::sql::detail {

QString odbcQuote(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'}', u"}}"_s);
    return u'{' + escaped + u'}';
}

QString odbcConnectionString(const HostServer &server, const QString &catalog)
{
    // With a port the instance name is not needed (and FreeTDS takes one or the other).
    QString target = server.host;
    if (server.port == 0 && !server.instance.isEmpty())
        target += u'\\' + server.instance;

    QString text = u"Driver={FreeTDS};Server="_s + odbcQuote(target);
    if (server.port != 0)
        text += u";Port="_s + QString::number(server.port);
    text += u";Database="_s + odbcQuote(catalog);
    text += u";UID="_s + odbcQuote(server.login);
    text += u";PWD="_s + odbcQuote(server.password);
    text += u";TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request"_s;
    // Qt's ODBC driver offers no statement time-out (SQL_ATTR_QUERY_TIMEOUT); FreeTDS takes the
    // connection's default from "Timeout" (freetds.conf's "timeout"): how long it waits for the
    // server's answer before it cancels the statement and reports HYT00.
    if (server.statementTimeoutSeconds > 0)
        text += u";Timeout="_s + QString::number(server.statementTimeoutSeconds);
    return text;
}

QString odbcRefusal(const QString &connectionString)
{
    if (connectionString.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return u"The host server, catalog, login or password contains \".dsn\", which the ODBC "
               "driver cannot accept."_s;
    return {};
}

} // namespace vellix::sql::detail

#include "platform/sql/HostConnection_p.h"

namespace vellix::sql::detail {

QString odbcQuote(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

QString odbcConnectionString(const HostServer &server, const QString &catalog)
{
    // With a port the instance name is not needed (and FreeTDS takes one or the other).
    QString target = server.host;
    if (server.port == 0 && !server.instance.isEmpty())
        target += u'\\' + server.instance;

    QString text = QStringLiteral("Driver={FreeTDS};Server=") + odbcQuote(target);
    if (server.port != 0)
        text += QStringLiteral(";Port=") + QString::number(server.port);
    text += QStringLiteral(";Database=") + odbcQuote(catalog);
    text += QStringLiteral(";UID=") + odbcQuote(server.login);
    text += QStringLiteral(";PWD=") + odbcQuote(server.password);
    text += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request");
    // Qt's ODBC driver offers no statement time-out (SQL_ATTR_QUERY_TIMEOUT); FreeTDS takes the
    // connection's default from "Timeout" (freetds.conf's "timeout"): how long it waits for the
    // server's answer before it cancels the statement and reports HYT00.
    if (server.statementTimeoutSeconds > 0)
        text += QStringLiteral(";Timeout=") + QString::number(server.statementTimeoutSeconds);
    return text;
}

QString odbcRefusal(const QString &connectionString)
{
    if (connectionString.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return QStringLiteral(
            "The host server, catalog, login or password contains \".dsn\", which the ODBC "
            "driver cannot accept.");
    return {};
}

} // namespace vellix::sql::detail

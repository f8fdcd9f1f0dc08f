#pragma once

// Connection details that carry the password. Nothing here may reach a message or a log.

#include "platform/sql/HostServer.h"

namespace vellix::sql::detail {

/// An ODBC connection-string value in braces, with "}" doubled, so ";", "=" and "}" stay data.
QString odbcQuote(const QString &value);

/// The FreeTDS connection string for catalog on a SQL Server host, with the server's statement
/// time-out.
QString odbcConnectionString(const HostServer &server, const QString &catalog);

/// Why the connection settings cannot be handed to the driver, or an empty text when they can.
/// Qt's ODBC driver reads any connection string containing ".dsn" as a file DSN.
QString odbcRefusal(const QString &connectionString);

} // namespace vellix::sql::detail

#pragma once

#include <QString>

#include "platform/sql/HostError.h"

namespace vellix::sql {

using namespace Qt::StringLiterals;

/// The kind of database server behind the host: production SQL Server, or the PostgreSQL
/// host that runs the tests and the demo.
enum class HostKind { SqlServer, PostgreSql };

/// How long one statement may take before the client gives up on it: long enough for a
/// batch of page images and for provisioning a customer's databases.
inline constexpr int kDefaultStatementTimeoutSeconds = 300;

/// Where the host database server is and how to log in to it. Built from the settings table's
/// server (`CONFIG1`) and password (`CONFIG2`) fields; nothing a user types ever enters it.
struct HostServer
{
    HostKind kind = HostKind::SqlServer;
    QString host; ///< host name or address; "(local)" and "." become "localhost"
    QString instance; ///< SQL Server named instance, empty for the default instance
    int port = 0; ///< 0: the driver's default (SQL Server 1433 or the instance's port)
    QString database; ///< PostgreSQL only: the database whose schemas are the catalogs
    QString login = u"sa"_s; ///< the host login, never a local user name
    QString password;
    int loginTimeoutSeconds = 20; ///< the settings file's Server/TimeOut
    /// Per statement; 0 for none. A statement that runs out of it fails with a StatementTimeout.
    int statementTimeoutSeconds = kDefaultStatementTimeoutSeconds;

    /// A description without secrets, for messages and logs ("SQL Server dbhost\\SQLEXPRESS").
    QString describe() const;
    /// The server's address as the host records it: the host name, then a backslash and the
    /// instance when one is named; no protocol, port or database ("dbhost\SQLEXPRESS").
    QString address() const;

    /// Every field equal, the password too.
    bool operator==(const HostServer &) const = default;
};

/// Parses a Data Source: "host", "host\instance", "host,port", "host\instance,port", each with an
/// optional "tcp:" prefix, "(local)" or "." for this machine. "pg:HOST,PORT" or
/// "pg:HOST,PORT/DATABASE" selects the PostgreSQL host (default database "vellixhost").
/// The login is "sa". A Data Source that does not fit gives a Config error.
HostResult<HostServer> parseHostServer(
    const QString &dataSource, const QString &password, int loginTimeoutSeconds);

} // namespace vellix::sql

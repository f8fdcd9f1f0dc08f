#pragma once

#include "platform/sql/HostSession.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace vellix {

/// The host sessions of one data module, one per catalog, made when first asked for and
/// connected at their first statement.
class HostSessions
{
public:
    /// Points the module at a server (or at none); every session of the old server is closed.
    void setServer(std::optional<sql::HostServer> server);
    const std::optional<sql::HostServer> &server() const { return m_server; }

    /// The session of a catalog. Without a server the session's statements fail with a
    /// configuration error rather than reach an unknown host.
    sql::HostSession &session(const QString &catalog);

    void closeAll();

    /// Interrupts every session (HostSession::interrupt()). Safe from another thread as long
    /// as no session is added or dropped meanwhile.
    void interruptAll();

private:
    std::optional<sql::HostServer> m_server;
    std::map<QString, std::unique_ptr<sql::HostSession>> m_sessions; ///< by lower-case catalog
};

} // namespace vellix

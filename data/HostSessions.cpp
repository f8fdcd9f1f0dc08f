/*
 * Keeps one host session per catalog, made on first request and keyed by lower-cased name.
 * Changing the server closes and drops every session, so later requests build fresh ones against
 * the new server.
 */
#include "data/HostSessions.h"

namespace vellix {

void HostSessions::setServer(std::optional<sql::HostServer> server)
{
    closeAll();
    m_sessions.clear();
    m_server = std::move(server);
}

sql::HostSession &HostSessions::session(const QString &catalog)
{
    // Lower-casing makes "Master" and "master" share one session.
    const QString key = catalog.toLower();
    auto found = m_sessions.find(key);
    if (found == m_sessions.end()) {
        // Without a server the session has no host, and opening it says so.
        const sql::HostServer server = m_server.value_or(sql::HostServer {});
        found = m_sessions.emplace(key, std::make_unique<sql::HostSession>(server, catalog)).first;
    }
    return *found->second;
}

void HostSessions::closeAll()
{
    for (auto &entry : m_sessions)
        entry.second->close();
}

void HostSessions::interruptAll()
{
    for (auto &entry : m_sessions)
        entry.second->interrupt();
}

} // namespace vellix

/*
 * Builds the host-backed manifest store from dm10's host server and the logged-in customer's id
 * and database name.
 */
#include "app/ManifestTask.h"

#include "app/MainMenu1.h"
#include "data/LoginState.h"
#include "data/dm10a.h"
#include "manifest/HostManifestStore.h"

namespace vellix {

std::unique_ptr<manifest::ManifestStore> makeManifestStore(TMainMenu &m)
{
    return std::make_unique<manifest::HostManifestStore>(
        m.dm10().sessions.server(), m.state().CustomerId, m.state().CustDbName);
}

} // namespace vellix

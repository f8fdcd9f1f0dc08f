#include "app/ManifestTask.h"

#include "manifest/ManifestStore.h"

namespace vellix {

// The host store is not part of this build yet: the entry says the task is not available.
std::unique_ptr<manifest::ManifestStore> makeManifestStore(TMainMenu &)
{
    return nullptr;
}

} // namespace vellix

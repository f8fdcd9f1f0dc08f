#pragma once

#include "common/Logging.h"
#include "platform/scankit/ScanTypes.h"

#include <mutex>
#include <sane/sane.h>

namespace vellix::scankit::detail {

// Holds the process's SANE library open: the first holder calls sane_init, the last one to go
// calls sane_exit. Every holder keeps it for as long as it uses device lists or handles.
class SaneRuntime
{
public:
    SaneRuntime();
    ~SaneRuntime();
    SaneRuntime(const SaneRuntime &) = delete;
    SaneRuntime &operator=(const SaneRuntime &) = delete;

    // Ok when the library could be started; the object holds nothing otherwise.
    ScanStatus status() const { return m_status; }

    // Serialises the calls that touch the library's global state (init, exit, the device
    // list, open, close). Backends are not required to be thread-safe for these.
    static std::mutex &apiMutex();

private:
    ScanStatus m_status = ScanStatus::Failed;
};

// The kit's status of a SANE status; the one mapping of SANE codes.
ScanStatus statusFromSane(SANE_Status status);

} // namespace vellix::scankit::detail

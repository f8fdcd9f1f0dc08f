/*
 * Keeps the process's SANE library started for as long as any SaneRuntime holds it. The
 * constructor, under apiMutex, calls sane_init when there is no holder and counts itself only when
 * the library is running. The destructor of a counted holder calls sane_exit when it is the last.
 * statusFromSane maps SANE status codes to the kit's ScanStatus.
 */
#include "platform/scankit/SaneRuntime_p.h"

#include "common/Logging.h"

namespace vellix::scankit::detail {

namespace {

// The number of holders whose constructor succeeded.
int g_holders = 0; // guarded by SaneRuntime::apiMutex()

} // namespace

// A function-local static is created once, on first use, and C++ makes that first use thread-safe.
std::mutex &SaneRuntime::apiMutex()
{
    static std::mutex mutex;
    return mutex;
}

SaneRuntime::SaneRuntime()
{
    std::lock_guard lock(apiMutex());
    // Only the first holder starts the library; later holders just add to the count.
    if (g_holders == 0) {
        SANE_Int version = 0;
        const SANE_Status status = sane_init(&version, nullptr);
        if (status != SANE_STATUS_GOOD) {
            m_status = statusFromSane(status);
            qCWarning(lcScanner) << "sane_init failed:" << scanStatusText(m_status);
            // Returns before the count goes up, so a failed holder is never counted and m_status
            // keeps the error.
            return;
        }
        qCDebug(lcScanner).nospace()
            << "SANE " << SANE_VERSION_MAJOR(version) << '.' << SANE_VERSION_MINOR(version) << '.'
            << SANE_VERSION_BUILD(version) << " started";
    }
    ++g_holders;
    m_status = ScanStatus::Ok;
}

SaneRuntime::~SaneRuntime()
{
    // An uncounted holder must not lower the count, or a later holder would lose the library it
    // still uses.
    if (m_status != ScanStatus::Ok)
        return;
    std::lock_guard lock(apiMutex());
    if (--g_holders == 0) {
        sane_exit();
        qCDebug(lcScanner) << "SANE stopped";
    }
}

ScanStatus statusFromSane(SANE_Status status)
{
    // Newer backends may return 12 (lamp warming up) and 13 (locked for transport); sane.h
    // keeps their names disabled.
    constexpr int warmingUp = 12;
    constexpr int hardwareLocked = 13;
    // The switch works on an int so that the labels 12 and 13, which sane.h leaves unnamed,
    // compile and match.
    switch (static_cast<int>(status)) {
    case SANE_STATUS_GOOD:
        return ScanStatus::Ok;
    case SANE_STATUS_UNSUPPORTED:
        return ScanStatus::Unsupported;
    case SANE_STATUS_CANCELLED:
        return ScanStatus::Cancelled;
    case SANE_STATUS_DEVICE_BUSY:
        return ScanStatus::DeviceBusy;
    case SANE_STATUS_INVAL:
        return ScanStatus::InvalidValue;
    case SANE_STATUS_JAMMED:
        return ScanStatus::Jammed;
    case SANE_STATUS_NO_DOCS:
        return ScanStatus::NoDocuments;
    case SANE_STATUS_COVER_OPEN:
        return ScanStatus::CoverOpen;
    case SANE_STATUS_IO_ERROR:
        return ScanStatus::IoError;
    case SANE_STATUS_NO_MEM:
        return ScanStatus::NoMemory;
    case SANE_STATUS_ACCESS_DENIED:
        return ScanStatus::AccessDenied;
    case warmingUp:
        return ScanStatus::WarmingUp;
    case hardwareLocked:
        return ScanStatus::HardwareLocked;
    // Any other code, SANE_STATUS_EOF included, maps to Failed.
    default:
        // SANE_STATUS_EOF never reaches here as an error: readers handle it themselves.
        return ScanStatus::Failed;
    }
}

} // namespace vellix::scankit::detail

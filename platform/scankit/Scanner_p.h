#pragma once

#include "platform/scankit/SaneOptions_p.h"
#include "platform/scankit/SaneRuntime_p.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>

namespace vellix::scankit::detail {

struct ScannerPrivate
{
    std::unique_ptr<SaneRuntime> runtime; // held while a device is open
    QString name;
    // Written only by the owning thread, and then under handleMutex, so that cancel() from
    // another thread never uses a handle being closed.
    SANE_Handle handle = nullptr;
    std::mutex handleMutex;
    // True while the owning thread is in its sane_read loop on a backend that offers nothing to
    // wait on (guarded by handleMutex): the one time cancel() calls sane_cancel from another
    // thread. At any other time the backend may be inside a call that sane_cancel must not
    // overlap, so the owner stops the page itself when it next looks at the flag.
    bool reading = false;
    std::atomic<bool> cancelled {false};

    SaneOptions options() const { return SaneOptions(handle); }
};

// Builds a page from the bytes of one frame. dpi 0 leaves the image's resolution unset.
ScanResult imageFromFrame(
    const SANE_Parameters &parameters, const QByteArray &data, double dpi, QImage &page);

} // namespace vellix::scankit::detail

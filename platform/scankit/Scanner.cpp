/*
 * Lists the scanners SANE can reach and drives one open SANE handle. ScannerDevices copies SANE's
 * device list into its own records and picks a default among them; Scanner opens and closes a
 * handle, passes option reads and writes on to d->options(), and stops pages on request. Each
 * keeps a SaneRuntime alive while it needs SANE. Calls such as listing, opening and closing are
 * serialized with SaneRuntime::apiMutex, while the handle is stored and withdrawn under
 * d->handleMutex so that cancel() on another thread sees either a live handle or none.
 */
#include "platform/scankit/Scanner.h"

#include "platform/scankit/Scanner_p.h"

using namespace Qt::StringLiterals;

namespace vellix::scankit {

using detail::SaneRuntime;
using detail::statusFromSane;

ScannerDevices::ScannerDevices()
    : m_runtime(std::make_unique<SaneRuntime>())
{ }

ScannerDevices::~ScannerDevices() = default;

ScanResult ScannerDevices::refresh()
{
    // Cleared first, so any failure leaves an empty list rather than a stale one.
    m_devices.clear();
    if (m_runtime->status() != ScanStatus::Ok)
        return ScanResult::of(m_runtime->status());

    // The lock is held through the whole copy because SANE's list stays valid only until the next
    // SANE call.
    std::lock_guard lock(SaneRuntime::apiMutex());
    const SANE_Device **list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        return ScanResult::of(statusFromSane(status));
    // The list belongs to SANE and is only valid until the next call: copy it now.
    for (const SANE_Device **device = list; device && *device; ++device) {
        const SANE_Device &d = **device;
        // Null fields become empty strings.
        auto text = [](const char *s) { return QString::fromUtf8(s ? s : ""); };
        m_devices.append({text(d.name), text(d.vendor), text(d.model), text(d.type)});
        qCDebug(lcScanner) << "device" << m_devices.last().name << m_devices.last().vendor
                           << m_devices.last().model << m_devices.last().type;
    }
    return {ScanStatus::Ok, {}};
}

QStringList ScannerDevices::names() const
{
    QStringList list;
    for (const ScannerDeviceInfo &device : m_devices)
        list << device.name;
    return list;
}

bool ScannerDevices::contains(const QString &name) const
{
    return names().contains(name);
}

QString ScannerDevices::defaultDevice(const QString &savedChoice) const
{
    return pickDefault(
        m_devices, qEnvironmentVariable("SANE_DEFAULT_DEVICE").trimmed(), savedChoice);
}

QString ScannerDevices::pickDefault(
    const QList<ScannerDeviceInfo> &devices, const QString &environment, const QString &savedChoice)
{
    // The environment names a device on purpose, possibly one a network scan has not listed.
    if (!environment.isEmpty())
        return environment;
    // A saved choice counts only while the device is listed; an empty saved choice never matches.
    for (const ScannerDeviceInfo &device : devices) {
        if (!savedChoice.isEmpty() && device.name == savedChoice)
            return savedChoice;
    }
    return devices.isEmpty() ? QString() : devices.first().name;
}

Scanner::Scanner()
    : d(std::make_unique<detail::ScannerPrivate>())
{ }

Scanner::~Scanner()
{
    close();
}

ScanResult Scanner::open(const QString &name)
{
    // Closing first releases any earlier handle even when this open then fails.
    close();
    // SANE opens its first device for an empty name; a caller's empty name is a mistake.
    if (name.trimmed().isEmpty())
        return ScanResult::of(ScanStatus::DeviceNotFound, name);

    // A runtime for this scanner alone; it is kept only on success and is otherwise dropped on
    // return.
    auto runtime = std::make_unique<SaneRuntime>();
    if (runtime->status() != ScanStatus::Ok)
        return ScanResult::of(runtime->status());

    SANE_Handle handle = nullptr;
    SANE_Status status;
    {
        std::lock_guard lock(SaneRuntime::apiMutex());
        status = sane_open(name.toUtf8().constData(), &handle);
    }
    if (status != SANE_STATUS_GOOD) {
        // SANE answers an unknown name with "invalid argument".
        const ScanStatus mapped
            = status == SANE_STATUS_INVAL ? ScanStatus::DeviceNotFound : statusFromSane(status);
        qCDebug(lcScanner) << "open" << name << "failed:" << scanStatusText(mapped);
        return ScanResult::of(mapped, name);
    }
    {
        std::lock_guard lock(d->handleMutex);
        // Published under handleMutex because cancel() reads the handle from other threads.
        d->handle = handle;
    }
    d->runtime = std::move(runtime);
    d->name = name;
    // Clears an earlier cancel, so acquirePage() stops returning Cancelled after a reopen.
    d->cancelled = false;
    qCDebug(lcScanner) << "opened" << name;
    dumpOptions(u"after opening "_s + name);
    return {ScanStatus::Ok, {}};
}

void Scanner::close()
{
    SANE_Handle handle = nullptr;
    {
        std::lock_guard lock(d->handleMutex);
        // The handle is taken out under the lock, so a concurrent cancel() finds null from here
        // on.
        std::swap(handle, d->handle);
    }
    if (handle) {
        // Any page still running is stopped before the handle is closed.
        sane_cancel(handle);
        std::lock_guard lock(detail::SaneRuntime::apiMutex());
        sane_close(handle);
        qCDebug(lcScanner) << "closed" << d->name;
    }
    d->name.clear();
    // The runtime goes only after the handle is closed.
    d->runtime.reset();
}

bool Scanner::isOpen() const
{
    return d->handle != nullptr;
}

QString Scanner::deviceName() const
{
    return d->name;
}

ScanResult Scanner::setOption(const QString &name, const QVariant &value)
{
    if (!isOpen())
        return ScanResult::of(ScanStatus::NotOpen);
    return d->options().set(name, value);
}

ScanResult Scanner::option(const QString &name, QVariant &value) const
{
    if (!isOpen())
        return ScanResult::of(ScanStatus::NotOpen);
    return d->options().get(name, value);
}

void Scanner::endBatch()
{
    if (isOpen())
        sane_cancel(d->handle);
}

void Scanner::cancel()
{
    // Set before the lock and even with no handle, so every later acquirePage() returns Cancelled
    // until open() resets it.
    d->cancelled = true;
    std::lock_guard lock(d->handleMutex);
    // sane_cancel is the one SANE call meant to be made while another thread reads.
    if (d->handle && d->reading)
        sane_cancel(d->handle);
}

void Scanner::dumpOptions(const QString &when) const
{
    // Does nothing while no scanner is open.
    if (isOpen())
        d->options().dump(when);
}

} // namespace vellix::scankit

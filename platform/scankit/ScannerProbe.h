#pragma once

#include "platform/scankit/ScanTypes.h"

#include <QObject>
#include <QThread>

namespace vellix::scankit {

namespace detail {
class ProbeWorker;
}

/// What a search for scanners found.
struct DeviceListing
{
    ScanResult result; ///< Ok, or why no list could be read
    QList<ScannerDeviceInfo> devices;
};

/// What reading one scanner's capabilities found.
struct CapabilityReading
{
    QString deviceName;
    bool opened = false; ///< the scanner could be opened
    ScanResult result; ///< Ok, or why the scanner could not be opened or read
    ScannerCapabilities capabilities;
};

/// Asks SANE for the device list and for a scanner's capabilities on a thread of its own, so
/// the caller's thread never waits for it (a network search or a slow scanner takes seconds).
/// Lives on the caller's thread; each answer comes back there as a queued signal. One question
/// at a time: another is refused while one is being answered.
class ScannerProbe : public QObject
{
    Q_OBJECT

public:
    explicit ScannerProbe(QObject *parent = nullptr);
    /// Waits for a question being answered: a SANE call cannot be cut short.
    ~ScannerProbe() override;

    /// Searches for scanners; devicesListed follows. False while busy.
    bool listDevices();
    /// Opens the scanner, reads what it can do and closes it again; capabilitiesRead follows.
    /// False while busy.
    bool readCapabilities(const QString &deviceName);
    /// True from a question until its answer has been delivered.
    bool isBusy() const { return m_busy; }

signals:
    void devicesListed(const vellix::scankit::DeviceListing &listing);
    void capabilitiesRead(const vellix::scankit::CapabilityReading &reading);

private:
    void onListed(const vellix::scankit::DeviceListing &listing);
    void onRead(const vellix::scankit::CapabilityReading &reading);

    QThread m_thread;
    detail::ProbeWorker *m_worker = nullptr; ///< lives on m_thread
    bool m_busy = false;
};

} // namespace vellix::scankit

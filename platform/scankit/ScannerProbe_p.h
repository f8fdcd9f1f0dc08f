#pragma once

#include "platform/scankit/ScannerProbe.h"

#include <QObject>

#include <memory>

namespace vellix::scankit {
class ScannerDevices;
}

namespace vellix::scankit::detail {

// Answers the probe's questions on its thread. Holds the SANE library open between them, so
// that its backends are not loaded anew for every question.
class ProbeWorker : public QObject
{
    Q_OBJECT

public:
    ProbeWorker();
    ~ProbeWorker() override;

    void listDevices();
    void readCapabilities(const QString &deviceName);

signals:
    void devicesListed(const vellix::scankit::DeviceListing &listing);
    void capabilitiesRead(const vellix::scankit::CapabilityReading &reading);

private:
    std::unique_ptr<ScannerDevices> m_devices;
};

} // namespace vellix::scankit::detail

/*
 * Keeps SANE work off the caller's thread: ScannerProbe posts each question as a queued call to a
 * ProbeWorker moved onto m_thread, the worker answers and emits, and queued connections bring the
 * answer back to onListed or onRead on the probe's thread, which clear m_busy and re-emit it.
 * m_busy is set by each question and cleared only by its answer, so at most one question is in
 * flight.
 */
#include "platform/scankit/ScannerProbe.h"

#include "platform/scankit/Scanner.h"
#include "platform/scankit/ScannerProbe_p.h"

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace detail {

ProbeWorker::ProbeWorker() = default;

ProbeWorker::~ProbeWorker() = default;

void ProbeWorker::listDevices()
{
    // Made on the first listing, so on the worker thread, and kept for later listings.
    if (!m_devices)
        m_devices = std::make_unique<ScannerDevices>();
    DeviceListing listing;
    listing.result = m_devices->refresh();
    listing.devices = m_devices->devices();
    emit devicesListed(listing);
}

void ProbeWorker::readCapabilities(const QString &deviceName)
{
    CapabilityReading reading;
    reading.deviceName = deviceName;
    Scanner scanner;
    const ScanResult opened = scanner.open(deviceName);
    reading.opened = opened.ok();
    // When opening fails, its result becomes the reading's result and the capabilities stay
    // default-constructed.
    reading.result = opened.ok() ? scanner.readCapabilities(reading.capabilities) : opened;
    scanner.close();
    emit capabilitiesRead(reading);
}

} // namespace detail

ScannerProbe::ScannerProbe(QObject *parent)
    : QObject(parent)
    , m_worker(new detail::ProbeWorker)
{
    m_worker->moveToThread(&m_thread);
    // The worker is deleted as m_thread finishes, so it is never deleted while answering a
    // question.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &detail::ProbeWorker::devicesListed, this, &ScannerProbe::onListed,
        Qt::QueuedConnection);
    connect(m_worker, &detail::ProbeWorker::capabilitiesRead, this, &ScannerProbe::onRead,
        Qt::QueuedConnection);
    m_thread.setObjectName(u"vellix-scan-probe"_s);
    m_thread.start();
}

ScannerProbe::~ScannerProbe()
{
    // quit ends the worker's event loop after the event it is running, and wait blocks until then.
    m_thread.quit();
    m_thread.wait();
}

bool ScannerProbe::listDevices()
{
    if (m_busy)
        return false;
    m_busy = true;
    QMetaObject::invokeMethod(m_worker, &detail::ProbeWorker::listDevices, Qt::QueuedConnection);
    return true;
}

bool ScannerProbe::readCapabilities(const QString &deviceName)
{
    if (m_busy)
        return false;
    m_busy = true;
    detail::ProbeWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, deviceName] { worker->readCapabilities(deviceName); },
        Qt::QueuedConnection);
    return true;
}

void ScannerProbe::onListed(const DeviceListing &listing)
{
    m_busy = false;
    emit devicesListed(listing);
}

void ScannerProbe::onRead(const CapabilityReading &reading)
{
    m_busy = false;
    emit capabilitiesRead(reading);
}

} // namespace vellix::scankit

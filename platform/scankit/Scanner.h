#pragma once

#include "platform/scankit/ScanTypes.h"

#include <QImage>

#include <memory>

namespace vellix::scankit {

namespace detail {
class SaneRuntime;
struct ScannerPrivate;
} // namespace detail

/// The scanners SANE can reach. The SANE library stays started while any ScannerDevices or
/// Scanner exists, so a list and an open scanner can be used side by side.
class ScannerDevices
{
public:
    ScannerDevices();
    ~ScannerDevices();
    ScannerDevices(const ScannerDevices &) = delete;
    ScannerDevices &operator=(const ScannerDevices &) = delete;

    /// Reads the device list anew. Virtual devices (such as SANE's test backend) are listed
    /// like real ones.
    ScanResult refresh();
    const QList<ScannerDeviceInfo> &devices() const { return m_devices; }
    QStringList names() const;
    bool contains(const QString &name) const;

    /// The device to preselect: the environment's SANE_DEFAULT_DEVICE when set, else
    /// savedChoice when it is listed, else the first listed device, else empty.
    QString defaultDevice(const QString &savedChoice = {}) const;
    /// The same rule on given inputs.
    static QString pickDefault(const QList<ScannerDeviceInfo> &devices, const QString &environment,
        const QString &savedChoice);

private:
    std::unique_ptr<detail::SaneRuntime> m_runtime;
    QList<ScannerDeviceInfo> m_devices;
};

/// One open scanner. All calls but cancel() belong to the thread that opened it; scanning
/// blocks, so that is a worker thread (see ScanSession).
class Scanner
{
public:
    Scanner();
    ~Scanner(); ///< closes the scanner
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    /// Opens the device of that name (closing one opened before). An empty or unknown name
    /// gives DeviceNotFound.
    ScanResult open(const QString &name);
    void close();
    bool isOpen() const;
    QString deviceName() const;

    /// Feeder, duplex, resolutions and scan area, read from the scanner's options.
    ScanResult readCapabilities(ScannerCapabilities &capabilities) const;

    /// Sets up a black-and-white run: source, mode (line-art when offered, else gray at depth
    /// 1, else 8-bit gray), resolution, the full scan area, then settings.extraOptions.
    /// applied (when given) receives what the kit set; extra options that change the mode or
    /// depth are not reflected there (the pages' format always tells).
    ScanResult applySettings(const ScanSettings &settings, AppliedSettings *applied = nullptr);

    /// Any option by its SANE name: bool, int, double (fixed) or string; arrays as lists.
    ScanResult setOption(const QString &name, const QVariant &value);
    ScanResult option(const QString &name, QVariant &value) const;

    /// Scans one page. Ok: page holds it, Format_Mono (colour 0 white, 1 black) for 1-bit
    /// scans and Format_Grayscale8 otherwise, with its dots per metre set from the resolution.
    /// NoDocuments: the feeder is empty, the normal end of a feeder batch. Cancelled: cancel()
    /// was called. Any other status carries the scanner's own text.
    ScanResult acquirePage(QImage &page);

    /// Ends a batch so that the scanner is idle again; call after the last page or an error.
    void endBatch();

    /// Stops the page being scanned. Safe from any thread; every acquirePage() after it
    /// returns Cancelled until the scanner is opened again.
    void cancel();

    /// Logs every option with its value under the vellix.scan category (debug level).
    void dumpOptions(const QString &when) const;

private:
    std::unique_ptr<detail::ScannerPrivate> d;
};

} // namespace vellix::scankit

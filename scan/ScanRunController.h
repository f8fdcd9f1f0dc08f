#pragma once

#include "platform/scankit/ScanTypes.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vellix {

using namespace Qt::StringLiterals;

class Prompter;
} // namespace vellix

namespace vellix::scankit {

using namespace Qt::StringLiterals;

class ScanLog;
class ScanSession;
class ScannerProbe;
struct CapabilityReading;
struct DeviceListing;
struct ScanOutcome;
} // namespace vellix::scankit

namespace vellix::scan {

using namespace Qt::StringLiterals;

/// One paper size the paper box can offer.
struct PaperSize
{
    int code; ///< the size code the box item carries
    QString text;
    double widthMm;
    double heightMm;
};

/// The fifteen sizes, by code.
const QList<PaperSize> &paperSizes();
/// The US Letter code, selected by default.
inline constexpr int kUsLetterCode = 3;

/// What the scanner panel shows after a capability reading.
struct ScannerPanel
{
    bool opened = false; ///< the scanner answered; Scan may be enabled
    bool duplexEnabled = false;
    bool duplexChecked = false;
    bool feederEnabled = false;
    bool feederChecked = false;
    QStringList resolutions; ///< the resolution box's items
    int resolutionIndex = -1;
    QList<PaperSize> paperSizes; ///< the paper box's items, sorted by text
    int paperIndex = -1; ///< US Letter when offered
};

/// The scanner list read at opening.
struct ScannerListing
{
    bool ok = false; ///< false: no list (the window asks "Is the scanner turned on?")
    QStringList names;
    QString defaultName; ///< SANE_DEFAULT_DEVICE, then the saved choice, then the first
};

/// What a run is asked to do.
struct ScanRequest
{
    QString scannerName; ///< the scanner box's text
    QString batchFolder; ///< absolute; the pages go here
    bool feeder = false;
    bool duplex = false;
    QString resolutionText = u"200"_s;
};

enum class ScanStart {
    Started, ///< the run goes on; runFinished follows
    Declined, ///< the user answered No
    Refused, ///< a check failed before the scanner opened; its message was shown
    Busy, ///< a run is going; nothing happened
};

/// How a run ended, for the window's step after it.
struct ScanRunSummary
{
    int filesBeforeScan = 1; ///< the file-list row (from 1) to go to
    int pagesWritten = 0;
    int blankPages = 0;
    bool scannerOpened = false;
    bool failed = false; ///< the scanner or a page write failed; the message was shown
};

/// The scanner side of the batch window: the scanner list, the capability reading behind the
/// scanner panel, and the scanner run into the batch folder. The list and the capabilities are
/// read on the kit's probing thread; the run happens on its threads, each page written while
/// the scanner reads the next. Their answers, progress and pane lines come back as signals on
/// the window's thread, the run's in page order. One of them at a time: a second start while
/// one is going is refused.
class ScanRunController : public QObject
{
    Q_OBJECT

public:
    ScanRunController(const QString &programFolder, Prompter &prompter, QObject *parent = nullptr);
    ~ScanRunController() override;

    /// [Scanner] BlackLevel and LogFile as read at opening.
    void setBlackLevel(int level) { m_blackLevel = level; }
    int blackLevel() const { return m_blackLevel; }
    void setLogEnabled(bool enabled);
    /// [Scanner] LogFile: two more lines per page in the kit's log.
    void setLogFile(bool on) { m_logFile = on; }
    scankit::ScanLog &log() { return *m_log; }

    /// Reads the scanner list off the window's thread; scannersListed follows. savedChoice is
    /// the [Scanner] Scanner setting. False, and nothing happens, while busy (isBusy()).
    bool listScanners(const QString &savedChoice = {});
    /// The devices of the last list read.
    const QList<scankit::ScannerDeviceInfo> &devices() const { return m_devices; }
    /// Opens the scanner off the window's thread, reads what it can do and closes it again;
    /// capabilitiesRead follows. A scanner that cannot be opened shows "Cannot communicate with
    /// scanner." when the answer is in and gives opened = false. False, and nothing happens,
    /// while busy.
    bool readCapabilities(const QString &scannerName);
    /// The list or the capabilities are being read.
    bool isProbing() const;
    /// A list or capability reading or a run is going.
    bool isBusy() const { return m_running || isProbing(); }
    /// The panel's rules on capabilities already read.
    static ScannerPanel panelFor(const scankit::ScannerCapabilities &capabilities);

    /// Options set after the run's own (the test backend's picture, say); for tests and demos.
    void setExtraOptions(const QList<scankit::OptionValue> &options);
    /// Called after each page file was written, before the next page is named, with the run's
    /// count of written pages; on the run's page-writer thread, while the scanner may be
    /// reading later pages. For tests and diagnostics. Taken over at the next start().
    using PageObserver = std::function<void(int pagesWritten)>;
    void setPageObserver(PageObserver observer);
    /// Called on the scanning thread as each page comes from the scanner (counted from 1),
    /// before the next one is started; for tests and diagnostics. Taken over at the next
    /// start().
    using ScanObserver = std::function<void(int pageIndex)>;
    void setScanObserver(ScanObserver observer);
    /// Sets a scanner option before the next page of the run; safe from any thread.
    void setOptionBeforeNextPage(const QString &name, const QVariant &value);

    /// What a run asks of the scanner: source, resolution, auto-deskew, the extra options.
    scankit::ScanSettings settingsFor(const ScanRequest &request, int resolution) const;
    /// The scan: numbering, the checks, the question, then the run on the scanning thread.
    /// Busy while the list or the capabilities are being read.
    ScanStart start(const ScanRequest &request);
    bool isRunning() const { return m_running; }
    /// The window's close: refused while a run is going, with a message saying so.
    bool closeAllowed();
    /// Stop (the button or Esc): the page being scanned is abandoned; the pages the scanner
    /// delivered before it are written in order (a failed write ends that, with a message
    /// naming the page), then the scanner is closed and runFinished follows. Nothing while no
    /// run goes.
    void stop();
    /// True from stop() until the run has ended.
    bool stopping() const { return m_stopping; }
    /// The file-list row (from 1) to go to after the last scan, also after a declined one.
    int filesBeforeScan() const { return m_filesBeforeScan; }

    /// The time of day as the pane writes it: "hh:mm:ss:zzz".
    static QString timeOfDay();

signals:
    void scannersListed(const vellix::scan::ScannerListing &listing);
    void capabilitiesRead(const vellix::scan::ScannerPanel &panel);
    void runningChanged(bool running);
    /// The pane is emptied; the lines of the run follow.
    void paneCleared();
    void paneLine(const QString &text);
    void pageWritten(const QString &fileName);
    void pageScanned(int pageIndex);
    /// The run is over (the scanner closed); the window positions its file list.
    void runFinished(const vellix::scan::ScanRunSummary &summary);

private:
    struct RunState;
    void onDevicesListed(const scankit::DeviceListing &listing);
    void onCapabilitiesRead(const scankit::CapabilityReading &reading);
    void onRunStarted();
    void onMessage(scankit::ScanSeverity level, const QString &text);
    void onFinished(const scankit::ScanOutcome &outcome);
    void setRunning(bool running);

    QString m_programFolder;
    Prompter &m_prompter;
    std::unique_ptr<scankit::ScanLog> m_log;
    scankit::ScanSession *m_session = nullptr;
    scankit::ScannerProbe *m_probe = nullptr;
    QList<scankit::ScannerDeviceInfo> m_devices;
    QString m_savedChoice; // of the list being read
    std::shared_ptr<RunState> m_run;
    QList<scankit::OptionValue> m_extraOptions;
    PageObserver m_pageObserver;
    ScanObserver m_scanObserver;
    QString m_runScanner;
    QString m_runError;
    int m_blackLevel = 2;
    bool m_logFile = false;
    int m_filesBeforeScan = 1;
    bool m_running = false;
    bool m_stopping = false;
};

} // namespace vellix::scan

/*
 * Runs the scanner side of the batch window through a probe, which lists devices and reads
 * capabilities, and a session, which runs the scan. Their results come back through the signals
 * connected in the constructor and are turned into the listing, panel, pane-line and summary
 * signals this class emits. `start` checks the resolution, folder and numbering, asks the user,
 * then hands the session page stages from a shared `RunState`. That state is the only place where
 * page counts and failure are kept. `onFinished` copies them into the summary and drops the state.
 * `listScanners`, `readCapabilities` and `start` all refuse while a probe or a run is busy.
 */
#include "scan/ScanRunController.h"
#include "scan/ScanRunPages_p.h"

#include "common/Logging.h"
#include "common/Utils.h"
#include "platform/scankit/ScanLog.h"
#include "platform/scankit/ScanSession.h"
#include "platform/scankit/Scanner.h"
#include "platform/scankit/ScannerProbe.h"
#include "platform/ui/Prompter.h"
#include "scan/PageNumbering.h"
#include "scan/ScanTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

using namespace Qt::StringLiterals;

namespace vellix::scan {

using scankit::PageVerdict;
using scankit::ScanSeverity;

// Built once, on the first call, and returned by reference; `panelFor` filters and sorts its own
// copy, never this list.
const QList<PaperSize> &paperSizes()
{
    static const QList<PaperSize> sizes {
        {1, u"A4 8.3 x 11.7 inch (210 x 297 cm)"_s, 210, 297},
        {2, u"B5 6.9 x 9.8 inch (176 x 250 cm)"_s, 176, 250},
        {3, u"US Letter 8.5 x 11.0 inch (216 x 280 cm)"_s, 215.9, 279.4},
        {4, u"US Legal 8.5 x 14.0 inch (216 x 356 cm)"_s, 215.9, 355.6},
        {5, u"A5 5.8 x 8.3 inch (148 x 210 cm)"_s, 148, 210},
        {6, u"B4 9.8 x 13.9 inch (250 x 353 cm)"_s, 250, 353},
        {7, u"B6 4.9 x 6.9 inch (125 x 176 cm)"_s, 125, 176},
        {9, u"US Ledger 17.0 x 11.0 inch (432 x 279)"_s, 431.8, 279.4},
        {10, u"US Executive 7.25 x 10.5 inch (184 x 267)"_s, 184.15, 266.7},
        {11, u"A3 11.7 x 16.5 inch (297 x 420 cm)"_s, 297, 420},
        {12, u"B3 13.9 x 19.7 inch (353 x 500 cm)"_s, 353, 500},
        {13, u"A6 4.1 x 5.8 inch (105 x 148 cm)"_s, 105, 148},
        {14, u"C4 9.0 x 12.8 inch (229 x 324 cm)"_s, 229, 324},
        {15, u"C5 6.4 x 9.0 inch (162 x 229 cm)"_s, 162, 229},
        {16, u"C6 4.5 x 6.4 inch (114 x 162 cm)"_s, 114, 162},
    };
    return sizes;
}

// The session and probe are Qt children of this object, and `m_log` is owned through `unique_ptr`,
// so the log outlives nothing that is destroyed here.
ScanRunController::ScanRunController(
    const QString &programFolder, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_programFolder(programFolder)
    , m_prompter(prompter)
    , m_log(std::make_unique<scankit::ScanLog>(programFolder))
    , m_session(new scankit::ScanSession(this))
    , m_probe(new scankit::ScannerProbe(this))
{
    // All probe and session results reach this object only through these connections;
    // `pageScanned` is forwarded unchanged as this object's own signal.
    connect(
        m_probe, &scankit::ScannerProbe::devicesListed, this, &ScanRunController::onDevicesListed);
    connect(m_probe, &scankit::ScannerProbe::capabilitiesRead, this,
        &ScanRunController::onCapabilitiesRead);
    connect(m_session, &scankit::ScanSession::runStarted, this, &ScanRunController::onRunStarted);
    connect(m_session, &scankit::ScanSession::message, this, &ScanRunController::onMessage);
    connect(m_session, &scankit::ScanSession::pageScanned, this, &ScanRunController::pageScanned);
    connect(m_session, &scankit::ScanSession::finished, this, &ScanRunController::onFinished);
}

// Members such as `m_log` are destroyed after this body but before the QObject base deletes its
// children, so the children must go here. A deleted child leaves its parent's child list, so no
// second delete follows.
ScanRunController::~ScanRunController()
{
    // The page handler uses this object's log and signals: its thread ends first.
    delete m_session;
    m_session = nullptr;
    delete m_probe;
    m_probe = nullptr;
}

void ScanRunController::setLogEnabled(bool enabled)
{
    m_log->setEnabled(enabled);
}

QString ScanRunController::timeOfDay()
{
    return QTime::currentTime().toString(u"HH:mm:ss:zzz"_s);
}

bool ScanRunController::listScanners(const QString &savedChoice)
{
    if (isBusy())
        return false;
    // Kept for `onDevicesListed`, which reads it when picking the default name.
    m_savedChoice = savedChoice;
    return m_probe->listDevices();
}

void ScanRunController::onDevicesListed(const scankit::DeviceListing &listing)
{
    ScannerListing answer;
    // Replaced even when the read failed, so `devices()` always reflects the last reading, which
    // may be empty.
    m_devices = listing.devices;
    if (!listing.result.ok()) {
        (void)m_log->write(u"Scanner list not read: "_s + listing.result.text);
        emit scannersListed(answer);
        return;
    }
    for (const scankit::ScannerDeviceInfo &device : m_devices)
        answer.names << device.name;
    // A list that was read but holds no device still answers with `ok` false.
    answer.ok = !answer.names.isEmpty();
    answer.defaultName = scankit::ScannerDevices::pickDefault(
        m_devices, qEnvironmentVariable("SANE_DEFAULT_DEVICE").trimmed(), m_savedChoice);
    emit scannersListed(answer);
}

bool ScanRunController::isProbing() const
{
    return m_probe->isBusy();
}

// Each box is enabled and checked together: a scanner with a feeder starts with the feeder ticked.
ScannerPanel ScanRunController::panelFor(const scankit::ScannerCapabilities &capabilities)
{
    ScannerPanel panel;
    panel.opened = true;
    panel.duplexEnabled = panel.duplexChecked = capabilities.hasDuplex;
    panel.feederEnabled = panel.feederChecked = capabilities.hasFeeder;

    // Pages are always taken at 200 dpi: that is the only resolution the box offers.
    const auto whole = [](double value) { return QString::number(qRound64(value)); };
    for (const double resolution : capabilities.resolutions) {
        if (whole(resolution) == u"200"_s && !panel.resolutions.contains(u"200"_s))
            panel.resolutions.append(u"200"_s);
    }
    if (panel.resolutions.isEmpty())
        panel.resolutions.append(u"200"_s);
    // The default's rounded text is looked up in that one-item list. A default of 300 gives
    // `indexOf` -1, clamped to 0, so the index is always valid.
    panel.resolutionIndex
        = std::max<int>(0, int(panel.resolutions.indexOf(whole(capabilities.defaultResolution))));

    // The sizes the scan area can hold, in either orientation.
    const QSizeF area = capabilities.scanAreaMm;
    // Each size fits with 1 mm to spare, upright or turned. For an area of 216 x 356, US Legal
    // (215.9 x 355.6) fits. B4 (250 x 353) does not: 250 > 217 upright, and 353 > 217 turned.
    if (area.isValid()) {
        const double tolerance = 1.0;
        for (const PaperSize &size : paperSizes()) {
            const bool upright = size.widthMm <= area.width() + tolerance
                && size.heightMm <= area.height() + tolerance;
            const bool turned = size.heightMm <= area.width() + tolerance
                && size.widthMm <= area.height() + tolerance;
            if (upright || turned)
                panel.paperSizes.append(size);
        }
    }
    // An invalid area, or one that fits no size, offers the whole table.
    if (panel.paperSizes.isEmpty())
        panel.paperSizes = paperSizes();
    std::stable_sort(panel.paperSizes.begin(), panel.paperSizes.end(),
        [](const PaperSize &a, const PaperSize &b) {
            return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
        });
    // US Letter when it fits, else the largest size that does: the box always shows a size,
    // which is what gets stored at closing.
    double largest = -1;
    // Letter stops the search wherever it sits in the sorted list. Otherwise the largest area
    // wins, and on equal areas the first one in sorted order stays.
    for (qsizetype i = 0; i < panel.paperSizes.size(); ++i) {
        const PaperSize &size = panel.paperSizes.at(i);
        if (size.code == kUsLetterCode) {
            panel.paperIndex = int(i);
            break;
        }
        if (size.widthMm * size.heightMm > largest) {
            largest = size.widthMm * size.heightMm;
            panel.paperIndex = int(i);
        }
    }
    return panel;
}

bool ScanRunController::readCapabilities(const QString &scannerName)
{
    if (isBusy())
        return false;
    return m_probe->readCapabilities(scannerName);
}

// The message depends on whether the scanner opened. The empty panel sent afterwards has `opened`
// false, which keeps Scan disabled.
void ScanRunController::onCapabilitiesRead(const scankit::CapabilityReading &reading)
{
    if (!reading.result.ok()) {
        (void)m_log->write(
            u"Scanner "_s + reading.deviceName + u" not read: "_s + reading.result.text);
        m_prompter.information(
            reading.opened ? texts::scannerSettingsUnread() : texts::scannerNotAnswering());
        emit capabilitiesRead(ScannerPanel {});
        return;
    }
    emit capabilitiesRead(panelFor(reading.capabilities));
}

void ScanRunController::setExtraOptions(const QList<scankit::OptionValue> &options)
{
    m_extraOptions = options;
}

void ScanRunController::setPageObserver(PageObserver observer)
{
    m_pageObserver = std::move(observer);
}

void ScanRunController::setScanObserver(ScanObserver observer)
{
    m_scanObserver = std::move(observer);
}

void ScanRunController::setOptionBeforeNextPage(const QString &name, const QVariant &value)
{
    m_session->setOptionBeforeNextPage(name, value);
}

ScanStart ScanRunController::start(const ScanRequest &request)
{
    // SANE's backends take one caller at a time; the list or capabilities come first.
    if (isBusy())
        return ScanStart::Busy;

    // An empty batch folder stays empty rather than becoming ".", so it fails the folder check
    // below.
    const QString folder = request.batchFolder.isEmpty()
        ? QString()
        : QDir::cleanPath(QDir::fromNativeSeparators(request.batchFolder));
    const PageNumbering numbering = numberingForFolder(folder);
    m_filesBeforeScan = numbering.filesBeforeScan;

    bool whole = false;
    // The trimmed text must be a whole positive number: " 200 " passes, while "200dpi", "0" and
    // "-5" are refused with a warning.
    const int resolution = request.resolutionText.trimmed().toInt(&whole);
    if (!whole || resolution <= 0) {
        m_prompter.warning(texts::resolutionNotNumber(request.resolutionText));
        return ScanStart::Refused;
    }
    // Pages go nowhere else: a folder that cannot take them is refused before the scanner
    // is touched. The run holds it open to sync the names of its pages.
    auto folderSync = Result<FolderSync>::failure(QString());
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !DriveIsReadOnly(folder))
        folderSync = FolderSync::open(folder);
    if (!folderSync.ok()) {
        m_prompter.warning(texts::folderNotWritable(folder));
        return ScanStart::Refused;
    }
    if (numbering.nextPageNumber > kLastPageNumber) {
        m_prompter.warning(texts::numbersUsedUp(folder));
        return ScanStart::Refused;
    }
    // The question names the first page file the run would write; answering No returns before any
    // run state exists.
    if (!m_prompter.askYesNo(texts::scanQuestion(folder, pageFileName(numbering.nextPageNumber))))
        return ScanStart::Declined;

    // `blackLevel`, `logFile` and the observer are copied here, so setters called during the run
    // affect only the next start.
    auto run = std::make_shared<RunState>();
    run->folder = folder;
    run->folderSync = std::move(folderSync.value);
    run->existingFolded = existingNamesFolded(folder);
    run->nextNumber = numbering.nextPageNumber;
    run->blackLevel = m_blackLevel;
    run->logFile = m_logFile;
    run->feeder = request.feeder;
    run->log = m_log.get();
    run->observer = m_pageObserver;
    run->owner = this;
    m_run = run;
    m_runScanner = request.scannerName;
    m_runError.clear();

    // The stages capture the shared run state, so they must be handed over before the session
    // starts.
    m_session->setPageStages(run->stages());
    m_session->setScannedHook(m_scanObserver);

    const scankit::ScanSettings settings = settingsFor(request, resolution);
    (void)m_log->write(u"Scan to "_s + folder + u" from "_s + request.scannerName
        + u", next page "_s + pageFileName(numbering.nextPageNumber));
    if (!m_session->start(request.scannerName, settings))
        return ScanStart::Busy;
    // The running flag is set only once the session has accepted the start.
    setRunning(true);
    return ScanStart::Started;
}

scankit::ScanSettings ScanRunController::settingsFor(
    const ScanRequest &request, int resolution) const
{
    scankit::ScanSettings settings;
    // Without the feeder the flatbed is used even when duplex was asked for.
    settings.source = !request.feeder ? scankit::ScanSource::Flatbed
        : request.duplex              ? scankit::ScanSource::DuplexFeeder
                                      : scankit::ScanSource::Feeder;
    settings.resolution = resolution;
    // The batch run always asks the scanner to straighten its pages.
    settings.autoDeskew = true;
    settings.extraOptions = m_extraOptions;
    return settings;
}

bool ScanRunController::closeAllowed()
{
    if (!m_running)
        return true;
    m_prompter.information(texts::scanRunning());
    return false;
}

void ScanRunController::stop()
{
    // Repeated calls do nothing until `setRunning(false)` clears `m_stopping` at the end of the
    // run.
    if (!m_running || m_stopping)
        return;
    m_stopping = true;
    (void)m_log->write(u"Scan stopped by the user"_s);
    m_session->cancel();
}

void ScanRunController::setRunning(bool running)
{
    // `runningChanged` is emitted only on a real change, so repeated calls with the same value are
    // silent.
    if (m_running == running)
        return;
    m_running = running;
    if (!running)
        m_stopping = false;
    emit runningChanged(running);
}

void ScanRunController::onRunStarted()
{
    emit paneCleared();
    emit paneLine(texts::startedLine(timeOfDay()));
}

void ScanRunController::onMessage(scankit::ScanSeverity level, const QString &text)
{
    // The kit's own words for a stop give way to the pane's line at the end of the run.
    if (m_stopping && text.startsWith(scankit::scanStatusText(scankit::ScanStatus::Cancelled)))
        return;
    emit paneLine(text);
    // Only the first warning or error of a run is kept; `onFinished` shows it once the run is
    // over.
    if (level != ScanSeverity::Information && m_runError.isEmpty())
        m_runError = text;
    (void)m_log->write(text);
}

void ScanRunController::onFinished(const scankit::ScanOutcome &outcome)
{
    // The counts are copied from the run state before it is reset; if there is no run state, they
    // stay zero.
    ScanRunSummary summary;
    summary.filesBeforeScan = m_filesBeforeScan;
    summary.scannerOpened = outcome.scannerStarted;
    if (m_run) {
        summary.pagesWritten = m_run->pagesWritten;
        summary.blankPages = m_run->blankPages;
        summary.failed = m_run->failed;
    }
    m_run.reset();
    // Its stages would keep the run and its folder open until the next start.
    m_session->setPageStages({});
    (void)m_log->write(u"Scan ended: %1 pages written, %2 blank; %3"_s.arg(summary.pagesWritten)
                           .arg(summary.blankPages)
                           .arg(outcome.ok() ? u"Ok"_s : outcome.text));

    const bool cancelled = outcome.status == scankit::ScanStatus::Cancelled;
    // The scanner never started. A cancel gets no message, while any other outcome marks the run
    // failed and explains why.
    if (!outcome.scannerStarted) {
        setRunning(false);
        if (!cancelled) {
            summary.failed = true;
            QString text = texts::couldNotOpenScanner(m_runScanner);
            // Only the plain "not found" is said by the name alone.
            if (outcome.status != scankit::ScanStatus::DeviceNotFound && !outcome.text.isEmpty())
                text += u"\n\n"_s + outcome.text;
            m_prompter.information(text);
        }
        emit runFinished(summary);
        return;
    }

    // A page that failed after Stop was told with its name, and that the run stopped.
    if (cancelled && m_stopping && m_runError.isEmpty())
        emit paneLine(texts::scanStopped());
    emit paneLine(texts::endedLine(timeOfDay()));
    setRunning(false);
    // The first warning or error kept by `onMessage` is shown only now, after the ended line and
    // after running is cleared.
    if (!m_runError.isEmpty()) {
        summary.failed = true;
        m_prompter.warning(m_runError);
    }
    emit runFinished(summary);
}

} // namespace vellix::scan

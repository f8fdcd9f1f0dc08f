/*
 * Builds the scanner panel and drives the reading of the scanner list and of a scanner's
 * capabilities through ScanRunController, whose answers come back as the scannersListed and
 * capabilitiesRead signals. readScannerList starts the first listing; onScannersListed fills the
 * scanner box and asks for the capabilities, and onCapabilitiesRead fills the duplex, feeder,
 * resolution and paper controls and ends the first listing with firstListingDone. m_scannerChanged
 * records that the box's scanner differs from the one last read, and readCapabilities asks only
 * while it is set and the controller is not busy. Scan's enabling is worked out again in
 * applyScanEnabled after each change of the state it depends on; m_closed keeps dialogs from
 * opening after the window has closed.
 */
#include "scan/ScannerPane.h"

#include "platform/ui/Prompter.h"
#include "scan/BatchController.h"
#include "scan/DeviceChoiceDialog.h"
#include "scan/ScanTexts.h"
#include "ui/DialogParts.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

// The wait cursor while the scanner list is read; gone before any question shows.
class ScannerPane::WaitCursor
{
public:
    // Pushes the override cursor on construction and pops it on destruction; copying is deleted,
    // so each push has exactly one pop, and m_waitCursor's reset ends it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

namespace {

// Sets the object name from the Latin-1 name so the box can be found by that name.
QComboBox *comboBox(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QCheckBox *checkBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

ScannerPane::ScannerPane(ScanRunController &scanner, const BatchController &batches,
    Prompter &prompter, const QString &programFolder, ui::StatusBar *statusBar, QWidget *parent)
    : QFrame(parent)
    , m_scanner(scanner)
    , m_batches(batches)
    , m_prompter(prompter)
    , m_programFolder(programFolder)
    , m_statusBar(statusBar)
{
    buildPanel();
    // Typing and picking only mark the scanner as changed; the reading itself waits for the
    // close-up below.
    connect(m_scannerBox, &QComboBox::editTextChanged, this, [this] { m_scannerChanged = true; });
    connect(
        m_scannerBox, &QComboBox::currentIndexChanged, this, [this] { m_scannerChanged = true; });
    // A pick from the list and the end of typing both come here, and readCapabilities returns
    // early when nothing changed, so the two signals for one choice read only once.
    connect(m_scannerBox, &QComboBox::activated, this, &ScannerPane::cbScannerCloseUp);
    connect(m_scannerBox->lineEdit(), &QLineEdit::editingFinished, this,
        &ScannerPane::cbScannerCloseUp);
    connect(m_default, &QPushButton::clicked, this, &ScannerPane::bDefaultScannerClick);
    connect(m_scan, &QPushButton::clicked, this, &ScannerPane::bScanClick);
    connect(m_stop, &QPushButton::clicked, this, &ScannerPane::stop);
    connect(&m_scanner, &ScanRunController::scannersListed, this, &ScannerPane::onScannersListed);
    connect(
        &m_scanner, &ScanRunController::capabilitiesRead, this, &ScannerPane::onCapabilitiesRead);

    // The default folder and device dialogs; setFolderDialog and setDeviceChooser can replace
    // them.
    m_folderDialog = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, u"Folder"_s, start);
    };
    m_deviceChooser = [](QWidget *parent, const QList<scankit::ScannerDeviceInfo> &devices,
                          const QString &current) {
        return DeviceChoiceDialog::choose(parent, devices, current);
    };
}

ScannerPane::~ScannerPane() = default;

void ScannerPane::buildPanel()
{
    setObjectName(u"ScannerPanel"_s);
    setFrameShape(QFrame::StyledPanel);
    // Everything but Stop waits while a run goes, each control keeping its own state.
    m_inputs = new QWidget(this);
    QWidget *inputs = m_inputs;

    m_scannerBox = comboBox("cbScanner", inputs);
    m_scannerBox->setEditable(true);
    m_scannerBox->setInsertPolicy(QComboBox::NoInsert);
    m_scannerBox->setMinimumContentsLength(18);
    m_default = ui::makeButton(
        inputs, "bDefaultScanner", u"De&fault"_s, "Set Current Scanner as Default Scanner");
    m_folder = new QLineEdit(inputs);
    m_folder->setObjectName(u"dbEditFolder"_s);
    // Lets eventFilter see the folder box's focus events, which open the folder dialog.
    m_folder->installEventFilter(this);
    m_duplex = checkBox(u"Duplex"_s, "cbDuplex", inputs);
    m_feeder = checkBox(u"Use Document Feeder"_s, "cbAdf", inputs);
    m_resolution = comboBox("cbResolution", inputs);
    m_paperSize = comboBox("cBoxPaperSize", inputs);
    m_paperSize->setMinimumContentsLength(30);
    m_scan = ui::makeButton(this, "bScan", u"&Scan"_s, "Scan to Current Folder");
    m_scan->setEnabled(false);
    // Scan is twice its usual height, and Stop below takes the same minimum height.
    m_scan->setMinimumHeight(2 * m_scan->sizeHint().height());
    QFont bold = m_scan->font();
    bold.setBold(true);
    m_scan->setFont(bold);
    // Live only while a run goes; Esc does the same.
    m_stop = ui::makeButton(this, "bStop", u"S&top"_s, "Stop Scanning (Esc)");
    m_stop->setEnabled(false);
    m_stop->setMinimumHeight(m_scan->minimumHeight());

    auto *grid = new QGridLayout(inputs);
    grid->setContentsMargins(0, 0, 0, 0);
    // Puts the label in column col and the box in col + 1 across span columns; the buddy link also
    // lets the label's mnemonic focus the box.
    const auto labelled = [&](const QString &text, QWidget *box, int row, int col, int span) {
        auto *label = new QLabel(text, inputs);
        label->setBuddy(box); // the label is the box's accessible name too
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1, 1, span);
    };
    labelled(u"Scanner"_s, m_scannerBox, 0, 0, 1);
    grid->addWidget(m_default, 0, 2);
    labelled(u"Folder"_s, m_folder, 1, 0, 2);
    labelled(u"Resolution"_s, m_resolution, 0, 3, 1);
    labelled(u"Paper Size"_s, m_paperSize, 1, 3, 1);
    grid->addWidget(m_duplex, 0, 5);
    grid->addWidget(m_feeder, 1, 5);
    // Column 1, which holds the scanner and folder boxes, takes any extra width.
    grid->setColumnStretch(1, 1);
    // Stop stands under Scan, not beside it, so the window still fits the main window's
    // design width. Scan is not one of the inputs: its enabling has a rule of its own.
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_scan);
    buttons->addWidget(m_stop);
    buttons->addStretch();
    auto *row = new QHBoxLayout(this);
    row->addWidget(inputs, 1);
    row->addLayout(buttons);
}

void ScannerPane::setStatus(const QString &text)
{
    // The status bar may be null, in which case status texts are dropped.
    if (m_statusBar)
        m_statusBar->setPanelText(3, text);
}

void ScannerPane::setOpening(const QString &savedScanner, int resolution, const QString &tiffRoot)
{
    m_savedScanner = savedScanner;
    m_folder->setText(QDir::toNativeSeparators(tiffRoot));
    // The saved resolution is the only item until a capability reading replaces the list.
    m_resolution->addItem(QString::number(resolution));
}

QString ScannerPane::scannerText() const
{
    return m_scannerBox->currentText();
}

QString ScannerPane::paperSizeText() const
{
    return m_paperSize->currentText();
}

void ScannerPane::readScannerList()
{
    // Set before starting, so whichever path ends the listing emits firstListingDone just once; if
    // the controller refuses the listing, the status is cleared and the signal goes out at once.
    m_firstListing = true;
    setStatus(u"Getting Scanner List"_s);
    if (startListing(m_savedScanner, false))
        return;
    setStatus(QString());
    endFirstListing();
}

// The list is read off the window's thread, with the wait cursor; Scan waits for it.
bool ScannerPane::startListing(const QString &savedChoice, bool forChoice)
{
    // When the controller refuses, nothing here changes and the caller decides what follows.
    if (!m_scanner.listScanners(savedChoice))
        return false;
    // Tells onScannersListed whether the answer goes to Default's choice or to the box.
    m_listForChoice = forChoice;
    m_waitCursor = std::make_unique<WaitCursor>();
    // The controller is now busy, so Scan goes off until the answer is in.
    applyScanEnabled();
    return true;
}

void ScannerPane::onScannersListed(const ScannerListing &listing)
{
    // The cursor is restored before any question or dialog, and also after the window has closed.
    m_waitCursor.reset();
    if (m_closed)
        return;
    if (m_listForChoice) {
        chooseScanner(listing);
        return;
    }
    setStatus(QString());
    if (!listing.ok) {
        // Yes tries the capabilities of the box's current scanner, which readCapabilities reads
        // only if that scanner is marked changed.
        if (m_prompter.askYesNo(texts::scannerTurnedOn()))
            readCapabilities();
    } else {
        m_scannerBox->clear();
        m_scannerBox->addItems(listing.names);
        // When the default is not among the names, the index becomes -1 and the default is shown
        // as edit text so the box still names it.
        const int chosen = m_scannerBox->findText(listing.defaultName);
        m_scannerBox->setCurrentIndex(chosen);
        if (chosen < 0)
            m_scannerBox->setEditText(listing.defaultName);
        m_scannerName = listing.defaultName;
        // Marked changed so that readCapabilities reads the default's capabilities even when the
        // box's signals did not fire.
        m_scannerChanged = true;
        readCapabilities();
    }
    applyScanEnabled();
    // If a capability reading started, the controller is still probing and onCapabilitiesRead ends
    // the first listing instead.
    if (!m_scanner.isProbing())
        endFirstListing();
}

void ScannerPane::endFirstListing()
{
    if (!m_firstListing)
        return;
    m_firstListing = false;
    emit firstListingDone();
}

void ScannerPane::selectSavedScanner(int resolution)
{
    // An empty saved scanner keeps the listed default; one not listed leaves index -1 and an empty
    // box. When the index moves, the constructor's connection marks the scanner changed, so it is
    // read at the next close-up.
    if (!m_savedScanner.isEmpty()) {
        const int saved = m_scannerBox->findText(m_savedScanner);
        m_scannerBox->setCurrentIndex(saved);
        if (saved < 0)
            m_scannerBox->clearEditText();
    }
    const int at = m_resolution->findText(QString::number(resolution));
    if (at >= 0)
        m_resolution->setCurrentIndex(at);
}

void ScannerPane::cbScannerCloseUp()
{
    // A scanner that could not be reached is tried again when it is picked again.
    if (m_scannerFailed)
        m_scannerChanged = true;
    readCapabilities();
}

void ScannerPane::readCapabilities()
{
    // m_scannerChanged stays set when this returns early, so a later close-up tries again.
    if (!m_scannerChanged || m_scanner.isBusy())
        return;
    // Recorded before the request so onCapabilitiesRead can tell whether the box moved on
    // meanwhile.
    m_scannerName = m_scannerBox->currentText();
    if (!m_scanner.readCapabilities(m_scannerName))
        return;
    setStatus(u"Reading Scanner Capabilities"_s);
    applyScanEnabled();
}

void ScannerPane::onCapabilitiesRead(const ScannerPanel &panel)
{
    if (m_closed)
        return;
    // A failed reading turns Scan off through applyScanEnabled and makes the next close-up read
    // again; the controls keep their earlier lists.
    m_scannerFailed = !panel.opened;
    if (panel.opened)
        applyScannerPanel(panel);
    setStatus(QString());
    // A scanner picked while the answer was on its way is read at its next close-up.
    m_scannerChanged = m_scannerBox->currentText() != m_scannerName;
    applyScanEnabled();
    endFirstListing();
}

void ScannerPane::applyScannerPanel(const ScannerPanel &panel)
{
    m_duplex->setEnabled(panel.duplexEnabled);
    m_duplex->setChecked(panel.duplexChecked);
    m_feeder->setEnabled(panel.feederEnabled);
    m_feeder->setChecked(panel.feederChecked);
    m_resolution->clear();
    m_resolution->addItems(panel.resolutions);
    // The indices come from the panel; each paper item carries its code as item data.
    m_resolution->setCurrentIndex(panel.resolutionIndex);
    m_paperSize->clear();
    for (const PaperSize &size : panel.paperSizes)
        m_paperSize->addItem(size.text, size.code);
    m_paperSize->setCurrentIndex(panel.paperIndex);
}

void ScannerPane::applyScanEnabled()
{
    // Scan is live only when the inputs are enabled (false during a run), the batch allows it, the
    // last reading reached the scanner and the controller is idle.
    m_scan->setEnabled(
        m_inputs->isEnabledTo(this) && m_scanAllowed && !m_scannerFailed && !m_scanner.isBusy());
}

void ScannerPane::applyEnabling(bool scanAllowed, const QString &ownFolder)
{
    // An empty ownFolder leaves the folder box as it is.
    if (!ownFolder.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(ownFolder));
    m_scanAllowed = scanAllowed;
    applyScanEnabled();
}

void ScannerPane::showBatchFolder(const QString &folder)
{
    m_folder->setText(QDir::toNativeSeparators(folder));
}

void ScannerPane::bDefaultScannerClick()
{
    (void)startListing(m_scannerBox->currentText(), true); // refused while busy
}

void ScannerPane::chooseScanner(const ScannerListing &listing)
{
    // The listing has ended, so Scan's state is updated before the chooser opens.
    applyScanEnabled();
    const QString chosen = m_deviceChooser(this, m_scanner.devices(), m_scannerBox->currentText());
    // A cancelled choice leaves the box and its scanner untouched.
    if (chosen.isEmpty())
        return;
    // The choice becomes the box's scanner, which is saved as the scanner of the next opening.
    m_scannerBox->clear();
    m_scannerBox->addItems(listing.names);
    const int at = m_scannerBox->findText(chosen);
    m_scannerBox->setCurrentIndex(at);
    if (at < 0)
        m_scannerBox->setEditText(chosen);
    m_scannerChanged = true;
    readCapabilities();
}

bool ScannerPane::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the folder box (by click or Tab) opens the folder dialog; the focus coming back
    // when the dialog closes does not.
    if (watched == m_folder && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only focus the user gave counts; focus returning as a dialog closes comes with another
        // reason. The call is queued so the dialog opens after the focus event has been handled.
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
            || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            QMetaObject::invokeMethod(this, &ScannerPane::dbEditFolderEnter, Qt::QueuedConnection);
    }
    return QFrame::eventFilter(watched, event);
}

void ScannerPane::dbEditFolderEnter()
{
    // No folder dialog during a run or after the window has closed.
    if (m_scanner.isRunning() || m_closed)
        return;
    const QString batchFolder = m_batches.currentFolder();
    // Starts in the batch's folder, or in the program folder when the batch has none.
    const QString start = batchFolder.isEmpty() ? m_programFolder : batchFolder;
    const QString chosen = m_folderDialog(this, start);
    if (chosen.isEmpty())
        return;
    // The pages still go into the batch's own folder; the box only shows the choice.
    m_folder->setText(QDir::toNativeSeparators(QDir::cleanPath(chosen)));
    // Choosing a folder allows Scan even before the enabling rules run again.
    m_scanAllowed = true;
    applyScanEnabled();
}

void ScannerPane::bScanClick()
{
    // A press while the controller is busy does nothing, so a run is not started twice.
    if (m_scanner.isBusy())
        return;
    // Emitted before start so the message pane is showing before the controller asks anything.
    emit scanPressed();

    ScanRequest request;
    request.scannerName = m_scannerBox->currentText();
    request.batchFolder = m_batches.currentFolder();
    request.feeder = m_feeder->isChecked();
    request.duplex = m_duplex->isChecked();
    request.resolutionText = m_resolution->currentText();
    // Busy emits nothing, since no scan was pressed into a new state.
    switch (m_scanner.start(request)) {
    case ScanStart::Started:
        emit scanStarted();
        return; // the rest when the run has ended (the controller's runFinished)
    case ScanStart::Declined:
    case ScanStart::Refused:
        emit scanNotStarted();
        return;
    case ScanStart::Busy:
        return;
    }
}

void ScannerPane::setRunning(bool running)
{
    // The inputs change first, so applyScanEnabled sees them disabled and turns Scan off with
    // them.
    m_inputs->setEnabled(!running);
    applyScanEnabled();
    m_stop->setEnabled(running);
    if (running)
        m_stop->setFocus(Qt::OtherFocusReason);
}

void ScannerPane::stop()
{
    if (!m_scanner.isRunning())
        return;
    // Stop goes off at once so a second press cannot call stop again while the scanned pages are
    // still being written.
    m_stop->setEnabled(false);
    m_scanner.stop();
}

} // namespace vellix::scan

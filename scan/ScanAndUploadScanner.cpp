// The batch window's scanner panel: the scanner list, the capability reading and the run.

#include "platform/ui/Prompter.h"
#include "scan/ScanAndUpload1.h"
#include "scan/ScanTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace vellix::scan {

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

bool TScanAndUpload::scannerBusy() const
{
    return m_showPending || m_scanner.isProbing();
}

void TScanAndUpload::readScannerList()
{
    setStatus(3, u"Getting Scanner List"_s);
    if (startListing(m_opening.scanner, false))
        return;
    setStatus(3, QString());
    if (m_showPending)
        finishShow();
}

// The scanner list is read off the window's thread, with the wait cursor; Scan waits for it.
bool TScanAndUpload::startListing(const QString &savedChoice, bool forChoice)
{
    if (!m_scanner.listScanners(savedChoice))
        return false;
    m_listForChoice = forChoice;
    m_waitCursor.emplace();
    applyScanEnabled();
    return true;
}

void TScanAndUpload::onScannersListed(const ScannerListing &listing)
{
    // Gone before any question shows.
    m_waitCursor.reset();
    if (m_closed)
        return;
    if (m_listForChoice) {
        chooseScanner(listing);
        return;
    }
    setStatus(3, QString());
    if (!listing.ok) {
        if (m_prompter.askYesNo(texts::scannerTurnedOn()))
            readCapabilities();
    } else {
        cbScanner->clear();
        cbScanner->addItems(listing.names);
        const int chosen = cbScanner->findText(listing.defaultName);
        cbScanner->setCurrentIndex(chosen);
        if (chosen < 0)
            cbScanner->setEditText(listing.defaultName);
        m_scannerName = listing.defaultName;
        m_scannerChanged = true;
        readCapabilities();
    }
    applyScanEnabled();
    if (m_showPending && !m_scanner.isProbing())
        finishShow();
}

void TScanAndUpload::cbScannerCloseUp()
{
    readCapabilities();
}

void TScanAndUpload::readCapabilities()
{
    if (!m_scannerChanged || m_scanner.isBusy())
        return;
    m_scannerName = cbScanner->currentText();
    if (!m_scanner.readCapabilities(m_scannerName))
        return;
    setStatus(3, u"Reading Scanner Capabilities"_s);
    applyScanEnabled();
}

void TScanAndUpload::onCapabilitiesRead(const ScannerPanel &panel)
{
    if (m_closed)
        return;
    m_scannerFailed = !panel.opened;
    if (panel.opened)
        applyScannerPanel(panel);
    setStatus(3, QString());
    // A scanner chosen while the answer was on its way is read at its next close-up.
    m_scannerChanged = cbScanner->currentText() != m_scannerName;
    applyScanEnabled();
    if (m_showPending)
        finishShow();
}

void TScanAndUpload::applyScannerPanel(const ScannerPanel &panel)
{
    cbDuplex->setEnabled(panel.duplexEnabled);
    cbDuplex->setChecked(panel.duplexChecked);
    cbAdf->setEnabled(panel.feederEnabled);
    cbAdf->setChecked(panel.feederChecked);
    cbResolution->clear();
    cbResolution->addItems(panel.resolutions);
    cbResolution->setCurrentIndex(panel.resolutionIndex);
    cBoxPaperSize->clear();
    for (const PaperSize &size : panel.paperSizes)
        cBoxPaperSize->addItem(size.text, size.code);
    cBoxPaperSize->setCurrentIndex(panel.paperIndex);
}

void TScanAndUpload::applyScanEnabled()
{
    bScan->setEnabled(m_scanAllowed && !m_scannerFailed && !m_scanner.isBusy());
}

void TScanAndUpload::bDefaultScannerClick()
{
    (void)startListing(cbScanner->currentText(), true); // refused while busy
}

void TScanAndUpload::chooseScanner(const ScannerListing &listing)
{
    applyScanEnabled();
    const QString chosen = m_deviceChooser(this, m_scanner.devices(), cbScanner->currentText());
    if (chosen.isEmpty())
        return;
    // The choice becomes the box's scanner, which is saved as the scanner of the next opening.
    cbScanner->clear();
    cbScanner->addItems(listing.names);
    const int at = cbScanner->findText(chosen);
    cbScanner->setCurrentIndex(at);
    if (at < 0)
        cbScanner->setEditText(chosen);
    m_scannerChanged = true;
    readCapabilities();
}

bool TScanAndUpload::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the folder box (by click or Tab) opens the folder dialog; the focus coming back
    // when the dialog closes does not.
    if (watched == dbEditFolder && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
            || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            QMetaObject::invokeMethod(
                this, &TScanAndUpload::dbEditFolderEnter, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TScanAndUpload::dbEditFolderEnter()
{
    if (scanRunning() || m_closed)
        return;
    const QString batchFolder = m_batches.currentFolder();
    const QString start = batchFolder.isEmpty() ? m_programFolder : batchFolder;
    const QString chosen = m_folderDialog(this, start);
    if (chosen.isEmpty())
        return;
    // The pages still go into the batch's own folder; the box only shows the choice.
    dbEditFolder->setText(QDir::toNativeSeparators(QDir::cleanPath(chosen)));
    m_scanAllowed = true;
    applyScanEnabled();
}

void TScanAndUpload::bScanClick()
{
    if (scanRunning())
        return;
    ListBox1->show();
    ShowMessagePane2->setChecked(true);

    ScanRequest request;
    request.scannerName = cbScanner->currentText();
    request.batchFolder = m_batches.currentFolder();
    request.feeder = cbAdf->isChecked();
    request.duplex = cbDuplex->isChecked();
    request.resolutionText = cbResolution->currentText();
    switch (m_scanner.start(request)) {
    case ScanStart::Started:
        PageControl1->setCurrentWidget(TabSheet2);
        return; // the rest when the run has ended (onRunFinished)
    case ScanStart::Declined:
    case ScanStart::Refused:
        afterScan(false);
        return;
    case ScanStart::Busy:
        return;
    }
}

void TScanAndUpload::setRunControls(bool running)
{
    // Everything but the message pane waits for the run; the pane shows its progress.
    for (QWidget *w : {TabSheet1, m_scannerPanel, m_filingColumn, m_linesPane, m_pagePane})
        w->setEnabled(!running);
    PageControl1->tabBar()->setEnabled(!running);
    applyScanEnabled();
    applyLineButtons();
    setStatus(3, running ? u"Scanning..."_s : QString());
}

void TScanAndUpload::onRunFinished(const ScanRunSummary &summary)
{
    Q_UNUSED(summary);
    afterScan(true);
}

void TScanAndUpload::afterScan(bool refill)
{
    if (m_closed)
        return;
    // The window comes to the front, with the file list on the first page of the run.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->showMaximized();
        frame->raise();
    } else {
        raise();
    }
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (refill) {
        m_filing.requestRefill();
        if (!m_filing.fill(treeFolder()))
            return;
    }
    const int before = m_scanner.filesBeforeScan();
    const int row = refill ? m_filing.rowAfterFill(before) : before - 1;
    selectFileRow(row < m_filing.files().size() ? row : m_filing.files().size() - 1);
}

} // namespace vellix::scan

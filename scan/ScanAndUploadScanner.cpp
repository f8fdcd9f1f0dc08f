// The batch window's scanner panel: the scanner list, the capability reading and the run.

#include "platform/ui/Prompter.h"
#include "scan/ScanAndUpload1.h"
#include "scan/ScanTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// The wait cursor while the scanner list is read; gone before any question shows.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
    void release()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

} // namespace

void TScanAndUpload::readScannerList()
{
    setStatus(3, u"Getting Scanner List"_s);
    WaitCursor wait;
    const ScannerListing listing = m_scanner.listScanners(m_opening.scanner);
    wait.release();
    setStatus(3, QString());
    if (!listing.ok) {
        if (m_prompter.askYesNo(texts::scannerTurnedOn()))
            readCapabilities();
        return;
    }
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

void TScanAndUpload::cbScannerCloseUp()
{
    readCapabilities();
}

void TScanAndUpload::readCapabilities()
{
    if (!m_scannerChanged || m_readingCapabilities || scanRunning())
        return;
    m_readingCapabilities = true;
    m_scannerName = cbScanner->currentText();
    setStatus(3, u"Reading Scanner Capabilities"_s);
    const ScannerPanel panel = m_scanner.readCapabilities(m_scannerName);
    m_scannerFailed = !panel.opened;
    if (panel.opened)
        applyScannerPanel(panel);
    applyScanEnabled();
    setStatus(3, QString());
    m_scannerChanged = false;
    m_readingCapabilities = false;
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
    bScan->setEnabled(m_scanAllowed && !m_scannerFailed && !scanRunning());
}

void TScanAndUpload::bDefaultScannerClick()
{
    if (scanRunning())
        return;
    ScannerListing listing;
    {
        WaitCursor wait;
        listing = m_scanner.listScanners(cbScanner->currentText());
    }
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
    // Everything but Stop and the message pane waits for the run; the pane shows its progress.
    for (QWidget *w : {TabSheet1, m_scannerInputs, m_filingColumn, m_linesPane, m_pagePane})
        w->setEnabled(!running);
    PageControl1->tabBar()->setEnabled(!running);
    applyScanEnabled();
    applyLineButtons();
    bStop->setEnabled(running);
    if (running)
        bStop->setFocus(Qt::OtherFocusReason);
    setStatus(3, running ? u"Scanning..."_s : QString());
}

void TScanAndUpload::bStopClick()
{
    if (!scanRunning())
        return;
    bStop->setEnabled(false);
    m_scanner.stop();
}

void TScanAndUpload::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && scanRunning()) {
        bStopClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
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

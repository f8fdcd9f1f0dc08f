/*
 * Runs the scan-and-post window over controllers that share one local store, with connectPanes
 * wiring pane signals to the handlers here. Opening goes in order: FormCreate reads the opening
 * settings, opens the batch tables and settles pending postings; the first showEvent queues
 * FormShow; FormShow asks for the scanner list; finishShow completes once it is in.
 * applyEnablingRules recomputes what may be done whenever the batch changes or the Batches tab
 * returns, and refills the file list. A scan, a PDF write or a posting locks parts of the window,
 * and closeEvent refuses to close while any of them runs.
 */
#include "scan/ScanAndUpload1.h"

#include "data/LoginState.h"
#include "data/TaskWindows.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "scan/BatchWindowParts.h"
#include "scan/FileListPane.h"
#include "scan/FilingPane.h"
#include "scan/LinesPane.h"
#include "scan/PagePane.h"
#include "scan/PdfWriting.h"
#include "scan/ScanTexts.h"
#include "ui/MdiChild.h"
#include "ui/ProportionalSplitter.h"
#include "ui/StatusBar.h"
#include "ui/TaskCaptions.h"
#include "ui/WindowLook.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Indexes of m_tabs' pages; the Scans and Full page tabs are always shown or hidden together.
constexpr int kBatchesTab = 0;
constexpr int kScansTab = 1;
constexpr int kFullPageTab = 2;

} // namespace

// The batch, filing and posting controllers all take m_store, so they read and write the same
// local tables; without a postingJob in deps the posting controller uses
// PostingController::hostJob().
TScanAndUpload::TScanAndUpload(Deps deps, QWidget *parent)
    : QWidget(parent)
    , m_state(deps.state)
    , m_windows(deps.windows)
    , m_dm10(deps.dm10)
    , m_prompter(deps.prompter)
    , m_statusBar(deps.statusBar)
    , m_store(deps.state.ProgramFolder)
    , m_batches(m_store, deps.prompter)
    , m_filing(m_store, deps.prompter)
    , m_scanner(deps.state.ProgramFolder, deps.prompter)
    , m_pageTools(m_filing, deps.prompter)
    , m_history(deps.state.ProgramFolder)
    , m_posting(m_store, deps.prompter,
          deps.postingJob ? std::move(deps.postingJob) : PostingController::hostJob(),
          std::move(deps.postingLookup))
    , m_archivePassword(std::move(deps.archivePassword))
    , m_programFolder(QDir::cleanPath(deps.state.ProgramFolder))
{
    setObjectName(u"ScanAndUpload"_s);
    setWindowTitle(ui::taskCaption(ui::TaskKind::ScanAndPost));
    ui::paintWindowColour(this);
    ui::scaleFont(this, m_state.ScalePercent);
    // This order is needed: m_pdf takes the file list that buildWindow makes, and connectPanes
    // connects to m_pdf.
    buildWindow();
    m_pdf = new PdfWriting(
        {*this, m_filing, m_filingPane->fileList(), m_prompter, m_statusBar}, this);
    connectPanes();

    // The default line editor runs LineDialog modally and gives values only when accepted;
    // bEdit2Click calls it through m_lineDialog.
    m_lineDialog = [](QWidget *parent, const LineDialogSetup &setup,
                       const BatchLine &line) -> std::optional<IndexValues> {
        LineDialog dialog(setup, line, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.values();
    };
}

TScanAndUpload::~TScanAndUpload() = default;

void TScanAndUpload::connectPanes()
{
    connect(&m_batches, &BatchController::currentChanged, this, &TScanAndUpload::applyBatchRow);
    connect(
        m_batchPane, &BatchListPane::unchangedAfterNew, this, &TScanAndUpload::applyEnablingRules);
    connect(m_batchPane, &BatchListPane::exitClicked, this, [this] { ui::closeMdiChild(this); });
    connect(m_batchPane, &BatchListPane::uploadClicked, this, &TScanAndUpload::bUploadClick);
    connect(
        &m_posting, &PostingController::runningChanged, this, &TScanAndUpload::setPostingControls);
    // The posted batch leaves the rules' reach (or stays unposted after a failure).
    connect(&m_posting, &PostingController::finished, this, [this] { (void)m_batches.reload(); });
    // A folder chosen in the tree asks for a refill before filling, so the list shows the new
    // folder's files.
    connect(m_batchPane, &BatchListPane::folderChosen, this, [this] {
        m_filing.requestRefill();
        fillFileList();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &TScanAndUpload::PageControl1Change);

    connect(&m_filingPane->fileList(), &FileListPane::currentFileChanged, this,
        &TScanAndUpload::wwDBGrid3RowChanged);
    connect(
        m_linesPane, &LinesPane::currentLineChanged, this, &TScanAndUpload::wwDBGrid2RowChanged);
    connect(m_linesPane, &LinesPane::editRequested, this, &TScanAndUpload::bEdit2Click);
    connect(&m_filingPane->fileList(), &FileListPane::deleteSelectedRequested, this,
        &TScanAndUpload::DeleteSelected1Click);
    connect(&m_pageTools, &PageToolsController::busyChanged, &m_filingPane->fileList(),
        &FileListPane::setPageToolsBusy);
    connect(m_filingPane, &FilingPane::postPressed, this, &TScanAndUpload::bPostSelectedClick);
    connect(&m_filingPane->fileList(), &FileListPane::writeToPdfRequested, m_pdf,
        &PdfWriting::WritetoPDF1Click);

    // The scanner pane's first listing ends the deferred part of showing, in finishShow.
    connect(m_scannerPane, &ScannerPane::firstListingDone, this, &TScanAndUpload::finishShow);
    connect(m_scannerPane, &ScannerPane::scanPressed, m_pagePane, &PagePane::showMessagePane);
    connect(m_scannerPane, &ScannerPane::scanStarted, this,
        [this] { m_tabs->setCurrentWidget(m_scansTab); });
    connect(m_scannerPane, &ScannerPane::scanNotStarted, this, [this] { afterScan(false); });
    connect(&m_scanner, &ScanRunController::runningChanged, this, &TScanAndUpload::setRunControls);
    connect(&m_scanner, &ScanRunController::pageWritten, this, [this](const QString &name) {
        setStatus(3, u"Scanning... "_s + name + u" saved"_s);
        // The new page shows in the file list at once.
        m_filing.requestRefill();
        fillFileList();
    });
    connect(&m_scanner, &ScanRunController::runFinished, this, [this] { afterScan(true); });
}

ui::PageView *TScanAndUpload::pageView() const
{
    return m_pagePane->view();
}

QMenu *TScanAndUpload::pagePopupMenu() const
{
    return m_pagePane->popupMenu();
}

ui::ThumbnailStrip &TScanAndUpload::pageStrip() const
{
    return m_batchPane->pageStrip();
}

bool TScanAndUpload::scanRunning() const
{
    return m_scanner.isRunning();
}

const QString &TScanAndUpload::scannerName() const
{
    return m_scannerPane->scannerName();
}

// Busy from FormShow until the scanner list is in, and while the scanner pane probes a device.
bool TScanAndUpload::scannerBusy() const
{
    return m_showPending || m_scannerPane->isProbing();
}

QString TScanAndUpload::treeFolder() const
{
    return m_batchPane->treeFolder();
}

void TScanAndUpload::browseTo(const QString &folder)
{
    m_batchPane->browseTo(folder);
}

void TScanAndUpload::setBatchDialog(BatchDialogRunner runner)
{
    m_batchPane->setBatchDialog(std::move(runner));
}

void TScanAndUpload::setFolderDialog(FolderDialogRunner runner)
{
    m_scannerPane->setFolderDialog(std::move(runner));
}

void TScanAndUpload::setDeviceChooser(DeviceChooser chooser)
{
    m_scannerPane->setDeviceChooser(std::move(chooser));
}

void TScanAndUpload::setStatus(int panel, const QString &text)
{
    if (m_statusBar)
        m_statusBar->setPanelText(panel, text);
}

// ---- Opening and closing -------------------------------------------------------------------

bool TScanAndUpload::FormCreate()
{
    // The kit's log is always kept; [Scanner] LogFile only adds lines to it.
    m_scanner.setLogEnabled(true);
    loadGridLayouts();
    if (m_statusBar)
        m_statusBar->paintPanel(2, ui::windowColour());

    // Read before the batch list, whose start batch puts its own folder into the folder box.
    IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    // m_opening keeps what was read for later: FormShow takes the pane proportions, finishShow the
    // scanner, resolution and paper size.
    m_opening = settings::readAtOpening(ini);
    m_scanner.setBlackLevel(m_opening.blackLevel);
    m_scanner.setLogFile(m_opening.logFile);
    m_pagePane->setImageSize(m_opening.imageSize);
    m_scannerPane->setOpening(m_opening.scanner, m_opening.resolution, m_opening.tiffRoot);

    // Batch tables, the start batch and the enabling rules on it (which fill the file list).
    if (!m_batches.open())
        return false;
    // Set only after the batch tables opened; closeEvent saves settings, grid layouts and closes
    // the tables only when it is set.
    m_opened = true;

    // Without a login the filing pane gets null for both the login and the history data.
    m_filingPane->setLogin(
        m_state.LoggedIn ? &m_dm10.mdLogin : nullptr, m_state.LoggedIn ? &m_dm10.history : nullptr);
    m_tabs->setCurrentIndex(kBatchesTab);
    m_filingPane->fileList().setOcrAvailable(m_state.OcrAvailable);
    m_pdf->setSearchable(m_state.OcrAvailable);

    // Without a batch to scan into, the window starts on its batch list alone.
    if (BatchController::startRow(m_batches.batches()) < 0) {
        m_tabs->setTabVisible(kScansTab, false);
        m_tabs->setTabVisible(kFullPageTab, false);
        m_tabs->setTabToolTip(kBatchesTab, texts::scansTabHint());
    }
    // Batches whose posting may have reached the host before the program stopped.
    if (m_state.LoggedIn && !m_posting.pendingPostings(m_state.CustomerId).isEmpty())
        (void)m_posting.settle(postingLogin(false), postingWorker());
    return true;
}

void TScanAndUpload::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show, but the setup below runs only on the first.
    if (m_shown)
        return;
    m_shown = true;
    for (QTableView *grid : grids())
        paintGridTitles(grid);
    // Inside an MDI area this widget is not a window, so changeEvent never calls FormActivate;
    // gaining WindowActive on the subwindow does instead.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    FormActivate();
            });
    }
    // Once the window is laid out and on screen, so the scanner's questions show over it.
    QMetaObject::invokeMethod(this, &TScanAndUpload::FormShow, Qt::QueuedConnection);
}

void TScanAndUpload::FormShow()
{
    if (m_closed)
        return;
    // splitters() and m_opening.panes are indexed alike: proportion i goes to splitter i.
    const std::array<ui::ProportionalSplitter *, 5> all = splitters();
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i]->setProportion(m_opening.panes[i]);
    // The rest when the scanner's list and capabilities are in (finishShow).
    m_showPending = true;
    m_scannerPane->readScannerList();
}

void TScanAndUpload::finishShow()
{
    // Cleared before the closed check, so scannerBusy stops reporting busy even if the window
    // closed during the listing.
    m_showPending = false;
    if (m_closed)
        return;
    m_scannerPane->selectSavedScanner(m_opening.resolution);
    if (m_opening.scanner.isEmpty())
        m_prompter.information(texts::selectScannerReminder());
    if (m_opening.paperSize.isEmpty())
        m_prompter.information(texts::selectPaperReminder());
}

void TScanAndUpload::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only reached for a top-level window; an MDI child activates through its subwindow's state
    // change.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        FormActivate();
}

void TScanAndUpload::FormActivate()
{
    if (m_windows.NotesWindow)
        m_windows.NotesWindow->hide();
}

void TScanAndUpload::closeEvent(QCloseEvent *event)
{
    // A close after one already accepted passes straight through without saving again.
    if (m_closed) {
        event->accept();
        return;
    }
    // The scanner feeding pages into the batch folder, pages being written into a PDF file, or
    // the batch's host transaction under way: the window stays until the work has ended.
    const QString busy = scanRunning() ? texts::scanRunning()
        : m_pdf->isRunning()           ? texts::pdfWriting()
        : postingRunning()             ? texts::postingRunning()
                                       : QString();
    // While work runs the close is refused, naming the first busy reason in the order scan, PDF,
    // posting.
    if (!busy.isEmpty()) {
        event->ignore();
        m_prompter.information(busy);
        return;
    }
    event->accept();
    // Set before the saves, so a queued FormShow, finishShow or afterScan arriving later returns
    // early.
    m_closed = true;
    m_scannerPane->windowClosed();
    if (m_opened) {
        writeClosingSettings();
        saveGridLayouts();
        m_batches.close();
    }
    if (m_statusBar)
        m_statusBar->clearTaskPanels();
    emit closed();
}

void TScanAndUpload::keyPressEvent(QKeyEvent *event)
{
    // Esc anywhere in the window stops a running scan, as Stop does.
    if (event->key() == Qt::Key_Escape && scanRunning()) {
        m_scannerPane->stop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Batches -------------------------------------------------------------------------------

void TScanAndUpload::applyBatchRow()
{
    m_batchPane->showCurrentBatch();
    applyEnablingRules();
}

void TScanAndUpload::applyEnablingRules()
{
    // The current batch, possibly none, goes to filing first; Upload is further held back while a
    // posting runs or the posting controller blocks this batch.
    const std::optional<BatchRow> batch = m_batches.currentBatch();
    m_filing.setBatch(batch);
    BatchEnabling rules = m_batches.enabling(m_state.LoggedIn);
    rules.upload = rules.upload && !m_posting.isRunning() && !m_posting.isBlocked(batch->BatchId);

    // A batch uses its own folder only when it has one and is not posted; for example, a posted
    // batch with a folder gives the batch pane the program folder and the scanner pane an empty
    // folder.
    const bool ownFolder = batch && batch->hasFolder() && !batch->posted();
    const QString batchFolder = m_batches.currentFolder();
    m_batchPane->applyEnabling(rules, batchFolder, ownFolder ? batchFolder : m_programFolder);
    m_scannerPane->applyEnabling(rules.scan, ownFolder ? batchFolder : QString());
    m_tabs->setTabVisible(kScansTab, rules.scanTabs);
    m_tabs->setTabVisible(kFullPageTab, rules.scanTabs);
    m_tabs->setTabToolTip(kBatchesTab, rules.scanTabs ? QString() : texts::scansTabHint());

    // Every rule change ends with a refilled file list, so the list matches the batch now current.
    m_filing.requestRefill();
    fillFileList();
}

void TScanAndUpload::PageControl1Change(int tab)
{
    // Lines filed on the Scans tab change what Post to DB may do.
    if (tab == kBatchesTab) {
        // Rules are applied only between a successful open and the close, when the batch tables
        // are usable.
        if (m_opened && !m_closed)
            applyEnablingRules();
        return;
    }
    if (tab == kFullPageTab) {
        // The page tools' current file is fitted to the view; a page that fails to load leaves the
        // view empty.
        const Result<QImage, PageLoad> page
            = PageToolsController::loadPage(m_pageTools.currentFile());
        m_fullView->clear();
        if (page.ok()) {
            m_fullView->setImage(page.value);
            m_fullView->fitPage();
        }
        return;
    }
    if (tab != kScansTab)
        return;
    // The Scans tab shows the batch's name and folder and reloads its lines; the scanner pane gets
    // the folder only when the batch has one.
    const std::optional<BatchRow> batch = m_batches.currentBatch();
    m_filingPane->showBatch(batch ? batch->BatchName : QString(), m_batches.currentFolder());
    (void)m_filing.reloadLines();
    if (batch && batch->hasFolder())
        m_scannerPane->showBatchFolder(m_batches.currentFolder());
}

// ---- Filing --------------------------------------------------------------------------------

void TScanAndUpload::fillFileList()
{
    // A failed fill leaves the selection as it was.
    if (!m_filing.fill(treeFolder()))
        return;
    // Without positioning the list stays on its first row; its page shows, so the view never
    // keeps a page that was just deleted.
    const int row = m_suppressPositioning ? (m_filing.files().isEmpty() ? -1 : 0)
                                          : m_filing.rowAfterFill(m_scanner.filesBeforeScan());
    m_filingPane->fileList().selectRow(row);
}

// Selecting a file shows its page and moves the lines grid to that file's line, if it has one;
// wwDBGrid2RowChanged does the reverse.
void TScanAndUpload::wwDBGrid3RowChanged(int row)
{
    m_pagePane->showRow(row);
    const int line = m_filing.lineOfFile(row);
    if (line >= 0)
        m_linesPane->selectRow(line);
}

void TScanAndUpload::wwDBGrid2RowChanged(int row)
{
    // An out-of-range row, such as -1 from an empty grid, is ignored.
    if (row < 0 || row >= m_filing.lines().size())
        return;
    m_filingPane->showLineValues(m_filing.lines().at(row));
    const int file = m_filing.fileOfLine(row);
    if (file >= 0)
        m_filingPane->fileList().selectRow(file);
}

void TScanAndUpload::bPostSelectedClick()
{
    m_filingPane->postSelected(scannerName());
}

void TScanAndUpload::bEdit2Click(int row)
{
    if (row < 0 || row >= m_filing.lines().size())
        return;
    // Copied, so its Upload2Id can still be compared after editLine changes the lines.
    const BatchLine line = m_filing.lines().at(row);
    const std::optional<IndexValues> values
        = m_lineDialog(this, m_filingPane->lineDialogSetup(), line);
    if (!values || !m_filing.editLine(row, *values))
        return;
    m_filingPane->remember(*values);
    // Every row is visited, so the grid ends on the last row holding the edited line's Upload2Id.
    for (qsizetype i = 0; i < m_filing.lines().size(); ++i) {
        if (m_filing.lines().at(i).Upload2Id == line.Upload2Id)
            m_linesPane->moveTo(int(i));
    }
}

void TScanAndUpload::DeleteSelected1Click()
{
    // Deleting waits while the page tools are busy.
    if (m_pageTools.busy())
        return;
    // Nothing deleted leaves the folder as it was: the list is rebuilt at its next fill.
    if (m_pageTools.deleteSelected() == 0)
        return;
    // Positioning is suppressed for this one fill only, so the list goes to its first row rather
    // than one chosen from the last scan.
    m_suppressPositioning = true;
    fillFileList();
    m_suppressPositioning = false;
}

// ---- The scanner run -----------------------------------------------------------------------

void TScanAndUpload::setRunControls(bool running)
{
    // Everything but Stop and the message pane waits for the run; the pane shows its progress.
    for (QWidget *w : {static_cast<QWidget *>(m_batchPane), static_cast<QWidget *>(m_filingPane),
             static_cast<QWidget *>(m_linesPane)})
        w->setEnabled(!running);
    m_pagePane->setRunning(running);
    m_linesPane->setRunning(running);
    m_tabs->tabBar()->setEnabled(!running);
    m_scannerPane->setRunning(running);
    setStatus(3, running ? u"Scanning..."_s : QString());
}

void TScanAndUpload::afterScan(bool refill)
{
    // A scan that ends after the window closed changes nothing.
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
    // refill is false when the scan never started: the folder is not read again, and the row is
    // the last file before the scan.
    if (refill) {
        m_filing.requestRefill();
        if (!m_filing.fill(treeFolder()))
            return;
    }
    const int before = m_scanner.filesBeforeScan();
    const int row = refill ? m_filing.rowAfterFill(before) : before - 1;
    const int count = int(m_filing.files().size());
    // The row is clamped to the list: 7 files before a scan that never started select row 6, and
    // an empty list gives -1.
    m_filingPane->fileList().selectRow(row < count ? row : count - 1);
}

// ---- Posting ------------------------------------------------------------------------------

HostWorker &TScanAndUpload::postingWorker()
{
    // The worker is made at first use and kept; each later use points it at the current server,
    // which may have changed.
    if (!m_postingWorker) {
        m_postingWorker = HostWorker::create(u"posting"_s, m_dm10.sessions.server());
        connect(m_postingWorker.get(), &HostWorker::progress, this,
            [this](quint64, int percent, const QString &) {
                // Progress reaches the status bar only while m_posting reports running.
                if (m_statusBar && m_posting.isRunning())
                    m_statusBar->showProgress(percent);
            });
    } else {
        m_postingWorker->setServer(m_dm10.sessions.server());
    }
    return *m_postingWorker;
}

PostingLogin TScanAndUpload::postingLogin(bool withPassword) const
{
    // The password is asked for only when withPassword is set and a provider exists; settling
    // passes false and gets an empty password.
    return PostingLogin {m_state.CustomerId, m_state.CustDbName, m_state.LoginImageDbName,
        withPassword && m_archivePassword ? m_archivePassword() : QString()};
}

void TScanAndUpload::bUploadClick()
{
    const std::optional<BatchRow> batch = m_batches.currentBatch();
    // Nothing is posted without a current batch or a login, or while a posting runs; the outcome
    // comes back through the controller's signals.
    if (!batch || !m_state.LoggedIn || m_posting.isRunning())
        return;
    HostWorker &worker = postingWorker();
    (void)m_posting.post(*batch, m_batches.currentFolder(), postingLogin(true), worker);
}

void TScanAndUpload::setPostingControls(bool running)
{
    // The window keeps repainting; nothing in it can change the batch while it is sent.
    m_tabs->setEnabled(!running);
    // The busy cursor and the status bar's progress bar are shown together while the posting runs.
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    if (m_statusBar) {
        if (running)
            m_statusBar->showProgress(0);
        else
            m_statusBar->hideProgress();
    }
}

} // namespace vellix::scan

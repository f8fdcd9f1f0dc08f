#include "scan/ScanAndUpload1.h"

#include "app/LoginState.h"
#include "app/MainMenuRules.h"
#include "app/MdiChild.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Prompter.h"
#include "scan/BatchModels.h"
#include "scan/BatchWindowFrame.h"
#include "scan/DeviceChoiceDialog.h"
#include "scan/ProportionalSplitter.h"
#include "scan/ScanTexts.h"
#include "scan/ThumbnailModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

constexpr int kBatchesTab = 0;
constexpr int kScansTab = 1;
constexpr int kFullPageTab = 2;

QString shown(const QString &folder)
{
    return QDir::toNativeSeparators(folder);
}

} // namespace

TScanAndUpload::TScanAndUpload(Deps deps, QWidget *parent)
    : QWidget(parent)
    , m_state(deps.state)
    , m_dm10(deps.dm10)
    , m_prompter(deps.prompter)
    , m_frame(std::move(deps.frame))
    , m_store(deps.state.ProgramFolder)
    , m_batches(m_store, deps.prompter)
    , m_filing(m_store, deps.prompter)
    , m_scanner(deps.state.ProgramFolder, deps.prompter)
    , m_history(deps.state.ProgramFolder)
    , m_programFolder(QDir::cleanPath(deps.state.ProgramFolder))
{
    setObjectName(u"ScanAndUpload"_s);
    setWindowTitle(mainmenu::taskCaption(mainmenu::TaskKind::ScanAndPost));
    setAutoFillBackground(true);
    QPalette colour = palette();
    colour.setColor(QPalette::Window, mainmenu::windowColour());
    setPalette(colour);
    if (m_state.ScalePercent > 0 && m_state.ScalePercent != 100) {
        QFont scaled = font();
        scaled.setPointSizeF(scaled.pointSizeF() * m_state.ScalePercent / 100.0);
        setFont(scaled);
    }

    m_batchModel = new BatchListModel(m_batches, this);
    m_lineModel = new BatchLineModel(m_filing, this);
    m_fileModel = new FileListModel(m_filing, this);
    m_thumbnails = new ThumbnailModel(m_filing, this);
    buildWindow();

    connect(&m_batches, &BatchController::currentChanged, this, &TScanAndUpload::applyBatchRow);
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TScanAndUpload::wwDBGrid1RowChanged);
    connect(bNew, &QPushButton::clicked, this, &TScanAndUpload::bNewClick);
    connect(bEdit, &QPushButton::clicked, this, &TScanAndUpload::bEditClick);
    connect(bSetFolder, &QPushButton::clicked, this, &TScanAndUpload::bSetFolderClick);
    connect(bDelete, &QPushButton::clicked, this, &TScanAndUpload::bDeleteClick);
    connect(bExit, &QPushButton::clicked, this, &TScanAndUpload::bExitClick);
    connect(bUpload, &QPushButton::clicked, this, &TScanAndUpload::bUploadClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TScanAndUpload::PageControl1Change);
    connect(PTShellTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &TScanAndUpload::PTShellTree1Change);
    connect(CreateNewFolderHere1, &QAction::triggered, this, &TScanAndUpload::createFolderHere);
    // The tree loads folders in the background: keep the selected one in sight.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this] {
        if (PTShellTree1->currentIndex().isValid())
            PTShellTree1->scrollTo(PTShellTree1->currentIndex());
    });

    connect(wwDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TScanAndUpload::wwDBGrid2RowChanged);
    connect(wwDBGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &TScanAndUpload::wwDBGrid3RowChanged);
    connect(&m_filing, &FilingController::linesReset, this, &TScanAndUpload::applyLineButtons);
    connect(bPostSelected, &QPushButton::clicked, this, &TScanAndUpload::bPostSelectedClick);
    connect(bEdit2, &QPushButton::clicked, this, &TScanAndUpload::bEdit2Click);
    connect(bDelete2, &QPushButton::clicked, this, &TScanAndUpload::bDelete2Click);
    connect(SelectAll1, &QAction::triggered, this, &TScanAndUpload::SelectAll1Click);
    connect(UnselectAll1, &QAction::triggered, this, &TScanAndUpload::UnselectAll1Click);

    connect(cbScanner, &QComboBox::editTextChanged, this, [this] { m_scannerChanged = true; });
    connect(cbScanner, &QComboBox::currentIndexChanged, this, [this] { m_scannerChanged = true; });
    connect(cbScanner, &QComboBox::activated, this, &TScanAndUpload::cbScannerCloseUp);
    connect(cbScanner->lineEdit(), &QLineEdit::editingFinished, this,
        &TScanAndUpload::cbScannerCloseUp);
    connect(bDefaultScanner, &QPushButton::clicked, this, &TScanAndUpload::bDefaultScannerClick);
    connect(bScan, &QPushButton::clicked, this, &TScanAndUpload::bScanClick);
    connect(
        &m_scanner, &ScanRunController::scannersListed, this, &TScanAndUpload::onScannersListed);
    connect(&m_scanner, &ScanRunController::capabilitiesRead, this,
        &TScanAndUpload::onCapabilitiesRead);
    connect(&m_scanner, &ScanRunController::runningChanged, this, &TScanAndUpload::setRunControls);
    connect(&m_scanner, &ScanRunController::paneCleared, ListBox1, &QListWidget::clear);
    connect(&m_scanner, &ScanRunController::paneLine, this, [this](const QString &line) {
        ListBox1->addItem(line);
        ListBox1->scrollToBottom();
    });
    connect(&m_scanner, &ScanRunController::pageWritten, this, [this](const QString &name) {
        setStatus(3, u"Scanning... "_s + name + u" saved"_s);
        // The new page shows in the file list at once.
        m_filing.requestRefill();
        fillFileList();
    });
    connect(&m_scanner, &ScanRunController::runFinished, this, &TScanAndUpload::onRunFinished);

    m_batchDialog = [](QWidget *parent, const BatchDialogValues &values,
                        bool editing) -> std::optional<BatchDialogValues> {
        BatchDialog dialog(values, editing, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.values();
    };
    m_lineDialog = [](QWidget *parent, const LineDialogSetup &setup,
                       const BatchLine &line) -> std::optional<IndexValues> {
        LineDialog dialog(setup, line, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.values();
    };
    m_folderDialog = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, u"Folder"_s, start);
    };
    m_deviceChooser = [](QWidget *parent, const QList<scankit::ScannerDeviceInfo> &devices,
                          const QString &current) {
        return DeviceChoiceDialog::choose(parent, devices, current);
    };
}

TScanAndUpload::~TScanAndUpload() = default;

bool TScanAndUpload::scanRunning() const
{
    return m_scanner.isRunning();
}

void TScanAndUpload::setStatus(int panel, const QString &text)
{
    if (m_frame)
        m_frame->setStatusText(panel, text);
}

// ---- Opening and closing -------------------------------------------------------------------

bool TScanAndUpload::FormCreate()
{
    // The kit's log is always kept; [Scanner] LogFile only adds lines to it.
    m_scanner.setLogEnabled(true);
    loadGridLayouts();
    m_frame->paintStatusPanel(2);

    // Read before the batch list, whose start batch puts its own folder into the folder box.
    IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    m_opening = settings::readAtOpening(ini);
    m_scanner.setBlackLevel(m_opening.blackLevel);
    m_savedPanes = m_opening.panes;
    seImageSize->setValue(m_opening.imageSize);
    dbEditFolder->setText(shown(m_opening.tiffRoot));
    cbResolution->addItem(QString::number(m_opening.resolution));

    // Batch tables, the start batch and the enabling rules on it (which fill the file list).
    if (!m_batches.open())
        return false;
    m_opened = true;

    applyIndexCaptions();
    loadIndexBoxes();
    PageControl1->setCurrentIndex(kBatchesTab);

    if (m_state.OcrAvailable) {
        WritetoPdf1->setText(u"Write to Searchable Pdf"_s);
        WritetoPdf1->setToolTip(u"Write Selected Pages to Searchable Pdf file"_s);
    }

    // Without a batch to scan into, the window starts on its batch list alone.
    if (BatchController::startRow(m_batches.batches()) < 0) {
        PageControl1->setTabVisible(kScansTab, false);
        PageControl1->setTabVisible(kFullPageTab, false);
        PageControl1->setTabToolTip(kBatchesTab, texts::scansTabHint());
    }
    return true;
}

void TScanAndUpload::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    const QColor titles = mainmenu::windowColour();
    for (QTableView *grid : grids()) {
        QPalette p = grid->horizontalHeader()->palette();
        p.setColor(QPalette::Button, titles);
        grid->horizontalHeader()->setPalette(p);
    }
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
    restoreSplitters();
    // The rest when the scanner's list and capabilities are in (finishShow).
    m_showPending = true;
    readScannerList();
}

void TScanAndUpload::finishShow()
{
    m_showPending = false;
    if (m_closed)
        return;
    // The saved scanner wins over the listed default; one no longer listed leaves the box
    // empty.
    if (!m_opening.scanner.isEmpty()) {
        const int saved = cbScanner->findText(m_opening.scanner);
        cbScanner->setCurrentIndex(saved);
        if (saved < 0)
            cbScanner->clearEditText();
    }
    const int resolution = cbResolution->findText(QString::number(m_opening.resolution));
    if (resolution >= 0)
        cbResolution->setCurrentIndex(resolution);
    if (m_opening.scanner.isEmpty())
        m_prompter.information(texts::selectScannerReminder());
    if (m_opening.paperSize.isEmpty())
        m_prompter.information(texts::selectPaperReminder());
}

void TScanAndUpload::restoreSplitters()
{
    for (std::size_t i = 0; i < PTSplitter.size(); ++i)
        PTSplitter[i]->setProportion(m_savedPanes[i]);
}

void TScanAndUpload::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        FormActivate();
}

void TScanAndUpload::FormActivate()
{
    if (m_state.NotesWindow)
        m_state.NotesWindow->hide();
}

void TScanAndUpload::closeEvent(QCloseEvent *event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (scanRunning()) {
        // The scanner is feeding pages into the batch folder: the window stays until it ends.
        event->ignore();
        m_prompter.information(texts::scanRunning());
        return;
    }
    event->accept();
    m_closed = true;
    if (m_opened) {
        writeClosingSettings();
        saveGridLayouts();
        m_batches.close();
    }
    if (m_frame)
        m_frame->clearStatus();
    emit closed();
}

void TScanAndUpload::writeClosingSettings()
{
    IniFile ini(vellix::settings::settingsFilePath(m_programFolder));
    settings::ClosingValues values;
    values.scanner = cbScanner->currentText();
    values.paperSize = cBoxPaperSize->currentText();
    values.imageSize = seImageSize->value();
    values.imageFolder = shown(treeFolder());
    for (std::size_t i = 0; i < PTSplitter.size(); ++i) {
        values.panePositions[i] = PTSplitter[i]->position();
        values.paneExtents[i] = PTSplitter[i]->extent();
    }
    // A failed write is reported by the settings file; the window closes all the same.
    (void)settings::writeAtClosing(ini, values);
    // A splitter never laid out (its tab never shown) keeps the proportion it was given.
    for (std::size_t i = 0; i < PTSplitter.size(); ++i) {
        if (PTSplitter[i]->extent() <= 0)
            (void)settings::writeFloat(ini, settings::Upload::Pane[i], m_savedPanes[i]);
    }
}

// ---- Batches -------------------------------------------------------------------------------

void TScanAndUpload::wwDBGrid1RowChanged()
{
    if (m_detachBatches)
        return;
    m_batches.setCurrentRow(wwDBGrid1->currentIndex().row());
}

void TScanAndUpload::selectBatchRow()
{
    m_detachBatches = true;
    const int row = m_batches.currentRow();
    if (row >= 0) {
        const QModelIndex at = m_batchModel->index(row, 0);
        wwDBGrid1->setCurrentIndex(at);
        wwDBGrid1->scrollTo(at);
    } else {
        wwDBGrid1->setCurrentIndex({});
    }
    m_detachBatches = false;
}

void TScanAndUpload::applyBatchRow()
{
    selectBatchRow();
    applyEnablingRules();
}

void TScanAndUpload::applyEnablingRules()
{
    const std::optional<BatchRow> batch = m_batches.currentBatch();
    m_filing.setBatch(batch);
    const BatchEnabling rules = m_batches.enabling(m_state.LoggedIn);

    const bool ownFolder = batch && batch->hasFolder() && !batch->posted();
    const QString batchFolder = m_batches.currentFolder();
    wwDBEdit1->setText(shown(batchFolder));
    if (ownFolder)
        dbEditFolder->setText(shown(batchFolder));
    setTreeFolder(ownFolder ? batchFolder : m_programFolder);

    m_scanAllowed = rules.scan;
    applyScanEnabled();
    bSetFolder->setEnabled(rules.setFolder);
    bDelete->setEnabled(rules.deleteBatch);
    bEdit->setEnabled(rules.edit);
    // Posting a batch to the host is not part of this window yet.
    bUpload->setEnabled(false);
    PageControl1->setTabVisible(kScansTab, rules.scanTabs);
    PageControl1->setTabVisible(kFullPageTab, rules.scanTabs);
    PageControl1->setTabToolTip(kBatchesTab, rules.scanTabs ? QString() : texts::scansTabHint());

    m_filing.requestRefill();
    fillFileList();
}

void TScanAndUpload::bNewClick()
{
    const std::optional<BatchDialogValues> values
        = m_batchDialog(this, {QString(), QDateTime::currentDateTime()}, false);
    if (!values)
        return;
    // A batch without a name is not made; the rules still run on the list as it is.
    if (!m_batches.createBatch(values->name, values->dateCreated))
        applyEnablingRules();
}

void TScanAndUpload::bEditClick()
{
    const std::optional<BatchRow> batch = m_batches.currentBatch();
    if (!batch || batch->posted())
        return;
    const std::optional<BatchDialogValues> values
        = m_batchDialog(this, {batch->BatchName, batch->DateCreated}, true);
    if (values)
        (void)m_batches.renameCurrent(values->name);
}

void TScanAndUpload::bSetFolderClick()
{
    (void)m_batches.setCurrentFolder(treeFolder());
}

void TScanAndUpload::bDeleteClick()
{
    (void)m_batches.deleteCurrent();
}

void TScanAndUpload::bExitClick()
{
    closeMdiChild(this);
}

void TScanAndUpload::bUploadClick()
{
    // Posting to the host comes with its own issue; the button stays disabled until then.
}

void TScanAndUpload::PageControl1Change(int tab)
{
    if (tab != kScansTab)
        return; // the full page view comes with the page tools
    const std::optional<BatchRow> batch = m_batches.currentBatch();
    Label11->setText(u"Batch Name: "_s + (batch ? batch->BatchName : QString()));
    Label6->setText(u"Image Folder: "_s + shown(m_batches.currentFolder()));
    (void)m_filing.reloadLines();
    if (batch && batch->hasFolder())
        dbEditFolder->setText(shown(m_batches.currentFolder()));
}

// ---- Folder tree ---------------------------------------------------------------------------

QString TScanAndUpload::treeFolder() const
{
    const QModelIndex current = PTShellTree1->currentIndex();
    return current.isValid() ? QDir::cleanPath(m_folders->filePath(current)) : QString();
}

void TScanAndUpload::setTreeFolder(const QString &folder)
{
    const QModelIndex at = m_folders->index(folder);
    if (!at.isValid())
        return;
    m_detachTree = true;
    PTShellTree1->setCurrentIndex(at);
    PTShellTree1->scrollTo(at);
    m_detachTree = false;
    Label5->setText(u"Image Storage Folder = "_s + shown(treeFolder()));
}

void TScanAndUpload::browseTo(const QString &folder)
{
    const QModelIndex at = m_folders->index(folder);
    if (!at.isValid())
        return;
    PTShellTree1->setCurrentIndex(at);
    PTShellTree1->scrollTo(at);
}

void TScanAndUpload::PTShellTree1Change()
{
    Label5->setText(u"Image Storage Folder = "_s + shown(treeFolder()));
    if (m_detachTree)
        return; // the enabling rules list the folder themselves
    m_filing.requestRefill();
    fillFileList();
}

void TScanAndUpload::createFolderHere()
{
    const QModelIndex parent = PTShellTree1->currentIndex();
    if (!parent.isValid())
        return;
    const QDir dir(m_folders->filePath(parent));
    QString name = u"New Folder"_s;
    for (int n = 2; dir.exists(name); ++n)
        name = u"New Folder (%1)"_s.arg(n);
    const QModelIndex created = m_folders->mkdir(parent, name);
    if (!created.isValid()) {
        m_prompter.warning(u"Unable to create a folder in "_s + shown(dir.path()));
        return;
    }
    PTShellTree1->setCurrentIndex(created);
    PTShellTree1->edit(created);
}

} // namespace vellix::scan

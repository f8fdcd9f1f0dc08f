#pragma once

#include "platform/scankit/ScanTypes.h"
#include "scan/BatchController.h"
#include "scan/BatchDialogs.h"
#include "scan/BatchSettings.h"
#include "scan/BatchStore.h"
#include "scan/FilingController.h"
#include "scan/IndexHistory.h"
#include "scan/ScanRunController.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTreeView;

namespace vellix {
class Prompter;
class Tdm10;
struct LoginState;
} // namespace vellix

namespace vellix::scan {

class BatchLineModel;
class BatchListModel;
class BatchWindowFrame;
class FileListModel;
class ProportionalSplitter;
class ThumbnailModel;

/// The wait cursor for as long as it exists.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

/// The batch window: the batch list with its folder tree and page thumbnails, filing pages as
/// batch lines, and the scanner panel with its run. A thin view over BatchController,
/// FilingController and ScanRunController, which hold the rules; an MDI child of the main
/// window, which it reaches through a BatchWindowFrame. It emits closed() once when it closes.
class TScanAndUpload : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        LoginState &state;
        Tdm10 &dm10;
        Prompter &prompter;
        std::shared_ptr<BatchWindowFrame> frame; ///< none: status texts go nowhere
    };

    explicit TScanAndUpload(Deps deps, QWidget *parent = nullptr);
    ~TScanAndUpload() override;

    /// The opening up to the start batch. False when the batch tables could not be opened (the
    /// one-user lock held by another instance, say); the reason was shown and the window is
    /// not to be shown.
    [[nodiscard]] bool FormCreate();

    BatchController &batchController() { return m_batches; }
    FilingController &filingController() { return m_filing; }
    ScanRunController &scanRunController() { return m_scanner; }
    ThumbnailModel &thumbnailModel() { return *m_thumbnails; }
    bool scanRunning() const;
    /// The scanner list or capabilities are being read (off the window's thread), or the first
    /// showing waits for them.
    bool scannerBusy() const;

    /// The folder the folder tree has selected (absolute, "/" separators).
    QString treeFolder() const;
    /// Selects a folder in the folder tree, as the user's click would.
    void browseTo(const QString &folder);

    // Dialogs, replaceable for tests; the defaults show the real ones.
    using BatchDialogRunner = std::function<std::optional<BatchDialogValues>(
        QWidget *parent, const BatchDialogValues &values, bool editing)>;
    using LineDialogRunner = std::function<std::optional<IndexValues>(
        QWidget *parent, const LineDialogSetup &setup, const BatchLine &line)>;
    using FolderDialogRunner = std::function<QString(QWidget *parent, const QString &start)>;
    using DeviceChooser = std::function<QString(
        QWidget *parent, const QList<scankit::ScannerDeviceInfo> &devices, const QString &current)>;
    void setBatchDialog(BatchDialogRunner runner) { m_batchDialog = std::move(runner); }
    void setLineDialog(LineDialogRunner runner) { m_lineDialog = std::move(runner); }
    void setFolderDialog(FolderDialogRunner runner) { m_folderDialog = std::move(runner); }
    void setDeviceChooser(DeviceChooser chooser) { m_deviceChooser = std::move(chooser); }

    // "&Batches"
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QLabel *Label1 = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    QPushButton *bNew = nullptr;
    QPushButton *bSetFolder = nullptr;
    QPushButton *bDelete = nullptr;
    QPushButton *bEdit = nullptr;
    QPushButton *bUpload = nullptr;
    QPushButton *bExit = nullptr;
    QLineEdit *wwDBEdit1 = nullptr;
    QLabel *Label5 = nullptr;
    QTreeView *PTShellTree1 = nullptr;
    QListView *PTShellList1 = nullptr;
    QAction *CreateNewFolderHere1 = nullptr;
    // "&Scans": scanner panel
    QComboBox *cbScanner = nullptr;
    QPushButton *bDefaultScanner = nullptr;
    QLineEdit *dbEditFolder = nullptr;
    QCheckBox *cbDuplex = nullptr;
    QCheckBox *cbAdf = nullptr;
    QComboBox *cbResolution = nullptr;
    QComboBox *cBoxPaperSize = nullptr;
    QPushButton *bScan = nullptr;
    // "&Scans": filing
    QLabel *Label11 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *lFileDrawer = nullptr;
    QLabel *lFileName = nullptr;
    QLabel *lDocName = nullptr;
    QComboBox *cBoxDrawer2 = nullptr;
    QComboBox *cBoxName2 = nullptr;
    QComboBox *cBoxDocName2 = nullptr;
    QTableView *wwDBGrid2 = nullptr;
    QPushButton *bEdit2 = nullptr;
    QPushButton *bDelete2 = nullptr;
    QTableView *wwDBGrid3 = nullptr;
    QWidget *Panel6 = nullptr;
    QPushButton *bPostSelected = nullptr;
    QMenu *AdvPopupMenu2 = nullptr;
    QAction *SelectAll1 = nullptr;
    QAction *UnselectAll1 = nullptr;
    QAction *WritetoPdf1 = nullptr;
    QAction *DeleteSelected1 = nullptr;
    // "&Scans": page view and message pane; "Full Page"
    QFrame *ImageEnView2 = nullptr;
    QSpinBox *seImageSize = nullptr;
    QListWidget *ListBox1 = nullptr;
    QMenu *AdvPopupMenu1 = nullptr;
    QAction *ShowMessagePane2 = nullptr;
    QFrame *ImageEnView1 = nullptr;
    std::array<ProportionalSplitter *, 5> PTSplitter {};

    /// `ScannerName`: the scanner of the last capability reading.
    const QString &scannerName() const { return m_scannerName; }

signals:
    void closed();

public slots:
    void bNewClick();
    void bEditClick();
    void bSetFolderClick();
    void bDeleteClick();
    void bExitClick();
    void bUploadClick();
    void bScanClick();
    void bDefaultScannerClick();
    void cbScannerCloseUp();
    void bPostSelectedClick();
    void bEdit2Click();
    void bDelete2Click();
    void SelectAll1Click();
    void UnselectAll1Click();
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Layout (ScanAndUploadLayout.cpp)
    void buildWindow();
    QWidget *buildBatchesTab();
    QWidget *buildScansTab();
    QWidget *buildScannerPanel();
    QWidget *buildFilingColumn();
    QWidget *buildLinesAndPage();
    QWidget *buildFullPageTab();
    void setupGrid(QTableView *grid, const QList<int> &columnChars);
    QList<QTableView *> grids() const;
    void loadGridLayouts();
    void saveGridLayouts();

    // Batches (ScanAndUpload1.cpp)
    void FormShow();
    void restoreSplitters();
    void applyEnablingRules();
    void applyBatchRow();
    void selectBatchRow();
    void wwDBGrid1RowChanged();
    void PageControl1Change(int tab);
    void PTShellTree1Change();
    void setTreeFolder(const QString &folder);
    void createFolderHere();
    void writeClosingSettings();
    void setStatus(int panel, const QString &text);

    // Filing (ScanAndUploadFiling.cpp)
    void fillFileList();
    void wwDBGrid2RowChanged();
    void wwDBGrid3RowChanged();
    void selectFileRow(int row);
    void selectLineRow(int row);
    void applyIndexCaptions();
    void loadIndexBoxes();
    void applyLineButtons();
    LineDialogSetup lineDialogSetup() const;

    // Scanner (ScanAndUploadScanner.cpp)
    void finishShow();
    void readScannerList();
    bool startListing(const QString &savedChoice, bool forChoice);
    void onScannersListed(const ScannerListing &listing);
    void chooseScanner(const ScannerListing &listing);
    void readCapabilities();
    void onCapabilitiesRead(const ScannerPanel &panel);
    void applyScannerPanel(const ScannerPanel &panel);
    void dbEditFolderEnter();
    void setRunControls(bool running);
    void onRunFinished(const ScanRunSummary &summary);
    void afterScan(bool refill);
    void applyScanEnabled();

    LoginState &m_state;
    Tdm10 &m_dm10;
    Prompter &m_prompter;
    std::shared_ptr<BatchWindowFrame> m_frame;
    BatchStore m_store;
    BatchController m_batches;
    FilingController m_filing;
    ScanRunController m_scanner;
    IndexHistory m_history;

    BatchListModel *m_batchModel = nullptr;
    BatchLineModel *m_lineModel = nullptr;
    FileListModel *m_fileModel = nullptr;
    ThumbnailModel *m_thumbnails = nullptr;
    QFileSystemModel *m_folders = nullptr;

    BatchDialogRunner m_batchDialog;
    LineDialogRunner m_lineDialog;
    FolderDialogRunner m_folderDialog;
    DeviceChooser m_deviceChooser;

    QWidget *m_scannerPanel = nullptr;
    QWidget *m_filingColumn = nullptr;
    QWidget *m_linesPane = nullptr;
    QWidget *m_pagePane = nullptr;

    settings::OpeningValues m_opening;
    QString m_scannerName; // `ScannerName`
    bool m_scannerChanged = false; // `ScannerChanged`
    bool m_scannerFailed = false; // the last capability reading could not reach the scanner
    bool m_scanAllowed = false; // the enabling rules allow Scan on the current batch
    std::array<double, 5> m_savedPanes {};
    QString m_programFolder;
    bool m_opened = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_showPending = false; // the first showing's rest waits for the scanner's answers
    bool m_listForChoice = false; // the list being read is for the Default button's choice
    std::optional<WaitCursor> m_waitCursor; // while the scanner list is read
    // Handlers detached while the window itself moves a grid or the tree.
    bool m_detachBatches = false;
    bool m_detachLines = false;
    bool m_detachFiles = false;
    bool m_detachTree = false;
};

} // namespace vellix::scan

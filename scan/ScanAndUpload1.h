#pragma once

#include "data/HostWorker.h"
#include "scan/BatchController.h"
#include "scan/BatchListPane.h"
#include "scan/BatchSettings.h"
#include "scan/BatchStore.h"
#include "scan/FilingController.h"
#include "scan/IndexHistory.h"
#include "scan/PageToolsController.h"
#include "scan/PostingController.h"
#include "scan/ScanRunController.h"
#include "scan/ScannerPane.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QMenu;
class QTabWidget;
class QTableView;

namespace vellix {
class Prompter;
class Tdm10;
struct LoginState;
struct TaskWindows;
namespace ui {
class PageView;
class ProportionalSplitter;
class StatusBar;
class ThumbnailStrip;
} // namespace ui
} // namespace vellix

namespace vellix::scan {

class FilingPane;
class LinesPane;
class PagePane;
class PdfWriting;

/// The controls a user works with, by their names in the window's design; what tests and
/// accessibility checks reach the window through.
enum class BatchControl {
    PageControl1,
    TabSheet1,
    TabSheet2,
    TabSheet4,
    // "&Batches"
    Label1,
    wwDBGrid1,
    bNew,
    bSetFolder,
    bDelete,
    bEdit,
    bUpload,
    bExit,
    wwDBEdit1,
    Label5,
    PTShellTree1,
    PTShellList1,
    // "&Scans": the scanner panel
    cbScanner,
    bDefaultScanner,
    dbEditFolder,
    cbDuplex,
    cbAdf,
    cbResolution,
    cBoxPaperSize,
    bScan,
    bStop,
    // "&Scans": filing, the lines, the page and the message pane
    Label11,
    Label6,
    lFileDrawer,
    lFileName,
    lDocName,
    cBoxDrawer2,
    cBoxName2,
    cBoxDocName2,
    wwDBGrid3,
    WritetoPdf1,
    bPostSelected,
    wwDBGrid2,
    bEdit2,
    bDelete2,
    seImageSize,
    ListBox1,
    // "Full Page"
    ImageEnView1,
    // the splitters between the panes
    PTSplitter1,
    PTSplitter2,
    PTSplitter3,
    PTSplitter4,
    PTSplitter5,
};
inline constexpr int BatchControlCount = int(BatchControl::PTSplitter5) + 1;

/// The batch window: the batch list with its folder tree and page thumbnails, filing pages as
/// batch lines, and the scanner panel with its run. Composed of panes, each bound to its
/// controller (BatchController, FilingController, ScanRunController), which hold the rules;
/// the window ties the panes together step by step. An MDI child of the main window,
/// whose status bar it shows its state in. It emits closed() once when it closes.
class TScanAndUpload : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        const LoginState &state;
        const TaskWindows &windows;
        Tdm10 &dm10;
        Prompter &prompter;
        ui::StatusBar *statusBar = nullptr; ///< none: status texts go nowhere
        /// The logged-in customer's archive password, asked when a posting starts.
        std::function<QString()> archivePassword = {};
        /// The host side of posting; none: the posting job.
        PostingJob postingJob = {};
        /// The host's answer on posting keys; none: the host's lookup.
        PostingKeyLookup postingLookup = {};
    };

    explicit TScanAndUpload(Deps deps, QWidget *parent = nullptr);
    ~TScanAndUpload() override;

    /// The opening up to the start batch. False when the batch tables could not be opened (the
    /// one-user lock held by another instance, say); the reason was shown and the window is
    /// not to be shown.
    [[nodiscard]] bool FormCreate();

    /// A control by its design name; null for none.
    QObject *control(BatchControl which) const;
    template<class T>
    T *control(BatchControl which) const
    {
        return qobject_cast<T *>(control(which));
    }

    BatchController &batchController() { return m_batches; }
    FilingController &filingController() { return m_filing; }
    ScanRunController &scanRunController() { return m_scanner; }
    PostingController &postingController() { return m_posting; }
    PageToolsController &pageTools() { return m_pageTools; }
    /// The page view of the "&Scans" tab (`ImageEnView2`) and its popup menu (`AdvPopupMenu1`).
    ui::PageView *pageView() const;
    QMenu *pagePopupMenu() const;
    /// The full page view (`ImageEnView1`).
    ui::PageView *fullPageView() const { return m_fullView; }
    /// Write to Pdf of the file list, with its save dialog and file opener.
    PdfWriting &pdfWriting() { return *m_pdf; }
    /// The listed folder's pages as thumbnails (`PTShellList1`).
    ui::ThumbnailStrip &pageStrip() const;
    bool scanRunning() const;
    bool postingRunning() const { return m_posting.isRunning(); }
    /// `ScannerName`: the scanner of the last capability reading.
    const QString &scannerName() const;
    /// The scanner list or capabilities are being read (off the window's thread), or the first
    /// showing waits for them.
    bool scannerBusy() const;

    /// The folder the folder tree has selected (absolute, "/" separators).
    QString treeFolder() const;
    /// Selects a folder in the folder tree, as the user's click would.
    void browseTo(const QString &folder);

    // Dialogs, replaceable for tests; the defaults show the real ones.
    using BatchDialogRunner = BatchListPane::BatchDialogRunner;
    using LineDialogRunner = std::function<std::optional<IndexValues>(
        QWidget *parent, const LineDialogSetup &setup, const BatchLine &line)>;
    using FolderDialogRunner = ScannerPane::FolderDialogRunner;
    using DeviceChooser = ScannerPane::DeviceChooser;
    void setBatchDialog(BatchDialogRunner runner);
    void setLineDialog(LineDialogRunner runner) { m_lineDialog = std::move(runner); }
    void setFolderDialog(FolderDialogRunner runner);
    void setDeviceChooser(DeviceChooser chooser);

signals:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Layout and settings
    void buildWindow();
    QWidget *buildScansTab(int scale);
    QWidget *buildFullPageTab();
    void connectPanes();
    std::array<ui::ProportionalSplitter *, 5> splitters() const;
    std::array<QTableView *, 3> grids() const;
    void loadGridLayouts();
    void saveGridLayouts();
    void writeClosingSettings();

    // The window's steps
    void FormShow();
    void finishShow();
    void FormActivate();
    void applyBatchRow();
    void applyEnablingRules();
    void PageControl1Change(int tab);
    void fillFileList();
    void wwDBGrid2RowChanged(int row);
    void wwDBGrid3RowChanged(int row);
    void bPostSelectedClick();
    void bEdit2Click(int row);
    void DeleteSelected1Click();
    void setRunControls(bool running);
    void afterScan(bool refill);

    // Posting
    HostWorker &postingWorker();
    PostingLogin postingLogin(bool withPassword) const;
    void bUploadClick();
    void setPostingControls(bool running);
    void setStatus(int panel, const QString &text);

    const LoginState &m_state;
    const TaskWindows &m_windows;
    Tdm10 &m_dm10;
    Prompter &m_prompter;
    ui::StatusBar *m_statusBar = nullptr;
    BatchStore m_store;
    BatchController m_batches;
    FilingController m_filing;
    ScanRunController m_scanner;
    PageToolsController m_pageTools;
    IndexHistory m_history;
    PostingController m_posting;
    std::function<QString()> m_archivePassword;
    HostWorker::Handle m_postingWorker; // made at the first posting; stopped before m_posting goes

    QTabWidget *m_tabs = nullptr; // `PageControl1`
    BatchListPane *m_batchPane = nullptr; // `TabSheet1`
    QWidget *m_scansTab = nullptr; // `TabSheet2`
    ScannerPane *m_scannerPane = nullptr;
    FilingPane *m_filingPane = nullptr;
    LinesPane *m_linesPane = nullptr;
    PagePane *m_pagePane = nullptr;
    ui::PageView *m_fullView = nullptr; // `ImageEnView1`
    std::array<ui::ProportionalSplitter *, 2> m_scansSplitters {}; // `PTSplitter3`, `PTSplitter4`
    LineDialogRunner m_lineDialog;
    PdfWriting *m_pdf = nullptr;

    settings::OpeningValues m_opening;
    QString m_programFolder;
    bool m_opened = false;
    bool m_shown = false;
    bool m_closed = false;
    bool m_showPending = false; // the first showing's rest waits for the scanner's answers
    bool m_suppressPositioning = false; // `SuppressPositioning`
};

} // namespace vellix::scan

#pragma once

#include "scan/BatchController.h"
#include "scan/BatchDialogs.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vellix::ui {
class ProportionalSplitter;
class ThumbnailStrip;
} // namespace vellix::ui

namespace vellix {
class Prompter;
}

namespace vellix::scan {

class BatchListModel;
class FilingController;
class FolderTree;
class PageThumbnails;

/// The "&Batches" tab: the batch list with its buttons, the batch folder, the folder tree and
/// the listed folder's pages as thumbnails. Bound to the BatchController: New, Edit, Set Folder
/// and Delete run here; the window applies the enabling rules when the current batch changes.
class BatchListPane : public QWidget
{
    Q_OBJECT
public:
    using BatchDialogRunner = std::function<std::optional<BatchDialogValues>(
        QWidget *parent, const BatchDialogValues &values, bool editing)>;

    BatchListPane(BatchController &batches, FilingController &filing, Prompter &prompter,
        int scalePercent, QWidget *parent);

    void setBatchDialog(BatchDialogRunner runner) { m_batchDialog = std::move(runner); }
    ui::ThumbnailStrip &pageStrip() const { return *m_pages; }
    QTableView *grid() const { return m_grid; }
    ui::ProportionalSplitter *splitter(int index) const { return m_splitters[index]; }

    /// Puts the grid on the controller's current batch without running its row change.
    void showCurrentBatch();
    /// The enabling rules' part here: the buttons and the batch folder; the tree goes to
    /// treeFolder.
    void applyEnabling(
        const BatchEnabling &rules, const QString &batchFolder, const QString &treeFolder);

    QString treeFolder() const;
    /// Selects a folder in the tree as the user's click would.
    void browseTo(const QString &folder);

signals:
    /// The user picked another folder in the tree; the file list follows it.
    void folderChosen(const QString &folder);
    /// New ended without a batch: the rules run on the list as it is.
    void unchangedAfterNew();
    void exitClicked();
    /// Post to DB; the window posts.
    void uploadClicked();

private:
    QWidget *buildBatchList();
    void buildPages(FilingController &filing);
    void bNewClick();
    void bEditClick();
    void bSetFolderClick();
    void bDeleteClick();
    void wwDBGrid1RowChanged();

    BatchController &m_batches;
    BatchListModel *m_model = nullptr;
    BatchDialogRunner m_batchDialog;
    QTableView *m_grid = nullptr; // `wwDBGrid1`
    QPushButton *m_new = nullptr;
    QPushButton *m_setFolder = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_upload = nullptr;
    QPushButton *m_exit = nullptr;
    QLineEdit *m_folder = nullptr; // `wwDBEdit1`
    QLabel *m_treeTitle = nullptr; // `Label5`
    FolderTree *m_tree = nullptr; // `PTShellTree1`
    ui::ThumbnailStrip *m_pages = nullptr; // `PTShellList1`
    PageThumbnails *m_thumbnails = nullptr;
    std::array<ui::ProportionalSplitter *, 2> m_splitters {}; // `PTSplitter1`, `PTSplitter2`
    bool m_detached = false; // the pane itself moves the grid
};

} // namespace vellix::scan

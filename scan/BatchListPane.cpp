/*
 * Builds the "&Batches" tab and binds it to the BatchController. It holds a grid over
 * BatchListModel, the buttons, a read-only folder field, a FolderTree and a thumbnail strip, held
 * in two proportional splitters. Button clicks call the controller directly. The window calls
 * showCurrentBatch and applyEnabling when the current batch changes. A row picked in the grid goes
 * to the controller unless m_detached shows that the pane itself is moving the grid. The batch
 * dialog is run through m_batchDialog, which by default runs BatchDialog modally and can be
 * replaced with setBatchDialog.
 */
#include "scan/BatchListPane.h"

#include "platform/ui/ThumbnailStrip.h"
#include "scan/BatchModels.h"
#include "scan/BatchWindowParts.h"
#include "scan/FolderTree.h"
#include "scan/PageThumbnails.h"
#include "ui/DialogParts.h"
#include "ui/ProportionalSplitter.h"
#include "ui/WindowLook.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

BatchListPane::BatchListPane(BatchController &batches, FilingController &filing, Prompter &prompter,
    int scalePercent, QWidget *parent)
    : QWidget(parent)
    , m_batches(batches)
    , m_model(new BatchListModel(batches, this))
{
    setObjectName(u"TabSheet1"_s);
    // Builds the grid and the buttons, which the connects below need.
    QWidget *top = buildBatchList();

    m_treeTitle = boldLabel(u"Image Storage Folder"_s, "Label5", this);
    m_treeTitle->setWordWrap(true);
    m_tree = new FolderTree(prompter, this);
    m_tree->setObjectName(u"PTShellTree1"_s);
    m_tree->setAccessibleName(u"Image Storage Folder"_s);
    QWidget *tree = column(this, {m_treeTitle, m_tree}, 1);

    buildPages(filing);

    // Both panes of the horizontal splitter, folder tree and pages, start at 480 scaled by
    // scalePercent. The vertical splitter puts the batch list, at 270 scaled, over it.
    const int scale = scalePercent;
    m_splitters[0] = new ui::ProportionalSplitter(
        Qt::Horizontal, ui::scaleBy(480, scale), ui::scaleBy(480, scale), this);
    m_splitters[0]->setObjectName(u"PTSplitter1"_s);
    m_splitters[0]->setPanes(tree, m_pages);
    m_splitters[1] = new ui::ProportionalSplitter(Qt::Vertical, ui::scaleBy(270, scale), 0, this);
    m_splitters[1]->setObjectName(u"PTSplitter2"_s);
    m_splitters[1]->setPanes(top, m_splitters[0]);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_splitters[1]);

    // Must follow setModel in buildBatchList: setting a model replaces the grid's selection model,
    // so an earlier connect would listen to the old one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &BatchListPane::wwDBGrid1RowChanged);
    connect(m_new, &QPushButton::clicked, this, &BatchListPane::bNewClick);
    connect(m_edit, &QPushButton::clicked, this, &BatchListPane::bEditClick);
    connect(m_setFolder, &QPushButton::clicked, this, &BatchListPane::bSetFolderClick);
    connect(m_delete, &QPushButton::clicked, this, &BatchListPane::bDeleteClick);
    connect(m_upload, &QPushButton::clicked, this, &BatchListPane::uploadClicked);
    connect(m_exit, &QPushButton::clicked, this, &BatchListPane::exitClicked);
    connect(m_tree, &FolderTree::folderShown, this, [this](const QString &folder) {
        // The tree's title shows the folder on display, in native separators.
        m_treeTitle->setText(u"Image Storage Folder = "_s + QDir::toNativeSeparators(folder));
    });
    connect(m_tree, &FolderTree::folderChosen, this, &BatchListPane::folderChosen);

    m_batchDialog = [](QWidget *parent, const BatchDialogValues &values,
                        bool editing) -> std::optional<BatchDialogValues> {
        BatchDialog dialog(values, editing, parent);
        // A cancelled dialog gives nullopt, so no batch is made or renamed.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.values();
    };
}

QWidget *BatchListPane::buildBatchList()
{
    auto *title = new QLabel(u"Active (UnPosted) Batches"_s, this);
    title->setObjectName(u"Label1"_s);
    title->setAlignment(Qt::AlignCenter);
    // Without autoFillBackground the red Window colour would not be painted.
    title->setAutoFillBackground(true);
    QPalette red = title->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(red);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    m_grid = new QTableView(this);
    m_grid->setObjectName(u"wwDBGrid1"_s);
    m_grid->setAccessibleName(title->text());
    m_grid->setModel(m_model);
    setupGrid(m_grid, {15, 10, 10, 50});

    m_new = ui::makeButton(this, "bNew", u"&New"_s, nullptr);
    m_setFolder = ui::makeButton(this, "bSetFolder", u"&Set Folder"_s, nullptr);
    m_delete = ui::makeButton(this, "bDelete", u"&Delete"_s, nullptr);
    m_edit = ui::makeButton(this, "bEdit", u"&Edit"_s, nullptr);
    m_upload = ui::makeButton(this, "bUpload", u"&Post to DB"_s, "Upload to Remote Database");
    m_exit = ui::makeButton(this, "bExit", u"E&xit"_s, nullptr);
    // These wait for applyEnabling; New and Exit are always enabled.
    for (QPushButton *b : {m_setFolder, m_delete, m_edit, m_upload})
        b->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_new, m_setFolder, m_delete, m_edit, m_upload})
        buttons->addWidget(b);
    // The stretch pushes Exit to the right, away from the other buttons.
    buttons->addStretch(1);
    buttons->addWidget(m_exit);

    m_folder = new QLineEdit(this);
    m_folder->setObjectName(u"wwDBEdit1"_s);
    m_folder->setReadOnly(true);
    auto *folderLabel = new QLabel(u"Batch Folder"_s, this);
    folderLabel->setBuddy(m_folder);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_folder, 1);

    auto *top = new QWidget(this);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    layout->addLayout(folderRow);
    return top;
}

void BatchListPane::buildPages(FilingController &filing)
{
    // The listed folder's pages as thumbnails; their ticks are the file list's.
    m_pages = new ui::ThumbnailStrip(this);
    m_pages->setObjectName(u"PTShellList1"_s);
    m_pages->setAccessibleName(u"Pages"_s);
    // PageThumbnails is a child of the pane and fills m_pages from the filing controller.
    m_thumbnails = new PageThumbnails(filing, *m_pages, this);
}

void BatchListPane::showCurrentBatch()
{
    // While m_detached is set, the grid's row change does not go back to the controller as a
    // user's choice.
    m_detached = true;
    if (!goToRow(m_grid, m_batches.currentRow()))
        m_grid->setCurrentIndex({});
    m_detached = false;
}

void BatchListPane::applyEnabling(
    const BatchEnabling &rules, const QString &batchFolder, const QString &treeFolder)
{
    m_folder->setText(QDir::toNativeSeparators(batchFolder));
    // The window lists the folder itself.
    (void)m_tree->goTo(treeFolder);
    // The scan and scanTabs rules are not used here.
    m_setFolder->setEnabled(rules.setFolder);
    m_delete->setEnabled(rules.deleteBatch);
    m_edit->setEnabled(rules.edit);
    m_upload->setEnabled(rules.upload);
}

QString BatchListPane::treeFolder() const
{
    return m_tree->folder();
}

void BatchListPane::browseTo(const QString &folder)
{
    m_tree->browseTo(folder);
}

void BatchListPane::wwDBGrid1RowChanged()
{
    if (m_detached)
        return;
    // An invalid index gives row -1, which clears the controller's current batch.
    m_batches.setCurrentRow(m_grid->currentIndex().row());
}

void BatchListPane::bNewClick()
{
    const std::optional<BatchDialogValues> values
        = m_batchDialog(this, {QString(), QDateTime::currentDateTime()}, false);
    if (!values)
        return;
    // A batch without a name is not made; the rules still run on the list as it is.
    if (!m_batches.createBatch(values->name, values->dateCreated))
        emit unchangedAfterNew();
}

void BatchListPane::bEditClick()
{
    const std::optional<BatchRow> batch = m_batches.currentBatch();
    // Same guard as the controller's, so the dialog does not open for a posted batch.
    if (!batch || batch->posted())
        return;
    const std::optional<BatchDialogValues> values
        = m_batchDialog(this, {batch->BatchName, batch->DateCreated}, true);
    if (values)
        (void)m_batches.renameCurrent(values->name);
}

void BatchListPane::bSetFolderClick()
{
    (void)m_batches.setCurrentFolder(treeFolder());
}

void BatchListPane::bDeleteClick()
{
    (void)m_batches.deleteCurrent();
}

} // namespace vellix::scan

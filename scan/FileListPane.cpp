/*
 * Shows the filing controller's files in a grid with check boxes that toggle on one click, plus a
 * context menu for ticking or unticking all, writing ticked pages to PDF and deleting files. The
 * pane's model is built over the same FilingController that the pane calls for ticking and for the
 * ticked count. Write and delete are passed on as signals for the window to act on, and
 * currentFileChanged reports the current row, or -1 for none.
 */
#include "scan/FileListPane.h"

#include "platform/ui/PopupMenu.h"
#include "scan/BatchModels.h"
#include "scan/BatchWindowParts.h"
#include "scan/FilingController.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// A check box cell of the file grid toggles with one click anywhere in the cell.
class ToggleOnClickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override
    {
        // Cells that are not checkable, or are disabled, keep the default handling.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Only a left-button release inside the cell toggles, so a press dragged out of the
            // cell does nothing.
            if (mouse->button() != Qt::LeftButton
                || !option.rect.contains(mouse->position().toPoint()))
                return false;
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            // Any state other than Checked, partial included, becomes Checked.
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            return true; // a second toggle would undo the first
        default:
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }
};

} // namespace

FileListPane::FileListPane(FilingController &filing, QWidget *parent)
    : QWidget(parent)
    , m_filing(filing)
    , m_model(new FileListModel(filing, this))
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"wwDBGrid3"_s);
    m_grid->setAccessibleName(u"Files"_s);
    m_grid->setModel(m_model);
    // This must follow setModel because setupGrid reads the header titles; the three numbers are
    // the widths, in characters, of the three columns.
    setupGrid(m_grid, {13, 5, 5});
    m_grid->setItemDelegate(new ToggleOnClickDelegate(m_grid));
    buildPopupMenu();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // m_detached silences this while selectRow moves the row, so selectRow reports the change once
    // itself.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_detached)
            emit currentFileChanged(currentRow());
    });
}

void FileListPane::buildPopupMenu()
{
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_popup = new QMenu(m_grid);
    m_popup->setObjectName(u"AdvPopupMenu2"_s);
    QAction *selectAll = m_popup->addAction(u"Select All"_s);
    QAction *unselectAll = m_popup->addAction(u"UnSelect All"_s);
    m_popup->addSeparator();
    m_writeToPdf = m_popup->addAction(u"Write to Pdf"_s);
    m_writeToPdf->setObjectName(u"WritetoPdf1"_s);
    m_writeToPdf->setToolTip(u"Write Selected Pages to Pdf file"_s);
    m_writeToPdf->setEnabled(false);
    m_deleteSelected = m_popup->addAction(u"Delete Selected"_s);
    m_deleteSelected->setObjectName(u"DeleteSelected1"_s);
    m_deleteSelected->setToolTip(u"Delete Selected Files From Hard Drive"_s);
    m_popup->setToolTipsVisible(true);
    connect(selectAll, &QAction::triggered, this, &FileListPane::SelectAll1Click);
    connect(unselectAll, &QAction::triggered, this, &FileListPane::UnselectAll1Click);
    connect(m_writeToPdf, &QAction::triggered, this, &FileListPane::writeToPdfRequested);
    connect(m_deleteSelected, &QAction::triggered, this, &FileListPane::deleteSelectedRequested);
    // The entry follows the ticks as they change, so it is right whenever the menu shows.
    connect(&m_filing, &FilingController::filesReset, this, &FileListPane::AdvPopupMenu2Popup);
    connect(&m_filing, &FilingController::fileChanged, this, &FileListPane::AdvPopupMenu2Popup);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { ui::popupMenu(m_popup, m_grid->viewport()->mapToGlobal(at)); });
}

void FileListPane::AdvPopupMenu2Popup()
{
    // Write to Pdf is enabled only while at least one file is ticked.
    m_writeToPdf->setEnabled(m_filing.selectedCount() > 0);
}

void FileListPane::setOcrAvailable(bool available)
{
    // false leaves the labels unchanged, so once they switch to searchable PDF this call cannot
    // switch them back.
    if (!available)
        return;
    m_writeToPdf->setText(u"Write to Searchable Pdf"_s);
    m_writeToPdf->setToolTip(u"Write Selected Pages to Searchable Pdf file"_s);
}

void FileListPane::setPageToolsBusy(bool busy)
{
    // Only Delete Selected follows the busy state; Write to Pdf follows the ticks.
    m_deleteSelected->setEnabled(!busy);
}

int FileListPane::currentRow() const
{
    // -1 when there is no current index.
    return m_grid->currentIndex().row();
}

void FileListPane::selectRow(int row)
{
    m_detached = true;
    // A row out of range clears the current index, so the row reported is -1.
    if (!goToRow(m_grid, row))
        m_grid->setCurrentIndex({});
    m_detached = false;
    // Emits even when the row did not change.
    emit currentFileChanged(currentRow());
}

void FileListPane::SelectAll1Click()
{
    m_filing.selectAll(true);
    // Afterwards the first row is current, or none when there are no files.
    selectRow(m_filing.files().isEmpty() ? -1 : 0);
}

void FileListPane::UnselectAll1Click()
{
    m_filing.selectAll(false);
    selectRow(m_filing.files().isEmpty() ? -1 : 0);
}

} // namespace vellix::scan

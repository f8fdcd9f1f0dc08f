/*
 * Three read-only table models that present a batch controller's and a filing controller's lists
 * to grid views, plus the date form the grids use. Each model holds a reference to its controller
 * and keeps no copy of the rows: every rowCount and data call reads the controller's current list.
 * The controller must therefore outlive the model. When the controller emits one of its reset
 * signals, the model only tells views to query again. The file list also repaints one row on
 * fileChanged, and it passes Select ticks back to the controller.
 */
#include "scan/BatchModels.h"

#include "scan/BatchController.h"
#include "scan/FilingController.h"

#include <QColor>
#include <QDir>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Grid titles keep their two lines ("~" in the layout stands for the break).
QVariant title(const QStringList &titles, int section, Qt::Orientation orientation, int role)
{
    // Vertical headers and roles other than display get nothing, and so does a section outside the
    // list. The embedded line breaks in the titles give two-line headers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= titles.size())
        return {};
    return titles.at(section);
}

QVariant checkState(bool checked)
{
    // The unscoped enum converts to an int (0 or 2) inside the QVariant, which setData later reads
    // back with toInt().
    return checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

QString gridDate(const QDateTime &value)
{
    // For example, a valid value of 5 March 2024 gives "03/05/2024". An invalid (null) value gives
    // an empty cell instead of Qt's empty-format output.
    return value.isValid() ? value.toString(u"MM/dd/yyyy"_s) : QString();
}

// Batches ---------------------------------------------------------------------------------

BatchListModel::BatchListModel(const BatchController &controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
    // The controller has already replaced its list before it emits this signal, so the begin/end
    // pair carries no data work and only makes attached views drop their cached rows and re-query.
    connect(&controller, &BatchController::batchesReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int BatchListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_controller.batches().size());
}

int BatchListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchListModel::data(const QModelIndex &index, int role) const
{
    // Only the display role is answered. A row past the controller's list, for instance while a
    // reset is being delivered, yields an empty value rather than an out-of-range access.
    if (!index.isValid() || index.row() >= m_controller.batches().size() || role != Qt::DisplayRole)
        return {};
    const BatchRow &row = m_controller.batches().at(index.row());
    switch (index.column()) {
    case NameColumn:
        return row.BatchName;
    case CreatedColumn:
        return gridDate(row.DateCreated);
    case PostedColumn:
        return gridDate(row.DatePosted);
    case FolderColumn:
        // Shows the stored folder text with platform separators. A relative stored form such as
        // "scans/b1" is shown as it stands, not resolved.
        return QDir::toNativeSeparators(row.BatchFolder);
    default:
        return {};
    }
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles {
        u"Batch\nName"_s, u"Date\nCreated"_s, u"Date\nPosted"_s, u"\nBatch Folder"_s};
    return title(titles, section, orientation, role);
}

// Lines -----------------------------------------------------------------------------------

BatchLineModel::BatchLineModel(const FilingController &controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
    connect(&controller, &FilingController::linesReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int BatchLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_controller.lines().size());
}

int BatchLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_controller.lines().size())
        return {};
    const BatchLine &line = m_controller.lines().at(index.row());
    if (role == Qt::ForegroundRole) {
        // Only the Tiff Name cell is coloured. The controller decides per row whether the page
        // file is missing, so this check runs on each repaint of that cell.
        if (index.column() == TiffNameColumn && m_controller.lineFileMissing(index.row()))
            return QColor(Qt::red);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case DrawerColumn:
        return line.FileDrawer;
    case FileNameColumn:
        return line.FileName;
    case DocNameColumn:
        return line.DocName;
    case TiffNameColumn:
        return line.TiffName;
    case DateColumn:
        return gridDate(line.DateCreated);
    case DocNumColumn:
        // A DocNum that posting has not filled yet gives a null variant, so the cell shows empty
        // rather than 0.
        return line.DocNum ? QVariant(*line.DocNum) : QVariant();
    default:
        return {};
    }
}

QVariant BatchLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The fifth title says "Posted", but the column shows the line's DateCreated.
    static const QStringList titles {u"File\nDrawer"_s, u"File\nName"_s, u"Doc\nName"_s,
        u"Tiff\nName"_s, u"Date\nPosted"_s, u"DocNum"_s};
    return title(titles, section, orientation, role);
}

// Files -----------------------------------------------------------------------------------

FileListModel::FileListModel(FilingController &controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{
    connect(&controller, &FilingController::filesReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // A single-row change repaints all columns of that row. Only rows the controller reports are
    // refreshed this way, while list replacement goes through filesReset.
    connect(&controller, &FilingController::fileChanged, this,
        [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_controller.files().size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_controller.files().size())
        return {};
    const FileRow &file = m_controller.files().at(index.row());
    switch (index.column()) {
    case FileNameColumn:
        return role == Qt::DisplayRole ? QVariant(file.FileName) : QVariant();
    case SelectColumn:
        // The Select column answers only the check-state role, so no text appears beside its box.
        return role == Qt::CheckStateRole ? checkState(file.Select) : QVariant();
    case PostedColumn:
        if (role == Qt::CheckStateRole)
            return checkState(file.Posted);
        // Posted is shown as a check state but is not user-checkable (see flags), and a posted
        // file also gets a red background.
        if (role == Qt::BackgroundRole && file.Posted)
            return QColor(Qt::red);
        return {};
    default:
        return {};
    }
}

bool FileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != SelectColumn || role != Qt::CheckStateRole)
        return false;
    // Only the Select column's check state is accepted. The model emits no dataChanged of its own,
    // so the row is repainted only when the controller emits fileChanged.
    return m_controller.setSelected(index.row(), value.toInt() == Qt::Checked);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Adding the checkable flag to Select alone keeps the Posted box read-only in views.
    if (index.isValid() && index.column() == SelectColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles {u"File\nName"_s, u"\nSelect"_s, u"\nPosted"_s};
    return title(titles, section, orientation, role);
}

} // namespace vellix::scan

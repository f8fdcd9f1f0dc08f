/*
 * Keeps the selected pages in a plain list with a cursor and shows them through a table model for
 * the output grids. SelectedPageList owns its model and wraps every change to its rows in the
 * model's reset or insert notifications, so attached views stay in step. The model only reads the
 * list through the reference it was given. Rows can be appended only while the list is open, and
 * first, next and eof walk the rows in the order they were added.
 */
#include "data/SelectedPages.h"

#include "common/Utils.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// The column indexes follow the order of fields(). ColumnCount must stay last, because
// columnCount() and headerData() take their bounds from it.
enum Column {
    FileDrawer,
    FileName,
    FileDocument,
    DocImageId,
    DocTextId,
    PageNumber,
    DocumentNumber,
    ManifestNumber,
    ManDocNum,
    TiffName,
    ColumnCount
};

QVariant fieldValue(const SelectedPageRow &row, int column)
{
    switch (column) {
    case FileDrawer:
        return row.FileDrawer;
    case FileName:
        return row.FileName;
    case FileDocument:
        return row.FileDocument;
    case DocImageId:
        return row.DocImageId;
    case DocTextId:
        return row.DocTextId;
    case PageNumber:
        // PageNumber alone is formatted for display through FormatCount; every other field is
        // returned as stored.
        return FormatCount(row.PageNumber);
    case DocumentNumber:
        return row.DocumentNumber;
    case ManifestNumber:
        return row.ManifestNumber;
    case ManDocNum:
        return row.ManDocNum;
    case TiffName:
        return row.TiffName;
    default:
        return {};
    }
}

} // namespace

// Only a reference to the list is kept, so the model must not outlive the list it was built over.
SelectedPagesModel::SelectedPagesModel(const SelectedPageList &list, QObject *parent)
    : QAbstractTableModel(parent)
    , m_list(list)
{ }

const QStringList &SelectedPagesModel::fields()
{
    static const QStringList names {u"FileDrawer"_s, u"FileName"_s, u"FileDocument"_s,
        u"DocImageId"_s, u"DocTextId"_s, u"PageNumber"_s, u"DocumentNumber"_s, u"ManifestNumber"_s,
        u"ManDocNum"_s, u"TiffName"_s};
    return names;
}

int SelectedPagesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list.recordCount();
}

int SelectedPagesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SelectedPagesModel::data(const QModelIndex &index, int role) const
{
    // Refuses rows beyond the list's current count, for a view that asks before it has caught up.
    if (!index.isValid() || index.row() >= m_list.recordCount())
        return {};
    if (role == Qt::DisplayRole)
        return fieldValue(m_list.rows().at(index.row()), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == DocumentNumber)
        return int(Qt::AlignCenter);
    return {};
}

QVariant SelectedPagesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ColumnCount)
        return fields().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// m_model is declared after the other members, so they are already initialised when *this is
// handed to it.
SelectedPageList::SelectedPageList()
    : m_model(*this)
{ }

void SelectedPageList::open()
{
    m_open = true;
}

void SelectedPageList::close()
{
    // The rows are cleared through empty(), so attached views get the reset notification before
    // the list is marked closed.
    empty();
    m_open = false;
}

void SelectedPageList::empty()
{
    // The begin/end pair around the clear keeps views from reading rows that are going away. The
    // cursor returns to -1, so eof() is true afterwards.
    m_model.beginResetModel();
    m_rows.clear();
    m_current = -1;
    m_model.endResetModel();
}

void SelectedPageList::append(const SelectedPageRow &row)
{
    // A closed list refuses the row with std::logic_error rather than opening itself.
    if (!m_open)
        throw std::logic_error("append to a closed selected-page list");
    // The new row's index is the row count before the insert. With 3 rows, for example, begin and
    // end both use index 3.
    const int at = int(m_rows.size());
    m_model.beginInsertRows({}, at, at);
    m_rows.append(row);
    m_current = at;
    m_model.endInsertRows();
}

bool SelectedPageList::first()
{
    m_current = m_rows.isEmpty() ? -1 : 0;
    return m_current == 0;
}

bool SelectedPageList::next()
{
    // With no current row, or with the cursor already past the end, the cursor stays put and the
    // call returns false. Otherwise the cursor steps once; after the last row it equals the row
    // count, and eof() turns true.
    if (m_current < 0 || m_current >= m_rows.size())
        return false;
    ++m_current;
    return m_current < m_rows.size();
}

} // namespace vellix

/*
 * Builds read-only Qt table models for the manifest list and for a listed manifest's documents,
 * from fixed column tables and per-row cell functions. makeModel() wraps a row list held elsewhere
 * in ManifestGridModel, which reads the row count and the cells through callbacks. The model shows
 * only as many rows as its last reload() announced, so the owner refills its list and then calls
 * reload(). Header titles turn "~" into line breaks, and the list's date columns get a shared
 * group title above their own.
 */
#include "manifest/ManifestListModels.h"

#include "common/Utils.h"
#include "data/Money.h"
#include "manifest/ManifestFormat.h"
#include "manifest/ManifestTexts.h"

#include <array>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

constexpr std::array<ManifestColumn, 8> kListColumns {{
    {"ManifestNumber", "Manifest~Number", 12},
    {"DateCreated", "Created", 20},
    {"DateLastEdit", "Last Edit", 22},
    {"DateDeleted", "Deleted", 20},
    {"DateCustomerCompleted", "Completed", 20},
    {"CompletedBy", "~Completed By", 15},
    {"TotalPages", "~Pages", 9},
    {"TotalPrice", "Extended~Price", 10},
}};

constexpr std::array<ManifestColumn, 7> kDocumentColumns {{
    {"FileDrawer", "File Drawer", 20},
    {"FileName", "File Name", 20},
    {"FileDocument", "File Document", 28},
    {"Pages", "Pages", 8},
    {"DateCreated", "Created", 14},
    {"DateLastEdit", "Last Edit", 14},
    {"DateDeleted", "Deleted", 14},
}};

// The list's date columns share the group title on their first title line.
bool isDateColumn(int column)
{
    // Columns 1 to 4 are Created, Last Edit, Deleted and Completed in kListColumns; a new or
    // reordered column there must keep this range in step.
    return column >= 1 && column <= 4;
}

QVariant rightAligned()
{
    return int(Qt::AlignRight | Qt::AlignVCenter);
}

QVariant listCell(const ManifestHeaderRow &row, int column, int role)
{
    if (role == Qt::TextAlignmentRole)
        return column == 0 ? QVariant(int(Qt::AlignCenter))
                           : (column >= 6 ? rightAligned() : QVariant());
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0:
        return QString::number(row.ManifestNumber);
    case 1:
        return dateTimeText(row.DateCreated);
    case 2:
        return dateTimeText(row.DateLastEdit);
    case 3:
        return dateTimeText(row.DateDeleted);
    case 4:
        return dateTimeText(row.DateCustomerCompleted);
    case 5:
        return row.CompletedBy;
    case 6:
        return FormatCount(row.TotalPages);
    case 7:
        return formatCents(row.TotalPriceCents);
    }
    return {};
}

QVariant documentCell(const ManifestDocRow &row, int column, int role)
{
    if (role == Qt::TextAlignmentRole)
        return column == 3 ? rightAligned() : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0:
        return row.FileDrawer;
    case 1:
        return row.FileName;
    case 2:
        return row.FileDocument;
    case 3:
        return FormatCount(row.Pages);
    case 4:
        return dateTimeText(row.DateCreated);
    case 5:
        return dateTimeText(row.DateLastEdit);
    case 6:
        return dateTimeText(row.DateDeleted);
    }
    return {};
}

template<class Row>
ManifestGridModel *makeModel(std::span<const ManifestColumn> columns, const QList<Row> &rows,
    QVariant (*cell)(const Row &, int, int), bool dateGroup, QObject *parent)
{
    return new ManifestGridModel(
        columns, [&rows] { return int(rows.size()); },
        [&rows, cell](int row, int column, int role) {
            // The row check covers a list that shrank before reload() told the views.
            return row < rows.size() ? cell(rows[row], column, role) : QVariant();
        },
        dateGroup, parent);
}

} // namespace

std::span<const ManifestColumn> listColumns()
{
    return kListColumns;
}

std::span<const ManifestColumn> listDocumentColumns()
{
    return kDocumentColumns;
}

QList<ui::KeptColumn> keptColumns(std::span<const ManifestColumn> columns)
{
    QList<ui::KeptColumn> kept;
    // Each column's position in the table becomes its kept index, paired with its field name and
    // design width.
    for (int c = 0; c < int(columns.size()); ++c)
        kept << ui::KeptColumn {QString::fromLatin1(columns[c].field), c, columns[c].widthChars};
    return kept;
}

ManifestGridModel::ManifestGridModel(std::span<const ManifestColumn> columns,
    std::function<int()> rows, Cell cell, bool dateGroup, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
    , m_rows(std::move(rows))
    , m_cell(std::move(cell))
    , m_dateGroup(dateGroup)
{ }

// Rows out and in, never a reset, which would give the columns their default widths again.
void ManifestGridModel::reload()
{
    // Removing every row and then inserting the new count lets a list of any length replace
    // another; a count of zero leaves the table empty.
    if (m_shown > 0) {
        beginRemoveRows({}, 0, m_shown - 1);
        m_shown = 0;
        endRemoveRows();
    }
    if (const int count = m_rows(); count > 0) {
        beginInsertRows({}, 0, count - 1);
        m_shown = count;
        endInsertRows();
    }
}

int ManifestGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int ManifestGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ManifestGridModel::data(const QModelIndex &index, int role) const
{
    // Rows beyond m_shown are refused, so a list that grew since the last reload() shows no extra
    // rows yet.
    if (!index.isValid() || index.row() >= m_shown)
        return {};
    return m_cell(index.row(), index.column(), role);
}

QVariant ManifestGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // A title such as "Extended~Price" becomes two lines, "Extended" over "Price".
    QString text = QString::fromLatin1(m_columns[section].title).replace(u'~', u'\n');
    // In the list, "Last Edit" becomes the group title, a line break, then "Last Edit", so the
    // four date columns share a first line.
    if (m_dateGroup && isDateColumn(section))
        text = texts::dateGroupTitle() + u'\n' + text;
    return text;
}

ManifestGridModel *makeListModel(const QList<ManifestHeaderRow> &rows, QObject *parent)
{
    return makeModel(kListColumns, rows, &listCell, true, parent);
}

ManifestGridModel *makeListDocumentsModel(const QList<ManifestDocRow> &rows, QObject *parent)
{
    return makeModel(kDocumentColumns, rows, &documentCell, false, parent);
}

} // namespace vellix::manifest

#include "manifest/ManifestListModels.h"

#include "common/Utils.h"
#include "data/Money.h"
#include "manifest/ManifestListController.h"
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
    return column >= 1 && column <= 4;
}

QVariant title(std::span<const ManifestColumn> columns, int section, int role, bool grouped)
{
    if (section < 0 || section >= int(columns.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    QString text = QString::fromLatin1(columns[section].title).replace(u'~', u'\n');
    if (grouped && isDateColumn(section))
        text = texts::dateGroupTitle() + u'\n' + text;
    return text;
}

} // namespace

// Rows out and in, never a reset, which would give the columns their default widths again.
void ManifestRowsModel::replaceRows(int count)
{
    if (m_shown > 0) {
        beginRemoveRows({}, 0, m_shown - 1);
        m_shown = 0;
        endRemoveRows();
    }
    if (count > 0) {
        beginInsertRows({}, 0, count - 1);
        m_shown = count;
        endInsertRows();
    }
}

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
    for (int c = 0; c < int(columns.size()); ++c)
        kept << ui::KeptColumn {QString::fromLatin1(columns[c].field), c, columns[c].widthChars};
    return kept;
}

ManifestListModel::ManifestListModel(const QList<ManifestHeaderRow> &rows, QObject *parent)
    : ManifestRowsModel(parent)
    , m_rows(rows)
{ }

void ManifestListModel::reload()
{
    replaceRows(int(m_rows.size()));
}

int ManifestListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int ManifestListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(kListColumns.size());
}

QVariant ManifestListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown || index.row() >= m_rows.size())
        return {};
    const ManifestHeaderRow &row = m_rows[index.row()];
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == 0)
            return int(Qt::AlignCenter);
        if (index.column() >= 6)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return QString::number(row.ManifestNumber);
    case 1:
        return manifestDateTimeText(row.DateCreated);
    case 2:
        return manifestDateTimeText(row.DateLastEdit);
    case 3:
        return manifestDateTimeText(row.DateDeleted);
    case 4:
        return manifestDateTimeText(row.DateCustomerCompleted);
    case 5:
        return row.CompletedBy;
    case 6:
        return FormatCount(row.TotalPages);
    case 7:
        return formatCents(row.TotalPriceCents);
    }
    return {};
}

QVariant ManifestListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return title(kListColumns, section, role, true);
}

ManifestDocumentsModel::ManifestDocumentsModel(const QList<ManifestDocRow> &rows, QObject *parent)
    : ManifestRowsModel(parent)
    , m_rows(rows)
{ }

void ManifestDocumentsModel::reload()
{
    replaceRows(int(m_rows.size()));
}

int ManifestDocumentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int ManifestDocumentsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(kDocumentColumns.size());
}

QVariant ManifestDocumentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown || index.row() >= m_rows.size())
        return {};
    const ManifestDocRow &row = m_rows[index.row()];
    if (role == Qt::TextAlignmentRole)
        return index.column() == 3 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return row.FileDrawer;
    case 1:
        return row.FileName;
    case 2:
        return row.FileDocument;
    case 3:
        return FormatCount(row.Pages);
    case 4:
        return manifestDateTimeText(row.DateCreated);
    case 5:
        return manifestDateTimeText(row.DateLastEdit);
    case 6:
        return manifestDateTimeText(row.DateDeleted);
    }
    return {};
}

QVariant ManifestDocumentsModel::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return title(kDocumentColumns, section, role, false);
}

} // namespace vellix::manifest

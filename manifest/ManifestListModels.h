#pragma once

#include "data/ResultRows.h"
#include "ui/GridLayouts.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>
#include <span>

namespace vellix::manifest {

/// A read-only grid column: its field, title ("~" starts a new title line) and design width.
struct ManifestColumn
{
    const char *field;
    const char *title;
    int widthChars;
};

std::span<const ManifestColumn> listColumns();
std::span<const ManifestColumn> listDocumentColumns();
/// The columns as their widths are kept.
QList<ui::KeptColumn> keptColumns(std::span<const ManifestColumn> columns);

/// A read-only grid's table over rows another object keeps; reload() shows them again.
class ManifestGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// A cell's value for a role, by row and column.
    using Cell = std::function<QVariant(int row, int column, int role)>;

    ManifestGridModel(std::span<const ManifestColumn> columns, std::function<int()> rows, Cell cell,
        bool dateGroup, QObject *parent = nullptr);
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::span<const ManifestColumn> m_columns;
    std::function<int()> m_rows;
    Cell m_cell;
    bool m_dateGroup;
    int m_shown = 0; ///< rows the views know of
};

/// The list tab's manifests (`wwDBGrid3`).
ManifestGridModel *makeListModel(const QList<ManifestHeaderRow> &rows, QObject *parent);
/// The listed manifest's documents (`wwDBGrid5`).
ManifestGridModel *makeListDocumentsModel(const QList<ManifestDocRow> &rows, QObject *parent);

} // namespace vellix::manifest

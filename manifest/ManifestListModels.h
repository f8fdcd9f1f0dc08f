#pragma once

#include "data/ResultRows.h"
#include "ui/GridLayouts.h"

#include <QAbstractTableModel>
#include <QList>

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

/// A grid's table over rows another object keeps; reload() shows them again.
class ManifestRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    void replaceRows(int count);
    int m_shown = 0; ///< rows the views know of
};

/// The list tab's manifests (`wwDBGrid3`) over rows the controller keeps.
class ManifestListModel : public ManifestRowsModel
{
    Q_OBJECT
public:
    explicit ManifestListModel(const QList<ManifestHeaderRow> &rows, QObject *parent = nullptr);
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QList<ManifestHeaderRow> &m_rows;
};

/// The listed manifest's documents (`wwDBGrid5`).
class ManifestDocumentsModel : public ManifestRowsModel
{
    Q_OBJECT
public:
    explicit ManifestDocumentsModel(const QList<ManifestDocRow> &rows, QObject *parent = nullptr);
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QList<ManifestDocRow> &m_rows;
};

} // namespace vellix::manifest

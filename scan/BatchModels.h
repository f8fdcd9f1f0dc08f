#pragma once

#include <QAbstractTableModel>

namespace vellix::scan {

class BatchController;
class FilingController;

/// The batch list (`wwDBGrid1`): Batch Name, Date Created, Date Posted, Batch Folder.
class BatchListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, CreatedColumn, PostedColumn, FolderColumn, ColumnCount };

    explicit BatchListModel(const BatchController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const BatchController &m_controller;
};

/// The lines of the current batch (`wwDBGrid2`): File Drawer, File Name, Doc Name, Tiff Name,
/// Date Posted (the line's date), DocNum. A Tiff Name whose page file is missing is red
/// (Qt::ForegroundRole).
class BatchLineModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        DrawerColumn,
        FileNameColumn,
        DocNameColumn,
        TiffNameColumn,
        DateColumn,
        DocNumColumn,
        ColumnCount
    };

    explicit BatchLineModel(const FilingController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const FilingController &m_controller;
};

/// The file list (`wwDBGrid3`): File Name, Select (a check box the user toggles), Posted (a
/// read-only check box, red when set). Ticking goes through FilingController::setSelected.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { FileNameColumn, SelectColumn, PostedColumn, ColumnCount };

    explicit FileListModel(FilingController &controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    FilingController &m_controller;
};

/// Dates as the grids show them: "mm/dd/yyyy", empty for none.
QString gridDate(const QDateTime &value);

} // namespace vellix::scan

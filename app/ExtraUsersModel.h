#pragma once

#include <QAbstractTableModel>

namespace vellix {

class ExtraUsersController;

// The additional users as the grid lists them. Qt::UserRole gives each cell's value for
// sorting (dates as dates).
class ExtraUsersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, PWordColumn, LevelColumn, AddedColumn, EditedColumn, DeletedColumn };

    explicit ExtraUsersModel(const ExtraUsersController &controller, QObject *parent = nullptr);

    // The controller's rows changed.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "mm/dd/yyyy hh:nn am/pm" in English whatever the locale; empty for no date.
    static QString dateText(const QDateTime &value);

private:
    const ExtraUsersController &m_controller;
};

} // namespace vellix

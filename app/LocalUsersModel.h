#pragma once

#include <QAbstractTableModel>

namespace vellix {

class LocalUsers;

// The local users grid: Name, Password and Delete Date of every row of ExtraUsers.DBF, deleted
// users included. Name and password can be edited in place; the edit is handed on through
// editRequested() after the editor has closed, so the checks' messages never show while an
// editor is still open, and the grid shows the table again afterwards.
class LocalUsersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, PasswordColumn, DeleteDateColumn, ColumnCount };

    explicit LocalUsersModel(const LocalUsers &users, QObject *parent = nullptr);

    // Shows the controller's rows again.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void editRequested(int row, const QString &name, const QString &password);

private:
    const LocalUsers &m_users;
};

} // namespace vellix

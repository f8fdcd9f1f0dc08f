/*
 * Shows the controller's user rows as a three-column table without keeping its own copy. Row count
 * and cell text are read from LocalUsers::users() on each call, so refresh() only resets the model
 * to make views ask again. Edits do not change the model: setData emits editRequested with the
 * row's name and password, one of them replaced, and returns false.
 */
#include "app/LocalUsersModel.h"

#include "app/LocalUsersController.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace vellix {

LocalUsersModel::LocalUsersModel(const LocalUsers &users, QObject *parent)
    : QAbstractTableModel(parent)
    , m_users(users)
{ }

void LocalUsersModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int LocalUsersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_users.users().size());
}

int LocalUsersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LocalUsersModel::data(const QModelIndex &index, int role) const
{
    // Rows past the controller's list give no data.
    if (!index.isValid() || index.row() >= m_users.users().size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const local::LocalUserRow &row = m_users.users().at(index.row());
    switch (index.column()) {
    case NameColumn:
        return row.name;
    case PasswordColumn:
        return row.password;
    case DeleteDateColumn:
        // Written with the C locale as two-digit month, two-digit day and four-digit year; a null
        // date shows as an empty cell.
        return row.deleteDate.isNull() ? QString()
                                       : QLocale::c().toString(row.deleteDate, u"MM/dd/yyyy"_s);
    default:
        return {};
    }
}

QVariant LocalUsersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return u"Name"_s;
    case PasswordColumn:
        return u"Password"_s;
    case DeleteDateColumn:
        return u"Delete Date"_s;
    default:
        return {};
    }
}

Qt::ItemFlags LocalUsersModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Name and Password can be edited in place; Delete Date never can.
    if (index.isValid() && index.column() != DeleteDateColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool LocalUsersModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_users.users().size())
        return false;
    const local::LocalUserRow &row = m_users.users().at(index.row());
    QString name = row.name;
    QString password = row.password;
    if (index.column() == NameColumn)
        name = value.toString();
    else if (index.column() == PasswordColumn)
        password = value.toString();
    else
        return false;
    // An unchanged value emits nothing, so closing an editor without a change writes nothing.
    if (name == row.name && password == row.password)
        return false;
    emit editRequested(index.row(), name, password);
    return false; // the grid shows the row once the table holds it
}

} // namespace vellix

/*
 * Presents the controller's listed rows as a six-column, flat, read-only table, reading them live
 * instead of copying them. When the controller's rows change, refresh must be called, which resets
 * the whole model so views ask for everything again. Display cells are text; Qt::UserRole gives
 * each date column its QDateTime so that sorting orders by time rather than by text.
 */
#include "app/ExtraUsersModel.h"

#include "app/ExtraUsersController.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace vellix {

ExtraUsersModel::ExtraUsersModel(const ExtraUsersController &controller, QObject *parent)
    : QAbstractTableModel(parent)
    , m_controller(controller)
{ }

void ExtraUsersModel::refresh()
{
    beginResetModel();
    // An empty reset pair is enough because the model holds no copy of its own.
    endResetModel();
}

int ExtraUsersModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a child of a cell, which a flat table never has.
    return parent.isValid() ? 0 : int(m_controller.rows().size());
}

int ExtraUsersModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : DeletedColumn + 1;
}

QString ExtraUsersModel::dateText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // The C locale keeps the am/pm marker in English; hour 13 shows as "01 pm".
    return QLocale::c().toString(value, u"MM/dd/yyyy hh:mm ap"_s);
}

QVariant ExtraUsersModel::data(const QModelIndex &index, int role) const
{
    // The row bound guards against a view asking before refresh after the controller's rows
    // shrank.
    if (!index.isValid() || index.row() >= m_controller.rows().size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::UserRole)
        return {};
    const ExtraUserRow &row = m_controller.rows().at(index.row());
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case NameColumn:
        return row.Name;
    case PWordColumn:
        return row.PWord;
    case LevelColumn:
        // Level text is the same for both roles, so the level sorts by its text.
        return ExtraUsersController::levelText(row.SecurityLevel);
    case AddedColumn:
        return display ? QVariant(dateText(row.DateAdded)) : QVariant(row.DateAdded);
    case EditedColumn:
        return display ? QVariant(dateText(row.DateEdited)) : QVariant(row.DateEdited);
    case DeletedColumn:
        return display ? QVariant(dateText(row.DateDeleted)) : QVariant(row.DateDeleted);
    default:
        return {};
    }
}

QVariant ExtraUsersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Each title on two lines, split between its two words.
    switch (section) {
    case NameColumn:
        return u"User\nName"_s;
    case PWordColumn:
        return u"Pass\nWord"_s;
    case LevelColumn:
        return u"Security\nLevel"_s;
    case AddedColumn:
        return u"Date\nAdded"_s;
    case EditedColumn:
        return u"Date\nEdited"_s;
    case DeletedColumn:
        return u"Date\nDeleted"_s;
    default:
        return {};
    }
}

} // namespace vellix

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vellix::sql {

/// The rows of one result, read completely from the server. Column lookups by name ignore
/// case, since PostgreSQL folds unquoted names to lower case and SQL Server keeps them.
struct HostRows
{
    QStringList columns;
    QList<QVariantList> rows; ///< one value per column; NULL is a null QVariant

    qsizetype size() const { return rows.size(); }
    bool isEmpty() const { return rows.isEmpty(); }

    /// The index of the column named name (any case), or -1.
    int column(QStringView name) const;
    bool hasColumn(QStringView name) const { return column(name) >= 0; }

    /// The value at row and the column named name; a null QVariant when the row or the column
    /// does not exist (check hasColumn() where a missing column is an error).
    QVariant value(qsizetype row, QStringView name) const;
};

} // namespace vellix::sql

/*
 * Finds result values by column name ignoring case; with two columns of one name the first wins,
 * and any position outside the result gives a null QVariant.
 */
#include "platform/sql/HostRows.h"

namespace vellix::sql {

int HostRows::column(QStringView name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (QStringView(columns.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QVariant HostRows::value(qsizetype row, QStringView name) const
{
    const int index = column(name);
    if (index < 0 || row < 0 || row >= rows.size() || index >= rows.at(row).size())
        return {};
    return rows.at(row).at(index);
}

} // namespace vellix::sql

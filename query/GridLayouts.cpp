/*
 * Connects a result grid's model to the shared column-width restore and save helpers. The grid's
 * object name is used as the settings section, and each model column supplies its field, index and
 * width in characters.
 */
#include "query/GridLayouts.h"

#include "query/QueryResultModels.h"

#include <QTableView>

namespace vellix::query {

namespace {

// Entry c pairs model.field(c) with c and that column's widthChars. An empty model gives an empty
// list.
QList<KeptColumn> keptColumns(const ResultGridModel &model)
{
    QList<KeptColumn> columns;
    for (int c = 0; c < int(model.columns().size()); ++c)
        columns << KeptColumn {model.field(c), c, model.columns()[c].widthChars};
    return columns;
}

} // namespace

QList<int> restoreGridLayout(QTableView &grid, const ResultGridModel &model, const IniFile &ini)
{
    return restoreColumnWidths(grid, grid.objectName(), keptColumns(model), ini);
}

void saveGridLayout(
    const QTableView &grid, const ResultGridModel &model, const QList<int> &applied, IniFile &ini)
{
    saveColumnWidths(grid, grid.objectName(), keptColumns(model), applied, ini);
}

} // namespace vellix::query

#include "query/GridLayouts.h"

#include "query/QueryResultModels.h"

#include <QTableView>

namespace vellix::query {

namespace {

ui::GridColumns columnsOf(const ResultGridModel &model)
{
    ui::GridColumns columns;
    for (int c = 0; c < int(model.columns().size()); ++c) {
        columns.fields << model.field(c);
        columns.widthChars << model.columns()[c].widthChars;
    }
    return columns;
}

} // namespace

QList<int> restoreGridLayout(QTableView &grid, const ResultGridModel &model, const IniFile &ini)
{
    return ui::restoreGridLayout(grid, grid.objectName(), columnsOf(model), ini);
}

void saveGridLayout(
    const QTableView &grid, const ResultGridModel &model, const QList<int> &applied, IniFile &ini)
{
    ui::saveGridLayout(grid, grid.objectName(), columnsOf(model), applied, ini);
}

} // namespace vellix::query

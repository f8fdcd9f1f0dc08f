#include "query/GridLayouts.h"

#include "platform/ini/IniFile.h"
#include "query/QueryResultModels.h"

#include <QTableView>

#include <cmath>

namespace vellix::query {

namespace {

// Room for the cell margins and the grid line beside the characters.
constexpr int kCellPadding = 16;

int charWidthOf(const QTableView &grid)
{
    return qMax(1, grid.fontMetrics().averageCharWidth());
}

QList<KeptColumn> keptColumns(const ResultGridModel &model)
{
    QList<KeptColumn> columns;
    for (int c = 0; c < int(model.columns().size()); ++c)
        columns << KeptColumn {model.field(c), c, model.columns()[c].widthChars};
    return columns;
}

} // namespace

int columnPixels(int widthChars, int charWidth)
{
    return widthChars * charWidth + kCellPadding;
}

int columnChars(int pixels, int charWidth)
{
    return qMax(1, int(std::lround(double(pixels - kCellPadding) / qMax(1, charWidth))));
}

QList<int> restoreColumnWidths(
    QTableView &grid, const QString &section, const QList<KeptColumn> &columns, const IniFile &ini)
{
    const int charWidth = charWidthOf(grid);
    QList<int> applied;
    for (const KeptColumn &column : columns) {
        const int stored = ini.readInteger(section, column.field, 0);
        const int chars = stored > 0 ? stored : column.widthChars;
        grid.setColumnWidth(column.column, columnPixels(chars, charWidth));
        applied << chars;
    }
    return applied;
}

void saveColumnWidths(const QTableView &grid, const QString &section,
    const QList<KeptColumn> &columns, const QList<int> &applied, IniFile &ini)
{
    const int charWidth = charWidthOf(grid);
    for (int i = 0; i < columns.size() && i < applied.size(); ++i) {
        const int chars = columnChars(grid.columnWidth(columns[i].column), charWidth);
        if (chars != applied[i])
            ini.writeInteger(section, columns[i].field, chars);
    }
}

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

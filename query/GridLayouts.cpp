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

} // namespace

int columnPixels(int widthChars, int charWidth)
{
    return widthChars * charWidth + kCellPadding;
}

int columnChars(int pixels, int charWidth)
{
    return qMax(1, int(std::lround(double(pixels - kCellPadding) / qMax(1, charWidth))));
}

QList<int> restoreGridLayout(QTableView &grid, const ResultGridModel &model, const IniFile &ini)
{
    const int charWidth = charWidthOf(grid);
    QList<int> applied;
    for (int c = 0; c < int(model.columns().size()); ++c) {
        const int stored = ini.readInteger(grid.objectName(), model.field(c), 0);
        const int chars = stored > 0 ? stored : model.columns()[c].widthChars;
        grid.setColumnWidth(c, columnPixels(chars, charWidth));
        applied << chars;
    }
    return applied;
}

void saveGridLayout(
    const QTableView &grid, const ResultGridModel &model, const QList<int> &applied, IniFile &ini)
{
    const int charWidth = charWidthOf(grid);
    for (int c = 0; c < int(model.columns().size()) && c < applied.size(); ++c) {
        const int chars = columnChars(grid.columnWidth(c), charWidth);
        if (chars != applied[c])
            ini.writeInteger(grid.objectName(), model.field(c), chars);
    }
}

} // namespace vellix::query

#include "ui/GridLayouts.h"

#include "platform/ini/IniFile.h"

#include <QTableView>

#include <cmath>

namespace vellix::ui {

namespace {

// Room for the cell margins and the grid line beside the characters.
constexpr int kCellPadding = 16;

int charWidthOf(const QTableView &grid, int charWidth)
{
    return qMax(1, charWidth > 0 ? charWidth : grid.fontMetrics().averageCharWidth());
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

QList<int> restoreGridLayout(QTableView &grid, const QString &section, const GridColumns &columns,
    const IniFile &ini, int charWidth)
{
    charWidth = charWidthOf(grid, charWidth);
    QList<int> applied;
    for (int c = 0; c < columns.fields.size() && c < columns.widthChars.size(); ++c) {
        const int stored = ini.readInteger(section, columns.fields[c], 0);
        const int chars = stored > 0 ? stored : columns.widthChars[c];
        grid.setColumnWidth(c, columnPixels(chars, charWidth));
        applied << chars;
    }
    return applied;
}

void saveGridLayout(const QTableView &grid, const QString &section, const GridColumns &columns,
    const QList<int> &applied, IniFile &ini, int charWidth)
{
    charWidth = charWidthOf(grid, charWidth);
    for (int c = 0; c < columns.fields.size() && c < applied.size(); ++c) {
        const int chars = columnChars(grid.columnWidth(c), charWidth);
        if (chars != applied[c])
            ini.writeInteger(section, columns.fields[c], chars);
    }
}

} // namespace vellix::ui

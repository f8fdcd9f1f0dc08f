/*
 * Converts grid column widths between pixels and characters of the grid's font, and moves them
 * between a QTableView and an IniFile section. saveColumnWidths needs the list restoreColumnWidths
 * returned, matched by position with the same columns and charWidth, so that it writes only
 * changed keys.
 */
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
    // A charWidth of 0 or less falls back to the font's average, and the result is at least 1, so
    // later divisions never divide by zero.
    return qMax(1, charWidth > 0 ? charWidth : grid.fontMetrics().averageCharWidth());
}

} // namespace

int columnPixels(int widthChars, int charWidth)
{
    return widthChars * charWidth + kCellPadding;
}

int columnChars(int pixels, int charWidth)
{
    // At 7 pixels a character, 86 pixels give 10 characters, and 90 pixels give 74 / 7 = 10.57,
    // rounded to 11; any column under 20 pixels counts as 1.
    return qMax(1, int(std::lround(double(pixels - kCellPadding) / qMax(1, charWidth))));
}

QList<int> restoreColumnWidths(QTableView &grid, const QString &section,
    const QList<KeptColumn> &columns, const IniFile &ini, int charWidth)
{
    charWidth = charWidthOf(grid, charWidth);
    QList<int> applied;
    for (const KeptColumn &column : columns) {
        const int stored = ini.readInteger(section, column.field, 0);
        // A missing or non-positive stored width falls back to the design width.
        const int chars = stored > 0 ? stored : column.widthChars;
        grid.setColumnWidth(column.column, columnPixels(chars, charWidth));
        applied << chars;
    }
    return applied;
}

void saveColumnWidths(const QTableView &grid, const QString &section,
    const QList<KeptColumn> &columns, const QList<int> &applied, IniFile &ini, int charWidth)
{
    charWidth = charWidthOf(grid, charWidth);
    for (int i = 0; i < columns.size() && i < applied.size(); ++i) {
        const int chars = columnChars(grid.columnWidth(columns[i].column), charWidth);
        if (chars != applied[i])
            ini.writeInteger(section, columns[i].field, chars);
    }
}

} // namespace vellix::ui

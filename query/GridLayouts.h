#pragma once

#include <QList>

class QTableView;

namespace vellix {
class IniFile;
}

namespace vellix::query {

class ResultGridModel;

// Column widths of a result grid kept in Vellix.ini, in a section named after the grid, one key
// per field. Widths are counted in average characters of the grid's font, so a layout stays
// right when the window is scaled.

// The pixel width of a column of the given characters.
int columnPixels(int widthChars, int charWidth);
// The characters a column of the given pixels holds, rounded.
int columnChars(int pixels, int charWidth);

// Sets the grid's columns to the stored widths, or the design widths where none is stored, and
// returns the widths in characters as applied.
QList<int> restoreGridLayout(QTableView &grid, const ResultGridModel &model, const IniFile &ini);
// Writes the widths that differ from those applied at creation; nothing when none changed.
void saveGridLayout(
    const QTableView &grid, const ResultGridModel &model, const QList<int> &applied, IniFile &ini);

} // namespace vellix::query

#pragma once

#include "ui/GridLayouts.h"

#include <QList>

class QTableView;

namespace vellix {
class IniFile;
}

namespace vellix::query {

class ResultGridModel;

// A result grid's layout is kept in the section named after the grid (its object name).
using ui::columnChars;
using ui::columnPixels;

// Sets the grid's columns to the stored widths, or the design widths where none is stored, and
// returns the widths in characters as applied.
QList<int> restoreGridLayout(QTableView &grid, const ResultGridModel &model, const IniFile &ini);
// Writes the widths that differ from those applied at creation; nothing when none changed.
void saveGridLayout(
    const QTableView &grid, const ResultGridModel &model, const QList<int> &applied, IniFile &ini);

} // namespace vellix::query

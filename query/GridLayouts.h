#pragma once

#include "ui/GridLayouts.h"

#include <QList>

class QTableView;

namespace vellix {
class IniFile;
}

namespace vellix::query {

class ResultGridModel;

using ui::columnChars;
using ui::columnPixels;
using ui::KeptColumn;
using ui::restoreColumnWidths;
using ui::saveColumnWidths;

// A result grid's layout, in the section named after the grid.
QList<int> restoreGridLayout(QTableView &grid, const ResultGridModel &model, const IniFile &ini);
void saveGridLayout(
    const QTableView &grid, const ResultGridModel &model, const QList<int> &applied, IniFile &ini);

} // namespace vellix::query

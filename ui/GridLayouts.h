#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTableView;

namespace vellix {
class IniFile;
}

// Column widths of a grid kept in Vellix.ini, in a section of the grid's own, one key per field.
// Widths are counted in average characters of the grid's font, so a layout stays right when the
// window is scaled.
namespace vellix::ui {

/// The pixel width of a column of the given characters.
int columnPixels(int widthChars, int charWidth);
/// The characters a column of the given pixels holds, rounded.
int columnChars(int pixels, int charWidth);

/// A grid's columns: their fields in column order and their design widths in characters.
struct GridColumns
{
    QStringList fields;
    QList<int> widthChars;
};

/// Sets the grid's columns to the widths stored under section, or the design widths where none
/// is stored, and returns the widths in characters as applied. A charWidth of 0 counts in the
/// font's average character.
QList<int> restoreGridLayout(QTableView &grid, const QString &section, const GridColumns &columns,
    const IniFile &ini, int charWidth = 0);
/// Writes the widths that differ from those applied at creation; nothing when none changed.
void saveGridLayout(const QTableView &grid, const QString &section, const GridColumns &columns,
    const QList<int> &applied, IniFile &ini, int charWidth = 0);

} // namespace vellix::ui

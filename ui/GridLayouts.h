#pragma once

#include <QList>
#include <QString>

class QTableView;

namespace vellix {
class IniFile;
}

// Column widths of a grid kept in Vellix.ini, in a section of the grid's own, one key per field.
// Widths are counted in characters of the grid's font, so a layout stays right when the window
// is scaled.
namespace vellix::ui {

/// The pixel width of a column of the given characters.
int columnPixels(int widthChars, int charWidth);
/// The characters a column of the given pixels holds, rounded.
int columnChars(int pixels, int charWidth);

/// One kept column: its field (the key), its column in the grid's model and its design width.
struct KeptColumn
{
    QString field;
    int column = 0;
    int widthChars = 0;
};

/// Sets the columns to the widths stored in section, or their design widths where none is
/// stored, and returns the widths in characters as applied. A charWidth of 0 counts in the
/// font's average character.
QList<int> restoreColumnWidths(QTableView &grid, const QString &section,
    const QList<KeptColumn> &columns, const IniFile &ini, int charWidth = 0);
/// Writes the widths that differ from those applied; nothing when none changed.
void saveColumnWidths(const QTableView &grid, const QString &section,
    const QList<KeptColumn> &columns, const QList<int> &applied, IniFile &ini, int charWidth = 0);

} // namespace vellix::ui

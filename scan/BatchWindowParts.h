#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;
class QLabel;
class QTableView;
class QWidget;

// Small pieces the batch window's panes share.
namespace vellix::scan {

/// A grid as the batch window shows its tables: read-only, whole rows, one at a time, rows
/// twice the text's height, two-line titles, columns as wide as their characters.
void setupGrid(QTableView *grid, const QList<int> &columnChars);
/// The grid's titles in the window colour.
void paintGridTitles(QTableView *grid);
/// Makes a row current and scrolls it into view; false (and nothing done) for a row the
/// view's model does not have.
bool goToRow(QAbstractItemView *view, int row);

QLabel *boldLabel(const QString &text, const char *name, QWidget *parent);
/// The widgets one under the other; the one at stretchAt takes the room left.
QWidget *column(QWidget *parent, const QList<QWidget *> &widgets, int stretchAt = -1);

} // namespace vellix::scan

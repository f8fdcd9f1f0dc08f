#pragma once

#include <QString>

class QAction;
class QKeySequence;
class QPrinter;
class QTextEdit;
class QToolBar;
class QWidget;

namespace vellix::ui {

/// A command on a dialog's toolbar: its hint as tooltip (with the keys) and as status tip, its
/// text as the button's accessible name.
QAction *addToolCommand(
    QToolBar *bar, const QString &text, const QKeySequence &keys, const QString &hint);

/// Prints the edit's text on printer, or its selection when the printer's range says so.
void printTextEdit(const QTextEdit &edit, QPrinter &printer);

/// The print dialog for edit (titled title, offering the selection when there is one); prints
/// when accepted.
void printTextEditWithDialog(QTextEdit &edit, QPrinter &printer, const QString &title);

} // namespace vellix::ui

/*
 * Helpers for text dialogs. One adds a toolbar action whose tooltip shows its shortcut and whose
 * button gets an accessible name. The others print a QTextEdit, either whole or, when the
 * printer's range asks for it, only the selection through a temporary document.
 */
#include "TextCommands.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace vellix::ui {

QAction *addToolCommand(
    QToolBar *bar, const QString &text, const QKeySequence &keys, const QString &hint)
{
    auto *action = new QAction(text, bar->parent());
    action->setShortcut(keys);
    // With keys the tooltip reads, for example, "Print the note (Ctrl+P)"; without keys it is the
    // hint alone.
    action->setToolTip(keys.isEmpty() ? hint : u"%1 (%2)"_s.arg(hint, keys.toString()));
    action->setStatusTip(hint);
    bar->addAction(action);
    if (QWidget *button = bar->widgetForAction(action))
        button->setAccessibleName(QString(text).remove(u'&'));
    return action;
}

void printTextEdit(const QTextEdit &edit, QPrinter &printer)
{
    const QTextCursor cursor = edit.textCursor();
    // A selection range with nothing selected prints the whole document.
    if (printer.printRange() == QPrinter::Selection && cursor.hasSelection()) {
        QTextDocument selection;
        // The copy takes the edit's default font, so unformatted text prints in the same font as
        // shown.
        selection.setDefaultFont(edit.document()->defaultFont());
        QTextCursor(&selection).insertFragment(cursor.selection());
        selection.print(&printer);
        return;
    }
    edit.document()->print(&printer);
}

void printTextEditWithDialog(QTextEdit &edit, QPrinter &printer, const QString &title)
{
    QPrintDialog dialog(&printer, edit.window());
    dialog.setWindowTitle(title);
    if (edit.textCursor().hasSelection())
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    if (dialog.exec() == QDialog::Accepted)
        printTextEdit(edit, printer);
}

} // namespace vellix::ui

/*
 * Shows a list of recognised text lines as one read-only, unwrapped, monospaced text, with a
 * toolbar of print, copy and find commands, a status bar and a right-click menu. The constructor
 * builds the text box and wires each command to it. It then stacks the toolbar, the text and the
 * status bar with no margins, and event() sends the commands' status tips to that status bar. The
 * find dialog is made on the first find and reused after that, and every print goes through the
 * same printer member, so its settings carry over.
 */
#include "query/OcrTextDialog.h"

#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/TextCommands.h"
#include "query/QueryTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::query {

OcrTextDialog::OcrTextDialog(const QStringList &lines, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(u"OcrTextDialog"_s);
    setWindowTitle(texts::ocrTextCaption());

    m_edit = new QTextEdit(this);
    m_edit->setObjectName(u"wwDBRichEdit1"_s);
    m_edit->setAccessibleName(u"OCR Text"_s);
    m_edit->setReadOnly(true);
    m_edit->setAcceptRichText(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Read-only text still takes the keyboard: the caret moves and selects for copy and find.
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font(u"Courier New"_s);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    m_edit->document()->setDefaultFont(font);
    // The lines are joined with newlines, so each entry shows as one row and an empty list gives
    // an empty text.
    m_edit->setPlainText(lines.join(u'\n'));
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_edit, &QTextEdit::customContextMenuRequested, this, &OcrTextDialog::showMenu);

    m_tools = new QToolBar(u"Commands"_s, this);
    m_tools->setObjectName(u"OcrTextCommands"_s);
    m_tools->setAccessibleName(u"Commands"_s);
    PrintAction
        = ui::addToolCommand(m_tools, u"&Print"_s, QKeySequence::Print, u"Print the text"_s);
    CopyAction
        = ui::addToolCommand(m_tools, u"&Copy"_s, QKeySequence::Copy, u"Copy the selected text"_s);
    FindAction = ui::addToolCommand(m_tools, u"&Find"_s, QKeySequence::Find, u"Find text"_s);
    PrintAction->setObjectName(u"PrintAction"_s);
    CopyAction->setObjectName(u"CopyAction"_s);
    FindAction->setObjectName(u"FindAction"_s);
    // Starts disabled because nothing is selected yet; copyAvailable then turns it on and off as a
    // selection appears and goes.
    CopyAction->setEnabled(false);
    connect(m_edit, &QTextEdit::copyAvailable, CopyAction, &QAction::setEnabled);
    connect(PrintAction, &QAction::triggered, this,
        [this] { ui::printTextEditWithDialog(*m_edit, m_printer, texts::ocrTextCaption()); });
    connect(CopyAction, &QAction::triggered, m_edit, &QTextEdit::copy);
    connect(FindAction, &QAction::triggered, this, &OcrTextDialog::showFind);

    m_status = new QStatusBar(this);
    m_status->setObjectName(u"OcrTextStatus"_s);
    m_status->setAccessibleName(u"Status"_s);
    m_status->setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    // Stretch 1 gives the text all the height that the toolbar and the status bar leave.
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_status);
    m_edit->setFocus();
}

void OcrTextDialog::printTo(QPrinter &printer) const
{
    ui::printTextEdit(*m_edit, printer);
}

ui::FindReplaceDialog *OcrTextDialog::findDialog()
{
    // Parented to the dialog, so it is destroyed with it; every later call returns the same one,
    // searching the same text box.
    if (!m_find)
        m_find = new ui::FindReplaceDialog(*m_edit, this);
    return m_find;
}

bool OcrTextDialog::event(QEvent *event)
{
    // A dialog has no main window to take the commands' hints.
    if (event->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        // Returning true keeps the tip from travelling further up to the parent window.
        return true;
    }
    return QDialog::event(event);
}

void OcrTextDialog::showFind()
{
    ui::FindReplaceDialog *find = findDialog();
    // The one find dialog may have been switched to replace mode elsewhere, so find-only mode is
    // set each time it is shown.
    find->setReplacing(false);
    find->show();
    find->raise();
    find->FindText->setFocus();
}

void OcrTextDialog::showMenu(const QPoint &at)
{
    QMenu menu(m_edit);
    menu.setObjectName(u"OcrTextMenu"_s);
    QAction *cut = menu.addAction(u"Cu&t"_s);
    cut->setEnabled(false); // the text is read-only
    // The shared CopyAction keeps its current enabled state, so the menu's Copy works only while
    // there is a selection.
    menu.addAction(CopyAction);
    menu.addSeparator();
    menu.addAction(FindAction);
    // The requested point is in the viewport's coordinates, which is why the viewport maps it;
    // exec blocks until the menu closes, and then the menu on the stack is destroyed.
    menu.exec(m_edit->viewport()->mapToGlobal(at));
}

} // namespace vellix::query

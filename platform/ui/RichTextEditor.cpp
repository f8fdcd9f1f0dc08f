/*
 * Implements the note editor dialog. The constructor reads the stored note into a rich-text
 * document, or shows it as plain read-only text when it cannot be read. It then builds the command
 * bar, the format bar and the layout in that order, because the layout places both bars and
 * creates the status bar that later code uses. The format bar follows the cursor through
 * showFormat and showAlignment. Every format change goes through mergeFormat, which ignores
 * read-only text. accept() decides whether the note changed by writing the document again and
 * comparing that with the write taken at load.
 */
#include "RichTextEditor.h"

#include "FindReplaceDialog.h"
#include "NoteEdit_p.h"
#include "Prompter.h"
#include "SpellChecker.h"
#include "SpellDialog.h"
#include "SpellMarks.h"
#include "TextCommands.h"
#include "platform/rtf/RichText.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::ui {

namespace {

// Joins the names of the lost kinds into an English list. For example, Picture|Table|Bullet gives
// "pictures, table layout and bullets and numbering", and a single kind gives just its name.
QString lossesText(rtf::Losses losses)
{
    QStringList parts;
    if (losses & rtf::Loss::Picture)
        parts << u"pictures"_s;
    if (losses & rtf::Loss::Object)
        parts << u"embedded objects"_s;
    if (losses & rtf::Loss::Table)
        parts << u"table layout"_s;
    if (losses & rtf::Loss::Bullet)
        parts << u"bullets and numbering"_s;
    if (losses & rtf::Loss::TabStop)
        parts << u"tab stops"_s;
    if (parts.size() > 1)
        return parts.mid(0, parts.size() - 1).join(u", "_s) + u" and "_s + parts.back();
    return parts.value(0);
}

} // namespace

RichTextEditor::RichTextEditor(
    const QString &stored, Prompter &prompter, Options options, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_options(std::move(options))
    , m_stored(stored)
    , m_result(stored)
    , m_printer(QPrinter::HighResolution)
{
    setObjectName(u"RichTextEditor"_s);
    setWindowTitle(m_options.caption);
    setSizeGripEnabled(true);
    // edit stays typed as NoteEdit for its own setters (link opener, spell marks), while m_edit
    // holds the same widget as a QTextEdit.
    auto *edit = new NoteEdit(this);
    edit->setLinkOpener(m_options.openLink);
    edit->setAccessibleName(u"Note text"_s);
    m_edit = edit;

    auto read = rtf::readNote(stored);
    // An unreadable note is shown as its raw stored string and locked, and accept() then hands
    // back the stored note untouched.
    m_unreadable = !read.ok();
    if (m_unreadable) {
        m_edit->setPlainText(stored);
        m_edit->setReadOnly(true);
    } else {
        m_losses = int(read.value.losses);
        // The document is released from the read result and reparented to the edit, so the edit's
        // object tree owns and deletes it.
        QTextDocument *document = read.value.document.release();
        document->setParent(m_edit);
        m_edit->setDocument(document);
        // This is the baseline for change detection. accept() compares a fresh write against this
        // write, not against the stored string, so differences that come only from the writer's
        // own output do not count as edits.
        m_initialWritten = rtf::writeNote(*document);
    }

    // Spell marks exist only when a dictionary is available and the note is readable. Otherwise
    // m_marks stays null, which disables the Spelling command and makes startSpellCheck return
    // null.
    m_spell = m_options.spell ? m_options.spell : &SpellChecker::standard();
    if (m_spell->isAvailable() && !m_unreadable) {
        m_marks = new SpellMarks(*m_spell, m_edit->document());
        m_marks->rehighlight();
        edit->setSpellMarks(m_marks);
    }

    buildCommands();
    buildFormatBar();
    buildLayout();
    // These are connected after both bars exist, because the slots update their boxes and actions.
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::showFormat);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::showAlignment);
    // The cursor moves to the end before the first showFormat, so the bar starts out showing the
    // format at the end of the note.
    m_edit->moveCursor(QTextCursor::End);
    showFormat(m_edit->currentCharFormat());
    showAlignment();
    // m_status exists only after buildLayout, so this message must come after it.
    if (m_unreadable)
        m_status->showMessage(u"This note cannot be read as rich text: it is shown as stored "
                              u"and cannot be changed."_s);
    resize(860, 520);
}

RichTextEditor::~RichTextEditor() = default;

QAction *RichTextEditor::addCommand(QToolBar *bar, const QString &text, const QKeySequence &keys,
    const QString &hint, void (RichTextEditor::*slot)())
{
    QAction *action = addToolCommand(bar, text, keys, hint);
    // A null slot leaves connecting to the caller, as the clipboard, toggle and alignment commands
    // do.
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void RichTextEditor::addToolAction(QAction *action)
{
    m_tools->addAction(action);
    // The button's accessible name drops mnemonic ampersands, so "&Save and Exit" is read as "Save
    // and Exit".
    if (QWidget *button = m_tools->widgetForAction(action))
        button->setAccessibleName(action->text().remove(u'&'));
}

void RichTextEditor::buildCommands()
{
    m_tools = new QToolBar(u"Commands"_s, this);
    m_tools->setAccessibleName(u"Commands"_s);
    // A read-only note keeps copy, find, print and page setup, while cut, paste and replace are
    // disabled.
    const bool editable = !m_unreadable;
    SaveAction = addCommand(m_tools, u"&Save and Exit"_s, QKeySequence::Save,
        u"Save the note and close"_s, &RichTextEditor::accept);
    PrintAction = addCommand(
        m_tools, u"&Print"_s, QKeySequence::Print, u"Print the note"_s, &RichTextEditor::print);
    PageSetupAction = addCommand(m_tools, u"Page Set&up"_s, QKeySequence(u"Ctrl+Shift+U"_s),
        u"Paper and margins"_s, &RichTextEditor::pageSetup);
    m_tools->addSeparator();
    QAction *cut = addCommand(m_tools, u"Cu&t"_s, QKeySequence::Cut, u"Cut"_s, nullptr);
    QAction *copy = addCommand(m_tools, u"&Copy"_s, QKeySequence::Copy, u"Copy"_s, nullptr);
    QAction *paste = addCommand(m_tools, u"P&aste"_s, QKeySequence::Paste, u"Paste"_s, nullptr);
    QAction *undo = addCommand(m_tools, u"&Undo"_s, QKeySequence::Undo, u"Undo"_s, nullptr);
    QAction *redo = addCommand(m_tools, u"&Redo"_s, QKeySequence::Redo, u"Redo"_s, nullptr);
    connect(cut, &QAction::triggered, m_edit, &QTextEdit::cut);
    connect(copy, &QAction::triggered, m_edit, &QTextEdit::copy);
    connect(paste, &QAction::triggered, m_edit, &QTextEdit::paste);
    connect(undo, &QAction::triggered, m_edit, &QTextEdit::undo);
    connect(redo, &QAction::triggered, m_edit, &QTextEdit::redo);
    // Undo and redo start disabled and then follow the edit's availability signals.
    connect(m_edit, &QTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(m_edit, &QTextEdit::redoAvailable, redo, &QAction::setEnabled);
    undo->setEnabled(false);
    redo->setEnabled(false);
    for (QAction *a : {cut, paste})
        a->setEnabled(editable);
    m_tools->addSeparator();
    FindAction = addCommand(
        m_tools, u"&Find"_s, QKeySequence::Find, u"Find text"_s, &RichTextEditor::showFind);
    ReplaceAction = addCommand(m_tools, u"R&eplace"_s, QKeySequence(u"Ctrl+H"_s), u"Replace text"_s,
        &RichTextEditor::showReplace);
    ReplaceAction->setEnabled(editable);
    SpellAction = addCommand(m_tools, u"Spe&lling"_s, QKeySequence(Qt::Key_F7),
        m_marks ? u"Check the spelling"_s : u"No dictionary is installed"_s,
        &RichTextEditor::spellCheck);
    SpellAction->setEnabled(m_marks != nullptr);
}

void RichTextEditor::buildFontBoxes()
{
    FontName = new QFontComboBox(m_format);
    FontName->setAccessibleName(u"Font name"_s);
    FontName->setToolTip(u"Font name (Ctrl+Shift+F)"_s);
    // The shortcut belongs to the dialog, so it works from any child widget. It only moves focus
    // into the box.
    connect(new QShortcut(QKeySequence(u"Ctrl+Shift+F"_s), this), &QShortcut::activated, FontName,
        [this] { FontName->setFocus(Qt::ShortcutFocusReason); });
    m_format->addWidget(FontName);
    // Only the family is set, so merging changes the font name of the selection or the typing
    // format and leaves bold, size and colour as they are.
    connect(FontName, &QFontComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList {family});
        mergeFormat(format);
    });
    FontSize = new QComboBox(m_format);
    FontSize->setEditable(true);
    FontSize->setAccessibleName(u"Font size"_s);
    FontSize->setToolTip(u"Font size (Ctrl+Shift+P)"_s);
    connect(new QShortcut(QKeySequence(u"Ctrl+Shift+P"_s), this), &QShortcut::activated, FontSize,
        [this] { FontSize->setFocus(Qt::ShortcutFocusReason); });
    FontSize->setValidator(new QDoubleValidator(1, 1638, 1, FontSize));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        FontSize->addItem(QString::number(size));
    m_format->addWidget(FontSize);
    connect(FontSize, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const double points = text.toDouble(&ok);
        if (!ok || points < 1 || points > 1638)
            return;
        QTextCharFormat format;
        format.setFontPointSize(points);
        mergeFormat(format);
    });
}

void RichTextEditor::buildFormatBar()
{
    m_format = new QToolBar(u"Format"_s, this);
    m_format->setAccessibleName(u"Format"_s);
    buildFontBoxes();

    auto toggle = [this](const QString &text, const QKeySequence &keys, const QString &hint) {
        QAction *a = addCommand(m_format, text, keys, hint, nullptr);
        a->setCheckable(true);
        return a;
    };
    BoldAction = toggle(u"&Bold"_s, QKeySequence::Bold, u"Bold"_s);
    ItalicAction = toggle(u"&Italic"_s, QKeySequence::Italic, u"Italic"_s);
    UnderlineAction = toggle(u"U&nderline"_s, QKeySequence::Underline, u"Underline"_s);
    // Each toggle merges a format with only its own property set. The checked state comes from the
    // action, and showFormat resets it whenever the cursor's format changes.
    connect(BoldAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(ItalicAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(UnderlineAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });
    ColourAction = addCommand(m_format, u"C&olour"_s, QKeySequence(u"Ctrl+Shift+K"_s),
        u"Text colour"_s, &RichTextEditor::chooseColour);

    m_format->addSeparator();
    // The group makes the four alignment actions mutually exclusive, so checking one unchecks the
    // others.
    auto *alignments = new QActionGroup(this);
    // The lambda captures alignments by reference and is only called inside this function, while
    // that local still exists.
    auto align = [&](const QString &text, const QString &keys, Qt::Alignment alignment) {
        QAction *a = addCommand(m_format, text, QKeySequence(keys), text, nullptr);
        a->setCheckable(true);
        alignments->addAction(a);
        connect(
            a, &QAction::triggered, this, [this, alignment] { m_edit->setAlignment(alignment); });
        return a;
    };
    // AlignAbsolute keeps left and right from swapping in right-to-left text.
    AlignLeftAction = align(u"Align Left"_s, u"Ctrl+L"_s, Qt::AlignLeft | Qt::AlignAbsolute);
    AlignCentreAction = align(u"Centre"_s, u"Ctrl+E"_s, Qt::AlignHCenter);
    AlignRightAction = align(u"Align Right"_s, u"Ctrl+R"_s, Qt::AlignRight | Qt::AlignAbsolute);
    AlignJustifyAction = align(u"Justify"_s, u"Ctrl+J"_s, Qt::AlignJustify);
    // For an unreadable note every format action and the whole bar are disabled, so neither the
    // buttons nor their shortcuts can act.
    if (m_unreadable) {
        for (QAction *a : m_format->actions())
            a->setEnabled(false);
        m_format->setEnabled(false);
    }
}

void RichTextEditor::buildLayout()
{
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton *b : buttons->buttons())
        b->setAccessibleName(b->text().remove(u'&'));
    // Both OK and the Save command run accept(), so both go through the change and loss checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &RichTextEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RichTextEditor::reject);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_tools);
    layout->addWidget(m_format);
    layout->addWidget(m_edit, 1);
    layout->addWidget(buttons);
    layout->addWidget(m_status);
    m_edit->setFocus();
}

bool RichTextEditor::event(QEvent *event)
{
    // A dialog has no main window to take the commands' hints.
    if (event->type() == QEvent::StatusTip) {
        m_status->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        // Returning true marks the tip as handled here.
        return true;
    }
    return QDialog::event(event);
}

void RichTextEditor::mergeFormat(const QTextCharFormat &format)
{
    // Read-only text ignores format changes. Otherwise focus returns to the text so typing goes on
    // after a click on a bar button or box.
    if (m_edit->isReadOnly())
        return;
    m_edit->mergeCurrentCharFormat(format);
    m_edit->setFocus();
}

void RichTextEditor::showFormat(const QTextCharFormat &format)
{
    // Blocking signals keeps these programmatic updates of the boxes from emitting their change
    // signals.
    const QSignalBlocker fonts(FontName);
    const QSignalBlocker sizes(FontSize);
    const QStringList families = format.fontFamilies().toStringList();
    // A format without families or size falls back to the widget's family and the document's
    // default size. For example, a point size of 0 shows the default size.
    FontName->setCurrentFont(QFont(families.isEmpty() ? m_edit->font().family() : families[0]));
    const double points = format.fontPointSize() > 0
        ? format.fontPointSize()
        : m_edit->document()->defaultFont().pointSizeF();
    FontSize->setEditText(QString::number(points));
    // Any weight from Bold upward shows Bold as checked.
    BoldAction->setChecked(format.fontWeight() >= QFont::Bold);
    ItalicAction->setChecked(format.fontItalic());
    UnderlineAction->setChecked(format.fontUnderline());
}

void RichTextEditor::showAlignment()
{
    const Qt::Alignment a = m_edit->alignment();
    // The flags are tested in order: centre, right, justify. Anything else, including
    // AlignLeft|AlignAbsolute, checks Align Left.
    if (a & Qt::AlignHCenter)
        AlignCentreAction->setChecked(true);
    else if (a & Qt::AlignRight)
        AlignRightAction->setChecked(true);
    else if (a & Qt::AlignJustify)
        AlignJustifyAction->setChecked(true);
    else
        AlignLeftAction->setChecked(true);
}

void RichTextEditor::setTextColour(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    mergeFormat(format);
}

void RichTextEditor::chooseColour()
{
    // The dialog starts from the current colour. If it returns an invalid colour, nothing changes.
    const QColor chosen = QColorDialog::getColor(
        m_edit->currentCharFormat().foreground().color(), this, u"Text Colour"_s);
    if (chosen.isValid())
        setTextColour(chosen);
}

void RichTextEditor::appendStampLine(
    const QString &line, const QTextCharFormat &format, const QTextCharFormat &after)
{
    if (m_edit->isReadOnly())
        return;
    // A fresh cursor inside one edit block, so the whole stamp undoes in one step and the user's
    // selection is not used.
    QTextCursor cursor(m_edit->document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    // characterCount() is 1 for an empty document, so an empty note gets the stamp on its first
    // line. If the note ends in "abc", two inserts give "abc", "" and then the stamp. If it ends
    // in an empty line, one insert keeps that line as the only empty line above the stamp.
    if (m_edit->document()->characterCount() > 1) {
        const bool lastHasText = !cursor.block().text().isEmpty();
        cursor.insertBlock();
        if (lastHasText)
            cursor.insertBlock();
    }
    cursor.insertText(line, format);
    // The stamp is a line of its own: what is typed next starts below it.
    cursor.insertBlock(cursor.blockFormat(), after);
    cursor.endEditBlock();
    // The user's cursor moves below the stamp and takes `after`, so the next keystroke does not
    // continue in the stamp's format.
    m_edit->setTextCursor(cursor);
    m_edit->setCurrentCharFormat(after);
}

void RichTextEditor::printTo(QPrinter &printer) const
{
    printTextEdit(*m_edit, printer);
}

void RichTextEditor::print()
{
    printTextEditWithDialog(*m_edit, m_printer, u"Print Note"_s);
}

void RichTextEditor::pageSetup()
{
    // This edits m_printer in place, and print() uses the same printer, so the chosen paper and
    // margins carry over to printing.
    QPageSetupDialog dialog(&m_printer, this);
    dialog.exec();
}

FindReplaceDialog *RichTextEditor::findDialog()
{
    // Made once as a child of the dialog; later calls, from find or replace, reuse the same
    // dialog.
    if (!m_find)
        m_find = new FindReplaceDialog(*m_edit, this);
    return m_find;
}

void RichTextEditor::showFind()
{
    FindReplaceDialog *find = findDialog();
    // One dialog serves both find and replace, and setReplacing sets its mode each time it is
    // shown.
    find->setReplacing(false);
    find->show();
    find->raise();
    find->FindText->setFocus();
}

void RichTextEditor::showReplace()
{
    // Replace is refused while the text is read-only.
    if (m_edit->isReadOnly())
        return;
    FindReplaceDialog *find = findDialog();
    find->setReplacing(true);
    find->show();
    find->raise();
    find->FindText->setFocus();
}

SpellDialog *RichTextEditor::startSpellCheck()
{
    if (!m_marks)
        return nullptr;
    // Any earlier dialog is deleted first, so at most one exists. spellDialog() returns this one
    // until spellCheck clears it.
    delete m_spellDialog;
    m_spellDialog = new SpellDialog(*m_edit, *m_marks, this);
    return m_spellDialog;
}

void RichTextEditor::spellCheck()
{
    SpellDialog *dialog = startSpellCheck();
    if (!dialog)
        return;
    dialog->exec();
    // The dialog is deleted after exec() returns and the pointer is cleared, so spellDialog() is
    // null again once the check closes.
    delete m_spellDialog;
    m_spellDialog = nullptr;
}

bool RichTextEditor::confirmDrop()
{
    const auto losses = rtf::Losses(m_losses);
    // m_losses holds what the reader reported at load. If nothing was lost, there is nothing to
    // ask.
    if (!losses)
        return true;
    // No is the default, so pressing Enter keeps the dialog open instead of dropping content.
    return m_prompter.askYesNoDefaultNo(
        u"This note holds %1, which this editor cannot keep.\nSave it without them?"_s.arg(
            lossesText(losses)),
        windowTitle());
}

void RichTextEditor::accept()
{
    // An unreadable note always hands back the stored text, marked unchanged.
    if (m_unreadable) {
        m_changed = false;
        m_result = m_stored;
        QDialog::accept();
        return;
    }
    const QString written = rtf::writeNote(*m_edit->document());
    // If the new write equals the write taken at load, the stored string itself is returned, so a
    // note whose only difference would be the writer's own output is kept exactly as stored.
    if (written == m_initialWritten) {
        m_changed = false;
        m_result = m_stored;
        QDialog::accept();
        return;
    }
    // Declining leaves the dialog open with the edit intact, and m_changed and m_result are not
    // touched.
    if (!confirmDrop())
        return;
    m_changed = true;
    m_result = written;
    QDialog::accept();
}

} // namespace vellix::ui

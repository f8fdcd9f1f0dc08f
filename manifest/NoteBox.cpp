/*
 * Shows a stored rich-text note in a box that either takes typing in place or stays read-only and
 * sends edits to a pop-up editor. showNote loads a note and picks the mode; typing marks the box
 * dirty, and flush turns the document back into a stored note and emits noteEdited. The pop-up
 * editor starts from m_current, so in-place typing is flushed before it opens, and its accepted
 * text goes back through showNote. A factory installed once per process gives screen readers a
 * NoteBoxAccessible for each box.
 */
#include "manifest/NoteBox.h"

#include "platform/rtf/RichText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextEdit>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

// Qt gives every text browser the role of a label, so a screen reader would not offer the
// note for typing. The box announces itself as a text box, read-only while it takes no typing.
class NoteBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface
{
public:
    explicit NoteBoxAccessible(QWidget *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        // Read-only follows the box, so a note that must go through the pop-up editor is announced
        // as not typeable.
        s.readOnly = edit()->isReadOnly();
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? edit()->toPlainText() : QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the two text interfaces are answered here; every other request falls back to the
        // widget's.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int index, int *start, int *end) const override
    {
        const QTextCursor c = edit()->textCursor();
        // There is at most one selection, so any index but 0 reports the empty range 0..0.
        const bool has = index == 0 && c.hasSelection();
        *start = has ? c.selectionStart() : 0;
        *end = has ? c.selectionEnd() : 0;
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    // Adding a selection replaces the current one, as the box keeps only one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override
    {
        QTextCursor c = edit()->textCursor();
        c.clearSelection();
        edit()->setTextCursor(c);
    }
    void setSelection(int, int start, int end) override { edit()->setTextCursor(span(start, end)); }
    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        edit()->setTextCursor(span(position, position));
    }
    QString text(int start, int end) const override
    {
        return edit()->toPlainText().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return int(edit()->toPlainText().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect r = edit()->cursorRect(span(offset, offset));
        return {edit()->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorForPosition(edit()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override
    {
        edit()->setTextCursor(span(start, start));
        edit()->ensureCursorVisible();
    }
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        // A box that takes no typing in place ignores screen reader edits as well, so they cannot
        // bypass the pop-up editor.
        if (edit()->isReadOnly())
            return;
        QTextCursor c = span(start, end);
        // Editing through a document cursor fires textChanged, so the change marks the box dirty
        // just as typing does.
        c.insertText(text);
    }

private:
    QTextEdit *edit() const { return static_cast<QTextEdit *>(widget()); }
    // Offsets are clamped to the text: on a 10-character note, span(-3, 500) selects 0..10.
    QTextCursor span(int start, int end) const
    {
        const int last = characterCount();
        QTextCursor c(edit()->document());
        c.setPosition(std::clamp(start, 0, last));
        c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        return c;
    }
};

QAccessibleInterface *noteBoxAccessible(const QString &className, QObject *object)
{
    // Every other object gets null, so Qt falls back to its own interfaces.
    if (className == QLatin1StringView(NoteBox::staticMetaObject.className())
        && object->isWidgetType())
        return new NoteBoxAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

NoteBox::NoteBox(Prompter &prompter, QString editorCaption, QWidget *parent)
    : ui::RichTextView(parent)
    , m_prompter(prompter)
    , m_caption(std::move(editorCaption))
{
    static std::once_flag accessible;
    // The factory is global to the application, so installing it once serves every box.
    std::call_once(accessible, [] { QAccessible::installFactory(noteBoxAccessible); });
    setFocusPolicy(Qt::StrongFocus);
    // Only the face is the box's own: a list of faces from the window would win over a single
    // family and be stored with the note, and the size follows the window it is shown in.
    QFont arial;
    arial.setFamilies({u"Arial"_s});
    setFont(arial);
    connect(this, &QTextEdit::textChanged, this, [this] {
        // Only user edits count: showNote sets m_loading while it loads, and a read-only box
        // changes only through showNote.
        if (!m_loading && !isReadOnly())
            m_dirty = true;
    });
    // Starts empty, with the read-only state worked out for an empty note.
    showNote({});
}

void NoteBox::setEditable(bool editable)
{
    // Pending typing is handed on before the mode changes, then the current note is shown again so
    // the in-place decision is made anew.
    flush();
    m_editable = editable;
    showNote(m_current);
}

void NoteBox::showNote(const QString &stored)
{
    m_loading = true;
    m_current = stored;
    m_dirty = false;
    setNote(stored);
    // A note's new document starts in the program's font, which typing would store.
    document()->setDefaultFont(font());
    // Typing in place would drop what the document cannot keep; the pop-up editor asks first.
    const auto read = rtf::readNote(stored);
    // A box that is not editable, or a note that cannot be read or would lose content when
    // retyped, stays read-only.
    const bool inPlace = m_editable && read.ok() && !read.value.losses;
    setReadOnly(!inPlace);
    if (!inPlace)
        setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_loading = false;
}

void NoteBox::flush()
{
    if (!m_dirty)
        return;
    // Cleared before the signal, so a slot that calls flush again emits nothing more.
    m_dirty = false;
    m_current = document()->isEmpty() ? QString() : rtf::writeNote(*document());
    emit noteEdited(m_current);
}

ui::RichTextEditor *NoteBox::openEditor()
{
    // A disabled box also returns null, so a greyed-out box never opens the editor.
    if (!m_editable || !isEnabled())
        return nullptr;
    // One editor at a time: the QPointer turns null once the editor is deleted on close, and a new
    // one may then open.
    if (m_editor)
        return m_editor;
    flush();
    ui::RichTextEditor::Options options;
    options.caption = m_caption;
    auto *editor = new ui::RichTextEditor(m_current, m_prompter, options, this);
    editor->setObjectName(u"NoteEditor"_s);
    // Modal to the program: the note it edits must not change under it.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->textEdit()->setFont(font());
    connect(editor, &QDialog::accepted, this, [this, editor] {
        // An accepted editor with no change leaves the note alone and emits nothing; an emptied
        // document stores a null note.
        if (!editor->changed())
            return;
        const bool empty = editor->textEdit()->document()->isEmpty();
        showNote(empty ? QString() : editor->note());
        emit noteEdited(m_current);
    });
    m_editor = editor;
    editor->show();
    return editor;
}

void NoteBox::keyPressEvent(QKeyEvent *event)
{
    // Only a bare F2 opens the editor; with modifiers the key goes on to the view.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && m_editable) {
        openEditor();
        return;
    }
    ui::RichTextView::keyPressEvent(event);
}

void NoteBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A box that takes typing in place keeps double click for selecting words.
    if (m_editable && isReadOnly()) {
        openEditor();
        return;
    }
    ui::RichTextView::mouseDoubleClickEvent(event);
}

void NoteBox::focusOutEvent(QFocusEvent *event)
{
    flush();
    ui::RichTextView::focusOutEvent(event);
}

bool NoteBox::canInsertFromMimeData(const QMimeData *source) const
{
    // Any source with text is accepted, rich or plain; insertFromMimeData keeps only its plain
    // text.
    return source->hasText();
}

void NoteBox::insertFromMimeData(const QMimeData *source)
{
    // Pasted text takes the format at the cursor, so what shows is what is stored.
    if (source->hasText())
        textCursor().insertText(source->text());
}

} // namespace vellix::manifest

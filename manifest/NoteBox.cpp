#include "manifest/NoteBox.h"

#include "platform/rtf/RichText.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

NoteBox::NoteBox(Prompter &prompter, QString editorCaption, QWidget *parent)
    : ui::RichTextView(parent)
    , m_prompter(prompter)
    , m_caption(std::move(editorCaption))
{
    setFocusPolicy(Qt::StrongFocus);
    QFont arial(u"Arial"_s);
    arial.setPointSizeF(font().pointSizeF());
    setFont(arial);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_loading && !isReadOnly())
            m_dirty = true;
    });
    showNote({});
}

void NoteBox::setEditable(bool editable)
{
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
    // Typing in place would drop what the document cannot keep; the pop-up editor asks first.
    const auto read = rtf::readNote(stored);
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
    m_dirty = false;
    m_current = document()->isEmpty() ? QString() : rtf::writeNote(*document());
    emit noteEdited(m_current);
}

ui::RichTextEditor *NoteBox::openEditor()
{
    if (!m_editable || !isEnabled())
        return nullptr;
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
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && m_editable) {
        openEditor();
        return;
    }
    ui::RichTextView::keyPressEvent(event);
}

void NoteBox::mouseDoubleClickEvent(QMouseEvent *event)
{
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
    return source->hasText();
}

void NoteBox::insertFromMimeData(const QMimeData *source)
{
    // Pasted text takes the format at the cursor, so what shows is what is stored.
    if (source->hasText())
        textCursor().insertText(source->text());
}

} // namespace vellix::manifest

#include "manifest/NoteBox.h"

#include "platform/ui/RichTextEditor.h"

#include <QKeyEvent>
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
}

ui::RichTextEditor *NoteBox::openEditor()
{
    if (!m_editable || !isEnabled())
        return nullptr;
    if (m_editor)
        return m_editor;
    ui::RichTextEditor::Options options;
    options.caption = m_caption;
    auto *editor = new ui::RichTextEditor(note(), m_prompter, options, this);
    editor->setObjectName(u"NoteEditor"_s);
    // Modal to the program: the note it edits must not change under it.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->textEdit()->setFont(font());
    connect(editor, &QDialog::accepted, this, [this, editor] {
        if (!editor->changed())
            return;
        const bool empty = editor->textEdit()->document()->isEmpty();
        const QString stored = empty ? QString() : editor->note();
        setNote(stored);
        emit noteEdited(stored);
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
    if (m_editable) {
        openEditor();
        return;
    }
    ui::RichTextView::mouseDoubleClickEvent(event);
}

} // namespace vellix::manifest

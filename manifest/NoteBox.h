#pragma once

#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"

#include <QPointer>

namespace vellix {
class Prompter;
}

namespace vellix::manifest {

/// A manifest note in its box, in Arial. An editable box takes typing in place, unless the
/// stored note holds what the box cannot keep (pictures, tables, ...) or cannot be read; F2 or
/// a double click opens the pop-up editor, which asks before anything is dropped. An edit
/// gives the note to store (null for an empty note) when the box loses the focus, when
/// flush() is called, and when the pop-up editor closes with a changed text.
class NoteBox : public ui::RichTextView
{
    Q_OBJECT
public:
    NoteBox(Prompter &prompter, QString editorCaption, QWidget *parent = nullptr);

    void setEditable(bool editable);
    /// Shows a stored note; typing in place is offered when the box can keep all of it.
    void showNote(const QString &stored);
    /// The note as it would be stored now.
    const QString &stored() const { return m_current; }
    /// Hands an edit typed in place on through noteEdited.
    void flush();
    /// Opens the pop-up editor on the note; null when the box is not editable.
    ui::RichTextEditor *openEditor();
    /// The editor while it is open.
    ui::RichTextEditor *editor() const { return m_editor; }

signals:
    void noteEdited(const QString &stored);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    Prompter &m_prompter;
    QString m_caption;
    QString m_current;
    bool m_editable = true;
    bool m_loading = false;
    bool m_dirty = false;
    QPointer<ui::RichTextEditor> m_editor;
};

} // namespace vellix::manifest

#pragma once

#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"

#include <QPointer>

namespace vellix {
class Prompter;
}

namespace vellix::manifest {

/// A manifest note in its box: shown as stored, in Arial, and, when the box is editable,
/// edited in the pop-up editor opened with F2 or a double click. The editor's OK with a
/// changed text gives the note to store (null for an empty note).
class NoteBox : public ui::RichTextView
{
    Q_OBJECT
public:
    NoteBox(Prompter &prompter, QString editorCaption, QWidget *parent = nullptr);

    void setEditable(bool editable) { m_editable = editable; }
    /// Opens the pop-up editor on the note shown; null when the box is not editable.
    ui::RichTextEditor *openEditor();
    /// The editor while it is open.
    ui::RichTextEditor *editor() const { return m_editor; }

signals:
    void noteEdited(const QString &stored);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Prompter &m_prompter;
    QString m_caption;
    bool m_editable = true;
    QPointer<ui::RichTextEditor> m_editor;
};

} // namespace vellix::manifest

#pragma once

// The text box of the note editor.

#include "RichTextLinks.h"

#include <QTextEdit>

namespace vellix::ui {

class SpellMarks;

// Pasted and dropped text is reduced to what a note keeps, so what shows is what is saved. A
// click with Ctrl opens the link under it; the context menu offers spelling suggestions.
class NoteEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit NoteEdit(QWidget *parent = nullptr);

    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }
    void setSpellMarks(SpellMarks *marks) { m_marks = marks; }

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    LinkOpener m_opener;
    SpellMarks *m_marks = nullptr;
};

} // namespace vellix::ui

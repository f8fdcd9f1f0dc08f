/*
 * A QTextEdit for notes that sends pasted HTML through the note writer and reader before inserting
 * it, opens the link under a Ctrl+left click through the opener given by setLinkOpener, and adds
 * spelling entries to the context menu. The spelling entries appear only after setSpellMarks has
 * given a SpellMarks and while the editor is writable. The replace and ignore actions run against
 * that same SpellMarks and the editor's document.
 */
#include "NoteEdit_p.h"

#include "SpellMarks.h"
#include "platform/rtf/RichText.h"
#include "platform/ui/PopupMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vellix::ui {

NoteEdit::NoteEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    // With AutoNone, typed text is left exactly as typed and is not reformatted automatically.
    setAutoFormatting(QTextEdit::AutoNone);
}

bool NoteEdit::canInsertFromMimeData(const QMimeData *source) const
{
    // Clipboard data with neither HTML nor text, such as an image on its own, is refused, so it
    // cannot be pasted or dropped.
    return source->hasHtml() || source->hasText();
}

void NoteEdit::insertFromMimeData(const QMimeData *source)
{
    // Plain text goes in with the cursor's current character format.
    if (!source->hasHtml()) {
        if (source->hasText())
            textCursor().insertText(source->text());
        return;
    }
    QTextDocument pasted;
    // The scratch document takes the editor's default font, so unstyled pasted text keeps the size
    // and face it would have in the note.
    pasted.setDefaultFont(document()->defaultFont());
    pasted.setHtml(source->html());
    // Writing and reading back through the note format drops anything a note cannot store, so the
    // inserted fragment holds only what a save keeps.
    auto kept = rtf::readNote(rtf::writeNote(pasted));
    if (!kept.ok()) {
        // When the round trip fails, the words still arrive, as plain text without their
        // formatting.
        textCursor().insertText(pasted.toPlainText());
        return;
    }
    textCursor().insertFragment(QTextDocumentFragment(kept.value.document.get()));
    ensureCursorVisible();
}

void NoteEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // The base handler runs first, so selection handling is finished. Only a left release with
    // Ctrl held goes on to look for a link.
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return;
    // An invalid URL means there is no link at the document position under the pointer.
    const QUrl url = linkAt(*document(), cursorForPosition(event->position().toPoint()).position());
    if (url.isValid())
        openLink(m_opener, url);
}

void NoteEdit::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    const QTextCursor at = cursorForPosition(event->pos());
    const QTextBlock block = at.block();
    // The offset is measured within the block, the same frame as the word spans.
    const qsizetype offset = at.position() - block.position();
    if (m_marks && !isReadOnly()) {
        for (const WordSpan &span : wordsOf(block.text())) {
            // Both ends count. For a span at 4 with length 5, offsets 4 to 9 match, so a click
            // just after the last letter still picks the word.
            if (offset < span.start || offset > span.start + span.length)
                continue;
            const QString word = block.text().mid(span.start, span.length);
            // The word under the click is spelled correctly, so no further words are checked and
            // no entries are added.
            if (!m_marks->isMisspelt(word))
                break;
            // New entries go before the first standard action, which puts them at the top. On an
            // empty menu, value(0) gives null and the insertions append.
            QAction *first = menu->actions().value(0);
            // At most eight suggestions are offered.
            const QStringList proposals = m_marks->suggestions(word).mid(0, 8);
            for (const QString &proposal : proposals) {
                QAction *replace = new QAction(proposal, menu.get());
                connect(replace, &QAction::triggered, this, [this, block, span, proposal] {
                    QTextCursor word(document());
                    // charFormat() returns the format of the character before the position, so a
                    // position one past the word's start yields the first letter's format. The
                    // replacement keeps that format.
                    word.setPosition(block.position() + int(span.start) + 1);
                    const QTextCharFormat format = word.charFormat();
                    word.setPosition(block.position() + int(span.start));
                    word.setPosition(
                        block.position() + int(span.start + span.length), QTextCursor::KeepAnchor);
                    word.insertText(proposal, format);
                });
                menu->insertAction(first, replace);
            }
            QAction *ignore = new QAction(u"Ignore All"_s, menu.get());
            connect(ignore, &QAction::triggered, this, [this, word] { m_marks->ignore(word); });
            menu->insertAction(first, ignore);
            menu->insertSeparator(first);
            break;
        }
    }
    // A zero timer fires only once exec() is running its loop, so focusFirstItem sees the shown
    // menu. Using the menu as the context object drops the call if the menu is gone.
    QTimer::singleShot(0, menu.get(), [m = menu.get()] { focusFirstItem(m); });
    // exec() blocks until the menu closes. The unique_ptr then deletes the menu together with the
    // actions it parents.
    menu->exec(event->globalPos());
}

} // namespace vellix::ui

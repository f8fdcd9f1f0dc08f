/*
 * Drives a spelling pass over a text edit. next scans forward from the end of the edit's selection
 * for the first word SpellMarks calls misspelt, selects it in the edit and fills the label, the
 * change field and the suggestion list. change, ignore and ignoreAll each act on that selected
 * word and then call next. The edit's selection is therefore the dialog's position in the text,
 * and moving the caret moves the walk. The constructor calls next once, so the dialog opens on the
 * first misspelt word or on the finished message.
 */
#include "SpellDialog.h"

#include "SpellMarks.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace vellix::ui {

SpellDialog::SpellDialog(QTextEdit &edit, SpellMarks &marks, QWidget *parent)
    : QDialog(parent)
    , m_edit(edit)
    , m_marks(marks)
{
    setObjectName(u"Spelling"_s);
    setWindowTitle(u"Spelling"_s);
    Word = new QLabel(this);
    Word->setAccessibleName(u"Not in dictionary"_s);
    ChangeTo = new QLineEdit(this);
    ChangeTo->setAccessibleName(u"Change to"_s);
    Suggestions = new QListWidget(this);
    Suggestions->setAccessibleName(u"Suggestions"_s);
    // Picking a suggestion copies it into the change field; activating one, by double click or
    // Enter, changes the word at once.
    connect(Suggestions, &QListWidget::currentTextChanged, ChangeTo, &QLineEdit::setText);
    connect(Suggestions, &QListWidget::itemActivated, this, &SpellDialog::change);

    auto *changeLabel = new QLabel(u"C&hange to:"_s, this);
    changeLabel->setBuddy(ChangeTo);
    auto *listLabel = new QLabel(u"&Suggestions:"_s, this);
    listLabel->setBuddy(Suggestions);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_change = buttons->addButton(u"&Change"_s, QDialogButtonBox::ActionRole);
    m_ignore = buttons->addButton(u"&Ignore"_s, QDialogButtonBox::ActionRole);
    m_ignoreAll = buttons->addButton(u"Ignore &All"_s, QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(u"Close"_s, QDialogButtonBox::RejectRole);
    // Accessible names are the button texts without the mnemonic ampersand, so "Ignore &All" reads
    // "Ignore All".
    for (QPushButton *b : {m_change, m_ignore, m_ignoreAll, close})
        b->setAccessibleName(b->text().remove(u'&'));
    connect(m_change, &QPushButton::clicked, this, &SpellDialog::change);
    connect(m_ignore, &QPushButton::clicked, this, &SpellDialog::ignore);
    connect(m_ignoreAll, &QPushButton::clicked, this, &SpellDialog::ignoreAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Word, 0, 0, 1, 2);
    grid->addWidget(changeLabel, 1, 0);
    grid->addWidget(ChangeTo, 1, 1);
    grid->addWidget(listLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(Suggestions, 2, 1);
    grid->addWidget(buttons, 0, 2, 3, 1);
    next();
}

bool SpellDialog::next()
{
    QTextCursor from = m_edit.textCursor();
    // The scan starts at the end of the selection, so once a word is selected the next call begins
    // past it.
    int position = from.selectionEnd();
    QTextDocument *document = m_edit.document();
    for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (const WordSpan &span : wordsOf(text)) {
            // Words that begin before the start point are skipped, including a word the caret sits
            // inside, since only a word's first character is compared.
            if (block.position() + span.start < position)
                continue;
            const QString candidate = text.mid(span.start, span.length);
            if (!m_marks.isMisspelt(candidate))
                continue;
            QTextCursor found(document);
            found.setPosition(block.position() + int(span.start));
            found.setPosition(
                block.position() + int(span.start + span.length), QTextCursor::KeepAnchor);
            // Selecting the word shows it to the user and also sets where the next call starts.
            m_edit.setTextCursor(found);
            m_word = candidate;
            Word->setText(u"Not in dictionary: %1"_s.arg(candidate));
            Suggestions->clear();
            Suggestions->addItems(m_marks.suggestions(candidate));
            // Making the first suggestion current fills the change field through the connection
            // above. With no suggestions the field holds the word itself, so Change leaves the
            // text as it was.
            if (Suggestions->count() > 0)
                Suggestions->setCurrentRow(0);
            else
                ChangeTo->setText(candidate);
            // In a read-only edit words can still be walked and ignored, but not changed.
            m_change->setEnabled(!m_edit.isReadOnly());
            m_ignore->setEnabled(true);
            m_ignoreAll->setEnabled(true);
            return true;
        }
    }
    // The empty word tells change and ignoreAll that there is nothing left to act on.
    m_word.clear();
    Word->setText(u"The spelling check is complete."_s);
    Suggestions->clear();
    ChangeTo->clear();
    for (QPushButton *b : {m_change, m_ignore, m_ignoreAll})
        b->setEnabled(false);
    return false;
}

bool SpellDialog::change()
{
    QTextCursor cursor = m_edit.textCursor();
    // The word is changed only while the selection is still exactly the word found; if the user
    // moved the caret or edited, the walk just continues from there.
    if (m_word.isEmpty() || m_edit.isReadOnly() || cursor.selectedText() != m_word)
        return next();
    // The new word takes the format of the word it replaces.
    QTextCursor first(m_edit.document());
    // A cursor's char format is that of the character before it, so one past the selection start
    // yields the format of the word's first character.
    first.setPosition(cursor.selectionStart() + 1);
    // insertText replaces the selection and leaves the cursor after the new text; handing it back
    // to the edit makes next continue past the replacement.
    cursor.insertText(ChangeTo->text(), first.charFormat());
    m_edit.setTextCursor(cursor);
    return next();
}

bool SpellDialog::ignore()
{
    // Nothing is recorded: next starts after the selected word, so only this occurrence is passed
    // over.
    return next();
}

bool SpellDialog::ignoreAll()
{
    // Adding the word to the marks' ignored set also redraws the underlines, and next skips later
    // occurrences because it asks the same marks.
    if (!m_word.isEmpty())
        m_marks.ignore(m_word);
    return next();
}

} // namespace vellix::ui

/*
 * Implements a find and replace dialog over a QTextEdit that it references but does not own. The
 * line edits and check boxes are public, and flags() turns the options into QTextDocument find
 * flags for every search. findNext selects its match in the edit; replace relies on that
 * selection, which selectionMatches checks; replaceAll works on the whole document in one edit
 * block. updateButtons runs on each change of the find text and from setReplacing.
 */
#include "FindReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace vellix::ui {

namespace {

QPushButton *addButton(
    QDialogButtonBox *box, const QString &text, QDialogButtonBox::ButtonRole role)
{
    QPushButton *button = box->addButton(text, role);
    // The & marks a mnemonic, so it is removed for screen readers: "&Find Next" is read as "Find
    // Next".
    button->setAccessibleName(QString(text).remove(u'&'));
    // No button becomes default on focus, so Enter always means Find Next, which is set as default
    // below.
    button->setAutoDefault(false);
    return button;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(QTextEdit &edit, QWidget *parent)
    : QDialog(parent)
    , m_edit(edit)
{
    setObjectName(u"FindReplace"_s);
    FindText = new QLineEdit(this);
    FindText->setAccessibleName(u"Find what"_s);
    ReplaceText = new QLineEdit(this);
    ReplaceText->setAccessibleName(u"Replace with"_s);
    MatchCase = new QCheckBox(u"Match &case"_s, this);
    MatchCase->setAccessibleName(u"Match case"_s);
    WholeWords = new QCheckBox(u"&Whole words only"_s, this);
    WholeWords->setAccessibleName(u"Whole words only"_s);
    Outcome = new QLabel(this);
    Outcome->setAccessibleName(u"Search result"_s);

    auto *findLabel = new QLabel(u"Fi&nd what:"_s, this);
    findLabel->setBuddy(FindText);
    m_replaceLabel = new QLabel(u"Re&place with:"_s, this);
    m_replaceLabel->setBuddy(ReplaceText);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_findNext = addButton(buttons, u"&Find Next"_s, QDialogButtonBox::ActionRole);
    m_findNext->setDefault(true);
    m_replace = addButton(buttons, u"&Replace"_s, QDialogButtonBox::ActionRole);
    m_replaceAll = addButton(buttons, u"Replace &All"_s, QDialogButtonBox::ActionRole);
    QPushButton *close = addButton(buttons, u"Close"_s, QDialogButtonBox::RejectRole);
    connect(m_findNext, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(m_replace, &QPushButton::clicked, this, &FindReplaceDialog::replace);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The buttons follow the find text: all but Close are disabled while it is empty.
    connect(FindText, &QLineEdit::textChanged, this, &FindReplaceDialog::updateButtons);

    auto *grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(FindText, 0, 1);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(ReplaceText, 1, 1);
    grid->addWidget(MatchCase, 2, 1);
    grid->addWidget(WholeWords, 3, 1);
    grid->addWidget(Outcome, 4, 0, 1, 2);
    grid->addWidget(buttons, 0, 2, 5, 1);
    // Starts in find mode. This call comes last because it uses the replace widgets and buttons
    // made above.
    setReplacing(false);
}

void FindReplaceDialog::setReplacing(bool replacing)
{
    setWindowTitle(replacing ? u"Replace"_s : u"Find"_s);
    m_replaceLabel->setVisible(replacing);
    ReplaceText->setVisible(replacing);
    m_replace->setVisible(replacing);
    m_replaceAll->setVisible(replacing);
    updateButtons();
}

void FindReplaceDialog::updateButtons()
{
    const bool any = !FindText->text().isEmpty();
    m_findNext->setEnabled(any);
    // Replacing also needs a writable edit; its read-only state is read at each call.
    m_replace->setEnabled(any && !m_edit.isReadOnly());
    m_replaceAll->setEnabled(any && !m_edit.isReadOnly());
}

int FindReplaceDialog::flags() const
{
    int f = 0;
    if (MatchCase->isChecked())
        f |= QTextDocument::FindCaseSensitively;
    if (WholeWords->isChecked())
        f |= QTextDocument::FindWholeWords;
    return f;
}

bool FindReplaceDialog::findNext()
{
    const QString what = FindText->text();
    if (what.isEmpty())
        return false;
    const auto options = QTextDocument::FindFlags(flags());
    QTextDocument *document = m_edit.document();
    // Searching from the edit's cursor starts after its selection, so a match that is already
    // selected is passed over.
    QTextCursor found = document->find(what, m_edit.textCursor(), options);
    if (found.isNull())
        found = document->find(what, 0, options);
    if (found.isNull()) {
        Outcome->setText(u"Cannot find \"%1\"."_s.arg(what));
        return false;
    }
    Outcome->clear();
    m_edit.setTextCursor(found);
    return true;
}

bool FindReplaceDialog::selectionMatches() const
{
    const QTextCursor cursor = m_edit.textCursor();
    if (!cursor.hasSelection())
        return false;
    const auto options = QTextDocument::FindFlags(flags());
    const QTextCursor again
        = m_edit.document()->find(FindText->text(), cursor.selectionStart(), options);
    // Searching again from the selection start and comparing both ends rejects two cases: a
    // selection that only contains a match, and one that matches only under other options.
    return !again.isNull() && again.selectionStart() == cursor.selectionStart()
        && again.selectionEnd() == cursor.selectionEnd();
}

bool FindReplaceDialog::replace()
{
    if (m_edit.isReadOnly() || FindText->text().isEmpty())
        return false;
    // Only an exact match is replaced; otherwise the click just selects the next match, so the
    // first click selects and the next one replaces.
    if (selectionMatches())
        m_edit.textCursor().insertText(ReplaceText->text());
    return findNext();
}

int FindReplaceDialog::replaceAll()
{
    if (m_edit.isReadOnly() || FindText->text().isEmpty())
        return 0;
    const auto options = QTextDocument::FindFlags(flags());
    QTextDocument *document = m_edit.document();
    QTextCursor edit(document);
    // All insertions form one edit block, so a single undo restores the text.
    edit.beginEditBlock();
    int count = 0;
    for (QTextCursor found = document->find(FindText->text(), 0, options); !found.isNull();
         found = document->find(FindText->text(), found, options)) {
        found.insertText(ReplaceText->text());
        ++count;
    }
    edit.endEditBlock();
    Outcome->setText(
        count ? u"%1 replaced."_s.arg(count) : u"Cannot find \"%1\"."_s.arg(FindText->text()));
    return count;
}

} // namespace vellix::ui

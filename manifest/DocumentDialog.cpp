/*
 * A modal dialog that edits one manifest document row. Three editable combo boxes offer the index
 * histories for drawer, name and description; number and dates are read-only, pages use a spin box
 * and the comment a note box. edit() builds and runs it and, only on acceptance, returns a copy of
 * the input row with the edited fields replaced. accept() refuses control characters and passes
 * the three texts to the histories; Enter moves focus to the next field instead of closing the
 * dialog.
 */
#include "manifest/DocumentDialog.h"

#include "common/TypedText.h"
#include "manifest/InputController.h"
#include "manifest/ManifestFormat.h"
#include "manifest/ManifestTexts.h"
#include "manifest/NoteBox.h"
#include "platform/ui/Prompter.h"
#include "ui/WindowLook.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

// Widths of the host's ManifestDocs text columns.
constexpr int kIndexTextLength = 100;

// Gives the box's text area the window colour in place of the usual base colour.
void paintReadOnly(QWidget *box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, ui::windowColour());
    box->setPalette(p);
}

} // namespace

DocumentDialog::DocumentDialog(
    const ManifestDocRow &row, IndexHistories histories, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_row(row)
    , m_histories(histories)
    , m_prompter(prompter)
{
    setObjectName(u"rvDetail"_s);
    setWindowTitle(texts::documentDialogCaption());
    setModal(true);
    ui::paintWindowColour(this);

    lcDrawer = historyBox("lcDrawer", histories.drawers, row.FileDrawer);
    lcName = historyBox("lcName", histories.names, row.FileName);
    lcDocument = historyBox("lcDocument", histories.descriptions, row.FileDocument);
    DocumentNumber = readOnlyBox("DocumentNumber", QString::number(row.DocumentNumber));
    Pages = new QSpinBox(this);
    Pages->setObjectName(u"Pages"_s);
    Pages->setRange(0, INT_MAX);
    // A negative page count in the row shows as 0.
    Pages->setValue(std::max(0, row.Pages));
    wwDBRichEdit3 = new NoteBox(prompter, texts::documentNoteEditorCaption(), this);
    wwDBRichEdit3->setObjectName(u"wwDBRichEdit3"_s);
    wwDBRichEdit3->showNote(row.Comment);
    wwDBRichEdit3->setTabChangesFocus(true);
    // Five text lines tall: a line spacing of 16 px gives 80 px.
    wwDBRichEdit3->setFixedHeight(fontMetrics().lineSpacing() * 5);
    DateCreated = readOnlyBox("DateCreated", dateTimeText(row.DateCreated));
    DateLastEdit = readOnlyBox("DateLastEdit", dateTimeText(row.DateLastEdit));
    DateDeleted = readOnlyBox("DateDeleted", dateTimeText(row.DateDeleted));

    m_form = new QFormLayout;
    // Widths are in average characters: 40 at an average width of 7 px gives a minimum of 280 px.
    addField(u"File Drawer"_s, lcDrawer, 40);
    addField(u"File Name"_s, lcName, 40);
    addField(u"Document Description"_s, lcDocument, 40);
    addField(u"Document #"_s, DocumentNumber, 10);
    addField(u"Pages"_s, Pages, 10);
    addField(u"Comment (F2 = Editor)"_s, wwDBRichEdit3, 50);
    addField(u"Created"_s, DateCreated, 18);
    addField(u"LastEdit"_s, DateLastEdit, 18);
    addField(u"Deleted"_s, DateDeleted, 18);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = buttons->button(QDialogButtonBox::Ok);
    CancelButton = buttons->button(QDialogButtonBox::Cancel);
    OkButton->setObjectName(u"OkButton"_s);
    CancelButton->setObjectName(u"CancelButton"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &DocumentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DocumentDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(buttons);
    lcDrawer->setFocus();
}

QComboBox *DocumentDialog::historyBox(
    const char *name, HistoryCursor &history, const QString &value)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Typed text is not added to the list; new entries reach the history only through offer() in
    // accept().
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(history.items());
    box->lineEdit()->setMaxLength(kIndexTextLength);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // addItems selects the first item, which would replace the edit text; clearing the index first
    // lets setEditText show the row's own value, even one not in the list.
    box->setCurrentIndex(-1);
    box->setEditText(value);
    // Only a pick from the list moves the history's current entry; typed text never does.
    connect(box, &QComboBox::activated, this, [&history](int index) { history.choose(index); });
    // Key presses go to the focused inner line edit, so it needs the Enter filter as well as the
    // combo box.
    box->lineEdit()->installEventFilter(this);
    return box;
}

QLineEdit *DocumentDialog::readOnlyBox(const char *name, const QString &text)
{
    auto *box = new QLineEdit(text, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    paintReadOnly(box);
    return box;
}

void DocumentDialog::addField(const QString &caption, QWidget *box, int widthChars)
{
    box->setAccessibleName(caption);
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * widthChars);
    // Every field gets the filter that turns Enter into a move to the next field.
    box->installEventFilter(this);
    m_form->addRow(caption, box);
}

ManifestDocRow DocumentDialog::row() const
{
    wwDBRichEdit3->flush();
    // Fields the dialog does not change, such as the number and dates, come through from the
    // original row.
    ManifestDocRow row = m_row;
    row.FileDrawer = lcDrawer->currentText();
    row.FileName = lcName->currentText();
    row.FileDocument = lcDocument->currentText();
    row.Pages = Pages->value();
    row.Comment = wwDBRichEdit3->stored();
    return row;
}

std::optional<ManifestDocRow> DocumentDialog::edit(
    const ManifestDocRow &row, IndexHistories histories, Prompter &prompter, QWidget *parent)
{
    DocumentDialog dialog(row, histories, prompter, parent);
    // Cancel, Escape and closing all give nullopt; the row is read only from an accepted dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.row();
}

void DocumentDialog::accept()
{
    // Refused here, so the dialog stays open with what was typed.
    for (QComboBox *box : {lcDrawer, lcName, lcDocument}) {
        // Only the first box with a control character is named and focused; the rest are checked
        // on the next OK.
        if (HasControlCharacter(box->currentText())) {
            m_prompter.information(texts::controlCharacters(box->accessibleName()));
            box->setFocus();
            return;
        }
    }
    // A value typed into the spin box counts even when Enter was not pressed in it.
    Pages->interpretText();
    // The histories get the texts only after every check passes, so a refused OK leaves them as
    // they were.
    m_histories.drawers.offer(lcDrawer->currentText());
    m_histories.names.offer(lcName->currentText());
    m_histories.descriptions.offer(lcDocument->currentText());
    QDialog::accept();
}

void DocumentDialog::reject()
{
    // Escape and the window's close come here too.
    if (m_prompter.askYesNo(texts::cancelDocumentQuestion()))
        QDialog::reject();
}

bool DocumentDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Both the main Return key and the keypad Enter count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift+Enter still breaks a line in the comment.
        const bool lineBreak = watched == wwDBRichEdit3 && key->modifiers() & Qt::ShiftModifier;
        // The event is consumed here, so Enter never reaches the dialog's default OK button; in
        // the comment only Shift+Enter breaks a line.
        if (enter && !lineBreak) {
            focusNextChild();
            return true;
        }
    }
    // All other events, and Shift+Enter in the comment, go on as usual.
    return QDialog::eventFilter(watched, event);
}

} // namespace vellix::manifest

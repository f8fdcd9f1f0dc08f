/*
 * Edits one additional user in a modal dialog. The boxes start from the edit copy; OK writes them
 * back into it and asks the controller to save. The controller's callback then either closes the
 * dialog or leaves it open. The note is held apart in m_note, changed only by the note editor, and
 * copied into the record just before saving.
 */
#include "app/ExtraUserDialog.h"

#include "app/AccountTexts.h"
#include "app/ExtraUsersController.h"
#include "data/LoginRecord.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"
#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

// m_note starts as the copy's note; the copy itself is written only when OK is pressed.
TExtraUserDialog::TExtraUserDialog(
    ExtraUsersController &controller, ExtraUserRecord &copy, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_copy(copy)
    , m_note(copy.Note)
{
    setObjectName(u"rv1"_s);
    setWindowTitle(texts::extraUserDialogCaption());

    Name = new QLineEdit(copy.Name, this);
    Name->setObjectName(u"Name"_s);
    Name->setMaxLength(statements::width::ExtraUserName);
    Name->setToolTip(u"User Names Need Six or More Characters"_s);
    PWord = new QLineEdit(copy.PWord, this);
    PWord->setObjectName(u"PWord"_s);
    PWord->setMaxLength(statements::width::ExtraUserPWord);
    PWord->setToolTip(u"Passwords Require Six or More Characters"_s);
    SecurityLevel = new QComboBox(this);
    SecurityLevel->setObjectName(u"SecurityLevel"_s);
    SecurityLevel->addItems(ExtraUsersController::levelTexts());
    // Stored levels count from 1 and combo indexes from 0, so level 3 selects item 2; accept adds
    // the 1 back.
    SecurityLevel->setCurrentIndex(normalizedSecurityLevel(copy.SecurityLevel) - 1);
    Note = new ui::RichTextView(this);
    Note->setObjectName(u"Note"_s);
    Note->setAccessibleName(u"User Note"_s);
    Note->setNote(m_note);
    EditNote = new QPushButton(u"Edit &Note..."_s, this);
    EditNote->setObjectName(u"EditNote"_s);
    EditNote->setAccessibleName(u"Edit Note"_s);
    // Without auto-default, taking focus never makes this the button that Enter presses.
    EditNote->setAutoDefault(false);
    connect(EditNote, &QPushButton::clicked, this, &TExtraUserDialog::EditNoteClick);
    auto *note = new QVBoxLayout;
    note->setContentsMargins(0, 0, 0, 0);
    note->addWidget(Note, 1);
    note->addWidget(EditNote, 0, Qt::AlignLeft);

    auto *form = new QFormLayout;
    form->addRow(u"User Name"_s, Name);
    form->addRow(u"Pass Word"_s, PWord);
    form->addRow(u"Security Level"_s, SecurityLevel);
    form->addRow(u"User Note"_s, note);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = buttons->button(QDialogButtonBox::Ok);
    CancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TExtraUserDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TExtraUserDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, 320);
}

void TExtraUserDialog::accept()
{
    // A second OK while a save is under way is ignored, so this dialog starts at most one save at
    // a time.
    if (m_saving)
        return;
    m_copy.Name = Name->text();
    m_copy.PWord = PWord->text();
    m_copy.SecurityLevel = quint16(SecurityLevel->currentIndex() + 1);
    m_copy.Note = m_note;
    // The callback may arrive after the dialog has gone; the guarded pointer turns it into a no-op
    // then.
    const QPointer<TExtraUserDialog> self(this);
    const bool started = m_controller.saveEdit([self](ExtraUserSaveOutcome outcome) {
        if (self)
            self->saved(outcome);
    });
    // When no save was started the dialog stays as it is, open and not busy.
    if (started)
        setSaving(true);
}

void TExtraUserDialog::EditNoteClick()
{
    if (m_saving)
        return;
    ui::RichTextEditor::Options options;
    options.caption = u"User Note"_s;
    auto *editor = new ui::RichTextEditor(m_note, m_controller.prompter(), options, this);
    // open() makes the editor window-modal and returns at once; the editor deletes itself on
    // close, and its result arrives through accepted.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &QDialog::accepted, this, [this, editor] {
        if (!editor->changed())
            return;
        m_note = editor->note();
        Note->setNote(m_note);
    });
    editor->open();
}

void TExtraUserDialog::reject()
{
    // Esc and the window's close come here too.
    if (!m_saving)
        QDialog::reject();
}

void TExtraUserDialog::setSaving(bool saving)
{
    m_saving = saving;
    // Edit Note goes off too, so the note cannot change while a save is in progress.
    OkButton->setEnabled(!saving);
    CancelButton->setEnabled(!saving);
    EditNote->setEnabled(!saving);
    if (saving)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TExtraUserDialog::saved(ExtraUserSaveOutcome outcome)
{
    setSaving(false);
    switch (outcome.result) {
    case ExtraUserSave::Saved:
        // The base accept closes the dialog directly; the override would start another save.
        QDialog::accept();
        return;
    case ExtraUserSave::Refused:
        if (outcome.focus == ExtraUserField::Name)
            Name->setFocus();
        else if (outcome.focus == ExtraUserField::PWord)
            PWord->setFocus();
        return;
    // A failed save keeps the dialog open with what was typed, so the user can press OK again.
    case ExtraUserSave::Failed:
        return;
    }
}

} // namespace vellix

#include "app/ExtraUserDialog.h"

#include "app/AccountTexts.h"
#include "app/ExtraUsersController.h"
#include "data/LoginRecord.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

TExtraUserDialog::TExtraUserDialog(
    ExtraUsersController &controller, ExtraUserRecord &copy, QWidget *parent)
    : QDialog(parent)
    , m_controller(controller)
    , m_copy(copy)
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
    SecurityLevel->setCurrentIndex(normalizedSecurityLevel(copy.SecurityLevel) - 1);
    Note = new QPlainTextEdit(copy.Note, this);
    Note->setObjectName(u"Note"_s);

    auto *form = new QFormLayout;
    form->addRow(u"User Name"_s, Name);
    form->addRow(u"Pass Word"_s, PWord);
    form->addRow(u"Security Level"_s, SecurityLevel);
    form->addRow(u"User Note"_s, Note);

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
    if (m_saving)
        return;
    m_copy.Name = Name->text();
    m_copy.PWord = PWord->text();
    m_copy.SecurityLevel = quint16(SecurityLevel->currentIndex() + 1);
    m_copy.Note = Note->toPlainText();
    const QPointer<TExtraUserDialog> self(this);
    const bool started = m_controller.saveEdit([self](ExtraUserSaveOutcome outcome) {
        if (self)
            self->saved(outcome);
    });
    if (started)
        setSaving(true);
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
    OkButton->setEnabled(!saving);
    CancelButton->setEnabled(!saving);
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
        QDialog::accept();
        return;
    case ExtraUserSave::Refused:
        if (outcome.focus == ExtraUserField::Name)
            Name->setFocus();
        else if (outcome.focus == ExtraUserField::PWord)
            PWord->setFocus();
        return;
    case ExtraUserSave::Failed:
        return;
    }
}

} // namespace vellix

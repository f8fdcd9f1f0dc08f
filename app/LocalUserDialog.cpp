/*
 * Edits one local user's name and password; saving is handed to the save function given, which
 * reports Saved, Refused or Failed, so the dialog itself holds no table logic. OK closes only on
 * Saved; Refused moves focus to the field it names; Failed leaves everything as typed. Cancel
 * compares the boxes with their starting values and asks before dropping changes.
 */
#include "app/LocalUserDialog.h"

#include "app/LocalTexts.h"
#include "data/SettingsTables.h"
#include "platform/ui/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

TLocalUserDialog::TLocalUserDialog(
    const QString &name, const QString &password, Save save, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_save(std::move(save))
    , m_prompter(prompter)
    , m_name(name)
    , m_password(password)
{
    setObjectName(u"rv1"_s);
    setWindowTitle(texts::localUserDialogCaption());

    // Box lengths come from the table layout, so a box cannot take more characters than its field
    // holds.
    const QList<dbf::Field> schema = ExtraUsersTable::schema();
    Name = new QLineEdit(name, this);
    Name->setObjectName(u"Name"_s);
    Name->setMaxLength(local::fieldWidth(schema, ExtraUsersFields::Name));
    // Minimum widths are about 25 and 20 average characters.
    Name->setMinimumWidth(Name->fontMetrics().averageCharWidth() * 25);
    Password = new QLineEdit(password, this);
    Password->setObjectName(u"Password"_s);
    Password->setMaxLength(local::fieldWidth(schema, ExtraUsersFields::Password));
    Password->setMinimumWidth(Password->fontMetrics().averageCharWidth() * 20);

    auto *form = new QFormLayout;
    form->addRow(u"Name"_s, Name);
    form->addRow(u"Password"_s, Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OkButton = buttons->button(QDialogButtonBox::Ok);
    CancelButton = buttons->button(QDialogButtonBox::Cancel);
    // OK and Cancel go to the overridden accept and reject, so OK always passes through save.
    connect(buttons, &QDialogButtonBox::accepted, this, &TLocalUserDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TLocalUserDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    Name->setFocus(Qt::OtherFocusReason);
}

void TLocalUserDialog::accept()
{
    const LocalUserSaveOutcome outcome = m_save(Name->text(), Password->text());
    switch (outcome.result) {
    case LocalUserSave::Saved:
        QDialog::accept();
        return;
    case LocalUserSave::Refused:
        (outcome.focus == LocalUserField::Password ? Password : Name)->setFocus();
        return;
    case LocalUserSave::Failed:
        return;
    }
}

void TLocalUserDialog::reject()
{
    // Compared with the values given at construction: unchanged boxes close without asking.
    const bool changed = Name->text() != m_name || Password->text() != m_password;
    if (changed && !m_prompter.askYesNo(texts::discardRecordChanges()))
        return;
    QDialog::reject();
}

} // namespace vellix

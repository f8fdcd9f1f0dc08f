#pragma once

#include "app/LocalUsersController.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace vellix {

class Prompter;

// The record dialog of one local user (Name, Password). OK hands the boxes to save: a refused
// or failed save keeps the dialog open with the values typed. Cancel, Esc and closing count as
// Cancel, and changed values are dropped only after the user agrees.
class TLocalUserDialog : public QDialog
{
    Q_OBJECT
public:
    using Save = std::function<LocalUserSaveOutcome(const QString &name, const QString &password)>;

    TLocalUserDialog(const QString &name, const QString &password, Save save, Prompter &prompter,
        QWidget *parent = nullptr);

    QLineEdit *Name = nullptr;
    QLineEdit *Password = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

public slots:
    void accept() override;
    void reject() override;

private:
    Save m_save;
    Prompter &m_prompter;
    QString m_name;
    QString m_password;
};

} // namespace vellix

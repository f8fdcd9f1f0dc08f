#pragma once

#include "app/LocalLoginController.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vellix {

// The local login: a modal dialog centred on the main window. Login shows the user's database
// list, Continue makes the chosen database active and closes the dialog (accepted); a failed
// login and Cancel (also Esc) close it rejected with LocalLoginOk false.
class TLocalLogin : public QDialog
{
    Q_OBJECT
public:
    TLocalLogin(LoginState &state, SettingsTables &tables, Prompter &prompter, Tdm2 *dm2,
        QWidget *mainWindow = nullptr);

    LocalLogin &controller() { return m_controller; }

    QFrame *Panel1 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *dbUser = nullptr;
    QLineEdit *dbPassword = nullptr;
    QPushButton *bLogin1 = nullptr;
    QPushButton *Button1 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *cbDbAccess = nullptr;
    QPushButton *bContinue = nullptr;

public slots:
    void bLogin1Click();
    void bContinueClick();
    void Button1Click();
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    LocalLogin m_controller;
    QWidget *m_mainWindow = nullptr;
    bool m_firstShow = true;
};

} // namespace vellix

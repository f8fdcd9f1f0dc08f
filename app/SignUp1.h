#pragma once

#include "app/SignUpController.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vellix {

class Prompter;
struct LoginState;
namespace sql {
class HostSession;
}

// The account sign-up window, an MDI child of the main window. Submit writes the new account
// and emits signedUp(): the caller then ends the run, so the new account is used by a fresh
// start. Closing without signing up counts as Cancel.
class TSignUp : public QWidget
{
    Q_OBJECT
public:
    // master: the session of the master catalog; state gives the client's external address.
    TSignUp(sql::HostSession &master, const LoginState &state, Prompter &prompter,
        QWidget *parent = nullptr);

    // Fills the e-mail and password boxes with what was typed at the login.
    void setLogin(const QString &userName, const QString &password);

    SignUpForm form() const;
    bool cancelled() const { return m_cancelled; }
    QLineEdit *box(SignUpField field) const;

    QFrame *Panel1 = nullptr;
    QLineEdit *dbBusinessName = nullptr;
    QLineEdit *dbFirstName = nullptr;
    QLineEdit *dbLastName = nullptr;
    QLineEdit *dbAddress = nullptr;
    QLineEdit *dbCity = nullptr;
    QLineEdit *dbState = nullptr;
    QLineEdit *dbZipCode = nullptr;
    QLineEdit *dbPhone = nullptr;
    QLineEdit *dbEMail = nullptr;
    QLineEdit *dbPassword = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *bSubmit = nullptr;
    QPushButton *bCancel = nullptr;

signals:
    // The account was written; the run must end now.
    void signedUp();
    // The window closed; cancelled: without signing up (the login panel comes back).
    void closed(bool cancelled);

public slots:
    void bSubmitClick();
    void bCancelClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    sql::HostSession &m_master;
    const LoginState &m_state;
    Prompter &m_prompter;
    bool m_cancelled = false;
    bool m_signedUp = false;
    bool m_closeSignalled = false;
};

} // namespace vellix

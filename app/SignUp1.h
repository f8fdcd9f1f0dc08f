#pragma once

#include "app/SignUpController.h"
#include "data/HostWorker.h"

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
// start. Closing without signing up counts as Cancel. The account is written on a host worker
// of its own; meanwhile the window stays alive but cannot submit again or close.
class TSignUp : public QWidget
{
    Q_OBJECT
public:
    // master: the session of the master catalog, whose server and catalog the account is written
    // to on the window's own worker; state gives the client's external address.
    TSignUp(sql::HostSession &master, const LoginState &state, Prompter &prompter,
        QWidget *parent = nullptr);

    // Fills the e-mail and password boxes with what was typed at the login.
    void setLogin(const QString &userName, const QString &password);

    SignUpForm form() const;
    bool cancelled() const { return m_cancelled; }
    QLineEdit *box(SignUpField field) const;
    // True while the account is being written.
    bool isBusy() const { return m_busy; }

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
    void setBusy(bool busy);
    void written(const Result<> &answer);

    QString m_catalog;
    const LoginState &m_state;
    Prompter &m_prompter;
    bool m_busy = false;
    bool m_cancelled = false;
    bool m_signedUp = false;
    bool m_closeSignalled = false;
    HostWorker::Handle m_host; // last: stopped before the rest goes
};

} // namespace vellix

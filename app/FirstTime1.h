#pragma once

#include "app/FirstTimeController.h"
#include "data/HostWorker.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace vellix {

// The first-run setup of the local edition: a modal dialog over the main window, left only
// through Save (when the setup completes or the user keeps an existing database folder) and
// Abort; Esc counts as Abort. Its outcome is in the login state's SetupAborted and
// SetupCancelled. The host's date is asked on a host worker; meanwhile the dialog is disabled
// and cannot be saved again or closed.
class TFirstTime : public QDialog
{
    Q_OBJECT
public:
    // mainWindow: the window it is placed over (may be null: then it is centred on the screen).
    TFirstTime(LoginState &state, SettingsTables &tables, Prompter &prompter,
        HostDateSource hostDate, QWidget *mainWindow = nullptr);
    ~TFirstTime() override;

    FirstTimeSetup &controller() { return m_controller; }
    FirstTimeForm form() const;
    QLineEdit *box(FirstTimeField field) const;
    // True from Save until its outcome is shown.
    bool isSaving() const { return m_saving; }

    // The dialog's top-left corner relative to the main window's: top is half the height
    // difference less 10, left half the width difference, each cut toward zero.
    static QPoint placement(const QSize &mainWindow, const QSize &dialog);

    QLineEdit *dbMasterUser = nullptr;
    QLineEdit *dbMasterPassword = nullptr;
    QLineEdit *dbBusinessName = nullptr;
    QLineEdit *dbFirstName = nullptr;
    QLineEdit *dbLastName = nullptr;
    QLineEdit *dbEMail = nullptr;
    QLineEdit *dbPhone = nullptr;
    QTextEdit *wwDBRichEdit1 = nullptr;
    QPushButton *bSave = nullptr;
    QPushButton *bAbort = nullptr;

public slots:
    void bSaveClick();
    void bAbortClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void finishSave(const FirstTimeForm &typed, std::optional<QDateTime> hostNow);
    void showOutcome(const FirstTimeOutcome &outcome);
    void setBusy(bool busy);

    FirstTimeSetup m_controller;
    QWidget *m_mainWindow = nullptr;
    bool m_firstShow = true;
    bool m_saving = false;
    HostWorker::Handle m_host; // made at the first Save that asks the host
};

} // namespace vellix

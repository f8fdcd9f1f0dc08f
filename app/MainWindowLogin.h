#pragma once

#include "app/HostLogin.h"

#include "data/HostWorker.h"

#include <QObject>

#include <memory>

class QMainWindow;

namespace vellix {

class LoginPanel;
class MainClientArea;
class MainStatusBar;
class TaskMenu;

/// The main window's login side: the login panel's Login, Cancel and "Save User Name", and
/// everything the host login does to the window (its entries, caption, status panels, login
/// panel and the sign-up window it opens over the task windows).
class MainWindowLogin : public QObject, public HostLoginView
{
    Q_OBJECT
public:
    /// What the login works with; all of it lives as long as the main window.
    struct Deps
    {
        LoginState &state;
        LoginSecrets &secrets;
        Tdm10 &dm10;
        Tdm &dm;
        Prompter &prompter;
        QMainWindow &window;
        MainClientArea &clientArea;
        TaskMenu &taskMenu;
        MainStatusBar &statusBar;
    };
    explicit MainWindowLogin(Deps deps, QObject *parent = nullptr);
    ~MainWindowLogin() override;

    /// Login: starts the host login with the typed name and password; a second click while
    /// the login runs does nothing.
    void bLoginClick();
    /// True while a login's host work runs: the main window refuses to close then.
    bool isBusy() const;
    /// Cancel: logged off, Login back, the login-gated entries off, the panel hidden.
    void bCancelClick();
    /// "Save User Name" clicked by the user: the settings file keeps the name or forgets it.
    void cbSaveUserNameClick();
    /// The boxes as Logoff leaves them: the name only when "Save User Name" is ticked.
    void clearForLogoff();
    /// The central edition's panel at the first showing, its focus in the password box when a
    /// name was saved (and "Save User Name" ticked), else in the user-name box.
    void showWithBoxes();

    // HostLoginView
    void setEntryEnabled(LoginMenuEntry entry, bool enabled) override;
    void setEntryVisible(LoginMenuEntry entry, bool visible) override;
    void setCaption(const QString &caption) override;
    void setStatusText(int panel, const QString &text) override;
    void setLoginPanelTitle(const QString &text) override;
    void setLoginPanelVisible(bool visible) override;
    void clearLoginBoxes() override;
    void focusLoginBox(LoginPanelBox box) override;
    void closeMainWindow() override;
    void openSignUp(const QString &userName, const QString &password,
        std::function<void(SignUpEnd)> ended) override;
    void showUpdateNotice() override;
    void setWaitCursor(bool waiting) override;

signals:
    /// An account was signed up: the run ends now, whatever else is open.
    void signedUp();
    /// A login attempt ended, whichever way.
    void loginEnded(vellix::LoginOutcome outcome);

private:
    Deps m_deps;
    LoginPanel &m_panel;
    int m_waitCursors = 0;
    bool m_destroying = false;
    HostWorker::Handle m_host; // the login's host statements run there
    std::unique_ptr<HostLogin> m_hostLogin;
};

} // namespace vellix

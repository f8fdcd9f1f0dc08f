/*
 * Connects the login panel's buttons to the host login and implements the HostLoginView through
 * which HostLogin changes the main window. The host worker and HostLogin are created on the first
 * Login click and reused by later clicks, while the login settings are read again from the
 * settings file on each click. Wait cursors are counted so that every one that was set is
 * restored, including those still set when the object is destroyed. The sign-up window opens as an
 * MDI sub-window and reports its end once through a shared callback.
 */
#include "app/MainWindowLogin.h"

#include "app/LoginPanel.h"
#include "app/MainClientArea.h"
#include "app/MainMenuPanels.h"
#include "app/ProgramUpdate1.h"
#include "app/SignUp1.h"
#include "app/TaskMenu.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/dm1.h"
#include "platform/ini/IniFile.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace vellix {

using mainmenu::LoginBox;
using mainmenu::MenuEntry;

namespace {

// The switch covers every listed enumerator; any other value falls back to Login.
MenuEntry toMenuEntry(LoginMenuEntry entry)
{
    switch (entry) {
    case LoginMenuEntry::mScanAndUpload1:
        return MenuEntry::ScanAndPost;
    case LoginMenuEntry::ShippingManifests1:
        return MenuEntry::ShippingManifests;
    case LoginMenuEntry::OnLineQuery1:
        return MenuEntry::OnlineViewer;
    case LoginMenuEntry::OffLineQuery1:
        return MenuEntry::LocalViewer;
    case LoginMenuEntry::LocalUsers1:
        return MenuEntry::LocalUsers;
    case LoginMenuEntry::UserNames1:
        return MenuEntry::AdditionalUsers;
    case LoginMenuEntry::UpdateCustomerInfo:
        return MenuEntry::UpdateCustomerInfo;
    case LoginMenuEntry::Login:
        return MenuEntry::Login;
    case LoginMenuEntry::Logoff:
        return MenuEntry::Logoff;
    }
    return MenuEntry::Login;
}

} // namespace

// The panel reference is taken once from the client area, and the panel's three signals are wired
// to the click handlers below.
MainWindowLogin::MainWindowLogin(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
    , m_panel(*deps.clientArea.loginPanel())
{
    connect(&m_panel, &LoginPanel::loginClicked, this, &MainWindowLogin::bLoginClick);
    connect(&m_panel, &LoginPanel::cancelClicked, this, &MainWindowLogin::bCancelClick);
    connect(
        &m_panel, &LoginPanel::saveUserNameClicked, this, &MainWindowLogin::cbSaveUserNameClick);
}

MainWindowLogin::~MainWindowLogin()
{
    // m_destroying keeps setWaitCursor from touching the panel while the remaining cursors are
    // unwound below.
    m_destroying = true;
    // The worker first, so no answer arrives for a login that is going.
    m_host.reset();
    // The host login is released after the worker it was built on.
    m_hostLogin.reset();
    // Every override cursor still set is restored, so the application cursor returns to its state
    // before the login.
    while (m_waitCursors > 0)
        setWaitCursor(false);
}

void MainWindowLogin::bLoginClick()
{
    if (m_hostLogin && m_hostLogin->isRunning())
        return; // a second click while the host answers
    // The worker is made with dm's server as it is at the first click, and later clicks keep that
    // worker.
    if (!m_host) {
        m_host = HostWorker::create(u"login"_s, m_deps.dm.sessions.server());
        m_hostLogin = std::make_unique<HostLogin>(m_deps.state, m_deps.secrets, m_deps.dm10,
            m_deps.dm, m_deps.prompter, *this, *m_host, HostLoginSettings {});
    }
    // The settings are read again on each click, so a changed settings file applies to the next
    // attempt. The outcome arrives through the callback, which emits loginEnded.
    m_hostLogin->setSettings(readHostLoginSettings(m_deps.state.ProgramFolder));
    (void)m_hostLogin->bLoginClick(m_panel.userName(), m_panel.password(),
        [this](LoginOutcome outcome) { emit loginEnded(outcome); });
}

bool MainWindowLogin::isBusy() const
{
    // Returns false before the first click, because no worker exists yet.
    return m_host && m_host->isBusy();
}

void MainWindowLogin::bCancelClick()
{
    // A login under way finishes first: its answer would log the user in after the cancel.
    if (isBusy() || (m_hostLogin && m_hostLogin->isRunning()))
        return;
    // The menu states are read whole, changed by applyLoginCancel and written back whole.
    m_deps.state.LoggedIn = false;
    mainmenu::MenuStates states = m_deps.taskMenu.states();
    mainmenu::applyLoginCancel(states);
    m_deps.taskMenu.apply(states);
    m_panel.hide();
}

void MainWindowLogin::cbSaveUserNameClick()
{
    IniFile ini(settings::settingsFilePath(m_deps.state.ProgramFolder));
    ini.setWriteFailureHandler(
        [this](const QString &message) { m_deps.statusBar.setPanelText(3, message); });
    // An unticked box writes an empty name, so the settings file forgets the saved one. A failed
    // write is shown in status panel 3.
    const QString name = m_panel.saveUserNameTicked() ? m_panel.userName() : QString();
    (void)settings::writeText(ini, settings::Defaults::UserName, name);
}

void MainWindowLogin::clearForLogoff()
{
    // The password is always cleared; the name survives only when the box is ticked.
    if (!m_panel.saveUserNameTicked())
        m_panel.setUserName({});
    m_panel.clearPassword();
}

void MainWindowLogin::showWithBoxes()
{
    m_panel.show();
    m_panel.raise();
    m_panel.showBoxes();
    // A name already in the box counts as saved: focus goes to the password and the box is ticked
    // to match.
    if (!m_panel.userName().isEmpty()) {
        m_panel.focusBox(LoginBox::Password);
        m_panel.tickSaveUserName();
    } else {
        m_panel.focusBox(LoginBox::UserName);
    }
}

void MainWindowLogin::setEntryEnabled(LoginMenuEntry entry, bool enabled)
{
    m_deps.taskMenu.setEnabled(toMenuEntry(entry), enabled);
}

void MainWindowLogin::setEntryVisible(LoginMenuEntry entry, bool visible)
{
    m_deps.taskMenu.setVisible(toMenuEntry(entry), visible);
}

void MainWindowLogin::setCaption(const QString &caption)
{
    m_deps.window.setWindowTitle(caption);
}

void MainWindowLogin::setStatusText(int panel, const QString &text)
{
    m_deps.statusBar.setPanelText(panel, text);
}

void MainWindowLogin::setLoginPanelTitle(const QString &text)
{
    m_panel.setTitle(text);
}

void MainWindowLogin::setLoginPanelVisible(bool visible)
{
    m_panel.setVisible(visible);
    if (visible)
        m_panel.raise();
}

void MainWindowLogin::clearLoginBoxes()
{
    m_panel.clearBoxes();
}

void MainWindowLogin::focusLoginBox(LoginPanelBox box)
{
    // Any box value other than UserName focuses the password box.
    m_panel.focusBox(box == LoginPanelBox::UserName ? LoginBox::UserName : LoginBox::Password);
}

void MainWindowLogin::closeMainWindow()
{
    m_deps.window.close();
}

void MainWindowLogin::openSignUp(
    const QString &userName, const QString &password, std::function<void(SignUpEnd)> ended)
{
    // The sign-up works on dm's connection and starts with the name and password typed at login.
    auto *signUp = new TSignUp(m_deps.dm.AdoBkvConnect(), m_deps.state, m_deps.prompter);
    signUp->setLogin(userName, password);
    ui::paintWindowColour(signUp);
    ui::paintWindowColour(signUp->Panel1);
    QMdiSubWindow *sub = m_deps.clientArea.addSubWindow(signUp);
    // Closing the sub-window deletes it and the sign-up inside it, which fires the destroyed
    // connection below.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    m_panel.hide();
    // Logging in again while the sign-up is open would run a second login over it.
    m_deps.taskMenu.setEnabled(MenuEntry::Login, false);

    // Told once, however the window ends (signed up, closed, or gone with the main window).
    auto end = std::make_shared<std::function<void(SignUpEnd)>>(std::move(ended));
    // end is shared by the three connections, and the first call empties it through exchange. For
    // example, when the sign-up emits signedUp and is then destroyed, the first call emits
    // signedUp and calls ended(SignedUp), and the destroyed call finds end empty and returns.
    const auto tell = [this, end](SignUpEnd how) {
        if (!*end)
            return;
        auto call = std::exchange(*end, nullptr);
        if (how == SignUpEnd::SignedUp)
            emit signedUp();
        call(how);
    };
    // this is the context of each connection, so none of them fires after this object is gone.
    connect(signUp, &TSignUp::signedUp, this, [tell] { tell(SignUpEnd::SignedUp); });
    connect(signUp, &TSignUp::closed, this, [tell] { tell(SignUpEnd::Cancelled); });
    connect(signUp, &QObject::destroyed, this, [tell] { tell(SignUpEnd::Cancelled); });
}

void MainWindowLogin::showUpdateNotice()
{
    // Runs modally and returns when the notice is dismissed.
    TProgramUpdate::run(&m_deps.window, m_deps.state.ProgramFolder);
}

void MainWindowLogin::setWaitCursor(bool waiting)
{
    // A release is only honoured while the count is above zero, so an unmatched false does
    // nothing. The panel shows busy while any cursor remains set.
    if (waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_waitCursors;
    } else if (m_waitCursors > 0) {
        QApplication::restoreOverrideCursor();
        --m_waitCursors;
    }
    if (!m_destroying)
        m_panel.setBusy(m_waitCursors > 0);
}

} // namespace vellix

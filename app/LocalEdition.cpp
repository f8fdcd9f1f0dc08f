/*
 * Runs the local edition's first-run setup and local login as modal dialogs over the main window
 * and applies a successful local login to the menu states and status panel 2. installLocalEdition
 * hands these steps and the Local Users window factory to the main window.
 */
#include "app/LocalEdition.h"

#include "app/FirstTime1.h"
#include "app/LocalLogin1.h"
#include "app/LocalUsers1.h"
#include "app/MainMenu1.h"
#include "data/LoginState.h"
#include "data/dm10a.h"
#include "ui/StatusBar.h"

namespace vellix {

namespace {

void paintLikeMainWindow(QWidget *dialog, const QWidget *mainWindow)
{
    // Only the Window colour is taken from the main window; the dialog's other palette roles stay
    // its own.
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, mainWindow->palette().color(QPalette::Window));
    dialog->setPalette(palette);
}

} // namespace

void LocalEdition::runFirstRunSetup(TMainMenu &mainMenu)
{
    // The server is copied and captured by value, so the dialog's date callback does not hold on
    // to the main window's sessions.
    const std::optional<sql::HostServer> server = mainMenu.dm10().sessions.server();
    TFirstTime dialog(
        mainMenu.state(), mainMenu.dm10().settingsTables, mainMenu.prompter(),
        [server] { return quickHostDate(server); }, &mainMenu);
    paintLikeMainWindow(&dialog, &mainMenu);
    dialog.exec();
}

void LocalEdition::runLocalLogin(TMainMenu &mainMenu)
{
    TLocalLogin dialog(mainMenu.state(), mainMenu.dm10().settingsTables, mainMenu.prompter(),
        &mainMenu.dm2(), &mainMenu);
    paintLikeMainWindow(&dialog, &mainMenu);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Both an accepted dialog and LocalLoginOk are needed; otherwise the menu, status bar and
    // lastLogin stay as they were.
    if (!accepted || !mainMenu.state().LocalLoginOk)
        return;
    m_lastLogin = dialog.controller().effects();
    // The menu states are read whole, changed and written back whole.
    mainmenu::MenuStates states = mainMenu.menuStates();
    applyLocalLogin(states, m_lastLogin);
    mainMenu.applyMenuStates(states);
    mainMenu.taskStatusBar().setPanelText(2, m_lastLogin.statusPanel2);
}

void applyLocalLogin(mainmenu::MenuStates &states, const LocalLoginEffects &effects)
{
    using mainmenu::MenuEntry;
    if (effects.master()) {
        states[MenuEntry::LocalUsers] = {true, true};
        states[MenuEntry::CreateNewLocalDatabase] = {true, true};
    } else {
        // A local user's Local Users entry is only hidden; its enabled flag is left as it was.
        states[MenuEntry::LocalUsers].visible = false;
    }
    states[MenuEntry::LocalViewer].enabled = effects.localViewerEnabled;
}

void installLocalEdition(TMainMenu &mainMenu)
{
    mainMenu.setLocalEditionSteps(std::make_unique<LocalEdition>());
    mainMenu.setTaskFactory(ui::TaskKind::LocalUsers, [](TMainMenu &m) -> QWidget * {
        return new TLocalUsers(m.state(), m.dm10().settingsTables, m.prompter());
    });
}

} // namespace vellix

#pragma once

#include "app/LocalEditionSteps.h"
#include "app/LocalLoginController.h"
#include "app/MainMenuRules.h"

namespace vellix {

// The local edition's first-run setup and local login as the main window's first showing runs
// them. Both dialogs are modal over the main window, in its colour; their outcome is in the
// login state (SetupAborted, SetupCancelled, LocalLoginOk) and, after a login, in the menu and
// status panel 2.
class LocalEdition : public LocalEditionSteps
{
public:
    void runFirstRunSetup(TMainMenu &mainMenu) override;
    void runLocalLogin(TMainMenu &mainMenu) override;

    // The last completed login's changes (for tests and logs).
    const LocalLoginEffects &lastLogin() const { return m_lastLogin; }

private:
    LocalLoginEffects m_lastLogin;
};

// A local login's menu changes: the master gets Local Users and Create New Local Database
// (visible and enabled), a local user loses Local Users (hidden); the local Document Viewer is
// enabled exactly when the chosen database holds pages.
void applyLocalLogin(mainmenu::MenuStates &states, const LocalLoginEffects &effects);

// Gives the main window the local edition's dialogs and its Local Users window.
void installLocalEdition(TMainMenu &mainMenu);

} // namespace vellix

#pragma once

namespace vellix {

class TMainMenu;

/// The local edition's dialogs that the main window's first showing runs: the first-run setup
/// and the local login. Each records its outcome in the main window's login state
/// (SetupAborted, SetupCancelled, LocalLoginOk).
class LocalEditionSteps
{
public:
    virtual ~LocalEditionSteps() = default;

    /// Runs the first-run setup modally over the main window.
    virtual void runFirstRunSetup(TMainMenu &mainMenu) = 0;
    /// Runs the local login modally over the main window; LocalLoginOk stays true on success.
    virtual void runLocalLogin(TMainMenu &mainMenu) = 0;
};

} // namespace vellix

#pragma once

// The main window of one run on its own data modules, for the window's tests with and without
// the host.

#include "app/MainMenu1.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/TaskWindows.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "data/dm2a.h"
#include "tests/support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace vellix::test {

/// Base extended by a fixture that holds a main window with the state and data modules it works
/// on; Base is the fixture it builds on.
template<class Base = ::testing::Test>
class MainWindowTest : public Base
{
protected:
    /// Makes the data modules and the window for a program folder, the way the program makes
    /// them at start; the window is neither created (FormCreate) nor shown yet.
    void makeWindow(const QString &programFolder)
    {
        state.ProgramFolder = programFolder;
        dm10 = std::make_unique<Tdm10>();
        dm = std::make_unique<Tdm>(state.SelectionUpdating);
        dm2 = std::make_unique<Tdm2>(state.SelectionUpdating, programFolder);
        window = std::make_unique<TMainMenu>(
            TMainMenu::Deps {state, secrets, windows, *dm10, *dm, *dm2, prompter});
    }

    // The window's controls by their design names.
    template<class T = QWidget>
    T *control(MainControl which) const
    {
        T *found = window->control<T>(which);
        EXPECT_NE(found, nullptr) << int(which);
        return found;
    }
    QWidget *loginPanel() const { return control(MainControl::Panel1); }
    QLineEdit *userBox() const { return control<QLineEdit>(MainControl::ebUserName); }
    QLineEdit *passwordBox() const { return control<QLineEdit>(MainControl::mePassword); }
    QCheckBox *saveBox() const { return control<QCheckBox>(MainControl::cbSaveUserName); }
    QPushButton *loginButton() const { return control<QPushButton>(MainControl::bLogin); }
    QLabel *hint() const { return control<QLabel>(MainControl::Label3); }

    // The login boxes' hint covers none of the panel's visible controls, stays inside the panel
    // and shows its whole text.
    void expectHintClear(const char *when) const
    {
        SCOPED_TRACE(when);
        if (hint()->isHidden())
            return;
        const QRect hintRect = hint()->geometry();
        EXPECT_TRUE(loginPanel()->rect().contains(hintRect));
        for (MainControl c : {MainControl::Label4, MainControl::ebUserName, MainControl::mePassword,
                 MainControl::cbSaveUserName, MainControl::bLogin, MainControl::bCancel}) {
            const QWidget *w = control(c);
            if (w->isVisible()) {
                EXPECT_FALSE(hintRect.intersects(w->geometry())) << qPrintable(w->objectName());
            }
        }
        // The boxes' labels have no design names: the hint starts below the last row of boxes.
        const int boxesBottom = passwordBox()->geometry().bottom();
        EXPECT_GT(hintRect.top(), boxesBottom);
        EXPECT_LE(hint()->heightForWidth(hintRect.width()), hintRect.height())
            << qPrintable(hint()->text());
    }

    // The modules go here too, while the deriving fixture's program folder is still there.
    void TearDown() override
    {
        window.reset();
        prompter.verifyDone();
        dm2.reset();
        dm.reset();
        dm10.reset();
        Base::TearDown();
    }

    LoginState state;
    LoginSecrets secrets;
    TaskWindows windows;
    ScriptedPrompter prompter;
    std::unique_ptr<Tdm10> dm10;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tdm2> dm2;
    std::unique_ptr<TMainMenu> window;
};

} // namespace vellix::test

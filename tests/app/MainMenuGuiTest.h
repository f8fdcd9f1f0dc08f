#pragma once

// The main window started offscreen in a fresh program folder, as the program starts it.

#include "app/MainMenu1.h"
#include "app/MainMenuPanels.h"
#include "data/SettingsTables.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/TempHome.h"

#include <QAction>
#include <QList>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace vellix::test {

class MainMenuGui : public MainWindowTest<>
{
protected:
    // Makes the program folder's tables; edit changes Config3.DBF's row.
    void prepare(const std::function<void(ConfigTable &)> &edit = {})
    {
        ASSERT_TRUE(createSettingsTables(home.path()).ok());
        if (!edit)
            return;
        ConfigTable t;
        t.pointAt(home.path());
        ASSERT_TRUE(t.open().ok());
        ASSERT_TRUE(t.edit().ok());
        edit(t);
        ASSERT_TRUE(t.post().ok());
    }

    // The start up to the first showing, as the program runs it.
    void start()
    {
        makeWindow(home.path());
        window->setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        const QString failure = window->FormCreate();
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->FormShow();
    }

    QAction *action(mainmenu::MenuEntry e) const { return window->menuAction(e); }

    TempHome home;
    QList<QUrl> opened;
};

} // namespace vellix::test

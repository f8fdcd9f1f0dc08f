// The main window's login panel against the host kit's demo accounts: the real widgets, the
// real login, the menu the login leaves behind.

#include "app/MainMenu1.h"
#include "app/MainMenuPanels.h"
#include "data/LoginState.h"
#include "data/SettingsTables.h"
#include "tests/app/HostLoginSupport.h"
#include "tests/app/MainWindowTest.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace vellix;
using namespace vellix::mainmenu;
using vellix::test::DemoHostTest;
using vellix::test::MainWindowTest;
using vellix::ui::TaskKind;

namespace {

class MainMenuHost : public MainWindowTest<DemoHostTest>
{
protected:
    // A central-edition program folder and the main window started in it, working with the
    // suite's host database.
    void start()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("2.9.4.0"));
        const sql::HostServer &server = hostServer();
        home = std::make_unique<vellix::test::TempHome>();
        ASSERT_TRUE(createSettingsTables(home->path()).ok());
        state = LoginState {};
        makeWindow(home->path());
        ASSERT_TRUE(window->FormCreate().isEmpty());
        // The suite's database has a generated name too long for the settings table's server
        // field, so the sessions are pointed at it directly.
        dm10->sessions.setServer(server);
        dm->sessions.setServer(server);
        window->show();
        window->FormShow();
    }

    void login(const QString &user, const QString &password)
    {
        window->Panel1->ebUserName->setText(user);
        window->Panel1->mePassword->setText(password);
        QTest::mouseClick(window->Panel1->bLogin, Qt::LeftButton);
    }

    std::unique_ptr<vellix::test::TempHome> home;
};

} // namespace

TEST_F(MainMenuHost, LoginThroughThePanelSetsCaptionAndRightsByLevel)
{
    struct Case
    {
        const char *user;
        const char *password;
        const char *caption;
        bool scan, manifests, users, updateInfo;
    };
    const Case cases[] = {
        {"legacy@example.com", "legacy12",
            "Vellix! Central (Logged In: Harbor Title Co. User: legacy@example.com Primary)", true,
            true, true, true},
        {"harborclerk", "clerk123",
            "Vellix! Central (Logged In: Harbor Title Co. User: harborclerk Non-Primary)", true,
            true, false, false},
        {"harborviewer", "viewer12",
            "Vellix! Central (Logged In: Harbor Title Co. User: harborviewer Non-Primary)", false,
            false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        window.reset();
        dm2.reset();
        dm.reset();
        dm10.reset();
        ASSERT_NO_FATAL_FAILURE(start());
        const QString user = QString::fromLatin1(c.user);
        login(user, QString::fromLatin1(c.password));

        EXPECT_EQ(prompter.texts(),
            QStringList {QStringLiteral("Successfully logged into account:  ") + user});
        prompter.reset();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(state.LoggedIn);
        EXPECT_FALSE(window->Panel1->isVisible());
        EXPECT_TRUE(window->Panel1->ebUserName->text().isEmpty());
        EXPECT_TRUE(window->Panel1->mePassword->text().isEmpty());
        EXPECT_EQ(window->statusPanelText(2), QStringLiteral("Logged In: ") + user);

        const MenuStates s = window->menuStates();
        EXPECT_EQ(s[MenuEntry::ScanAndPost].enabled, c.scan);
        EXPECT_EQ(s[MenuEntry::ShippingManifests].enabled, c.manifests);
        EXPECT_EQ(s[MenuEntry::AdditionalUsers].enabled, c.users);
        EXPECT_EQ(s[MenuEntry::UpdateCustomerInfo].enabled, c.updateInfo);
        EXPECT_TRUE(s[MenuEntry::OnlineViewer].enabled);
        EXPECT_TRUE(s[MenuEntry::Logoff].enabled);
        EXPECT_EQ(s[MenuEntry::Login], (EntryState {false, false}));
    }
}

TEST_F(MainMenuHost, AdditionalUsersOpensOnceAsATaskWindow)
{
    ASSERT_NO_FATAL_FAILURE(start());
    login(QStringLiteral("legacy@example.com"), QStringLiteral("legacy12"));
    prompter.reset();
    ASSERT_TRUE(window->menuAction(MenuEntry::AdditionalUsers)->isEnabled());

    window->menuAction(MenuEntry::AdditionalUsers)->trigger();
    QWidget *users = window->taskWindow(TaskKind::AdditionalUsers);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->windowTitle(), QStringLiteral("Additional Users"));
    EXPECT_FALSE(window->menuAction(MenuEntry::AdditionalUsers)->isEnabled());
    EXPECT_EQ(window->windowMenuEntries(), QStringList {QStringLiteral("&1 Additional Users")});

    // Scan And Post is enabled for this level: Exit closes the task window and the main window.
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->taskWindow(TaskKind::AdditionalUsers), nullptr);
}

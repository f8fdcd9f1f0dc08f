// The main window's login panel against the host kit's demo accounts: the real widgets, the
// real login, the menu the login leaves behind.

#include "app/MainMenu1.h"
#include "app/MainMenuPanels.h"
#include "app/MainWindowLogin.h"
#include "app/SignUp1.h"
#include "data/LoginState.h"
#include "data/SettingsTables.h"
#include "tests/app/HostLoginSupport.h"
#include "tests/app/MainWindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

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

    // Clicks Login and waits until the login has ended, whichever way.
    void login(const QString &user, const QString &password)
    {
        QSignalSpy ended(&window->loginSide(), &MainWindowLogin::loginEnded);
        userBox()->setText(user);
        passwordBox()->setText(password);
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        EXPECT_TRUE(!ended.isEmpty() || ended.wait(120000));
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
        EXPECT_FALSE(loginPanel()->isVisible());
        EXPECT_TRUE(userBox()->text().isEmpty());
        EXPECT_TRUE(passwordBox()->text().isEmpty());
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

TEST_F(MainMenuHost, CancelledSignUpBringsThePanelBackWithTheHintClearOfItsControls)
{
    ASSERT_NO_FATAL_FAILURE(start());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    passwordBox()->setFocus(Qt::TabFocusReason); // the password's long hint showing
    prompter.answerYes(); // create a new account
    bool loginWhileOpen = true;
    // The login keeps the window turning while the host answers: wait for the sign-up window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, window.get(), [&] {
        auto *signUp = window->findChild<TSignUp *>();
        if (!signUp || !signUp->isVisible())
            return;
        poll.stop();
        loginWhileOpen = window->menuStates()[MenuEntry::Login].enabled;
        signUp->bCancel->click();
    });
    poll.start(10);
    login(QStringLiteral("newcomer@example.org"), QStringLiteral("secret12"));
    prompter.reset();
    EXPECT_FALSE(loginWhileOpen);
    EXPECT_TRUE(window->menuStates()[MenuEntry::Login].enabled);
    ASSERT_TRUE(loginPanel()->isVisible());

    userBox()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(hint()->isVisible());
    expectHintClear("user name box after the sign-up");
}

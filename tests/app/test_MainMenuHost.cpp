// The main window's login panel against the host kit's demo accounts: the real widgets, the
// real login, the menu the login leaves behind.

#include "app/HostLoginTexts.h"
#include "app/MainMenu1.h"
#include "app/MainMenuPanels.h"
#include "app/MainWindowLogin.h"
#include "app/SignUp1.h"
#include "data/LoginState.h"
#include "data/SettingsTables.h"
#include "tests/app/HostLoginSupport.h"
#include "tests/app/MainWindowTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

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
        QCoreApplication::setApplicationVersion(u"2.9.4.0"_s);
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

// The same window against a host that answers slowly: the support line's function sleeps
// before it answers (its own suite database, so the other tests keep a quick host).
class MainMenuSlowHost : public MainMenuHost
{
protected:
    void slowDown(double seconds)
    {
        must(*master,
            u"CREATE OR REPLACE FUNCTION bkvMaster.ExtIpAddress()\n"
            "RETURNS TABLE (bkvPhone text, ExtIpAddress text)\n"
            "LANGUAGE sql VOLATILE SET search_path = bkvMaster, public AS $$\n"
            "SELECT coalesce((SELECT h.SupportPhone FROM HostSettings h), '')::text,\n"
            "ClientAddress() FROM (SELECT pg_sleep(%1)) AS slow\n$$"_s.arg(seconds));
    }

    // Clicks Login and checks the window while the host sleeps; counts the ticks of a timer on
    // the GUI thread until the login ended.
    void loginSlowly(const QString &user, const QString &password)
    {
        QSignalSpy ended(&window->loginSide(), &MainWindowLogin::loginEnded);
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        userBox()->setText(user);
        passwordBox()->setText(password);
        QTest::mouseClick(loginButton(), Qt::LeftButton);

        ASSERT_TRUE(QTest::qWaitFor([&] { return test::runningSlowAnswers(hostServer()) > 0; }))
            << "the host never slept";
        EXPECT_FALSE(loginButton()->isEnabled());
        EXPECT_FALSE(userBox()->isEnabled());
        EXPECT_FALSE(passwordBox()->isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // A second start, by the button or by the click's handler, a cancel and closing are
        // refused.
        QTest::mouseClick(loginButton(), Qt::LeftButton);
        window->loginSide().bLoginClick();
        EXPECT_FALSE(control<QPushButton>(MainControl::bCancel)->isEnabled());
        window->loginSide().bCancelClick();
        EXPECT_TRUE(loginPanel()->isVisible()) << "a cancel took effect during the login";
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
        window->Logoff1Click();
        EXPECT_TRUE(ended.isEmpty());
        const int ticksAsleep = ticks;

        EXPECT_TRUE(ended.wait(120000));
        QTest::qWait(50); // a second login would have started by now
        EXPECT_EQ(ended.size(), 1);
        // The host slept for seconds: a timer of 20 ms fires far more than this unless the GUI
        // thread was blocked.
        EXPECT_GE(ticks - ticksAsleep, 10) << "the GUI thread stood still while the host slept";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(loginButton()->isEnabled());
        EXPECT_TRUE(userBox()->isEnabled());
    }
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

        EXPECT_EQ(prompter.texts(), QStringList {u"Successfully logged into account:  "_s + user});
        prompter.reset();
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(state.LoggedIn);
        EXPECT_FALSE(loginPanel()->isVisible());
        EXPECT_TRUE(userBox()->text().isEmpty());
        EXPECT_TRUE(passwordBox()->text().isEmpty());
        EXPECT_EQ(window->statusPanelText(2), u"Logged In: "_s + user);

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
    login(u"legacy@example.com"_s, u"legacy12"_s);
    prompter.reset();
    ASSERT_TRUE(window->menuAction(MenuEntry::AdditionalUsers)->isEnabled());

    window->menuAction(MenuEntry::AdditionalUsers)->trigger();
    QWidget *users = window->taskWindow(TaskKind::AdditionalUsers);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->windowTitle(), u"Additional Users"_s);
    EXPECT_FALSE(window->menuAction(MenuEntry::AdditionalUsers)->isEnabled());
    EXPECT_EQ(window->windowMenuEntries(), QStringList {u"&1 Additional Users"_s});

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
    login(u"newcomer@example.org"_s, u"secret12"_s);
    prompter.reset();
    EXPECT_FALSE(loginWhileOpen);
    EXPECT_TRUE(window->menuStates()[MenuEntry::Login].enabled);
    ASSERT_TRUE(loginPanel()->isVisible());

    userBox()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(hint()->isVisible());
    expectHintClear("user name box after the sign-up");
}

// The window turns, refuses a second start and its closing while the host answers slowly; the
// texts come in their order on each road.
TEST_F(MainMenuSlowHost, WindowTurnsAndRefusesASecondStartWhileTheHostAnswers)
{
    slowDown(2);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loginSlowly(u"legacy@example.com"_s, u"legacy12"_s));
    EXPECT_EQ(
        prompter.texts(), QStringList {u"Successfully logged into account:  legacy@example.com"_s});
    EXPECT_TRUE(state.LoggedIn);
    EXPECT_EQ(window->statusPanelText(2), u"Logged In: legacy@example.com"_s);

    // A user the host does not know: the questions follow the slow answer in their order.
    window.reset();
    dm2.reset();
    dm.reset();
    dm10.reset();
    prompter.reset();
    ASSERT_NO_FATAL_FAILURE(start());
    prompter.answerNo().answerNo();
    const QString user = u"stranger@example.org"_s;
    ASSERT_NO_FATAL_FAILURE(loginSlowly(user, u"secret12"_s));
    EXPECT_EQ(prompter.texts(),
        (QStringList {texts::newAccountQuestion(user, u"127.0.0.1"_s), texts::tryAgainQuestion()}));
    prompter.verifyDone();
    EXPECT_FALSE(state.LoggedIn);
    EXPECT_TRUE(loginPanel()->isVisible());
}

// A statement that runs past its time-out gives the clear message and leaves the window logged
// off, ready for the next try.
TEST_F(MainMenuSlowHost, StatementTimeOutShowsTheMessageAndLeavesTheWindowLoggedOff)
{
    slowDown(30);
    ASSERT_NO_FATAL_FAILURE(start());
    sql::HostServer impatient = hostServer();
    impatient.statementTimeoutSeconds = 2;
    dm->sessions.setServer(impatient);
    ASSERT_NO_FATAL_FAILURE(loginSlowly(u"legacy@example.com"_s, u"legacy12"_s));
    EXPECT_EQ(prompter.texts(),
        QStringList {u"The host database server took too long to answer, so the "
                     "request was cancelled. Please try again later."_s});
    EXPECT_EQ(prompter.shown().first().kind, PromptKind::Warning);
    EXPECT_FALSE(state.LoggedIn);
    EXPECT_TRUE(loginPanel()->isVisible());
    EXPECT_EQ(window->statusPanelText(2), u"Not Logged In"_s);
    const MenuStates s = window->menuStates();
    EXPECT_TRUE(s[MenuEntry::Login].enabled);
    EXPECT_FALSE(s[MenuEntry::Logoff].enabled);
    EXPECT_FALSE(s[MenuEntry::OnlineViewer].enabled);
    EXPECT_TRUE(window->windowTitle().endsWith(u"Central"_s));
    EXPECT_EQ(test::runningSlowAnswers(hostServer()), 0) << "the slow statement was cancelled";
}

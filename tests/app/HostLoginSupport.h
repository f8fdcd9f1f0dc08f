#pragma once

// A login controller on real data modules and a recording main window, for the host login and
// provisioning tests.

#include <gtest/gtest.h>

#include "app/HostLogin.h"
#include "data/HostWorker.h"
#include "data/LoginSecrets.h"
#include "data/LoginState.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "platform/sql/HostSession.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include <map>

namespace vellix::test {

using namespace Qt::StringLiterals;

inline QString entryName(LoginMenuEntry entry)
{
    switch (entry) {
    case LoginMenuEntry::mScanAndUpload1:
        return u"mScanAndUpload1"_s;
    case LoginMenuEntry::ShippingManifests1:
        return u"ShippingManifests1"_s;
    case LoginMenuEntry::OnLineQuery1:
        return u"OnLineQuery1"_s;
    case LoginMenuEntry::OffLineQuery1:
        return u"OffLineQuery1"_s;
    case LoginMenuEntry::LocalUsers1:
        return u"LocalUsers1"_s;
    case LoginMenuEntry::UserNames1:
        return u"UserNames1"_s;
    case LoginMenuEntry::UpdateCustomerInfo:
        return u"UpdateCustomerInfo"_s;
    case LoginMenuEntry::Login:
        return u"Login"_s;
    case LoginMenuEntry::Logoff:
        return u"Logoff"_s;
    }
    return {};
}

/// The main window as the login sees it: it keeps the state the login leaves behind and a log
/// of the calls that matter for order.
class FakeLoginView : public HostLoginView
{
public:
    // Entries start as the central edition's main window has them before a login.
    FakeLoginView()
    {
        for (auto entry : {LoginMenuEntry::mScanAndUpload1, LoginMenuEntry::ShippingManifests1,
                 LoginMenuEntry::OnLineQuery1, LoginMenuEntry::OffLineQuery1,
                 LoginMenuEntry::LocalUsers1, LoginMenuEntry::UserNames1,
                 LoginMenuEntry::UpdateCustomerInfo, LoginMenuEntry::Logoff}) {
            enabled[entry] = false;
            visible[entry] = true;
        }
        enabled[LoginMenuEntry::Login] = true;
        visible[LoginMenuEntry::Login] = true;
    }

    void setEntryEnabled(LoginMenuEntry entry, bool on) override { enabled[entry] = on; }
    void setEntryVisible(LoginMenuEntry entry, bool on) override { visible[entry] = on; }
    void setCaption(const QString &text) override { caption = text; }
    void setStatusText(int panel, const QString &text) override { status[panel] = text; }
    void setLoginPanelTitle(const QString &text) override
    {
        titles << text;
        log << u"title:"_s + text;
    }
    void setLoginPanelVisible(bool on) override { panelVisible = on; }
    void clearLoginBoxes() override
    {
        ++cleared;
        log << u"clear"_s;
    }
    void focusLoginBox(LoginPanelBox box) override
    {
        focus = box == LoginPanelBox::UserName ? u"user"_s : u"password"_s;
    }
    void closeMainWindow() override
    {
        ++closed;
        log << u"close"_s;
    }
    void openSignUp(const QString &userName, const QString &password,
        std::function<void(SignUpEnd)> ended) override
    {
        signUps << userName + u'/' + password;
        log << u"signup"_s;
        // The sign-up opens over a main window with the gated entries off and no login panel.
        EXPECT_FALSE(panelVisible);
        // It ends later, as a window does, not inside the call that opened it.
        QTimer::singleShot(0, [ended = std::move(ended), end = signUpEnd] { ended(end); });
    }
    void showUpdateNotice() override
    {
        ++updateNotices;
        log << u"update"_s;
    }
    void setWaitCursor(bool on) override
    {
        EXPECT_NE(waiting, on) << "wait cursor set twice to the same state";
        waiting = on;
    }

    std::map<LoginMenuEntry, bool> enabled;
    std::map<LoginMenuEntry, bool> visible;
    QString caption = u"Vellix! Central"_s;
    std::map<int, QString> status;
    QStringList titles;
    bool panelVisible = true;
    int cleared = 0;
    QString focus;
    int closed = 0;
    QStringList signUps;
    SignUpEnd signUpEnd = SignUpEnd::Cancelled;
    int updateNotices = 0;
    bool waiting = false;
    QStringList log;
};

/// The support codes of the test installation.
inline QString testCode101()
{
    return u"K417"_s;
}
inline QString testCode102()
{
    return u"M902"_s;
}

/// One main window's worth of login: state, data modules, prompter, view and controller.
struct LoginHarness
{
    explicit LoginHarness(const std::optional<sql::HostServer> &server)
    {
        state.AppTitle = u"Vellix! Central"_s;
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        // The settings table's server field, as start-up copies it.
        if (server)
            state.DbServerAddress
                = u"pg:%1,%2/%3"_s.arg(server->host).arg(server->port).arg(server->database);
        dm10.sessions.setServer(server);
        dm.sessions.setServer(server);
    }

    /// Clicks Login and waits for the outcome; the GUI thread turns meanwhile.
    LoginOutcome login(const QString &user, const QString &password)
    {
        std::optional<LoginOutcome> outcome;
        EXPECT_TRUE(controller.bLoginClick(
            user, password, [&outcome](LoginOutcome ended) { outcome = ended; }));
        // Generous: a cold server's first connection and provisioning take a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 120000));
        return outcome.value_or(LoginOutcome::Failed);
    }

    TempHome home;
    LoginState state;
    LoginSecrets secrets;
    Tdm10 dm10;
    Tdm dm {state.SelectionUpdating};
    ScriptedPrompter prompter;
    FakeLoginView view;
    // Before the controller, so that the controller goes first and no answer outlives it.
    HostWorker::Handle worker = HostWorker::create(u"login"_s);
    HostLogin controller {state, secrets, dm10, dm, prompter, view, *worker,
        HostLoginSettings {testCode101(), testCode102(), u"2.9.4.0"_s}};
};

/// A suite database holding the kit and its demo accounts, with sessions on its master catalog
/// and on the server's own catalog.
class DemoHostTest : public KitDemoTest
{
protected:
    void SetUp() override
    {
        KitDemoTest::SetUp();
        if (HasFatalFailure())
            return;
        server
            = std::make_unique<sql::HostSession>(hostServer(), sql::HostSession::serverCatalog());
    }

    /// Runs a statement that must work.
    static void must(
        sql::HostSession &session, const QString &text, const QVariantList &params = {})
    {
        const auto result = session.exec(text, params);
        ASSERT_TRUE(result.ok()) << qPrintable(result.error.message()) << "\n" << qPrintable(text);
    }

    /// The rows of a query that must work.
    static sql::HostRows rows(
        sql::HostSession &session, const QString &text, const QVariantList &params = {})
    {
        const auto result = session.exec(text, params);
        EXPECT_TRUE(result.ok()) << qPrintable(result.error.message()) << "\n" << qPrintable(text);
        return result.value;
    }

    std::unique_ptr<sql::HostSession> server;
};

} // namespace vellix::test

#include <gtest/gtest.h>

#include "common/Utils.h"
#include "tests/app/HostLoginSupport.h"
#include "tests/support/LogCapture.h"

#include <QDir>

using namespace vellix;
using vellix::test::DemoHostTest;
using vellix::test::LoginHarness;

namespace {

const QString kSupport = QStringLiteral("800-555-0142");
const QString kAddress = QStringLiteral("127.0.0.1"); // the demo host sees the client here

// The roads of the host login against the kit's demo accounts.
class HostLoginDemo : public DemoHostTest
{
protected:
    // Every road ends with the normal cursor and its script played out.
    static void settled(LoginHarness &h)
    {
        EXPECT_FALSE(h.view.waiting);
        h.prompter.verifyDone();
    }
};

TEST_F(HostLoginDemo, PrimaryUserLogsIn)
{
    LoginHarness h(hostServer());
    EXPECT_EQ(h.login(QStringLiteral("legacy@example.com"), QStringLiteral("legacy12")),
        LoginOutcome::LoggedIn);
    EXPECT_EQ(h.prompter.texts(),
        QStringList {QStringLiteral("Successfully logged into account:  legacy@example.com")});
    EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::Information);
    settled(h);

    EXPECT_EQ(h.view.caption,
        QStringLiteral(
            "Vellix! Central (Logged In: Harbor Title Co. User: legacy@example.com Primary)"));
    for (auto entry : {LoginMenuEntry::mScanAndUpload1, LoginMenuEntry::ShippingManifests1,
             LoginMenuEntry::OnLineQuery1, LoginMenuEntry::UserNames1,
             LoginMenuEntry::UpdateCustomerInfo, LoginMenuEntry::Logoff})
        EXPECT_TRUE(h.view.enabled[entry]) << qPrintable(test::entryName(entry));
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Login]);
    EXPECT_FALSE(h.view.visible[LoginMenuEntry::Login]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OffLineQuery1]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::LocalUsers1]);
    EXPECT_FALSE(h.view.panelVisible);
    EXPECT_EQ(h.view.status[2], QStringLiteral("Logged In: legacy@example.com"));
    EXPECT_EQ(h.view.cleared, 1);
    EXPECT_EQ(h.view.updateNotices, 0);
    EXPECT_EQ(h.view.closed, 0);
    EXPECT_TRUE(h.view.titles.isEmpty()) << "a customer with databases is not set up again";

    const LoginState &s = h.state;
    EXPECT_TRUE(s.LoggedIn);
    EXPECT_EQ(s.CustomerId, 10012);
    EXPECT_EQ(s.SecurityLevel, 1);
    EXPECT_TRUE(s.ShowNotes);
    EXPECT_EQ(s.LoginUserName, QStringLiteral("legacy@example.com"));
    EXPECT_EQ(s.ComputerName, LocalComputerName());
    EXPECT_EQ(s.WindowsUserName, CurrentWindowsUser());
    EXPECT_EQ(s.SupportPhone, kSupport);
    EXPECT_EQ(s.ExternalIpAddress, kAddress);
    EXPECT_EQ(s.CustDbName, QStringLiteral("Cust10012a"));
    EXPECT_EQ(s.ImageDbName, QStringLiteral("Cust10012IMGa"));
    EXPECT_EQ(s.LoginImageDbName, QStringLiteral("Cust10012IMGa"));
    EXPECT_EQ(s.CustIdText, QStringLiteral("10012"));
    EXPECT_EQ(h.secrets.ArchivePassword, QStringLiteral("harbor773110012"));
    EXPECT_EQ(QDir(s.QueryCacheFolder), QDir(h.home.file(QStringLiteral("QueryCache/10012"))));
    EXPECT_TRUE(QDir(s.QueryCacheFolder).exists());

    const LoginRecord &r = h.dm10.mdLogin;
    EXPECT_EQ(r.BusinessName, QStringLiteral("Harbor Title Co."));
    EXPECT_EQ(r.Fax, QStringLiteral("(503) 555-0113"));
    EXPECT_EQ(r.EMail, QStringLiteral("legacy@example.com"));
    EXPECT_TRUE(r.ReturnDocs);
    EXPECT_FALSE(r.OtherUser);
    EXPECT_EQ(r.FileDrawer, QStringLiteral("Cabinet"));
    EXPECT_EQ(r.DocName, QStringLiteral("Paper"));
    EXPECT_EQ(r.ManifestVersion, QStringLiteral("2.9.4.0"));
    EXPECT_EQ(h.dm10.history.mdCompletedBy,
        (QStringList {QStringLiteral("Dana Whitfield"), QStringLiteral("Luis Ortega")}));
    EXPECT_EQ(h.dm10.history.mdDocument,
        (QStringList {QStringLiteral("Deed"), QStringLiteral("Title Policy"),
            QStringLiteral("Wire Instructions")}));
    EXPECT_EQ(h.dm10.history.mdDrawer,
        (QStringList {QStringLiteral("Closings"), QStringLiteral("Escrow")}));
    EXPECT_EQ(h.dm10.history.mdName,
        (QStringList {QStringLiteral("Jones 2024"), QStringLiteral("Smith 2023")}));

    // The customer connections reach the customer's own databases.
    EXPECT_TRUE(h.dm.AdoCustConnect()
                    .exec(QStringLiteral("SELECT ManifestNumber FROM ManifestHeader"))
                    .ok());
    EXPECT_TRUE(
        h.dm.AdoImageConnect().exec(QStringLiteral("SELECT DocImageId FROM DocImage")).ok());
    EXPECT_TRUE(h.dm10.ADOConnection2().exec(QStringLiteral("SELECT DocTextId FROM DocText")).ok());
    EXPECT_EQ(h.dm10.ADOConnectionCustImg().catalog(), QStringLiteral("Cust10012IMGa"));
}

// On a program folder that cannot be written the login works and makes no cache folder.
TEST_F(HostLoginDemo, ReadOnlyProgramFolderGetsNoCacheFolder)
{
    LoginHarness h(hostServer());
    h.state.ProgramFolderWritable = false;
    ASSERT_EQ(h.login(QStringLiteral("legacy@example.com"), QStringLiteral("legacy12")),
        LoginOutcome::LoggedIn);
    settled(h);
    EXPECT_EQ(
        QDir(h.state.QueryCacheFolder), QDir(h.home.file(QStringLiteral("QueryCache/10012"))));
    EXPECT_FALSE(QDir(h.home.file(QStringLiteral("QueryCache"))).exists());
}

TEST_F(HostLoginDemo, RightsFollowTheSecurityLevelAndTheUser)
{
    struct Case
    {
        const char *user;
        const char *password;
        const char *caption;
        bool scan, manifests, users, updateInfo, notes;
    };
    const Case cases[] = {
        {"harborclerk", "clerk123",
            "Vellix! Central (Logged In: Harbor Title Co. User: harborclerk Non-Primary)", true,
            true, false, false, true},
        {"harborviewer", "viewer12",
            "Vellix! Central (Logged In: Harbor Title Co. User: harborviewer Non-Primary)", false,
            false, false, false, false},
        {"scanner@example.com", "scanner2",
            "Vellix! Central (Logged In: Sam Ortiz User: scanner@example.com Primary)", true, true,
            false, true, true},
        {"viewer@example.com", "viewer33",
            "Vellix! Central (Logged In: Cedar Clinic User: viewer@example.com Primary)", false,
            false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        LoginHarness h(hostServer());
        const QString user = QString::fromLatin1(c.user);
        ASSERT_EQ(h.login(user, QString::fromLatin1(c.password)), LoginOutcome::LoggedIn)
            << qPrintable(h.prompter.texts().join(u'|'));
        EXPECT_EQ(h.prompter.texts(),
            QStringList {QStringLiteral("Successfully logged into account:  ") + user});
        settled(h);
        EXPECT_EQ(h.view.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::mScanAndUpload1], c.scan);
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::ShippingManifests1], c.manifests);
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::UserNames1], c.users);
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::UpdateCustomerInfo], c.updateInfo);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Logoff]);
        EXPECT_EQ(h.state.ShowNotes, c.notes);
    }
}

TEST_F(HostLoginDemo, DifferentProgramVersionShowsTheUpdateNotice)
{
    struct Case
    {
        const char *user;
        const char *password;
        const char *programVersion;
        int notices;
    };
    const Case cases[] = {
        {"update@example.com", "update17", "2.9.4.0", 1}, // the host expects 2.9.5.0
        {"legacy@example.com", "legacy12", "2.9.4.0", 0},
        {"legacy@example.com", "legacy12", "2.9.5.0", 1},
        {"legacy@example.com", "legacy12", "2.9.3.0", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.programVersion);
        LoginHarness h(hostServer());
        h.controller.setSettings(HostLoginSettings {
            test::testCode101(), test::testCode102(), QString::fromLatin1(c.programVersion)});
        ASSERT_EQ(h.login(QString::fromLatin1(c.user), QString::fromLatin1(c.password)),
            LoginOutcome::LoggedIn);
        EXPECT_EQ(h.view.updateNotices, c.notices);
        settled(h);
    }
}

TEST_F(HostLoginDemo, InactiveAccountClosesTheMainWindow)
{
    LoginHarness h(hostServer());
    EXPECT_EQ(h.login(QStringLiteral("inactive@example.com"), QStringLiteral("inactive1")),
        LoginOutcome::ProgramClosed);
    EXPECT_EQ(h.prompter.texts(),
        QStringList {QStringLiteral("For Assistance with your account\nplease call 800-555-0142")});
    settled(h);
    EXPECT_EQ(h.view.closed, 1);
    EXPECT_FALSE(h.state.LoggedIn);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
}

TEST_F(HostLoginDemo, DeletedAccountOrUserIsLoggedOff)
{
    for (const auto &[user, password] :
        {std::pair {"closed@example.com", "closed16"}, std::pair {"formerclerk", "former12"}}) {
        SCOPED_TRACE(user);
        LoginHarness h(hostServer());
        h.state.LoggedIn = true; // the refusal clears it whatever it was
        EXPECT_EQ(h.login(QString::fromLatin1(user), QString::fromLatin1(password)),
            LoginOutcome::Deleted);
        EXPECT_EQ(h.prompter.texts(), QStringList {QStringLiteral("Login Failed...")});
        settled(h);
        EXPECT_FALSE(h.state.LoggedIn);
        EXPECT_EQ(h.view.caption, QStringLiteral("Vellix! Central (Logged Off)"));
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Logoff]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::ShippingManifests1]);
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_EQ(h.view.cleared, 1);
        EXPECT_EQ(h.state.CustomerId, 0);
    }
}

// A known e-mail with a wrong password: the support line's code opens the sign-up.
TEST_F(HostLoginDemo, KnownEmailTakesTheCode101Road)
{
    const QString call = QStringLiteral(
        "Please call Brackenvale at 800-555-0142 for assistance.\nPlease reference Code 101 when "
        "calling.\n\nEMail=legacy@example.com\nIpAddress=127.0.0.1");
    struct Case
    {
        const char *entered; // nullptr: the input box is cancelled
        SignUpEnd signUpEnd;
        LoginOutcome outcome;
    };
    const Case cases[] = {
        {"k417", SignUpEnd::Cancelled, LoginOutcome::SignUpCancelled},
        {"K417", SignUpEnd::SignedUp, LoginOutcome::SignedUp},
        {"K418", SignUpEnd::Cancelled, LoginOutcome::ProgramClosed},
        {"M902", SignUpEnd::Cancelled, LoginOutcome::ProgramClosed}, // the other road's code
        {nullptr, SignUpEnd::Cancelled, LoginOutcome::ProgramClosed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered ? c.entered : "(cancelled)");
        LoginHarness h(hostServer());
        h.view.signUpEnd = c.signUpEnd;
        if (c.entered)
            h.prompter.answerText(QString::fromLatin1(c.entered));
        else
            h.prompter.answerCancelInput();
        EXPECT_EQ(
            h.login(QStringLiteral("legacy@example.com"), QStringLiteral("wrong-pass")), c.outcome);
        ASSERT_GE(h.prompter.shown().size(), 2);
        EXPECT_EQ(h.prompter.shown()[0].kind, PromptKind::Information);
        EXPECT_EQ(h.prompter.shown()[0].text, call);
        EXPECT_EQ(h.prompter.shown()[1],
            (ShownPrompt {PromptKind::TextInput, QStringLiteral("Enter Code"),
                QStringLiteral("Please Enter Code"), QString()}));
        settled(h);
        EXPECT_FALSE(h.state.LoggedIn);
        if (c.outcome == LoginOutcome::ProgramClosed) {
            EXPECT_EQ(h.prompter.texts().last(),
                QStringLiteral("Invalid Code.\nProgram will Terminate."));
            EXPECT_EQ(h.view.closed, 1);
            EXPECT_TRUE(h.view.signUps.isEmpty());
            continue;
        }
        EXPECT_EQ(h.prompter.shown().size(), 2);
        EXPECT_EQ(h.view.signUps, QStringList {QStringLiteral("legacy@example.com/wrong-pass")});
        for (auto entry : {LoginMenuEntry::mScanAndUpload1, LoginMenuEntry::ShippingManifests1,
                 LoginMenuEntry::OnLineQuery1, LoginMenuEntry::OffLineQuery1,
                 LoginMenuEntry::LocalUsers1, LoginMenuEntry::UserNames1,
                 LoginMenuEntry::UpdateCustomerInfo})
            EXPECT_FALSE(h.view.enabled[entry]) << qPrintable(test::entryName(entry));
        if (c.signUpEnd == SignUpEnd::SignedUp) {
            EXPECT_EQ(h.view.closed, 1);
        } else {
            // Back to the login panel.
            EXPECT_EQ(h.view.closed, 0);
            EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
            EXPECT_TRUE(h.view.panelVisible);
        }
    }
}

// The host finds the account whatever the letters' case, and the road takes it the same way.
TEST_F(HostLoginDemo, KnownEmailInOtherLettersTakesTheCode101Road)
{
    LoginHarness h(hostServer());
    h.prompter.answerCancelInput();
    EXPECT_EQ(h.login(QStringLiteral("Legacy@Example.COM"), QStringLiteral("wrong-pass")),
        LoginOutcome::ProgramClosed);
    EXPECT_EQ(h.prompter.texts().first(),
        QStringLiteral("Please call Brackenvale at 800-555-0142 for assistance.\nPlease reference "
                       "Code 101 when calling.\n\nEMail=Legacy@Example.COM\nIpAddress=127.0.0.1"));
    settled(h);
}

// With the statement log on, a login, a refused login and provisioning log their statements
// and nothing of the passwords and secrets that travel with them.
TEST_F(HostLoginDemo, StatementLogHoldsNoSecret)
{
    test::LogCapture log(QStringLiteral("vellix.sql*=true"));
    {
        LoginHarness h(hostServer());
        ASSERT_EQ(h.login(QStringLiteral("legacy@example.com"), QStringLiteral("legacy12")),
            LoginOutcome::LoggedIn);
        ASSERT_EQ(h.login(QStringLiteral("newcustomer@example.com"), QStringLiteral("welcome1")),
            LoginOutcome::LoggedIn);
    }
    {
        LoginHarness h(hostServer());
        h.prompter.answerCancelInput();
        EXPECT_EQ(h.login(QStringLiteral("legacy@example.com"), QStringLiteral("Wrong-Pass9")),
            LoginOutcome::ProgramClosed);
    }
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("CustomerLogin"))) << "the statement log was on";
    const auto secrets = rows(*master,
        QStringLiteral("SELECT ZipPassword, DbLoginPassword FROM Customer WHERE CustomerId IN "
                       "(10011, 10012)"));
    QStringList forbidden {QStringLiteral("legacy12"), QStringLiteral("welcome1"),
        QStringLiteral("Wrong-Pass9"), hostServer().password, QStringLiteral("$2a$")};
    for (const QVariantList &row : secrets.rows) {
        for (const QVariant &value : row)
            forbidden << value.toString();
    }
    for (const QString &secret : forbidden)
        EXPECT_FALSE(text.contains(secret)) << qPrintable(secret);
}

TEST_F(HostLoginDemo, KnownAddressTakesTheCode102Road)
{
    must(*master, QStringLiteral("UPDATE Customer SET IpAddress = ? WHERE CustomerId = 10014"),
        {kAddress});
    LoginHarness h(hostServer());
    h.prompter.answerText(QStringLiteral("m902"));
    EXPECT_EQ(h.login(QStringLiteral("someone@example.org"), QStringLiteral("anything1")),
        LoginOutcome::SignUpCancelled);
    must(*master, QStringLiteral("UPDATE Customer SET IpAddress = ? WHERE CustomerId = 10014"),
        {QStringLiteral("203.0.113.14")});
    EXPECT_EQ(h.prompter.texts().first(),
        QStringLiteral("Please call Brackenvale at 800-555-0142 for assistance.\nPlease reference "
                       "Code 102 when calling.\n\nEMail=someone@example.org\nIpAddress=127.0.0.1"));
    EXPECT_EQ(h.view.signUps, QStringList {QStringLiteral("someone@example.org/anything1")});
    settled(h);
}

// No account and no customer recognised: the new-account question and its answers.
TEST_F(HostLoginDemo, UnknownUserIsOfferedANewAccount)
{
    const QString question
        = QStringLiteral("Do you want to create a new account?\nEMail=%1\n\nIpAddress=127.0.0.1");
    const QString tryAgain = QStringLiteral("Invalid Login\n\nDo you want to try again?");
    const QString notEmail = QStringLiteral("Account User Name must be a\nvalid email address.");
    struct Case
    {
        const char *user;
        std::vector<bool> answers;
        LoginOutcome outcome;
        QStringList texts;
        int cleared;
        const char *focus;
    };
    const QString good = QStringLiteral("someone@example.org");
    const QString bad = QStringLiteral("someone.example.org");
    const Case cases[] = {
        {"someone@example.org", {true}, LoginOutcome::SignUpCancelled, {question.arg(good)}, 1, ""},
        {"someone.example.org", {true}, LoginOutcome::NotAnEmail, {question.arg(bad), notEmail}, 0,
            "user"},
        {"someone@example.org", {false, true}, LoginOutcome::TryAgain,
            {question.arg(good), tryAgain}, 1, "user"},
        {"someone@example.org", {false, false}, LoginOutcome::Declined,
            {question.arg(good), tryAgain}, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(int(c.outcome)));
        LoginHarness h(hostServer());
        for (bool yes : c.answers) {
            if (yes)
                h.prompter.answerYes();
            else
                h.prompter.answerNo();
        }
        EXPECT_EQ(h.login(QString::fromLatin1(c.user), QStringLiteral("anything1")), c.outcome);
        EXPECT_EQ(h.prompter.texts(), c.texts);
        EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::YesNo);
        EXPECT_EQ(h.view.cleared, c.cleared);
        EXPECT_EQ(h.view.focus, QString::fromLatin1(c.focus));
        EXPECT_EQ(h.view.signUps.size(), c.outcome == LoginOutcome::SignUpCancelled ? 1 : 0);
        EXPECT_EQ(h.view.closed, 0);
        EXPECT_FALSE(h.state.LoggedIn);
        settled(h);
    }
}

// A database check without a usable answer refuses the login.
TEST_F(HostLoginDemo, UnusableDatabaseCheckRefusesTheLogin)
{
    const QString head = QStringLiteral(
        "CREATE OR REPLACE FUNCTION DatabaseCheck(pCustomerId integer) RETURNS TABLE ("
        "CustomerDBName text, DatabaseCount integer, CustomerId text, ZipPassword text, "
        "Login text, DbFileLocation text) LANGUAGE sql STABLE AS $$ ");
    const QStringList bodies {
        QStringLiteral("SELECT 'Cust10012a'::text, 1, 'X' || pCustomerId::text, 'z'::text, "
                       "'p'::text, '/d/'::text"),
        QStringLiteral("SELECT 'Cust10012a'::text, 1, pCustomerId::text, 'z'::text, 'p'::text, "
                       "'/d/'::text WHERE false"),
        QStringLiteral(
            "SELECT NULL::text, 1, pCustomerId::text, 'z'::text, 'p'::text, '/d/'::text"),
    };
    const auto original = rows(*master,
        QStringLiteral(
            "SELECT pg_get_functiondef('bkvmaster.databasecheck(integer)'::regprocedure)"));
    ASSERT_EQ(original.size(), 1);
    for (const QString &body : bodies) {
        SCOPED_TRACE(qPrintable(body));
        must(*master, head + body + QStringLiteral(" $$"));
        LoginHarness h(hostServer());
        EXPECT_EQ(h.login(QStringLiteral("legacy@example.com"), QStringLiteral("legacy12")),
            LoginOutcome::Failed);
        EXPECT_EQ(h.prompter.texts(),
            QStringList {QStringLiteral("The host has no usable database information for this "
                                        "account.\nPlease call Brackenvale at 800-555-0142 for "
                                        "assistance.")});
        settled(h);
        EXPECT_FALSE(h.state.LoggedIn);
        EXPECT_TRUE(h.state.CustDbName.isEmpty());
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
        EXPECT_EQ(h.view.caption, QStringLiteral("Vellix! Central"));
    }
    must(*master, original.rows.first().first().toString());
}

} // namespace

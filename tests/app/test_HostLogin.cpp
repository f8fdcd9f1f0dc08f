/*
 * Runs the host login end to end against the demo host that the DemoHostTest fixture provides.
 * Each case builds a fresh LoginHarness, scripts the prompter's answers (yes, no, text or cancel)
 * before calling login(), and then checks the returned LoginOutcome, the exact prompt texts, and
 * what the view, LoginState, secrets and data modules received. settled() closes every road with
 * the same two checks. A few tests rewrite master rows or functions through must() and restore
 * them at the end, so the steps inside those tests must run in order.
 */
#include <gtest/gtest.h>

#include "common/Utils.h"
#include "tests/app/HostLoginSupport.h"
#include "tests/support/LogCapture.h"

#include <QDir>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::test::DemoHostTest;
using vellix::test::LoginHarness;

namespace {

// The support number the controller stores in SupportPhone and writes into every help and refusal
// message checked below.
const QString kSupport = u"800-555-0142"_s;
// Also compared with ExternalIpAddress and expected after "IpAddress=" in the sign-up and
// new-account messages.
const QString kAddress = u"127.0.0.1"_s; // the demo host sees the client here

// The roads of the host login against the kit's demo accounts.
class HostLoginDemo : public DemoHostTest
{
protected:
    // Every road ends with the normal cursor and its script played out.
    static void settled(LoginHarness &h)
    {
        // Even a road that returns early must restore the normal cursor, so waiting has to be
        // false on every outcome.
        EXPECT_FALSE(h.view.waiting);
        // Fails if a scripted answer was never consumed, which catches a road that skipped a
        // prompt the case expected.
        h.prompter.verifyDone();
    }
};

// The full success road for the account's own e-mail user: one information prompt, then caption,
// menu rights, status, state, record, history and live connections.
TEST_F(HostLoginDemo, PrimaryUserLogsIn)
{
    LoginHarness h(hostServer());
    EXPECT_EQ(h.login(u"legacy@example.com"_s, u"legacy12"_s), LoginOutcome::LoggedIn);
    EXPECT_EQ(h.prompter.texts(),
        QStringList {u"Successfully logged into account:  legacy@example.com"_s});
    EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::Information);
    settled(h);

    EXPECT_EQ(h.view.caption,
        u"Vellix! Central (Logged In: Harbor Title Co. User: legacy@example.com Primary)"_s);
    // The streamed entryName tells which menu entry failed inside the loop.
    for (auto entry : {LoginMenuEntry::mScanAndUpload1, LoginMenuEntry::ShippingManifests1,
             LoginMenuEntry::OnLineQuery1, LoginMenuEntry::UserNames1,
             LoginMenuEntry::UpdateCustomerInfo, LoginMenuEntry::Logoff})
        EXPECT_TRUE(h.view.enabled[entry]) << qPrintable(test::entryName(entry));
    // After a host login, Login is both disabled and hidden, and the offline query and local users
    // entries stay off.
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Login]);
    EXPECT_FALSE(h.view.visible[LoginMenuEntry::Login]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OffLineQuery1]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::LocalUsers1]);
    EXPECT_FALSE(h.view.panelVisible);
    EXPECT_EQ(h.view.status[2], u"Logged In: legacy@example.com"_s);
    // The view is cleared once on the success road; the sign-up and new-account cases expect other
    // counts.
    EXPECT_EQ(h.view.cleared, 1);
    EXPECT_EQ(h.view.updateNotices, 0);
    EXPECT_EQ(h.view.closed, 0);
    EXPECT_TRUE(h.view.titles.isEmpty()) << "a customer with databases is not set up again";

    const LoginState &s = h.state;
    EXPECT_TRUE(s.LoggedIn);
    // All the names below derive from this id: 10012 gives CustDbName Cust10012a, imageDbName
    // inserts IMG before the last letter to give Cust10012IMGa, and CustIdText is the decimal
    // text.
    EXPECT_EQ(s.CustomerId, 10012);
    EXPECT_EQ(s.SecurityLevel, 1);
    EXPECT_TRUE(s.ShowNotes);
    EXPECT_EQ(s.LoginUserName, u"legacy@example.com"_s);
    EXPECT_EQ(s.ComputerName, LocalComputerName());
    EXPECT_EQ(s.WindowsUserName, CurrentWindowsUser());
    EXPECT_EQ(s.SupportPhone, kSupport);
    EXPECT_EQ(s.ExternalIpAddress, kAddress);
    EXPECT_EQ(s.CustDbName, u"Cust10012a"_s);
    EXPECT_EQ(s.ImageDbName, u"Cust10012IMGa"_s);
    EXPECT_EQ(s.LoginImageDbName, u"Cust10012IMGa"_s);
    EXPECT_EQ(s.CustIdText, u"10012"_s);
    // The archive password sits in the separate secrets holder, not in LoginState.
    EXPECT_EQ(h.secrets.ArchivePassword, u"harbor773110012"_s);
    // Comparing QDir objects compares the folder paths rather than the raw strings; with the
    // harness's default program folder the login also creates the folder.
    EXPECT_EQ(QDir(s.QueryCacheFolder), QDir(h.home.file(u"QueryCache/10012"_s)));
    EXPECT_TRUE(QDir(s.QueryCacheFolder).exists());

    const LoginRecord &r = h.dm10.mdLogin;
    EXPECT_EQ(r.BusinessName, u"Harbor Title Co."_s);
    EXPECT_EQ(r.Fax, u"(503) 555-0113"_s);
    EXPECT_EQ(r.EMail, u"legacy@example.com"_s);
    EXPECT_TRUE(r.ReturnDocs);
    EXPECT_FALSE(r.OtherUser);
    EXPECT_EQ(r.FileDrawer, u"Cabinet"_s);
    EXPECT_EQ(r.DocName, u"Paper"_s);
    EXPECT_EQ(r.ManifestVersion, u"2.9.4.0"_s);
    // The history lists come from the host's history rows grouped by type, as the groupHistory
    // unit test shows.
    EXPECT_EQ(h.dm10.history.mdCompletedBy, (QStringList {u"Dana Whitfield"_s, u"Luis Ortega"_s}));
    EXPECT_EQ(h.dm10.history.mdDocument,
        (QStringList {u"Deed"_s, u"Title Policy"_s, u"Wire Instructions"_s}));
    EXPECT_EQ(h.dm10.history.mdDrawer, (QStringList {u"Closings"_s, u"Escrow"_s}));
    EXPECT_EQ(h.dm10.history.mdName, (QStringList {u"Jones 2024"_s, u"Smith 2023"_s}));

    // The customer connections reach the customer's own databases.
    EXPECT_TRUE(h.dm.AdoCustConnect().exec(u"SELECT ManifestNumber FROM ManifestHeader"_s).ok());
    // Each query names a table that lives only in the database that connection should reach, so a
    // wrong catalog fails the exec.
    EXPECT_TRUE(h.dm.AdoImageConnect().exec(u"SELECT DocImageId FROM DocImage"_s).ok());
    EXPECT_TRUE(h.dm10.ADOConnection2().exec(u"SELECT DocTextId FROM DocText"_s).ok());
    // This connection is checked only by its catalog name.
    EXPECT_EQ(h.dm10.ADOConnectionCustImg().catalog(), u"Cust10012IMGa"_s);
}

// On a program folder that cannot be written the login works and makes no cache folder.
TEST_F(HostLoginDemo, ReadOnlyProgramFolderGetsNoCacheFolder)
{
    LoginHarness h(hostServer());
    // Set before login so the controller sees an unwritable program folder.
    h.state.ProgramFolderWritable = false;
    ASSERT_EQ(h.login(u"legacy@example.com"_s, u"legacy12"_s), LoginOutcome::LoggedIn);
    settled(h);
    // The cache path is still computed and stored; only its creation is skipped, and the missing
    // QueryCache parent shows nothing was made.
    EXPECT_EQ(QDir(h.state.QueryCacheFolder), QDir(h.home.file(u"QueryCache/10012"_s)));
    EXPECT_FALSE(QDir(h.home.file(u"QueryCache"_s)).exists());
}

TEST_F(HostLoginDemo, RightsFollowTheSecurityLevelAndTheUser)
{
    // One demo user per row with the caption and rights its security level and user kind should
    // give.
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
    // A fresh harness per case keeps state, view counters and scripted prompts from leaking
    // between users.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        LoginHarness h(hostServer());
        const QString user = QString::fromLatin1(c.user);
        // On failure, every prompt text shown is printed, joined by '|', to explain the refused
        // login.
        ASSERT_EQ(h.login(user, QString::fromLatin1(c.password)), LoginOutcome::LoggedIn)
            << qPrintable(h.prompter.texts().join(u'|'));
        EXPECT_EQ(
            h.prompter.texts(), QStringList {u"Successfully logged into account:  "_s + user});
        settled(h);
        // Primary or Non-Primary follows the record's OtherUser flag, as the caption unit test
        // shows, not the security level.
        EXPECT_EQ(h.view.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::mScanAndUpload1], c.scan);
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::ShippingManifests1], c.manifests);
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::UserNames1], c.users);
        EXPECT_EQ(h.view.enabled[LoginMenuEntry::UpdateCustomerInfo], c.updateInfo);
        // Every level keeps the online query and Logoff.
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Logoff]);
        EXPECT_EQ(h.state.ShowNotes, c.notes);
    }
}

// The notice appears whenever the configured program version differs from the one the host expects
// for the account, whether newer or older.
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
        // Only the version varies; the two support codes keep the test defaults.
        h.controller.setSettings(HostLoginSettings {
            test::testCode101(), test::testCode102(), QString::fromLatin1(c.programVersion)});
        ASSERT_EQ(h.login(QString::fromLatin1(c.user), QString::fromLatin1(c.password)),
            LoginOutcome::LoggedIn);
        EXPECT_EQ(h.view.updateNotices, c.notices);
        settled(h);
    }
}

// An inactive account shows the support message, closes the main window once and leaves the user
// logged off with no query access.
TEST_F(HostLoginDemo, InactiveAccountClosesTheMainWindow)
{
    LoginHarness h(hostServer());
    EXPECT_EQ(h.login(u"inactive@example.com"_s, u"inactive1"_s), LoginOutcome::ProgramClosed);
    EXPECT_EQ(h.prompter.texts(),
        QStringList {u"For Assistance with your account\nplease call 800-555-0142"_s});
    settled(h);
    EXPECT_EQ(h.view.closed, 1);
    EXPECT_FALSE(h.state.LoggedIn);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
}

// Covers a deleted account and a deleted user of an account; both get the same refusal and
// logged-off layout.
TEST_F(HostLoginDemo, DeletedAccountOrUserIsLoggedOff)
{
    for (const auto &[user, password] :
        {std::pair {"closed@example.com", "closed16"}, std::pair {"formerclerk", "former12"}}) {
        SCOPED_TRACE(user);
        LoginHarness h(hostServer());
        h.state.LoggedIn = true; // the refusal clears it whatever it was
        EXPECT_EQ(h.login(QString::fromLatin1(user), QString::fromLatin1(password)),
            LoginOutcome::Deleted);
        EXPECT_EQ(h.prompter.texts(), QStringList {u"Login Failed..."_s});
        settled(h);
        EXPECT_FALSE(h.state.LoggedIn);
        // The deleted road sets the Logged Off caption, unlike the unusable-database road, which
        // keeps the bare title.
        EXPECT_EQ(h.view.caption, u"Vellix! Central (Logged Off)"_s);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Logoff]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::ShippingManifests1]);
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_EQ(h.view.cleared, 1);
        // The customer id is reset to 0 along with LoggedIn.
        EXPECT_EQ(h.state.CustomerId, 0);
    }
}

// A known e-mail with a wrong password: the support line's code opens the sign-up.
TEST_F(HostLoginDemo, KnownEmailTakesTheCode101Road)
{
    // The information text echoes the entered e-mail and the client address.
    const QString call = u"Please call Brackenvale at 800-555-0142 for assistance.\nPlease "
                         u"reference Code 101 when "
                         "calling.\n\nEMail=legacy@example.com\nIpAddress=127.0.0.1"_s;
    struct Case
    {
        const char *entered; // nullptr: the input box is cancelled
        SignUpEnd signUpEnd;
        LoginOutcome outcome;
    };
    // Lowercase k417 still matches because codes are compared upper-cased; K418, M902 and a
    // cancelled box all count as invalid and close the program.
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
        // Decides whether the sign-up view reports a completed or a cancelled sign-up.
        h.view.signUpEnd = c.signUpEnd;
        if (c.entered)
            h.prompter.answerText(QString::fromLatin1(c.entered));
        else
            h.prompter.answerCancelInput();
        EXPECT_EQ(h.login(u"legacy@example.com"_s, u"wrong-pass"_s), c.outcome);
        // ASSERT so the indexing into shown() below stays in range.
        ASSERT_GE(h.prompter.shown().size(), 2);
        EXPECT_EQ(h.prompter.shown()[0].kind, PromptKind::Information);
        EXPECT_EQ(h.prompter.shown()[0].text, call);
        // The code box has its title and prompt and an empty default text.
        EXPECT_EQ(h.prompter.shown()[1],
            (ShownPrompt {
                PromptKind::TextInput, u"Enter Code"_s, u"Please Enter Code"_s, QString()}));
        settled(h);
        EXPECT_FALSE(h.state.LoggedIn);
        // On the closing road the last prompt is the termination notice and no sign-up is opened.
        if (c.outcome == LoginOutcome::ProgramClosed) {
            EXPECT_EQ(h.prompter.texts().last(), u"Invalid Code.\nProgram will Terminate."_s);
            EXPECT_EQ(h.view.closed, 1);
            EXPECT_TRUE(h.view.signUps.isEmpty());
            continue;
        }
        // A matched code shows nothing beyond the two prompts.
        EXPECT_EQ(h.prompter.shown().size(), 2);
        // The sign-up receives the typed user and password joined by '/'.
        EXPECT_EQ(h.view.signUps, QStringList {u"legacy@example.com/wrong-pass"_s});
        // While signing up, every data entry stays disabled.
        for (auto entry : {LoginMenuEntry::mScanAndUpload1, LoginMenuEntry::ShippingManifests1,
                 LoginMenuEntry::OnLineQuery1, LoginMenuEntry::OffLineQuery1,
                 LoginMenuEntry::LocalUsers1, LoginMenuEntry::UserNames1,
                 LoginMenuEntry::UpdateCustomerInfo})
            EXPECT_FALSE(h.view.enabled[entry]) << qPrintable(test::entryName(entry));
        // A completed sign-up closes the main window; a cancelled one returns to the login panel.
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
    // The host matches the account ignoring case, but the message echoes the letters exactly as
    // they were typed.
    EXPECT_EQ(h.login(u"Legacy@Example.COM"_s, u"wrong-pass"_s), LoginOutcome::ProgramClosed);
    EXPECT_EQ(h.prompter.texts().first(),
        u"Please call Brackenvale at 800-555-0142 for assistance.\nPlease reference "
        "Code 101 when calling.\n\nEMail=Legacy@Example.COM\nIpAddress=127.0.0.1"_s);
    settled(h);
}

// With the statement log on, a login, a refused login and provisioning log their statements
// and nothing of the passwords and secrets that travel with them.
TEST_F(HostLoginDemo, StatementLogHoldsNoSecret)
{
    // Turns on every category matching vellix.sql* and captures its output for all the harnesses
    // below.
    test::LogCapture log(u"vellix.sql*=true"_s);
    {
        LoginHarness h(hostServer());
        ASSERT_EQ(h.login(u"legacy@example.com"_s, u"legacy12"_s), LoginOutcome::LoggedIn);
        // The second login on the same harness is the provisioning run the test names.
        ASSERT_EQ(h.login(u"newcustomer@example.com"_s, u"welcome1"_s), LoginOutcome::LoggedIn);
    }
    {
        LoginHarness h(hostServer());
        h.prompter.answerCancelInput();
        EXPECT_EQ(h.login(u"legacy@example.com"_s, u"Wrong-Pass9"_s), LoginOutcome::ProgramClosed);
    }
    const QString text = log.text();
    // Guards against an empty log passing the secret checks without testing anything.
    EXPECT_TRUE(text.contains(u"CustomerLogin"_s)) << "the statement log was on";
    // The stored passwords of both demo customers are added to the forbidden list, so they must
    // not appear in the log either.
    const auto secrets = rows(*master,
        u"SELECT ZipPassword, DbLoginPassword FROM Customer WHERE CustomerId IN "
        "(10011, 10012)"_s);
    QStringList forbidden {
        u"legacy12"_s, u"welcome1"_s, u"Wrong-Pass9"_s, hostServer().password, u"$2a$"_s};
    for (const QVariantList &row : secrets.rows) {
        for (const QVariant &value : row)
            forbidden << value.toString();
    }
    // Each leaked value is printed on failure.
    for (const QString &secret : forbidden)
        EXPECT_FALSE(text.contains(secret)) << qPrintable(secret);
}

// No account matches the e-mail, but a customer row matches the client address, so the controller
// cites Code 102 instead.
TEST_F(HostLoginDemo, KnownAddressTakesTheCode102Road)
{
    // Points customer 10014 at the client address for this login only; it is set back afterwards
    // so later tests see the original row.
    must(*master, u"UPDATE Customer SET IpAddress = ? WHERE CustomerId = 10014"_s, {kAddress});
    LoginHarness h(hostServer());
    // Lowercase m902 is accepted on this road and leads to the sign-up, which ends cancelled.
    h.prompter.answerText(u"m902"_s);
    EXPECT_EQ(h.login(u"someone@example.org"_s, u"anything1"_s), LoginOutcome::SignUpCancelled);
    must(*master, u"UPDATE Customer SET IpAddress = ? WHERE CustomerId = 10014"_s,
        {u"203.0.113.14"_s});
    EXPECT_EQ(h.prompter.texts().first(),
        u"Please call Brackenvale at 800-555-0142 for assistance.\nPlease reference "
        "Code 102 when calling.\n\nEMail=someone@example.org\nIpAddress=127.0.0.1"_s);
    EXPECT_EQ(h.view.signUps, QStringList {u"someone@example.org/anything1"_s});
    settled(h);
}

// No account and no customer recognised: the new-account question and its answers.
TEST_F(HostLoginDemo, UnknownUserIsOfferedANewAccount)
{
    // %1 is filled with the user exactly as entered.
    const QString question
        = u"Do you want to create a new account?\nEMail=%1\n\nIpAddress=127.0.0.1"_s;
    const QString tryAgain = u"Invalid Login\n\nDo you want to try again?"_s;
    const QString notEmail = u"Account User Name must be a\nvalid email address."_s;
    struct Case
    {
        const char *user;
        std::vector<bool> answers;
        LoginOutcome outcome;
        QStringList texts;
        int cleared;
        const char *focus;
    };
    const QString good = u"someone@example.org"_s;
    const QString bad = u"someone.example.org"_s;
    // Yes with a valid e-mail opens the sign-up; yes with a non-e-mail refuses it without clearing
    // the view; no then yes asks for another try; no twice declines.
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
        EXPECT_EQ(h.login(QString::fromLatin1(c.user), u"anything1"_s), c.outcome);
        EXPECT_EQ(h.prompter.texts(), c.texts);
        EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::YesNo);
        // Only the not-an-e-mail road leaves the view uncleared.
        EXPECT_EQ(h.view.cleared, c.cleared);
        EXPECT_EQ(h.view.focus, QString::fromLatin1(c.focus));
        // Only the accepted valid-e-mail road opens a sign-up.
        EXPECT_EQ(h.view.signUps.size(), c.outcome == LoginOutcome::SignUpCancelled ? 1 : 0);
        EXPECT_EQ(h.view.closed, 0);
        EXPECT_FALSE(h.state.LoggedIn);
        settled(h);
    }
}

// A database check without a usable answer refuses the login.
TEST_F(HostLoginDemo, UnusableDatabaseCheckRefusesTheLogin)
{
    // Each case replaces the host's DatabaseCheck function so it returns an unusable answer while
    // the rest of the login stays real.
    const QString head
        = u"CREATE OR REPLACE FUNCTION DatabaseCheck(pCustomerId integer) RETURNS TABLE ("
          "CustomerDBName text, DatabaseCount integer, CustomerId text, ZipPassword text, "
          "Login text, DbFileLocation text) LANGUAGE sql STABLE AS $$ "_s;
    // The three bodies return a customer id with a non-digit prefix, no row at all, and a null
    // database name with a count of 1.
    const QStringList bodies {
        u"SELECT 'Cust10012a'::text, 1, 'X' || pCustomerId::text, 'z'::text, "
        "'p'::text, '/d/'::text"_s,
        u"SELECT 'Cust10012a'::text, 1, pCustomerId::text, 'z'::text, 'p'::text, "
        "'/d/'::text WHERE false"_s,
        u"SELECT NULL::text, 1, pCustomerId::text, 'z'::text, 'p'::text, '/d/'::text"_s,
    };
    // The current definition is saved so it can be restored after the loop.
    const auto original = rows(
        *master, u"SELECT pg_get_functiondef('bkvmaster.databasecheck(integer)'::regprocedure)"_s);
    // Exactly one row is needed, or there would be no definition to restore.
    ASSERT_EQ(original.size(), 1);
    for (const QString &body : bodies) {
        SCOPED_TRACE(qPrintable(body));
        must(*master, head + body + u" $$"_s);
        LoginHarness h(hostServer());
        EXPECT_EQ(h.login(u"legacy@example.com"_s, u"legacy12"_s), LoginOutcome::Failed);
        EXPECT_EQ(h.prompter.texts(),
            QStringList {u"The host has no usable database information for this "
                         "account.\nPlease call Brackenvale at 800-555-0142 for "
                         "assistance."_s});
        settled(h);
        EXPECT_FALSE(h.state.LoggedIn);
        // No database name is kept from the refused check.
        EXPECT_TRUE(h.state.CustDbName.isEmpty());
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
        EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
        // The caption stays the bare title, with no Logged Off suffix.
        EXPECT_EQ(h.view.caption, u"Vellix! Central"_s);
    }
    // Restores the real function so later tests get usable answers.
    must(*master, original.rows.first().first().toString());
}

} // namespace

/*
 * Unit tests for dialog logic that needs neither a window nor a live host: the agreement choice,
 * the about box's system text, the sign-up checks, the additional-users rules and the web
 * addresses read from settings. The sign-up tests call submitSignUp with a session aimed at
 * test::nowhereServer(). A form the checks refuse must leave that session unopened, and a form
 * they pass must end as a host failure. The users tests feed rows built by user() through setRows,
 * then read back the current row and the edit copy kept in Tdm10::mdExtraUsers. Every prompt goes
 * to a ScriptedPrompter, whose shown() list is checked for count, kind and text.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/AboutInfo.h"
#include "app/AgreementChoice.h"
#include "app/ExtraUsersController.h"
#include "app/ExtraUsersModel.h"
#include "app/SignUpController.h"
#include "app/WebAddresses.h"
#include "data/LoginState.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/HostSession.h"
#include "tests/app/UsersSteps.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

// A form that passes every check. Each case spoils a fresh copy of it, so the message seen comes
// only from that one spoiling.
SignUpForm completeForm()
{
    return SignUpForm {u"Harbor Freight Co"_s, u"Pat"_s, u"Lee"_s, u"410 Harbor Way"_s,
        u"Portland"_s, u"OR"_s, u"97204"_s, u"(503) 555-0100"_s, u"pat.lee@example.com"_s,
        u"Secret12"_s};
}

// The choice starts declined with Continue off. Ticking one box clears the other, and clearing one
// ticks the other, so after each click below exactly one box is set and Continue follows accept.
TEST(AgreementChoiceTest, BoxesStayOppositeAndContinueFollowsAccept)
{
    AgreementChoice choice;
    EXPECT_FALSE(choice.accepted());
    EXPECT_TRUE(choice.declined());
    EXPECT_FALSE(choice.continueEnabled());

    choice.acceptClicked(true);
    EXPECT_TRUE(choice.accepted());
    EXPECT_FALSE(choice.declined());
    EXPECT_TRUE(choice.continueEnabled());

    // Ticking decline while accept is set turns accept off.
    choice.declineClicked(true);
    EXPECT_FALSE(choice.accepted());
    EXPECT_FALSE(choice.continueEnabled());

    // Clearing decline ticks accept, so the choice never ends with neither box set.
    choice.declineClicked(false);
    EXPECT_TRUE(choice.accepted());
    EXPECT_TRUE(choice.continueEnabled());

    // Clearing accept likewise falls back to decline, which turns Continue off again.
    choice.acceptClicked(false);
    EXPECT_TRUE(choice.declined());
    EXPECT_FALSE(choice.continueEnabled());
}

TEST(AboutInfoTest, SystemInfoLinesBeforeAndAfterALogin)
{
    SystemFacts facts;
    facts.osMajor = 6;
    facts.osMinor = 1;
    facts.osRelease = u"Debian GNU/Linux 12 (bookworm)"_s;
    facts.osBuild = u"6.1.0-18-amd64"_s;
    facts.computerName = u"SCANDESK-2"_s;
    // Blanks, a tab and line ends around the user name are trimmed away, which gives the bare name
    // on the third line.
    facts.userName = u" \tpat\r\n"_s;
    facts.screenWidth = 1920;
    facts.screenHeight = 1080;

    LoginState before; // its default level is not one a login gave
    // Before a login the login and IP lines end right after their colons, and the level shows as
    // 0.
    EXPECT_EQ(systemInfoText(before, facts),
        u"OS Version: 6.1 Debian GNU/Linux 12 (bookworm) (Build 6.1.0-18-amd64)\n"
        "Computer Name: SCANDESK-2\n"
        "Computer User: pat\n"
        "Security Level: 0\n"
        "User Login: \n"
        "IP Address: \n"
        "Screen Width: 1920\n"
        "Screen Height: 1080\n"_s);

    LoginState after;
    after.CustomerId = 10012;
    after.SecurityLevel = 2;
    after.LoginUserName = u"legacy@example.com"_s;
    after.ExternalIpAddress = u"203.0.113.9"_s;
    // Split on line breaks, indexes 3 to 5 hold the level, the login name and the address the
    // login supplied.
    const QStringList lines = systemInfoText(after, facts).split(u'\n');
    EXPECT_EQ(lines.at(3), u"Security Level: 2"_s);
    EXPECT_EQ(lines.at(4), u"User Login: legacy@example.com"_s);
    EXPECT_EQ(lines.at(5), u"IP Address: 203.0.113.9"_s);
}

TEST(AboutInfoTest, TrimsBlanksAndControlsAtBothEndsOnly)
{
    // Only the ends are stripped. The leading \x01 and the blank after it go, and the inner blank
    // stays. The trailing \x7f survives, so the blank before it is not trimmed either.
    EXPECT_EQ(trimBlanksAndControls(u"\x01 pat lee \x7f"_s), u"pat lee \x7f"_s);
    // Input made only of blanks and controls leaves nothing.
    EXPECT_EQ(trimBlanksAndControls(u" \t\r\n"_s), QString());
    EXPECT_EQ(trimBlanksAndControls(u"pat"_s), u"pat"_s);
}

TEST(AboutInfoTest, FileVersionIsTheApplicationVersion)
{
    // The file version is whatever the application version was set to. The company name need only
    // be present.
    QCoreApplication::setApplicationVersion(u"2.9.4.0"_s);
    EXPECT_EQ(programVersionInfo().fileVersion, u"2.9.4.0"_s);
    EXPECT_FALSE(programVersionInfo().companyName.isEmpty());
}

// Each case spoils a complete form and expects one Information prompt with its text, plus the box
// to focus. The last two cases spoil two boxes each, to show that the checks run in form order and
// stop at the first failure.
TEST(SignUpChecksTest, FirstFailingCheckGivesItsMessageAndBox)
{
    struct Case
    {
        const char *what;
        // Changes a fresh complete form so that one check, or two, fail.
        void (*spoil)(SignUpForm &);
        SignUpField field;
        const char *message;
    };
    const Case cases[] = {
        {"no business name", [](SignUpForm &f) { f.businessName.clear(); },
            SignUpField::BusinessName, "Invalid Business Name"},
        {"blank business name", [](SignUpForm &f) { f.businessName = u"   "_s; },
            SignUpField::BusinessName, "Invalid Business Name"},
        {"no first name", [](SignUpForm &f) { f.firstName.clear(); }, SignUpField::FirstName,
            "Invalid First Name"},
        {"no last name", [](SignUpForm &f) { f.lastName.clear(); }, SignUpField::LastName,
            "Invalid Last Name"},
        {"no phone", [](SignUpForm &f) { f.phone.clear(); }, SignUpField::Phone, "Invalid Phone"},
        {"no e-mail", [](SignUpForm &f) { f.email.clear(); }, SignUpField::EMail,
            "Invalid EMail Address"},
        // Every box filled does not skip the e-mail's form.
        {"e-mail without domain", [](SignUpForm &f) { f.email = u"pat.lee@"_s; },
            SignUpField::EMail, "Invalid EMail Address"},
        {"e-mail without top-level domain", [](SignUpForm &f) { f.email = u"pat@example"_s; },
            SignUpField::EMail, "Invalid EMail Address"},
        {"five-character password", [](SignUpForm &f) { f.password = u"abc12"_s; },
            SignUpField::Password, "Password Must Equal or Exceed 6 Characters."},
        {"no password", [](SignUpForm &f) { f.password.clear(); }, SignUpField::Password,
            "Password Must Equal or Exceed 6 Characters."},
        {"password of blanks", [](SignUpForm &f) { f.password = u"      "_s; },
            SignUpField::Password, "Password Must Equal or Exceed 6 Characters."},
        {"over-long city", [](SignUpForm &f) { f.city = QString(31, u'c'); }, SignUpField::City,
            "City holds at most 30 characters."},
        // Order: the first failing box wins.
        {"last name and phone missing",
            [](SignUpForm &f) {
                f.lastName.clear();
                f.phone.clear();
            },
            SignUpField::LastName, "Invalid Last Name"},
        {"phone missing and e-mail bad",
            [](SignUpForm &f) {
                f.phone.clear();
                f.email = u"nobody"_s;
            },
            SignUpField::Phone, "Invalid Phone"},
    };

    // The session's server cannot be reached. It is never opened, because a refused form stops
    // before any host call.
    sql::HostSession master(test::nowhereServer(), sql::HostSession::masterCatalog());
    for (const Case &c : cases) {
        // Names the case in any failure raised inside this loop pass.
        SCOPED_TRACE(c.what);
        SignUpForm form = completeForm();
        c.spoil(form);
        ScriptedPrompter prompter;
        const SignUpOutcome outcome = submitSignUp(form, u"198.51.100.7"_s, master, prompter);
        EXPECT_EQ(outcome.result, SignUpResult::Refused);
        EXPECT_EQ(outcome.focus, c.field);
        // The ASSERT ends this test before at(0) when the count is wrong.
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Information);
        EXPECT_EQ(prompter.shown().at(0).text, QString::fromLatin1(c.message));
        prompter.verifyDone();
    }
    EXPECT_FALSE(master.isOpen()); // nothing was sent
}

// Address, city, state and zip are optional. Six characters is the shortest password accepted, one
// more than the five-character case refused above.
TEST(SignUpChecksTest, OptionalBoxesMayBeEmptyAndSixCharactersSuffice)
{
    SignUpForm form = completeForm();
    form.address.clear();
    form.city.clear();
    form.state.clear();
    form.zipCode.clear();
    form.password = u"abc123"_s;
    // An empty optional means no check failed.
    EXPECT_FALSE(checkSignUp(form).has_value());
}

// A complete form passes the checks, so the unreachable host is tried. The user sees a Warning
// that begins with the connect error's text, and never the message that follows a successful
// sign-up.
TEST(SignUpChecksTest, HostFailureIsShownNotReportedAsSuccess)
{
    sql::HostSession master(test::nowhereServer(), sql::HostSession::masterCatalog());
    ScriptedPrompter prompter;
    const SignUpOutcome outcome = submitSignUp(completeForm(), u"198.51.100.7"_s, master, prompter);
    EXPECT_EQ(outcome.result, SignUpResult::HostFailed);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
    EXPECT_TRUE(prompter.shown().at(0).text.startsWith(
        sql::hostErrorKindText(sql::HostErrorKind::Connect)));
    // Joining with '|' lets one contains() look through every prompt shown.
    EXPECT_FALSE(prompter.texts().join(u'|').contains(u"Restart Program"_s));
}

// Builds a row of customer 10012 whose password comes from its id, so id 9 gives "pass9x". A
// deleted row also gets a DateDeleted.
ExtraUserRow user(int id, const char *name, int level, bool deleted = false)
{
    ExtraUserRow row;
    row.ExtraUsersId = id;
    row.CustomerId = 10012;
    row.Name = QString::fromLatin1(name);
    row.PWord = u"pass%1x"_s.arg(id);
    row.SecurityLevel = level;
    row.DateAdded = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    if (deleted)
        row.DateDeleted = QDateTime(QDate(2024, 4, 1), QTime(9, 30));
    return row;
}

TEST(ExtraUsersRulesTest, LevelsOtherThanOneToThreeShowAsViewerOnly)
{
    // Levels 1 to 3 each have their own text. Zero, a negative, 4 and a large value all fall back
    // to Viewer Only.
    const std::pair<int, const char *> cases[]
        = {{1, "Unlimited"}, {2, "ScanAndPost/Viewer/Viewer Notes"}, {3, "Viewer Only"},
            {0, "Viewer Only"}, {4, "Viewer Only"}, {-1, "Viewer Only"}, {65535, "Viewer Only"}};
    // The streamed level names the failing case.
    for (const auto &[level, text] : cases)
        EXPECT_EQ(ExtraUsersController::levelText(level), QString::fromLatin1(text)) << level;
}

TEST(ExtraUsersRulesTest, EditAndDeleteOnlyOnACurrentActiveUser)
{
    Tdm10 dm10;
    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, 10012, prompter);
    EXPECT_FALSE(users.editDeleteEnabled()); // no row at all

    // The second argument is the id to return to. No row has id 0, and a fresh list still starts
    // on its first row.
    users.setRows({user(7, "harborclerk", 2), user(8, "formerclerk", 2, true)}, 0);
    EXPECT_EQ(users.currentRow(), 0); // a fresh list starts on its first row
    EXPECT_TRUE(users.editDeleteEnabled());
    // Row 1 has a DateDeleted, which turns Edit and Delete off.
    users.setCurrentRow(1);
    EXPECT_FALSE(users.editDeleteEnabled());
    // beginEdit refuses a deleted row just as the buttons do, so calling it directly does not get
    // round the rule.
    EXPECT_FALSE(users.beginEdit());
    EXPECT_FALSE(users.deleteCurrent([](bool) { ADD_FAILURE(); })); // nothing asked or sent
    // -1 means that no row is current.
    users.setCurrentRow(-1);
    EXPECT_FALSE(users.editDeleteEnabled());

    // A reload returns to the row of the same id, wherever it is now.
    users.setRows({user(8, "formerclerk", 2, true), user(7, "harborclerk", 2)}, 7);
    EXPECT_EQ(users.currentRow(), 1);
    // A row that is gone leaves no current row instead of guessing one.
    users.setRows({user(8, "formerclerk", 2, true)}, 7);
    EXPECT_EQ(users.currentRow(), -1);
    prompter.verifyDone();
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(ExtraUsersRulesTest, EditCopiesTheRowWithItsLevelNormalised)
{
    Tdm10 dm10;
    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, 10012, prompter);
    // Level 0 is outside 1 to 3.
    ExtraUserRow odd = user(9, "oddlevel1", 0);
    odd.Note = u"night shift"_s;
    users.setRows({odd}, 9);
    ASSERT_TRUE(users.beginEdit());
    EXPECT_EQ(dm10.mdExtraUsers.ExtraUsersId, 9);
    EXPECT_EQ(dm10.mdExtraUsers.Name, u"oddlevel1"_s);
    EXPECT_EQ(dm10.mdExtraUsers.PWord, u"pass9x"_s);
    EXPECT_EQ(dm10.mdExtraUsers.Note, u"night shift"_s);
    // Level 0 becomes 3, the level whose text every out-of-range level shows.
    EXPECT_EQ(dm10.mdExtraUsers.SecurityLevel, 3);

    // beginAdd replaces the copy with a blank one: id 0, an empty name and level 1.
    users.beginAdd();
    EXPECT_EQ(dm10.mdExtraUsers.ExtraUsersId, 0);
    EXPECT_EQ(dm10.mdExtraUsers.SecurityLevel, 1);
    EXPECT_TRUE(dm10.mdExtraUsers.Name.isEmpty());
}

TEST(ExtraUsersRulesTest, ShortNameIsRefusedBeforeTheHostIsAsked)
{
    // Running no server here also shows that the name check needs no host.
    Tdm10 dm10; // no server: a look-up would fail with a message of its own
    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, 10012, prompter);
    // Names are trimmed before they are counted. "  clerk  " and "\tclerk\n" still count as five
    // characters, one short of six.
    for (const char *name : {"", "clerk", "  clerk  ", "\tclerk\n"}) {
        SCOPED_TRACE(name);
        users.beginAdd();
        dm10.mdExtraUsers.Name = QString::fromLatin1(name);
        dm10.mdExtraUsers.PWord = u"secret1"_s;
        // saveNow starts the save on the controller's worker and waits for its answer.
        const ExtraUserSaveOutcome outcome = test::saveNow(users);
        EXPECT_EQ(outcome.result, ExtraUserSave::Refused);
        EXPECT_EQ(outcome.focus, ExtraUserField::Name);
        EXPECT_EQ(prompter.texts(), QStringList {u"Name Must Equal or Exceed 6 Characters."_s});
        // Clears the prompts between cases, so texts() holds only this case's message.
        prompter.reset();
    }
}

TEST(ExtraUsersRulesTest, DatesShowInEnglishTwelveHourForm)
{
    // Month/day/year, a 12-hour clock and lower-case am/pm: 14:07 gives 02:07 pm.
    EXPECT_EQ(ExtraUsersModel::dateText(QDateTime(QDate(2024, 3, 5), QTime(14, 7))),
        u"03/05/2024 02:07 pm"_s);
    // Half past midnight is 12:30 am, not 00:30.
    EXPECT_EQ(ExtraUsersModel::dateText(QDateTime(QDate(2024, 12, 31), QTime(0, 30))),
        u"12/31/2024 12:30 am"_s);
    // An invalid date-time gives empty text.
    EXPECT_EQ(ExtraUsersModel::dateText(QDateTime()), QString());
}

TEST(WebAddressesTest, InstallationSettingOverridesTheDefault)
{
    // A fresh home has no settings file, so the defaults are used.
    test::TempHome home;
    EXPECT_EQ(web::siteAddress(home.path()), u"https://brackenvale.example/"_s);
    EXPECT_EQ(web::customerPageAddress(home.path()), u"https://brackenvale.example/customer"_s);

    IniFile ini(settings::settingsFilePath(home.path()));
    // writeText stores under the key web::keys names, in the same settings file the address
    // functions read.
    ASSERT_TRUE(
        settings::writeText(ini, web::keys::CustomerPage, u"https://updates.example.net/vellix"_s));
    ASSERT_TRUE(settings::writeText(ini, web::keys::Site, u"  "_s));
    // The customer-page setting replaces its default. The blank site setting does not replace its
    // own, as the next line shows.
    EXPECT_EQ(web::customerPageAddress(home.path()), u"https://updates.example.net/vellix"_s);
    // A blank setting would be a link to nowhere.
    EXPECT_EQ(web::siteAddress(home.path()), u"https://brackenvale.example/"_s);
    // The agreement address is still built on the default site, untouched by the customer-page
    // setting.
    EXPECT_EQ(web::agreementAddress(home.path()), u"https://brackenvale.example/agreement"_s);
}

} // namespace

/*
 * Tests of sign-up and additional-users work against a live host database, using the
 * HostMasterTest fixture and the kit helpers that add accounts and users. Each test creates its
 * own accounts, with e-mails built from a tag and the test's name, so rows left by other tests do
 * not collide. The code under test works through dm10, whose sessions SetUp points at the
 * fixture's server, while the test reads the results back through the fixture's master session.
 * The users tests go through reloadNow, saveNow and deleteNow, which start each controller step on
 * its worker and wait on this thread for the answer.
 */
#include <gtest/gtest.h>

#include "app/AccountTexts.h"
#include "app/ExtraUsersController.h"
#include "app/SignUpController.h"
#include "data/dm10a.h"
#include "tests/app/UsersSteps.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedPrompter.h"

#include <tuple>

using namespace vellix;
using namespace Qt::StringLiterals;
using namespace vellix::test::kit;
using sql::HostRows;
using sql::HostSession;
using vellix::test::deleteNow;
using vellix::test::HostMasterTest;
using vellix::test::reloadNow;
using vellix::test::saveNow;

namespace {

// The fixture adds dm10 for the code under test, plus queries on the master session for checking
// what a step wrote.
class DialogsHost : public HostMasterTest
{
protected:
    void SetUp() override
    {
        HostMasterTest::SetUp();
        // When the base setup fails fatally there is no server to use, so dm10 is left unpointed.
        if (HasFatalFailure())
            return;
        dm10.sessions.setServer(hostServer());
    }

    // A fresh account for this test; its e-mail carries the test's name.
    qint64 newAccount(const char *tag)
    {
        // The tag and the lower-cased test name form the local part. For example, tag "owner" in
        // AddListsTheNewUserWithItsTrimmedName gives an e-mail starting
        // "owner.addliststhenewuserwithitstrimmedname@".
        const QString email = u"%1.%2@example.com"_s.arg(QString::fromLatin1(tag),
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                .toLower());
        // Callers check that the returned id is above 0, which marks success.
        return addAccount(*master, makeAccount(email, u"Primary12"_s));
    }

    // A fresh account with one additional user of level 2.
    void ownerWithUser(const QString &name, const QString &password, qint64 *customer, qint64 *user)
    {
        *customer = newAccount("owner");
        // An ASSERT here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test.
        ASSERT_GT(*customer, 0);
        *user = addExtraUser(*master, *customer, name, password, 2);
        ASSERT_GT(*user, 0);
    }

    HostRows extraUser(const QString &name)
    {
        // Returns the rows with this name in every account, not just one.
        return rowsOf(master->exec(u"SELECT * FROM ExtraUsers WHERE Name=?"_s, {name}));
    }

    qint64 count(const QString &table)
    {
        const HostRows rows = rowsOf(master->exec(u"SELECT COUNT(*) AS n FROM %1"_s.arg(table)));
        // This reads column n of the first row. value() is given a row that may be missing, which
        // covers a failed query.
        return rows.value(0, u"n").toLongLong();
    }

    // Runs a statement that must work (on the suite's own database).
    void must(const QString &statement)
    {
        const auto done = master->execNonQuery(statement);
        // On failure, shows the error's message and the host's text.
        ASSERT_TRUE(done.ok()) << qPrintable(done.error.message() + u'\n' + done.error.text);
    }

    // The program's data module, and the holder of the users edit copy.
    Tdm10 dm10;
};

SignUpForm signUpForm(const QString &email)
{
    // Only the required boxes are filled, plus the e-mail. The apostrophe and ampersand test that
    // text reaches the host as typed.
    return SignUpForm {u"O'Brien & Sons"_s, u"Pat"_s, u"Lee"_s, QString(), QString(), QString(),
        QString(), u"(503) 555-0100"_s, email, u"Lantern9"_s};
}

TEST_F(DialogsHost, SignUpWritesTheAccountAsTypedAndItLogsIn)
{
    const QString email = u"first.light@example.com"_s;
    ScriptedPrompter prompter;
    const SignUpOutcome outcome
        = submitSignUp(signUpForm(email), u"198.51.100.7"_s, dm10.ADOConnection1(), prompter);
    ASSERT_EQ(outcome.result, SignUpResult::SignedUp);
    // Exactly one prompt is shown, and it is the success message.
    EXPECT_EQ(prompter.texts(),
        QStringList {
            u"Please write your User Name (Email Address) and \nPassword down and store them in a "
            "safe \nplace.  (Remember both are case-sensitive)\n\nPlease Restart Program and Log "
            "back in with your\nUser Name and Password"_s});

    const HostRows rows = rowsOf(master->exec(u"SELECT * FROM Customer WHERE EMail=?"_s, {email}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, u"BusinessName").toString(), u"O'Brien & Sons"_s);
    EXPECT_EQ(rows.value(0, u"FirstName").toString(), u"Pat"_s);
    EXPECT_EQ(rows.value(0, u"LastName").toString(), u"Lee"_s);
    EXPECT_EQ(rows.value(0, u"Phone").toString(), u"(503) 555-0100"_s);
    // Empty address boxes are written as empty text, not as NULL.
    for (const char *column : {"BillingAddress", "BillingCity", "BillingState", "BillingZip",
             "ShippingAddress", "ShippingCity", "ShippingState", "ShippingZip"}) {
        // isNull separates a stored empty string from NULL.
        EXPECT_FALSE(rows.value(0, QString::fromLatin1(column)).isNull()) << column;
        EXPECT_EQ(rows.value(0, QString::fromLatin1(column)).toString(), QString()) << column;
    }
    // With billing used for shipping, the shipping columns hold the same empty text.
    EXPECT_TRUE(rows.value(0, u"UseBillingAddress").toBool());
    EXPECT_TRUE(rows.value(0, u"Active").toBool());
    EXPECT_EQ(rows.value(0, u"SignUpIpAddress").toString(), u"198.51.100.7"_s);
    // The given address is written to both the sign-up and the current IP columns.
    EXPECT_EQ(rows.value(0, u"IpAddress").toString(), u"198.51.100.7"_s);
    EXPECT_FALSE(rows.value(0, u"DateCreated").isNull());

    // The kit's login finds the new account by its e-mail and password.
    const HostRows login = vellix::test::kit::login(*master, email, u"Lantern9"_s);
    ASSERT_EQ(login.size(), 1);
    EXPECT_EQ(login.value(0, u"CustomerId"), rows.value(0, u"CustomerId"));
}

TEST_F(DialogsHost, SignUpCopiesTheBillingAddressToShipping)
{
    SignUpForm form = signUpForm(u"dock.three@example.com"_s);
    form.address = u"412 Harbor Way, Dock 3"_s;
    form.city = u"Portland"_s;
    form.state = u"OR"_s;
    form.zipCode = u"97204-1234"_s;
    ScriptedPrompter prompter;
    // This test sends through the fixture's master session instead.
    ASSERT_EQ(
        submitSignUp(form, u"203.0.113.4"_s, *master, prompter).result, SignUpResult::SignedUp);
    const HostRows rows
        = rowsOf(master->exec(u"SELECT * FROM Customer WHERE EMail=?"_s, {form.email}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, u"BillingAddress").toString(), form.address);
    EXPECT_EQ(rows.value(0, u"ShippingAddress").toString(), form.address);
    EXPECT_EQ(rows.value(0, u"BillingCity").toString(), form.city);
    EXPECT_EQ(rows.value(0, u"ShippingCity").toString(), form.city);
    EXPECT_EQ(rows.value(0, u"ShippingState").toString(), form.state);
    EXPECT_EQ(rows.value(0, u"ShippingZip").toString(), form.zipCode);
}

// The host refuses the row; what the user sees and what is logged never holds the host's
// words about it, which quote the row with the password's hash.
TEST_F(DialogsHost, SignUpRefusedByTheHostSaysWhyWithoutTheRow)
{
    // Creates the account whose e-mail the first case repeats in capitals.
    ASSERT_GT(newAccount("taken"), 0);
    // No case may add a row, which is checked after the loop.
    const qint64 before = count(u"Customer"_s);
    struct Case
    {
        const char *what;
        const char *email;
        QString shown;
    };
    const Case cases[] = {
        // The same e-mail in other letters: the host compares without case.
        {"taken e-mail", "TAKEN.signuprefusedbythehostsayswhywithouttherow@example.com",
            texts::accountExists()},
        {"another rule of the host", "pat.lee@example.com",
            sql::hostErrorKindText(sql::HostErrorKind::Constraint)},
    };
    // Turns on the vellix.sql log categories, so that the failed statements are logged and that
    // log can be searched at the end.
    test::LogCapture log(u"vellix.sql*=true"_s);
    // Makes the host refuse the second case's e-mail under a rule of its own, not the unique
    // e-mail.
    must(u"ALTER TABLE Customer ADD CONSTRAINT NoPatLee CHECK (EMail <> "
         "'pat.lee@example.com')"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompter prompter;
        const SignUpOutcome outcome = submitSignUp(signUpForm(QString::fromLatin1(c.email)),
            u"198.51.100.7"_s, dm10.ADOConnection1(), prompter);
        // Both refusals come from the host, not the checks, so they count as host failures.
        EXPECT_EQ(outcome.result, SignUpResult::HostFailed);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
        EXPECT_EQ(prompter.shown().at(0).text, c.shown);
    }
    // Dropped so that the rule does not outlive this test.
    must(u"ALTER TABLE Customer DROP CONSTRAINT NoPatLee"_s);
    EXPECT_EQ(count(u"Customer"_s), before);
    const QString text = log.text();
    EXPECT_TRUE(text.contains(u"statement failed"_s)) << "the statement log was on";
    // The log must hold none of these: the start of a password hash, the typed password, the
    // host's phrase for the failing row, or the business name.
    for (const char *secret : {"$2a$", "Lantern9", "Failing row", "O'Brien"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret << "\n"
                                                                 << qPrintable(text);
}

// Every box is held in a host column of fixed width: a longer value, or one with a control
// character (a NUL the host would refuse in its own words), is refused with the box's name
// before anything is sent, and the longest values are stored whole.
TEST_F(DialogsHost, SignUpRefusesUnfitValuesAndStoresTheLongestWhole)
{
    // Sets each box to its column's width plus extra, so 0 gives the longest values that fit. The
    // e-mail is 88 + extra letters before the 12-character domain, which makes 100 at 0.
    const auto longest = [](SignUpForm form, int extra) {
        const auto fill = [extra](int width) { return QString(width + extra, u'w'); };
        form.businessName = fill(80);
        form.firstName = fill(30);
        form.lastName = fill(30);
        form.address = fill(50);
        form.city = fill(30);
        form.state = fill(2);
        form.zipCode = fill(13);
        form.phone = fill(25);
        form.email = QString(88 + extra, u'e') + u"@example.com"_s;
        return form;
    };
    struct Case
    {
        SignUpField field;
        const char *message;
        void (*spoil)(SignUpForm &);
    };
    // Each width case adds one character to the longest form, so the box is one over its column.
    const Case cases[] = {
        {SignUpField::BusinessName, "Business Name holds at most 80 characters.",
            [](SignUpForm &f) { f.businessName += u'x'; }},
        {SignUpField::FirstName, "First Name holds at most 30 characters.",
            [](SignUpForm &f) { f.firstName += u'x'; }},
        {SignUpField::LastName, "Last Name holds at most 30 characters.",
            [](SignUpForm &f) { f.lastName += u'x'; }},
        {SignUpField::Address, "Address holds at most 50 characters.",
            [](SignUpForm &f) { f.address += u'x'; }},
        {SignUpField::City, "City holds at most 30 characters.",
            [](SignUpForm &f) { f.city += u'x'; }},
        {SignUpField::State, "State holds at most 2 characters.",
            [](SignUpForm &f) { f.state += u'x'; }},
        {SignUpField::ZipCode, "Zip holds at most 13 characters.",
            [](SignUpForm &f) { f.zipCode += u'x'; }},
        {SignUpField::Phone, "Phone holds at most 25 characters.",
            [](SignUpForm &f) { f.phone += u'x'; }},
        {SignUpField::EMail, "EMail Address holds at most 100 characters.",
            [](SignUpForm &f) { f.email.prepend(u'x'); }},
        // Blanks are no password, though the host would count them.
        {SignUpField::Password, "Password Must Equal or Exceed 6 Characters.",
            [](SignUpForm &f) { f.password = u"      "_s; }},
        {SignUpField::BusinessName,
            "Business Name cannot hold tabs, line breaks or other control characters. Please "
            "type it again without them.",
            [](SignUpForm &f) { f.businessName = u"Harbor\0Title"_s; }},
        {SignUpField::Address,
            "Address cannot hold tabs, line breaks or other control characters. Please type it "
            "again without them.",
            [](SignUpForm &f) { f.address = u"12 Pier Rd\t\tSuite 4"_s; }},
        {SignUpField::City,
            "City cannot hold tabs, line breaks or other control characters. Please type it "
            "again without them.",
            [](SignUpForm &f) { f.city = u"Port\r\nland"_s; }},
        {SignUpField::Password,
            "Password cannot hold tabs, line breaks or other control characters. Please type it "
            "again without them.",
            [](SignUpForm &f) { f.password = u"Lantern\u00019"_s; }},
    };
    // At extra 0 every box sits exactly at its width, so any refusal below comes from the spoiled
    // box alone.
    const SignUpForm full = longest(signUpForm(u"unused@example.com"_s), 0);
    const qint64 before = count(u"Customer"_s);
    // The e-mail case prepends, so the address keeps its form and fails only on length.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        SignUpForm form = full;
        c.spoil(form);
        ScriptedPrompter prompter;
        const SignUpOutcome outcome
            = submitSignUp(form, u"198.51.100.7"_s, dm10.ADOConnection1(), prompter);
        EXPECT_EQ(outcome.result, SignUpResult::Refused);
        EXPECT_EQ(outcome.focus, c.field);
        EXPECT_EQ(prompter.texts(), QStringList {QString::fromLatin1(c.message)});
    }
    // Each refusal came before anything was sent.
    EXPECT_EQ(count(u"Customer"_s), before);

    ScriptedPrompter prompter;
    // The same form, unspoiled, is accepted, and every value comes back whole.
    ASSERT_EQ(submitSignUp(full, u"198.51.100.7"_s, dm10.ADOConnection1(), prompter).result,
        SignUpResult::SignedUp)
        << qPrintable(prompter.texts().join(u'|'));
    const HostRows rows
        = rowsOf(master->exec(u"SELECT * FROM Customer WHERE EMail=?"_s, {full.email}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, u"BusinessName").toString(), full.businessName);
    EXPECT_EQ(rows.value(0, u"ShippingCity").toString(), full.city);
    EXPECT_EQ(rows.value(0, u"Phone").toString(), full.phone);
}

TEST_F(DialogsHost, AddListsTheNewUserWithItsTrimmedName)
{
    const qint64 customer = newAccount("owner");
    const qint64 other = newAccount("neighbour");
    ASSERT_GT(customer, 0);
    ASSERT_GT(other, 0);
    // The neighbour's user must not be listed for this account.
    ASSERT_GT(addExtraUser(*master, other, u"neighbourclerk"_s, u"nbclerk1"_s, 2), 0);
    ASSERT_GT(addExtraUser(*master, customer, u"daytimeclerk"_s, u"dayclk12"_s, 2), 0);

    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, int(customer), prompter);
    // reloadNow waits on the worker's list step.
    ASSERT_TRUE(reloadNow(users));
    ASSERT_EQ(users.rows().size(), 1); // only this account's users
    EXPECT_EQ(users.currentRow(), 0);

    users.beginAdd();
    // The blanks around the name are trimmed before it is saved.
    dm10.mdExtraUsers.Name = u"  nightclerk  "_s;
    dm10.mdExtraUsers.PWord = u"night123"_s;
    dm10.mdExtraUsers.SecurityLevel = 2;
    dm10.mdExtraUsers.Note = u"weekends only"_s;
    const ExtraUserSaveOutcome saved = saveNow(users);
    ASSERT_EQ(saved.result, ExtraUserSave::Saved) << qPrintable(prompter.texts().join(u'|'));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(dm10.mdExtraUsers.ExtraUsersId, 0); // the edit copy is gone

    // The list now holds both users, with the new one current.
    ASSERT_EQ(users.rows().size(), 2);
    const ExtraUserRow *current = users.current();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Name, u"nightclerk"_s);
    EXPECT_EQ(current->PWord, u"night123"_s);
    EXPECT_EQ(current->SecurityLevel, 2);
    EXPECT_EQ(current->Note, u"weekends only"_s);
    EXPECT_EQ(current->CustomerId, customer);
    EXPECT_TRUE(current->DateAdded.isValid());
    // A new row has no edit date yet.
    EXPECT_FALSE(current->DateEdited.isValid());
    EXPECT_FALSE(current->DateDeleted.isValid());
    EXPECT_TRUE(users.editDeleteEnabled());

    // The new user logs in as a further user of the account.
    expectLogin(*master, "nightclerk", "night123", LoginExpectation {customer, true, 2, true});
}

TEST_F(DialogsHost, ChecksRefuseInOrderAndWriteNothing)
{
    const qint64 customer = newAccount("owner");
    const qint64 other = newAccount("neighbour");
    ASSERT_GT(customer, 0);
    ASSERT_GT(other, 0);
    ASSERT_GT(addExtraUser(*master, other, u"elsewhere1"_s, u"taken123"_s, 2), 0);
    // The date marks this account's own user as deleted.
    ASSERT_GT(addExtraUser(*master, customer, u"retired01"_s, u"gone1234"_s, 3,
                  QDateTime(QDate(2024, 1, 2), QTime(8, 0))),
        0);

    struct Case
    {
        const char *name;
        const char *password;
        ExtraUserField field;
        const char *message;
    };
    // Cases follow the checks' order: name length, name taken, password length, password taken,
    // then column widths. The long name has 51 characters and the long passwords have 13.
    const Case cases[] = {
        {"short", "fresh123", ExtraUserField::Name, "Name Must Equal or Exceed 6 Characters."},
        // Another account's user, in other letters.
        {"ELSEWHERE1", "fresh123", ExtraUserField::Name, "UserName Is Unavailable."},
        // A deleted user of this account keeps its name.
        {" retired01 ", "fresh123", ExtraUserField::Name, "UserName Is Unavailable."},
        {"freshname1", "abc12", ExtraUserField::PWord,
            "Password Must Equal or Exceed 6 Characters."},
        {"freshname1", " abc12 ", ExtraUserField::PWord,
            "Password Must Equal or Exceed 6 Characters."},
        {"freshname1", "taken123", ExtraUserField::PWord, "Password Is Unavailable."},
        {"freshname1", "gone1234", ExtraUserField::PWord, "Password Is Unavailable."},
        // The host's columns hold 50 and 12 characters; nothing is cut to fit.
        {"abcdefghij0123456789abcdefghij0123456789abcdefghijk", "fresh123", ExtraUserField::Name,
            "User Name holds at most 50 characters."},
        {"freshname1", "fresh1234567X", ExtraUserField::PWord,
            "Pass Word holds at most 12 characters."},
        {"freshname1", "fresh1234567 ", ExtraUserField::PWord,
            "Pass Word holds at most 12 characters."},
    };
    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, int(customer), prompter);
    ASSERT_TRUE(reloadNow(users));
    // Counted after the reload, so that the loop is shown to add nothing.
    const qint64 before = count(u"ExtraUsers"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        users.beginAdd();
        dm10.mdExtraUsers.Name = QString::fromLatin1(c.name);
        dm10.mdExtraUsers.PWord = QString::fromLatin1(c.password);
        const ExtraUserSaveOutcome outcome = saveNow(users);
        EXPECT_EQ(outcome.result, ExtraUserSave::Refused);
        EXPECT_EQ(outcome.focus, c.field);
        EXPECT_EQ(prompter.texts(), QStringList {QString::fromLatin1(c.message)});
        // Clears the prompts so that each case sees only its own message.
        prompter.reset();
    }
    // A control character is refused before its lookup: the host's own words never show.
    const std::tuple<QString, QString, ExtraUserField, QString> typed[] = {
        {u"fresh\0name1"_s, u"fresh123"_s, ExtraUserField::Name,
            u"User Name cannot hold tabs, line breaks or other control characters. Please type "
            "it again without them."_s},
        {u"fresh\tname1"_s, u"fresh123"_s, ExtraUserField::Name, {}},
        {u"freshname1"_s, u"fresh\0123"_s, ExtraUserField::PWord,
            u"Pass Word cannot hold tabs, line breaks or other control characters. Please type "
            "it again without them."_s},
        {u"freshname1"_s, u"fresh\n1234"_s, ExtraUserField::PWord, {}},
    };
    // An empty expected message checks only the shared wording, not the full text.
    for (const auto &[name, password, field, message] : typed) {
        SCOPED_TRACE((name + u" / "_s + password).toStdString());
        users.beginAdd();
        dm10.mdExtraUsers.Name = name;
        dm10.mdExtraUsers.PWord = password;
        const ExtraUserSaveOutcome outcome = saveNow(users);
        EXPECT_EQ(outcome.result, ExtraUserSave::Refused);
        EXPECT_EQ(outcome.focus, field);
        ASSERT_EQ(prompter.texts().size(), 1);
        EXPECT_TRUE(prompter.texts().first().contains(u"cannot hold tabs"_s));
        if (!message.isEmpty()) {
            EXPECT_EQ(prompter.texts().first(), message);
        }
        prompter.reset();
    }
    // No case wrote a row.
    EXPECT_EQ(count(u"ExtraUsers"_s), before);
}

TEST_F(DialogsHost, LongestNameAndPasswordAreStoredWhole)
{
    const qint64 customer = newAccount("owner");
    ASSERT_GT(customer, 0);
    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, int(customer), prompter);
    ASSERT_TRUE(reloadNow(users));
    // 49 letters plus é make 50 characters, so the width is counted in characters.
    const QString name = QString(49, u'n') + u'\u00e9';
    users.beginAdd();
    // The name is padded with two blanks on each side. Trimmed, it fits at exactly 50.
    dm10.mdExtraUsers.Name = u"  "_s + name + u"  "_s;
    // A 12-character password is the widest allowed.
    dm10.mdExtraUsers.PWord = u"p4ssw0rd-12c"_s;
    ASSERT_EQ(saveNow(users).result, ExtraUserSave::Saved)
        << qPrintable(prompter.texts().join(u'|'));
    const HostRows row = extraUser(name);
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.value(0, u"Name").toString(), name);
    EXPECT_EQ(row.value(0, u"PWord").toString(), u"p4ssw0rd-12c"_s);
}

TEST_F(DialogsHost, EditKeepsItsOwnNameAndPasswordAndCancelWritesNothing)
{
    qint64 customer = 0;
    qint64 id = 0;
    ASSERT_NO_FATAL_FAILURE(ownerWithUser(u"harborclerk"_s, u"clerk123"_s, &customer, &id));

    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, int(customer), prompter);
    ASSERT_TRUE(reloadNow(users));

    // Cancel leaves the host row as it was.
    ASSERT_TRUE(users.beginEdit());
    dm10.mdExtraUsers.PWord = u"changed1"_s;
    // cancelEdit drops the copy and sends nothing.
    users.cancelEdit();
    EXPECT_EQ(extraUser(u"harborclerk"_s).value(0, u"PWord").toString(), u"clerk123"_s);

    // The name and password stay as they were, and the checks do not refuse the user's own name as
    // taken.
    ASSERT_TRUE(users.beginEdit());
    dm10.mdExtraUsers.SecurityLevel = 1;
    dm10.mdExtraUsers.Note = u"now a supervisor"_s;
    const ExtraUserSaveOutcome saved = saveNow(users);
    ASSERT_EQ(saved.result, ExtraUserSave::Saved) << qPrintable(prompter.texts().join(u'|'));
    EXPECT_TRUE(prompter.shown().isEmpty());

    const HostRows row = extraUser(u"harborclerk"_s);
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.value(0, u"ExtraUsersId").toLongLong(), id);
    EXPECT_EQ(row.value(0, u"SecurityLevel").toInt(), 1);
    EXPECT_EQ(row.value(0, u"Note").toString(), u"now a supervisor"_s);
    // Saving an edit stamps DateEdited on the host row and on the listed row.
    EXPECT_FALSE(row.value(0, u"DateEdited").isNull());
    ASSERT_NE(users.current(), nullptr);
    EXPECT_EQ(users.current()->ExtraUsersId, id);
    EXPECT_EQ(users.current()->SecurityLevel, 1);
    EXPECT_TRUE(users.current()->DateEdited.isValid());
}

TEST_F(DialogsHost, EditNeverReachesAnotherAccountsUser)
{
    const qint64 customer = newAccount("owner");
    const qint64 other = newAccount("neighbour");
    ASSERT_GT(customer, 0);
    ASSERT_GT(other, 0);
    const qint64 mine = addExtraUser(*master, customer, u"myclerk01"_s, u"mine1234"_s, 2);
    const qint64 theirs = addExtraUser(*master, other, u"theirclerk"_s, u"their123"_s, 2);
    ASSERT_GT(mine, 0);
    ASSERT_GT(theirs, 0);

    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, int(customer), prompter);
    ASSERT_TRUE(reloadNow(users));
    ASSERT_TRUE(users.beginEdit());
    dm10.mdExtraUsers.ExtraUsersId = int(theirs); // a stale or forged id
    dm10.mdExtraUsers.Name = u"theirclerk"_s;
    dm10.mdExtraUsers.PWord = u"their123"_s;
    dm10.mdExtraUsers.SecurityLevel = 1;
    const ExtraUserSaveOutcome outcome = saveNow(users);
    // The id belongs to another account, so the save matches no row of this one and fails with the
    // "gone" text.
    EXPECT_EQ(outcome.result, ExtraUserSave::Failed);
    EXPECT_EQ(prompter.texts(), QStringList {texts::extraUserGone()});
    const HostRows row = extraUser(u"theirclerk"_s);
    // The other account's row keeps its level and has no edit date.
    EXPECT_EQ(row.value(0, u"SecurityLevel").toInt(), 2);
    EXPECT_TRUE(row.value(0, u"DateEdited").isNull());
}

TEST_F(DialogsHost, DeleteAsksThenDatesTheUserAndKeepsTheRow)
{
    qint64 customer = 0;
    qint64 id = 0;
    ASSERT_NO_FATAL_FAILURE(ownerWithUser(u"leavingclerk"_s, u"leave123"_s, &customer, &id));

    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, int(customer), prompter);
    ASSERT_TRUE(reloadNow(users));

    // Scripts the answer to the next yes/no prompt.
    prompter.answerNo();
    // A No starts nothing, so deleteNow returns false and the host row stays undated.
    EXPECT_FALSE(deleteNow(users));
    EXPECT_EQ(prompter.texts(), QStringList {u"Delete User - leavingclerk"_s});
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::YesNo);
    EXPECT_TRUE(extraUser(u"leavingclerk"_s).value(0, u"DateDeleted").isNull());
    prompter.reset();

    prompter.answerYes();
    EXPECT_TRUE(deleteNow(users));
    prompter.verifyDone();
    const HostRows row = extraUser(u"leavingclerk"_s);
    ASSERT_EQ(row.size(), 1);
    EXPECT_FALSE(row.value(0, u"DateDeleted").isNull());
    // Deleting dates the row but keeps it, so it stays listed and current.
    ASSERT_EQ(users.rows().size(), 1);
    ASSERT_NE(users.current(), nullptr);
    EXPECT_EQ(users.current()->ExtraUsersId, id);
    EXPECT_TRUE(users.current()->DateDeleted.isValid());
    // Now deleted, the row allows neither edit nor delete.
    EXPECT_FALSE(users.editDeleteEnabled());
    // A deleted user no longer logs in.
    const HostRows login = vellix::test::kit::login(*master, u"leavingclerk"_s, u"leave123"_s);
    // The login still finds the row, now carrying its delete date.
    ASSERT_EQ(login.size(), 1);
    EXPECT_FALSE(login.value(0, u"DateDeleted").isNull());
}

TEST_F(DialogsHost, NameTakenBetweenCheckAndWriteIsUnavailable)
{
    const qint64 customer = newAccount("owner");
    const qint64 other = newAccount("neighbour");
    ASSERT_GT(customer, 0);
    ASSERT_GT(other, 0);

    ScriptedPrompter prompter;
    ExtraUsersController users(dm10, int(customer), prompter);
    ASSERT_TRUE(reloadNow(users));
    // Another client takes the name once the checks have passed: the time stamp is read between
    // the checks and the write (on the worker's thread, where the second client connects too).
    users.setServerClock([&](HostSession &session) {
        // A separate session, opened on the worker's thread, stands for the other client.
        HostSession secondClient(hostServer(), HostSession::masterCatalog());
        EXPECT_GT(addExtraUser(secondClient, other, u"racedname1"_s, u"other123"_s, 3), 0);
        // Returns the real server time, so the save goes on to its write.
        return Tdm10::serverTimeOn(session);
    });
    users.beginAdd();
    dm10.mdExtraUsers.Name = u"racedname1"_s;
    dm10.mdExtraUsers.PWord = u"raced987"_s;
    const ExtraUserSaveOutcome outcome = saveNow(users);
    // The write's failure is reported as the name being unavailable, with the Name box to focus.
    EXPECT_EQ(outcome.result, ExtraUserSave::Refused);
    EXPECT_EQ(outcome.focus, ExtraUserField::Name);
    EXPECT_EQ(prompter.texts(), QStringList {u"UserName Is Unavailable."_s});
    const HostRows row = extraUser(u"racedname1"_s);
    ASSERT_EQ(row.size(), 1);
    // The only such row is the other account's, so this save wrote nothing.
    EXPECT_EQ(row.value(0, u"CustomerId").toLongLong(), other);
}

} // namespace

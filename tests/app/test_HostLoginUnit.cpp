/*
 * Checks the host login's pure rules one by one, each against small hand-built inputs: image
 * database naming, grouping of history rows, the deleted-date test, the logged-in caption,
 * support-code comparison and reading the database check row. The controller tests that follow use
 * a LoginHarness with no server or with an unreachable one. Every result there comes from the
 * input checks or from a failed connection, never from host data.
 */
#include <gtest/gtest.h>

#include "app/HostLoginRules.h"
#include "platform/ui/CrashReporter.h"
#include "tests/app/HostLoginSupport.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::test::LoginHarness;

namespace {

// Builds a two-column history result from "type:value" strings; section() splits at the first
// colon, so the value keeps any later colons.
sql::HostRows historyRows(const QStringList &typesAndValues)
{
    sql::HostRows rows;
    rows.columns = {u"historytype"_s, u"history"_s};
    for (const QString &item : typesAndValues)
        rows.rows << QVariantList {item.section(u':', 0, 0), item.section(u':', 1)};
    return rows;
}

TEST(HostLoginRules, ImageDatabaseNameInsertsImgBeforeTheLastCharacter)
{
    // Cust10011a becomes Cust10011, then IMG, then the final a.
    EXPECT_EQ(imageDbName(u"Cust10011a"_s), u"Cust10011IMGa"_s);
    // A six-digit id keeps its digits whole.
    EXPECT_EQ(imageDbName(u"Cust100111a"_s), u"Cust100111IMGa"_s);
    EXPECT_EQ(imageDbName(u"Cust7b"_s), u"Cust7IMGb"_s);
    // An empty name stays empty rather than becoming IMG.
    EXPECT_EQ(imageDbName(QString()), QString());
}

TEST(HostLoginRules, HistoryIsGroupedByTypeWhateverTheOrder)
{
    const HistoryLists inOrder = groupHistory(historyRows(
        {u"C:Ann"_s, u"C:Bo"_s, u"D:Deed"_s, u"F:Closings"_s, u"F:Escrow"_s, u"N:Smith"_s}));
    EXPECT_EQ(inOrder.mdCompletedBy, (QStringList {u"Ann"_s, u"Bo"_s}));
    EXPECT_EQ(inOrder.mdDocument, QStringList {u"Deed"_s});
    EXPECT_EQ(inOrder.mdDrawer, (QStringList {u"Closings"_s, u"Escrow"_s}));
    EXPECT_EQ(inOrder.mdName, QStringList {u"Smith"_s});

    // The unknown type x and the lowercase c are dropped, since types are case-sensitive; within a
    // type, values keep input order.
    const HistoryLists mixed = groupHistory(historyRows({u"D:Deed"_s, u"C:Ann"_s, u"N:Smith"_s,
        u"x:skipped"_s, u"c:lower case is another type"_s, u"D:Lease"_s}));
    EXPECT_EQ(mixed.mdDocument, (QStringList {u"Deed"_s, u"Lease"_s}));
    EXPECT_EQ(mixed.mdCompletedBy, QStringList {u"Ann"_s});
    EXPECT_EQ(mixed.mdName, QStringList {u"Smith"_s});
    EXPECT_TRUE(mixed.mdDrawer.isEmpty());
}

TEST(HostLoginRules, OnlyARealDeletedDateDeletes)
{
    // A null variant, a null date-time and any time on 1900-01-01 do not delete; any later date
    // does.
    EXPECT_FALSE(isDeletedDate(QVariant()));
    EXPECT_FALSE(isDeletedDate(QVariant(QMetaType(QMetaType::QDateTime))));
    EXPECT_FALSE(isDeletedDate(QDateTime(QDate(1900, 1, 1), QTime(0, 0))));
    EXPECT_FALSE(isDeletedDate(QDateTime(QDate(1900, 1, 1), QTime(13, 30))));
    EXPECT_TRUE(isDeletedDate(QDateTime(QDate(1900, 1, 2), QTime(0, 0))));
    EXPECT_TRUE(isDeletedDate(QDateTime(QDate(2024, 3, 15), QTime(10, 30))));
}

TEST(HostLoginRules, CaptionNamesTheBusinessOrThePerson)
{
    LoginRecord record;
    record.BusinessName = u"Harbor Title Co."_s;
    record.FirstName = u"Dana"_s;
    record.LastName = u"Whitfield"_s;
    const QString title = u"Vellix! Central"_s;
    EXPECT_EQ(loggedInCaption(title, record, u"legacy@example.com"_s),
        u"Vellix! Central (Logged In: Harbor Title Co. User: legacy@example.com Primary)"_s);
    record.BusinessName.clear();
    record.OtherUser = true;
    // Without a business name, the first and last names are joined by a space, and OtherUser
    // switches the suffix to Non-Primary.
    EXPECT_EQ(loggedInCaption(title, record, u"harborclerk"_s),
        u"Vellix! Central (Logged In: Dana Whitfield User: harborclerk Non-Primary)"_s);
}

TEST(HostLoginRules, SupportCodesAreComparedUpperCased)
{
    EXPECT_TRUE(supportCodeMatches(u"k417"_s, u"K417"_s));
    EXPECT_TRUE(supportCodeMatches(u"K417"_s, u"K417"_s));
    // No trimming is done, so a trailing space fails.
    EXPECT_FALSE(supportCodeMatches(u"K417 "_s, u"K417"_s));
    EXPECT_FALSE(supportCodeMatches(u"K418"_s, u"K417"_s));
    // An unset or malformed installation code matches nothing, the empty entry included.
    EXPECT_FALSE(supportCodeMatches(QString(), QString()));
    // These values fail even against themselves, as the comment above describes for malformed
    // codes.
    EXPECT_FALSE(supportCodeMatches(u"ABCD"_s, u"ABCD"_s));
    EXPECT_FALSE(supportCodeMatches(u"k41"_s, u"k41"_s));
}

TEST(HostLoginRules, DatabaseCheckRowMustBeUsable)
{
    // Builds a single DatabaseCheck row whose last three columns are fixed, so only the name,
    // count and id vary.
    const auto check = [](QVariant dbName, QVariant count, QVariant id) {
        sql::HostRows rows;
        rows.columns = {u"customerdbname"_s, u"databasecount"_s, u"customerid"_s, u"zippassword"_s,
            u"login"_s, u"dbfilelocation"_s};
        rows.rows << QVariantList {dbName, count, id, u"zip"_s, u"pw"_s, u"/data/"_s};
        return readDatabaseCheck(rows);
    };
    const QVariant null;
    const auto fine = check(u"Cust10012a"_s, 1, u"10012"_s);
    // ASSERT because the result is dereferenced next.
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->customerDbName, u"Cust10012a"_s);
    EXPECT_EQ(fine->zipPassword, u"zip"_s);
    // A null name passes only together with a zero count.
    EXPECT_TRUE(check(null, 0, u"10011"_s)); // no databases yet
    EXPECT_FALSE(readDatabaseCheck(sql::HostRows {}));
    // A non-numeric or null id, a null count, a null name with a count of 1, and a name holding
    // other characters are all refused.
    EXPECT_FALSE(check(u"Cust10012a"_s, 1, u"X10012"_s));
    EXPECT_FALSE(check(u"Cust10012a"_s, 1, null));
    EXPECT_FALSE(check(u"Cust10012a"_s, null, u"10012"_s));
    EXPECT_FALSE(check(null, 1, u"10012"_s));
    EXPECT_FALSE(check(u"Cust10012a; DROP"_s, 1, u"10012"_s));
}

// Short boxes and control characters are refused before anything reaches the host (there is
// none here).
TEST(HostLoginController, ShortOrUnfitPasswordOrUserNameIsRefused)
{
    struct Case
    {
        QString user;
        QString password;
        LoginOutcome outcome;
        QString message;
        const char *focus;
    };
    const QString user = u"legacy@example.com"_s;
    const QString userRefused = u"User Name cannot hold tabs, line breaks or other control "
                                "characters. Please type it again without them."_s;
    const QString passwordRefused = u"Password cannot hold tabs, line breaks or other control "
                                    "characters. Please type it again without them."_s;
    // Password length is checked before user length (both short gives the password message), while
    // control characters in the user name are reported before those in the password.
    const Case cases[] = {
        {user, u"12345"_s, LoginOutcome::ShortInput, u"Invalid Password..."_s, "password"},
        {u"abc"_s, u"12345"_s, LoginOutcome::ShortInput, u"Invalid Password..."_s, "password"},
        {u"abcde"_s, u"123456"_s, LoginOutcome::ShortInput, u"Invalid User Name..."_s, "user"},
        {{}, {}, LoginOutcome::ShortInput, u"Invalid Password..."_s, "password"},
        {u"legacy\0@example.com"_s, u"legacy12"_s, LoginOutcome::ControlCharacter, userRefused,
            "user"},
        {user, u"leg\tacy12"_s, LoginOutcome::ControlCharacter, passwordRefused, "password"},
        {user, u"legacy12\r\n"_s, LoginOutcome::ControlCharacter, passwordRefused, "password"},
        {u"\u001blegacy@example.com"_s, u"\u0000legacy12"_s, LoginOutcome::ControlCharacter,
            userRefused, "user"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " / " + c.message.toStdString());
        // No server at all: a case only passes if it is refused before any connection.
        LoginHarness h(std::nullopt);
        EXPECT_EQ(h.login(c.user, c.password), c.outcome);
        EXPECT_EQ(h.prompter.texts(), QStringList {c.message});
        EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::Information);
        EXPECT_EQ(h.view.focus, QString::fromLatin1(c.focus));
        // A refusal leaves the view uncleared and the panel showing.
        EXPECT_EQ(h.view.cleared, 0);
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_FALSE(h.state.LoggedIn);
        h.prompter.verifyDone();
    }
}

// A host that cannot be reached shows its error, never the password, and stays logged off.
TEST(HostLoginController, UnreachableHostShowsTheErrorAndStaysLoggedOff)
{
    // Loopback port 1 refuses the connection, and the two-second login timeout keeps the test
    // short if it does not.
    sql::HostServer nowhere;
    nowhere.kind = sql::HostKind::PostgreSql;
    nowhere.host = u"127.0.0.1"_s;
    nowhere.port = 1;
    nowhere.database = u"vellixhost"_s;
    nowhere.password = u"server-secret"_s;
    nowhere.loginTimeoutSeconds = 2;
    LoginHarness h(nowhere);
    EXPECT_EQ(h.login(u"legacy@example.com"_s, u"typed-secret"_s), LoginOutcome::Failed);
    ASSERT_EQ(h.prompter.shown().size(), 1);
    const ShownPrompt &shown = h.prompter.shown().first();
    EXPECT_EQ(shown.kind, PromptKind::Warning);
    EXPECT_TRUE(shown.text.startsWith(u"The host database server cannot be reached."_s))
        << qPrintable(shown.text);
    // Neither the typed password nor the server password may appear in the warning.
    EXPECT_FALSE(shown.text.contains(u"typed-secret"_s));
    EXPECT_FALSE(shown.text.contains(u"server-secret"_s));
    // Whatever is reported later in the run leaves the typed password out.
    EXPECT_FALSE(
        CrashReporter::scrub(u"fault while typed-secret was held"_s).contains(u"typed-secret"_s));
    EXPECT_FALSE(h.state.LoggedIn);
    EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Logoff]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
    EXPECT_TRUE(h.view.panelVisible);
    // Status pane 2 falls back to the logged-off text.
    EXPECT_EQ(h.view.status[2], u"Not Logged In"_s);
    EXPECT_EQ(h.view.caption, u"Vellix! Central"_s);
    // The cursor is restored after the failed connection.
    EXPECT_FALSE(h.view.waiting);
    h.prompter.verifyDone();
}

} // namespace

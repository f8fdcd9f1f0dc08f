#include <gtest/gtest.h>

#include "app/HostLoginRules.h"
#include "platform/ui/CrashReporter.h"
#include "tests/app/HostLoginSupport.h"

#include <QDateTime>

using namespace vellix;
using vellix::test::LoginHarness;

namespace {

sql::HostRows historyRows(const QStringList &typesAndValues)
{
    sql::HostRows rows;
    rows.columns = {QStringLiteral("historytype"), QStringLiteral("history")};
    for (const QString &item : typesAndValues)
        rows.rows << QVariantList {item.section(u':', 0, 0), item.section(u':', 1)};
    return rows;
}

TEST(HostLoginRules, ImageDatabaseNameInsertsImgBeforeTheLastCharacter)
{
    EXPECT_EQ(imageDbName(QStringLiteral("Cust10011a")), QStringLiteral("Cust10011IMGa"));
    // A six-digit id keeps its digits whole.
    EXPECT_EQ(imageDbName(QStringLiteral("Cust100111a")), QStringLiteral("Cust100111IMGa"));
    EXPECT_EQ(imageDbName(QStringLiteral("Cust7b")), QStringLiteral("Cust7IMGb"));
    EXPECT_EQ(imageDbName(QString()), QString());
}

TEST(HostLoginRules, HistoryIsGroupedByTypeWhateverTheOrder)
{
    const HistoryLists inOrder = groupHistory(
        historyRows({QStringLiteral("C:Ann"), QStringLiteral("C:Bo"), QStringLiteral("D:Deed"),
            QStringLiteral("F:Closings"), QStringLiteral("F:Escrow"), QStringLiteral("N:Smith")}));
    EXPECT_EQ(inOrder.mdCompletedBy, (QStringList {QStringLiteral("Ann"), QStringLiteral("Bo")}));
    EXPECT_EQ(inOrder.mdDocument, QStringList {QStringLiteral("Deed")});
    EXPECT_EQ(
        inOrder.mdDrawer, (QStringList {QStringLiteral("Closings"), QStringLiteral("Escrow")}));
    EXPECT_EQ(inOrder.mdName, QStringList {QStringLiteral("Smith")});

    const HistoryLists mixed = groupHistory(historyRows({QStringLiteral("D:Deed"),
        QStringLiteral("C:Ann"), QStringLiteral("N:Smith"), QStringLiteral("x:skipped"),
        QStringLiteral("c:lower case is another type"), QStringLiteral("D:Lease")}));
    EXPECT_EQ(mixed.mdDocument, (QStringList {QStringLiteral("Deed"), QStringLiteral("Lease")}));
    EXPECT_EQ(mixed.mdCompletedBy, QStringList {QStringLiteral("Ann")});
    EXPECT_EQ(mixed.mdName, QStringList {QStringLiteral("Smith")});
    EXPECT_TRUE(mixed.mdDrawer.isEmpty());
}

TEST(HostLoginRules, OnlyARealDeletedDateDeletes)
{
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
    record.BusinessName = QStringLiteral("Harbor Title Co.");
    record.FirstName = QStringLiteral("Dana");
    record.LastName = QStringLiteral("Whitfield");
    const QString title = QStringLiteral("Vellix! Central");
    EXPECT_EQ(loggedInCaption(title, record, QStringLiteral("legacy@example.com")),
        QStringLiteral(
            "Vellix! Central (Logged In: Harbor Title Co. User: legacy@example.com Primary)"));
    record.BusinessName.clear();
    record.OtherUser = true;
    EXPECT_EQ(loggedInCaption(title, record, QStringLiteral("harborclerk")),
        QStringLiteral(
            "Vellix! Central (Logged In: Dana Whitfield User: harborclerk Non-Primary)"));
}

TEST(HostLoginRules, SupportCodesAreComparedUpperCased)
{
    EXPECT_TRUE(supportCodeMatches(QStringLiteral("k417"), QStringLiteral("K417")));
    EXPECT_TRUE(supportCodeMatches(QStringLiteral("K417"), QStringLiteral("K417")));
    EXPECT_FALSE(supportCodeMatches(QStringLiteral("K417 "), QStringLiteral("K417")));
    EXPECT_FALSE(supportCodeMatches(QStringLiteral("K418"), QStringLiteral("K417")));
    // An unset or malformed installation code matches nothing, the empty entry included.
    EXPECT_FALSE(supportCodeMatches(QString(), QString()));
    EXPECT_FALSE(supportCodeMatches(QStringLiteral("ABCD"), QStringLiteral("ABCD")));
    EXPECT_FALSE(supportCodeMatches(QStringLiteral("k41"), QStringLiteral("k41")));
}

TEST(HostLoginRules, DatabaseCheckRowMustBeUsable)
{
    const auto check = [](QVariant dbName, QVariant count, QVariant id) {
        sql::HostRows rows;
        rows.columns = {QStringLiteral("customerdbname"), QStringLiteral("databasecount"),
            QStringLiteral("customerid"), QStringLiteral("zippassword"), QStringLiteral("login"),
            QStringLiteral("dbfilelocation")};
        rows.rows << QVariantList {dbName, count, id, QStringLiteral("zip"), QStringLiteral("pw"),
            QStringLiteral("/data/")};
        return readDatabaseCheck(rows);
    };
    const QVariant null;
    const auto fine = check(QStringLiteral("Cust10012a"), 1, QStringLiteral("10012"));
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->customerDbName, QStringLiteral("Cust10012a"));
    EXPECT_EQ(fine->zipPassword, QStringLiteral("zip"));
    EXPECT_TRUE(check(null, 0, QStringLiteral("10011"))); // no databases yet
    EXPECT_FALSE(readDatabaseCheck(sql::HostRows {}));
    EXPECT_FALSE(check(QStringLiteral("Cust10012a"), 1, QStringLiteral("X10012")));
    EXPECT_FALSE(check(QStringLiteral("Cust10012a"), 1, null));
    EXPECT_FALSE(check(QStringLiteral("Cust10012a"), null, QStringLiteral("10012")));
    EXPECT_FALSE(check(null, 1, QStringLiteral("10012")));
    EXPECT_FALSE(check(QStringLiteral("Cust10012a; DROP"), 1, QStringLiteral("10012")));
}

// Short boxes are refused before anything reaches the host (there is none here).
TEST(HostLoginController, ShortPasswordOrUserNameIsRefused)
{
    struct Case
    {
        const char *user;
        const char *password;
        const char *message;
        const char *focus;
    };
    const Case cases[] = {
        {"legacy@example.com", "12345", "Invalid Password...", "password"},
        {"abc", "12345", "Invalid Password...", "password"},
        {"abcde", "123456", "Invalid User Name...", "user"},
        {"", "", "Invalid Password...", "password"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        LoginHarness h(std::nullopt);
        EXPECT_EQ(h.login(QString::fromLatin1(c.user), QString::fromLatin1(c.password)),
            LoginOutcome::ShortInput);
        EXPECT_EQ(h.prompter.texts(), QStringList {QString::fromLatin1(c.message)});
        EXPECT_EQ(h.prompter.shown().first().kind, PromptKind::Information);
        EXPECT_EQ(h.view.focus, QString::fromLatin1(c.focus));
        EXPECT_EQ(h.view.cleared, 0);
        EXPECT_TRUE(h.view.panelVisible);
        EXPECT_FALSE(h.state.LoggedIn);
        h.prompter.verifyDone();
    }
}

// A host that cannot be reached shows its error, never the password, and stays logged off.
TEST(HostLoginController, UnreachableHostShowsTheErrorAndStaysLoggedOff)
{
    sql::HostServer nowhere;
    nowhere.kind = sql::HostKind::PostgreSql;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 1;
    nowhere.database = QStringLiteral("vellixhost");
    nowhere.password = QStringLiteral("server-secret");
    nowhere.loginTimeoutSeconds = 2;
    LoginHarness h(nowhere);
    EXPECT_EQ(h.login(QStringLiteral("legacy@example.com"), QStringLiteral("typed-secret")),
        LoginOutcome::Failed);
    ASSERT_EQ(h.prompter.shown().size(), 1);
    const ShownPrompt &shown = h.prompter.shown().first();
    EXPECT_EQ(shown.kind, PromptKind::Warning);
    EXPECT_TRUE(
        shown.text.startsWith(QStringLiteral("The host database server cannot be reached.")))
        << qPrintable(shown.text);
    EXPECT_FALSE(shown.text.contains(QStringLiteral("typed-secret")));
    EXPECT_FALSE(shown.text.contains(QStringLiteral("server-secret")));
    // Whatever is reported later in the run leaves the typed password out.
    EXPECT_FALSE(CrashReporter::scrub(QStringLiteral("fault while typed-secret was held"))
                     .contains(QStringLiteral("typed-secret")));
    EXPECT_FALSE(h.state.LoggedIn);
    EXPECT_TRUE(h.view.enabled[LoginMenuEntry::Login]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::Logoff]);
    EXPECT_FALSE(h.view.enabled[LoginMenuEntry::OnLineQuery1]);
    EXPECT_TRUE(h.view.panelVisible);
    EXPECT_EQ(h.view.status[2], QStringLiteral("Not Logged In"));
    EXPECT_EQ(h.view.caption, QStringLiteral("Vellix! Central"));
    EXPECT_FALSE(h.view.waiting);
    h.prompter.verifyDone();
}

} // namespace

/*
 * Exercises the local users controller over a home laid out as after first-run setup: user rows,
 * access rows and the computer's list of local databases, with today fixed so dates can be
 * compared. show() has to run first, since it loads the users() and entries() that rowOf and
 * entryOf search; wwDBGrid2RowChanged then picks the current user, setTicked changes that user's
 * ticks, and bDbAddClick writes them back as access rows. The tests check that deletions and
 * removed assignments are dated rather than erased, that existing assignments are reused instead
 * of duplicated, and which refusal message and focus field each bad entry gets.
 */
#include "app/LocalUsersController.h"
#include "tests/app/LocalHome.h"
#include "tests/support/ScriptedPrompter.h"

using namespace vellix;
using namespace vellix::test;

namespace {

// Fed to the controller through setToday; every deletion and removal is expected to carry exactly
// this date.
const QDate kToday(2024, 5, 17);
// Notice expected after each added user, compared verbatim with its double blank and line break.
const QString kChoose = s("Be sure to choose what databases \nuser has  access to.");

// After a first-run setup: the master (number 1) with the first database, and one further
// database on the computer's list.
class LocalUsersTest : public ::testing::Test
{
protected:
    // Master, number 1, is assigned Vellix; Branch is only on the computer's list and has no
    // assignment yet.
    void SetUp() override
    {
        local.setMaster(s("Master"), s("secret1"), s("Databases/Vellix"));
        local.addUser(s("Master"), s("secret1"), 1);
        local.addAccess(1, s("Vellix"), s("Databases/Vellix"));
        local.addLocalDb(s("Vellix"), s("Databases/Vellix"), QDate(2024, 1, 1));
        local.addLocalDb(s("Branch"), s("Databases/Branch"), QDate(2024, 2, 1));
        users.setToday([] { return kToday; });
    }
    // An ASSERT inside a void helper returns only from the helper, so a failing FormShow marks the
    // test failed while the calling test keeps running.
    void show()
    {
        ASSERT_TRUE(users.FormShow());
        prompter.verifyDone();
    }
    // Index of the first loaded user whose name matches exactly (case-sensitive), or -1 when there
    // is none.
    int rowOf(const QString &name) const
    {
        for (qsizetype i = 0; i < users.users().size(); ++i) {
            if (users.users().at(i).name == name)
                return int(i);
        }
        return -1;
    }
    // Index of the first entry whose text matches exactly, such as Databases/Branch/Branch, or -1
    // when there is none.
    int entryOf(const QString &text) const
    {
        for (qsizetype i = 0; i < users.entries().size(); ++i) {
            if (users.entries().at(i).text() == text)
                return int(i);
        }
        return -1;
    }
    // Access rows of one user in table order; tests index rows[0] and rows[1], so that order
    // matters.
    QList<local::DbAccessRow> accessOf(qint64 user) const
    {
        QList<local::DbAccessRow> rows;
        for (const auto &r : local.access()) {
            if (r.userNumber == user)
                rows << r;
        }
        return rows;
    }

    LocalHome local;
    ScriptedPrompter prompter;
    // Built after local and prompter because it is constructed from them.
    LocalUsers users {local.state, local.tables, prompter};
};

} // namespace

// Only the master exists, so maxUserNumber is 1 and the two new users get 2 and 3; the name "
// Clerk " is stored as Clerk.
TEST_F(LocalUsersTest, AddedUsersGetTheNextNumbersAndTheNotice)
{
    show();
    EXPECT_EQ(users.maxUserNumber(), 1);
    ASSERT_EQ(users.addUser(s(" Clerk "), s("clerk12")).result, LocalUserSave::Saved);
    ASSERT_EQ(users.addUser(s("Viewer"), s("viewer1")).result, LocalUserSave::Saved);
    EXPECT_EQ(prompter.texts(), (QStringList {kChoose, kChoose}));
    const auto rows = local.users();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].name, s("Clerk")); // trimmed
    EXPECT_EQ(rows[1].userNumber, 2);
    EXPECT_EQ(rows[2].userNumber, 3);
    EXPECT_EQ(users.currentRow(), 2); // the new user is current, with nothing ticked
    // The new user has no assignments, so every entry is unticked.
    EXPECT_EQ(users.ticks(), QList<bool>(users.entries().size(), false));
}

// With Clerk active and Former dated as deleted, there are three rows counting the master.
TEST_F(LocalUsersTest, RecordChecksRefuseWithTheirMessages)
{
    local.addUser(s("Clerk"), s("clerk12"), 2);
    local.addUser(s("Former"), s("former1"), 3, QDate(2024, 1, 5));
    show();
    struct Case
    {
        const char *what;
        QString name, password;
        LocalUserField field;
        QString message;
    };
    // "clerk " clashes with Clerk, so the name check ignores letter case and trailing blanks; "
    // abcde  " counts as five characters, so surrounding blanks do not count toward the minimum of
    // 6; 41 and 21 characters go one past the limits of 40 and 20.
    const QList<Case> cases {
        {"empty name", s("  "), s("password1"), LocalUserField::Name, s("Invalid User Name")},
        {"the master's name", s("MASTER"), s("password1"), LocalUserField::Name,
            s("UserName Is Unavailable.")},
        {"an active user's name", s("clerk "), s("password1"), LocalUserField::Name,
            s("UserName Is Unavailable.")},
        {"five letters in blanks", s("Newbie"), s("  abcde  "), LocalUserField::Password,
            s("Password Must Equal or Exceed 6 Characters.")},
        {"name too long", QString(41, u'n'), s("password1"), LocalUserField::Name,
            s("Name holds at most 40 characters.")},
        {"password too long", s("Newbie"), QString(21, u'p'), LocalUserField::Password,
            s("Password holds at most 20 characters.")},
        {"NUL in the name", u"New\0bie"_s, s("password1"), LocalUserField::Name,
            s("Name cannot hold tabs, line breaks or other control characters. Please type it "
              "again without them.")},
        {"tab in the password", s("Newbie"), u"pass\tword1"_s, LocalUserField::Password,
            s("Password cannot hold tabs, line breaks or other control characters. Please type "
              "it again without them.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LocalUserSaveOutcome outcome = users.addUser(c.name, c.password);
        EXPECT_EQ(outcome.result, LocalUserSave::Refused);
        EXPECT_EQ(outcome.focus, c.field);
        EXPECT_EQ(prompter.texts(), QStringList {c.message});
        prompter.reset();
    }
    // None of the refused cases wrote a row.
    EXPECT_EQ(local.users().size(), 3);

    // A deleted user's name is free again; editing keeps a user's own name.
    EXPECT_EQ(users.addUser(s("former"), s("former2")).result, LocalUserSave::Saved);
    prompter.reset();
    // Keeping one's own name passes the uniqueness check, both for a plain user and for the
    // master.
    EXPECT_EQ(
        users.editUser(rowOf(s("Clerk")), s("Clerk"), s("newpass1")).result, LocalUserSave::Saved);
    EXPECT_EQ(
        users.editUser(rowOf(s("Master")), s("Master"), s("secret9")).result, LocalUserSave::Saved);
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Row 1 is Clerk, so the edit reached the table.
    EXPECT_EQ(local.users().at(1).password, s("newpass1"));
}

TEST_F(LocalUsersTest, DeleteDatesTheUserAndKeepsTheRow)
{
    local.addUser(s("Clerk"), s("clerk12"), 2);
    show();
    // Delete acts on the current row, so Clerk has to be selected first.
    users.wwDBGrid2RowChanged(rowOf(s("Clerk")));
    prompter.answerNo();
    // The scripted No keeps the user active; the following Yes sets the delete date to today both
    // in the table and in the loaded list, and the row count stays at 2.
    EXPECT_FALSE(users.Button3Click());
    EXPECT_TRUE(local.users().at(1).active());
    prompter.answerYes();
    EXPECT_TRUE(users.Button3Click());
    prompter.verifyDone();
    EXPECT_EQ(prompter.texts(), (QStringList {s("Delete This Record?"), s("Delete This Record?")}));
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::YesNo);
    const auto rows = local.users();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].deleteDate, kToday);
    EXPECT_EQ(users.users().at(1).deleteDate, kToday);
}

// The entries join the computer's list (Vellix, Branch) with folders known only from assignments
// (Archive/old), each shown as folder, slash, name; the dated VELLIX row with its absolute
// lower-case path adds no fourth entry. Master is current at first with Vellix ticked; Clerk gets
// Branch and old, but not the dated Vellix.
TEST_F(LocalUsersTest, DatabaseListIsTheUnionAndFollowsTheCurrentUser)
{
    local.addUser(s("Clerk"), s("clerk12"), 2);
    local.addAccess(2, s("Branch"), s("Databases/Branch"));
    local.addAccess(2, s("old"), s("Archive/old")); // only known from an assignment
    local.addAccess(2, s("VELLIX"), local.path(s("Databases/vellix")), QDate(2024, 1, 3));
    show();
    QStringList texts;
    for (const LocalDbEntry &e : users.entries())
        texts << e.text();
    EXPECT_EQ(texts,
        (QStringList {
            s("Databases/Vellix/Vellix"), s("Databases/Branch/Branch"), s("Archive/old/old")}));
    EXPECT_EQ(users.currentRow(), 0);
    EXPECT_EQ(users.ticks(), (QList<bool> {true, false, false}));
    users.wwDBGrid2RowChanged(rowOf(s("Clerk")));
    EXPECT_EQ(users.ticks(), (QList<bool> {false, true, true}));
}

// Clerk's dated Vellix row stores the folder in other letter case; ticking Vellix makes that row
// active again instead of adding one, and unticking Branch dates its row today.
TEST_F(LocalUsersTest, SaveAddsRetickedAndDatesUntickedAssignments)
{
    local.addUser(s("Clerk"), s("clerk12"), 2);
    local.addAccess(2, s("Vellix"), s("databases/VELLIX"), QDate(2024, 1, 3)); // removed earlier
    local.addAccess(2, s("Branch"), s("Databases/Branch"));
    show();
    const int clerk = rowOf(s("Clerk"));
    users.wwDBGrid2RowChanged(clerk);
    const int vellix = entryOf(s("Databases/Vellix/Vellix"));
    const int branch = entryOf(s("Databases/Branch/Branch"));
    ASSERT_GE(vellix, 0);
    ASSERT_GE(branch, 0);
    users.setTicked(vellix, true);
    users.setTicked(branch, false);
    ASSERT_TRUE(users.bDbAddClick());
    const auto rows = accessOf(2);
    ASSERT_EQ(rows.size(), 2); // the removed assignment came back, no new row
    EXPECT_TRUE(rows[0].active());
    EXPECT_EQ(rows[1].deleteDate, kToday);
    EXPECT_EQ(users.ticks().at(vellix), true);
    EXPECT_EQ(users.ticks().at(branch), false);
    // The master's assignment of the same database is untouched.
    EXPECT_TRUE(accessOf(1).at(0).active());

    // A database the user never had is added.
    users.setTicked(branch, true);
    users.setTicked(vellix, false);
    ASSERT_TRUE(users.bDbAddClick());
    const auto after = accessOf(2);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].deleteDate, kToday);
    EXPECT_TRUE(after[1].active());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

// A brand-new assignment copies the entry's name and its folder exactly as listed, relative path
// included.
TEST_F(LocalUsersTest, NewAssignmentIsWrittenAsListed)
{
    local.addUser(s("Clerk"), s("clerk12"), 2);
    show();
    users.wwDBGrid2RowChanged(rowOf(s("Clerk")));
    users.setTicked(entryOf(s("Databases/Branch/Branch")), true);
    ASSERT_TRUE(users.bDbAddClick());
    const auto rows = accessOf(2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].dbName, s("Branch"));
    EXPECT_EQ(rows[0].dbFolder, s("Databases/Branch"));
    EXPECT_TRUE(rows[0].active());
}

// Saving unchanged ticks adds no row and changes no delete date.
TEST_F(LocalUsersTest, SavingWithoutChangesWritesNothing)
{
    local.addUser(s("Clerk"), s("clerk12"), 2);
    local.addAccess(2, s("Vellix"), s("Databases/Vellix"));
    show();
    users.wwDBGrid2RowChanged(rowOf(s("Clerk")));
    const auto before = local.access();
    ASSERT_TRUE(users.bDbAddClick());
    const auto after = local.access();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].deleteDate, before[i].deleteDate);
}

/*
 * Drives the local login controller against a temporary home that holds a master record, user and
 * access tables and database folders, with a scripted prompter that captures every message. Each
 * test first calls bLogin1Click through login() and may then call bContinueClick with an index
 * into databases(), so an index only means something after a successful login has filled that
 * list. The expectations fix which road a name takes (master or local user), which folders are
 * listed and in what order, the LocalLoginOk flag in the shared state, and the exact kinds and
 * texts of the prompts shown on refusal, error and success.
 */
#include "app/LocalLoginController.h"
#include "data/dm2a.h"
#include "tests/app/LocalHome.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFileInfo>

using namespace vellix;
using namespace vellix::test;

namespace {

// Expected text of every refused login, line breaks included; tests compare it whole, so any
// change to the controller's wording has to be copied here.
const QString kInvalidUser = s("Invalid User\nVellix! will shutdown.\nSee You Later!!");

class LocalLoginTest : public ::testing::Test
{
protected:
    // Each test starts from the master Master / secret1, stored with Databases/Vellix as its third
    // value, plus two database folders; a and b keep the full paths makeDatabase returned, so
    // expectations can compare whole paths.
    void SetUp() override
    {
        local.setMaster(s("Master"), s("secret1"), s("Databases/Vellix"));
        a = local.makeDatabase(s("Alpha"));
        b = local.makeDatabase(s("Beta"));
    }

    // Runs only the login step; nothing is activated until a test also calls bContinueClick.
    LocalLoginStep login(const QString &name, const QString &password)
    {
        return controller.bLogin1Click(name, password);
    }
    QStringList texts() const { return prompter.texts(); }

    LocalHome local;
    ScriptedPrompter prompter;
    // Declared before dm2 because dm2 is built from it, and members are initialised in declaration
    // order.
    bool selectionUpdating = false;
    Tdm2 dm2 {selectionUpdating, local.home.path()};
    // Declared after local, prompter and dm2, so all of them exist when it is built, and dm2,
    // whose address it keeps, is destroyed after it because destruction runs in reverse order.
    LocalLogin controller {local.state, local.tables, prompter, &dm2};
    QString a, b;
};

} // namespace

// The extra aardvark folder sorts before Alpha and Beta, so the expected list shows that the
// master road lists every folder under Databases in name order, as full paths, without showing any
// prompt.
TEST_F(LocalLoginTest, MasterSeesEveryDatabaseFolderInNameOrder)
{
    local.makeDatabase(s("aardvark"));
    ASSERT_EQ(login(s("Master"), s("secret1")), LocalLoginStep::Succeeded);
    EXPECT_EQ(controller.road(), LocalLoginRoad::Master);
    EXPECT_EQ(controller.databases(), (QStringList {local.path(s("Databases/aardvark")), a, b}));
    EXPECT_TRUE(local.state.LocalLoginOk);
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Passwords are compared without trailing blanks.
    EXPECT_EQ(login(s("Master"), s("secret1  ")), LocalLoginStep::Succeeded);
}

// With the Databases folder gone, the master still gets Succeeded but an empty list, so continuing
// with index 0 is out of range and must report Error.
TEST_F(LocalLoginTest, MasterWithoutDatabasesStillLogsIn)
{
    ASSERT_TRUE(QDir(local.path(s("Databases"))).removeRecursively());
    ASSERT_EQ(login(s("Master"), s("secret1")), LocalLoginStep::Succeeded);
    EXPECT_TRUE(controller.databases().isEmpty());
    EXPECT_EQ(controller.bContinueClick(0), LocalContinueStep::Error);
}

TEST_F(LocalLoginTest, LocalUserSeesOnlyAssignedFoldersThatExist)
{
    // Only rows for user number 2 count; the four access rows below each try one filter.
    local.addUser(s("Clerk"), s("clerk12"), 2);
    local.addAccess(2, s("Beta"), s("Databases/Beta"));
    local.addAccess(2, s("Gone"), s("Databases/Gone")); // folder no longer there
    local.addAccess(3, s("Alpha"), s("Databases/Alpha")); // someone else's
    local.addAccess(2, s("Alpha"), a, QDate(2024, 1, 2)); // removed assignment
    // Name and password without regard to case.
    ASSERT_EQ(login(s("CLERK"), s("CLERK12")), LocalLoginStep::Succeeded);
    EXPECT_EQ(controller.road(), LocalLoginRoad::LocalUser);
    // Only Beta is left: Gone has no folder, the number-3 row belongs to another user and the
    // dated Alpha row counts as removed.
    EXPECT_EQ(controller.databases(), QStringList {b});
}

// Blanks around the master's name are ignored on login, and the name stored in DbUserName after
// continuing is the trimmed one.
TEST_F(LocalLoginTest, MasterNameIsTrimmedAsTheSetupStoresIt)
{
    ASSERT_EQ(login(s("  Master "), s("secret1")), LocalLoginStep::Succeeded);
    EXPECT_EQ(controller.road(), LocalLoginRoad::Master);
    ASSERT_EQ(controller.bContinueClick(0), LocalContinueStep::Done);
    EXPECT_EQ(local.state.DbUserName, s("Master"));
}

// Beta and beta are separate folders, so both assignments are listed, Beta first.
TEST_F(LocalLoginTest, FoldersDifferingOnlyInCaseAreTwoDatabases)
{
    const QString lowerB = local.makeDatabase(s("beta"));
    local.addUser(s("Clerk"), s("clerk12"), 2);
    local.addAccess(2, s("Beta"), s("Databases/Beta"));
    local.addAccess(2, s("beta"), s("Databases/beta"));
    ASSERT_EQ(login(s("Clerk"), s("clerk12")), LocalLoginStep::Succeeded);
    EXPECT_EQ(controller.databases(), (QStringList {b, lowerB}));
}

// A name that matches the master only when letter case is ignored takes the local-user road if a
// user row matches it, so only that user's Alpha assignment is listed and not every folder.
TEST_F(LocalLoginTest, MasterInOtherLetterCaseIsALocalUserWhenOneMatches)
{
    local.addUser(s("Master"), s("secret1"), 1);
    local.addAccess(1, s("Alpha"), s("Databases/Alpha"));
    ASSERT_EQ(login(s("MASTER"), s("secret1")), LocalLoginStep::Succeeded);
    EXPECT_EQ(controller.road(), LocalLoginRoad::LocalUser);
    EXPECT_EQ(controller.databases(), QStringList {a});
}

// Each case sets LocalLoginOk to true first, so seeing it false afterwards proves the failed login
// itself cleared it; reset() empties the captured prompts between cases.
TEST_F(LocalLoginTest, RefusedLoginsEndTheRun)
{
    // The date marks Gone as deleted, and the access row makes sure the refusal comes from the
    // deletion rather than from a missing assignment.
    local.addUser(s("Gone"), s("gone1234"), 2, QDate(2024, 1, 2));
    local.addAccess(2, s("Alpha"), s("Databases/Alpha"));
    struct Case
    {
        const char *what;
        QString name, password;
    };
    // Lower-case master is refused here, unlike the later test, because no user row matches that
    // name.
    const QList<Case> cases {
        {"master in other case, no such user", s("master"), s("secret1")},
        {"wrong password", s("Master"), s("secret2")},
        {"deleted user", s("Gone"), s("gone1234")},
        {"empty name", QString(), s("secret1")},
        {"empty password", s("Master"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        local.state.LocalLoginOk = true;
        EXPECT_EQ(login(c.name, c.password), LocalLoginStep::Failed);
        EXPECT_FALSE(local.state.LocalLoginOk);
        EXPECT_EQ(texts(), QStringList {kInvalidUser});
        EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Information);
        prompter.reset();
    }
}

// A control character is named and the dialog stays for another try; nothing is opened.
TEST_F(LocalLoginTest, ControlCharactersAreRefusedAndTheDialogStays)
{
    // Refused differs from Failed: the message names the field and no database is opened. The
    // u"..."_s literal keeps the embedded NUL because its length comes from the array and not from
    // the first zero.
    struct Case
    {
        QString name, password, message;
    };
    const QList<Case> cases {
        {u"Mas\0ter"_s, s("secret1"),
            s("User Name cannot hold tabs, line breaks or other control characters. Please type "
              "it again without them.")},
        {s("Master"), u"sec\tret1"_s,
            s("Password cannot hold tabs, line breaks or other control characters. Please type "
              "it again without them.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(login(c.name, c.password), LocalLoginStep::Refused);
        EXPECT_FALSE(local.state.LocalLoginOk);
        EXPECT_EQ(texts(), QStringList {c.message});
        prompter.reset();
    }
}

// After setMaster with empty values, trimming the blank name and password would leave empty
// strings equal to the empty master, and the login must still fail.
TEST_F(LocalLoginTest, BlankMasterOfAFreshTableNeverMatches)
{
    local.setMaster(QString(), QString(), QString());
    EXPECT_EQ(login(s(" "), s(" ")), LocalLoginStep::Failed);
    EXPECT_EQ(texts(), QStringList {kInvalidUser});
}

// The user is valid but the only assignment is dated, so the login fails with two prompts in
// order: the no-databases notice, then the usual refusal.
TEST_F(LocalLoginTest, ValidUserWithoutUsableDatabases)
{
    local.addUser(s("Clerk"), s("clerk12"), 2);
    local.addAccess(2, s("Alpha"), s("Databases/Alpha"), QDate(2024, 1, 2));
    EXPECT_EQ(login(s("Clerk"), s("clerk12")), LocalLoginStep::Failed);
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(0),
        (ShownPrompt {PromptKind::Information, s("No Databases Assigned"),
            s("Valid User but no databases assigned to user."), QString()}));
    EXPECT_EQ(prompter.shown().at(1).text, kInvalidUser);
    EXPECT_FALSE(local.state.LocalLoginOk);
}

// Beta (index 1 after Alpha) gets 12345 pages; the success text shows the count with a thousands
// separator as 12,345, and effects() carry the same raw number.
TEST_F(LocalLoginTest, ContinueActivatesTheDatabaseAndReportsItsPages)
{
    LocalHome::addPages(b, 12345);
    ASSERT_EQ(login(s("Master"), s("secret1")), LocalLoginStep::Succeeded);
    ASSERT_EQ(controller.bContinueClick(1), LocalContinueStep::Done);
    EXPECT_EQ(
        texts(), QStringList {s("Active Local Database is\nBeta\n(Contains 12,345 Records)")});
    EXPECT_EQ(local.state.LocalDbFolder, b);
    EXPECT_EQ(local.state.LocalDbPath, b);
    EXPECT_EQ(local.state.LocalDbName, s("Beta"));
    EXPECT_EQ(local.state.DbUserName, s("Master"));
    // The query cache goes under QueryCache/Local/ plus the database name in the home and exists
    // as a folder after continuing.
    EXPECT_EQ(local.state.LocalQueryCacheFolder, local.path(s("QueryCache/Local/Beta")));
    EXPECT_TRUE(QFileInfo(local.state.LocalQueryCacheFolder).isDir());
    EXPECT_EQ(dm2.AdsConnection1Path, b);
    EXPECT_TRUE(local.state.LocalLoginOk);
    const LocalLoginEffects &e = controller.effects();
    EXPECT_TRUE(e.master());
    EXPECT_TRUE(e.localViewerEnabled);
    EXPECT_EQ(e.statusPanel2, s("Beta"));
    EXPECT_EQ(e.recordCount, 12345);
}

// With the program folder not writable, no QueryCache folder is made at all; Alpha has no pages,
// so the text reads 0 and the local viewer stays off.
TEST_F(LocalLoginTest, EmptyDatabaseLeavesTheViewerOffAndReadOnlyFolderMakesNoCache)
{
    local.state.ProgramFolderWritable = false;
    ASSERT_EQ(login(s("Master"), s("secret1")), LocalLoginStep::Succeeded);
    ASSERT_EQ(controller.bContinueClick(0), LocalContinueStep::Done);
    EXPECT_EQ(texts(), QStringList {s("Active Local Database is\nAlpha\n(Contains 0 Records)")});
    EXPECT_FALSE(controller.effects().localViewerEnabled);
    EXPECT_FALSE(QFileInfo::exists(local.path(s("QueryCache"))));
}

// A folder with no store is still listed for the master, but continuing on it shows one warning,
// leaves LocalDbFolder empty, creates no store.sqlite and leaves the login valid.
TEST_F(LocalLoginTest, FolderWithoutAStoreIsReportedAndChangesNothing)
{
    const QString empty = local.path(s("Databases/Empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_EQ(login(s("Master"), s("secret1")), LocalLoginStep::Succeeded);
    // The index is looked up in the sorted list instead of being assumed, because Empty sorts
    // between Alpha and Beta.
    const int index = int(controller.databases().indexOf(empty));
    ASSERT_GE(index, 0);
    EXPECT_EQ(controller.bContinueClick(index), LocalContinueStep::Error);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
    EXPECT_TRUE(local.state.LocalDbFolder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(empty).filePath(s("store.sqlite"))));
    EXPECT_TRUE(local.state.LocalLoginOk);
}

// A second ConfigTable holds the configuration table open while the login runs; the login then
// reports Error with one warning and LocalLoginOk stays true, so the dialog can be tried again.
TEST_F(LocalLoginTest, TableInUseIsReportedAndTheDialogStays)
{
    ConfigTable holder;
    holder.pointAt(local.home.path());
    ASSERT_TRUE(holder.open().ok());
    EXPECT_EQ(login(s("Master"), s("secret1")), LocalLoginStep::Error);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
    EXPECT_TRUE(local.state.LocalLoginOk);
}

// Cancel clears LocalLoginOk and shows its own Invalid Login text, which differs from the
// refused-login text.
TEST_F(LocalLoginTest, CancelEndsTheRunWithItsMessage)
{
    controller.Button1Click();
    EXPECT_FALSE(local.state.LocalLoginOk);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0),
        (ShownPrompt {PromptKind::Information, s("Invalid Login"),
            s("Invalid Login.\nAccess Denied.\nProgram will terminated."), QString()}));
}

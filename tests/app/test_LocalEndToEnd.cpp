/*
 * Runs the local edition end to end through its controllers alone, with no widgets: FirstTimeSetup
 * makes the master, LocalLogin checks a name and password and lists the databases, and LocalUsers
 * adds users, deletes them and assigns databases. Every controller is built on the same LocalHome
 * state and tables and the same ScriptedPrompter, so each step reads the rows the step before it
 * wrote. The prompter is reset between steps, so each check of shown texts covers only the step
 * just run.
 */
#include "app/FirstTimeController.h"
#include "app/LocalLoginController.h"
#include "app/LocalUsersController.h"
#include "tests/app/LocalHome.h"
#include "tests/support/ScriptedPrompter.h"

using namespace vellix;
using namespace vellix::test;

namespace {

// The text a refused login shows, built with embedded line breaks; the deleted clerk's login must
// show exactly this.
const QString kInvalidUser = s("Invalid User\nVellix! will shutdown.\nSee You Later!!");

// Builds a new LocalLogin on each call, so only the shared state and tables carry from one login
// to the next. A wrong step is reported with the name that was tried. The database list is
// returned whatever the step was, and the failed-login call below ignores it.
QStringList loginAndList(LocalHome &local, ScriptedPrompter &prompter, const QString &name,
    const QString &password, LocalLoginStep expected)
{
    LocalLogin login(local.state, local.tables, prompter);
    EXPECT_EQ(login.bLogin1Click(name, password), expected) << name.toStdString();
    return login.databases();
}

} // namespace

// A fresh local folder goes through the setup; the master logs in and gives a new user one of
// two databases; that user sees only it; deleting the user or removing the assignment shuts
// them out again.
TEST(LocalEndToEnd, SetupMasterUserAndAssignments)
{
    LocalHome local;
    TrashInTemp trash(local.home);
    ScriptedPrompter prompter;
    {
        FirstTimeSetup setup(local.state, local.tables, prompter);
        setup.FormCreate();
        const FirstTimeForm form {s("Owner"), s("owner-pw"), s("Harbor"), s("Ann"), s("Lee"),
            s("ann@example.com"), s("555-0100")};
        ASSERT_EQ(setup.bSaveClick(form).result, FirstTimeResult::Completed);
    }
    const QString vellix = local.path(s("Databases/Vellix"));
    // The 2 is what later gives "(Contains 2 Records)" once the clerk opens Branch.
    const QString branch = local.makeDatabase(s("Branch"), 2);
    // Registers Branch so it appears among the entries that the user screen can tick.
    local.addLocalDb(s("Branch"), s("Databases/Branch"), QDate(2024, 2, 1));

    // The master sees both databases and opens the first.
    {
        LocalLogin login(local.state, local.tables, prompter);
        ASSERT_EQ(login.bLogin1Click(s("Owner"), s("owner-pw")), LocalLoginStep::Succeeded);
        // Branch comes before Vellix in the master's list, so index 1 below opens Vellix, as the
        // prompt checked afterwards confirms.
        EXPECT_EQ(login.databases(), (QStringList {branch, vellix}));
        ASSERT_EQ(login.bContinueClick(1), LocalContinueStep::Done);
        EXPECT_TRUE(login.effects().master());
        EXPECT_FALSE(login.effects().localViewerEnabled);
    }
    EXPECT_EQ(prompter.texts(),
        QStringList {s("Active Local Database is\nVellix\n(Contains 0 Records)")});
    prompter.reset();

    // The master adds a clerk with the Branch database, and a viewer with both.
    {
        LocalUsers users(local.state, local.tables, prompter);
        ASSERT_TRUE(users.FormShow());
        ASSERT_EQ(users.addUser(s("clerk"), s("clerk-pw")).result, LocalUserSave::Saved);
        // Finds Branch's position among the tickable entries. If Branch is missing, the distance
        // equals the size and the ASSERT_LT below stops the test before an out-of-range tick.
        const int branchEntry = int(std::distance(users.entries().begin(),
            std::find_if(users.entries().begin(), users.entries().end(),
                [](const LocalDbEntry &e) { return e.name == s("Branch"); })));
        ASSERT_LT(branchEntry, users.entries().size());
        users.setTicked(branchEntry, true);
        // Writes the ticked entries for the user saved just before, so the clerk gets only Branch.
        ASSERT_TRUE(users.bDbAddClick());
        ASSERT_EQ(users.addUser(s("viewer"), s("viewer-pw")).result, LocalUserSave::Saved);
        for (int i = 0; i < users.entries().size(); ++i)
            users.setTicked(i, true);
        ASSERT_TRUE(users.bDbAddClick());
        users.FormClose();
    }
    prompter.reset();

    // The clerk sees only its database and opens it.
    {
        LocalLogin login(local.state, local.tables, prompter);
        // The name and password are typed in a different case from how they were saved, and the
        // login still succeeds.
        ASSERT_EQ(login.bLogin1Click(s("Clerk"), s("CLERK-PW")), LocalLoginStep::Succeeded);
        EXPECT_EQ(login.databases(), QStringList {branch});
        ASSERT_EQ(login.bContinueClick(0), LocalContinueStep::Done);
        EXPECT_FALSE(login.effects().master());
        EXPECT_TRUE(login.effects().localViewerEnabled);
        // DbUserName keeps the spelling typed at login, "Clerk", not "clerk" as it was saved.
        EXPECT_EQ(local.state.DbUserName, s("Clerk"));
        EXPECT_EQ(local.state.LocalDbFolder, branch);
    }
    EXPECT_EQ(prompter.texts(),
        QStringList {s("Active Local Database is\nBranch\n(Contains 2 Records)")});
    prompter.reset();
    // The viewer, assigned both databases, lists Vellix first.
    EXPECT_EQ(loginAndList(local, prompter, s("viewer"), s("viewer-pw"), LocalLoginStep::Succeeded),
        (QStringList {vellix, branch}));

    // The master deletes the clerk and takes Branch away from the viewer.
    {
        LocalUsers users(local.state, local.tables, prompter);
        ASSERT_TRUE(users.FormShow());
        // Grid rows run master, clerk, viewer, so rows 1 and 2 select the clerk and the viewer.
        users.wwDBGrid2RowChanged(1); // clerk
        // Queues the Yes for the delete confirmation; verifyDone below checks that it was used.
        prompter.answerYes();
        ASSERT_TRUE(users.Button3Click());
        users.wwDBGrid2RowChanged(2); // viewer
        // Leaves every entry except Branch ticked, so the viewer keeps only Vellix.
        for (int i = 0; i < users.entries().size(); ++i)
            users.setTicked(i, users.entries().at(i).name != s("Branch"));
        ASSERT_TRUE(users.bDbAddClick());
        users.FormClose();
    }
    prompter.verifyDone();
    prompter.reset();

    loginAndList(local, prompter, s("clerk"), s("clerk-pw"), LocalLoginStep::Failed);
    EXPECT_EQ(prompter.texts(), QStringList {kInvalidUser});
    prompter.reset();
    EXPECT_EQ(loginAndList(local, prompter, s("viewer"), s("viewer-pw"), LocalLoginStep::Succeeded),
        QStringList {vellix});
    // The login stops before Continue, so no "Active Local Database" prompt is shown.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

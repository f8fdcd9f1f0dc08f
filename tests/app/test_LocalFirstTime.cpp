/*
 * Tests FirstTimeSetup's save step without widgets: field checks that refuse with a message and a
 * field to focus, the phone pattern, the rows and config a completed setup writes, how the
 * creation date is chosen, what happens to an existing database folder, and failures that must
 * leave the tables empty. FirstTimeTest builds a fresh FirstTimeSetup for each save over one
 * shared LocalHome. It pins today's date to kToday and records the creation date the setup chose.
 * Removed files are looked for under the home's trash-data/Trash/files folder.
 */
#include "app/FirstTimeController.h"
#include "app/LocalTexts.h"
#include "tests/app/LocalHome.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace vellix;
using namespace vellix::test;

namespace {

// Returned through setToday, so a local creation date can be compared exactly.
const QDate kToday(2024, 3, 7);

// Passes every check; each refusal case spoils one field of it.
FirstTimeForm goodForm()
{
    return {s("Master"), s("secret1"), s("Harbor Storage"), s("Ann"), s("Lee"),
        s("ann@example.com"), s("(555) 555-0100")};
}

class FirstTimeTest : public ::testing::Test
{
protected:
    // FormCreate runs before bSaveClick, as it does in every test here. An empty hostDate means
    // there is no host, so the local date (kToday) is stored.
    FirstTimeOutcome save(const FirstTimeForm &form, HostDateSource hostDate = {})
    {
        FirstTimeSetup setup(local.state, local.tables, prompter, std::move(hostDate));
        setup.setToday([] { return kToday; });
        setup.FormCreate();
        const FirstTimeOutcome outcome = setup.bSaveClick(form);
        // Read after the save, so the host-date test can see which date was chosen.
        created = setup.creationDate();
        return outcome;
    }
    QString vellixFolder() const { return local.path(s("Databases/Vellix")); }
    // Sorted so the comparison does not depend on directory order. Hidden files are counted as
    // well.
    QStringList trashed() const
    {
        QStringList names;
        QDirIterator it(local.home.file(s("trash-data/Trash/files")), QDir::Files | QDir::Hidden);
        while (it.hasNext())
            names << QFileInfo(it.next()).fileName();
        names.sort();
        return names;
    }
    // Holds only if no user, access or database row was written and the config was not marked as
    // set up.
    void expectNothingWritten()
    {
        EXPECT_TRUE(local.users().isEmpty());
        EXPECT_TRUE(local.access().isEmpty());
        EXPECT_TRUE(local.databases().isEmpty());
        EXPECT_FALSE(local.config().setUp);
    }

    LocalHome local;
    // Declared after local, so local.home already exists when the trash is built from it.
    TrashInTemp trash {local.home};
    ScriptedPrompter prompter;
    QDate created;
};

} // namespace

TEST_F(FirstTimeTest, EachCheckRefusesWithItsMessageAndBoxAndWritesNothing)
{
    struct Case
    {
        const char *what;
        std::function<void(FirstTimeForm &)> spoil;
        FirstTimeField field;
        QString message;
    };
    // "five letters in blanks" shows that the six-character minimum counts the text without
    // surrounding blanks. The lengths 31 and 21 are one past the 30 and 20 characters the messages
    // name. The last four cases each use one control character (NUL, line break, tab, escape) in a
    // different field.
    const QList<Case> cases {
        {"empty user", [](auto &f) { f.masterUser.clear(); }, FirstTimeField::MasterUser,
            s("Invalid Master User Name")},
        {"blank user", [](auto &f) { f.masterUser = s("   "); }, FirstTimeField::MasterUser,
            s("Invalid Master User Name")},
        {"five letters in blanks", [](auto &f) { f.masterPassword = s("  abcde  "); },
            FirstTimeField::MasterPassword,
            s("Invalid Master Password\nMust be at least 6 characters.")},
        {"business", [](auto &f) { f.businessName.clear(); }, FirstTimeField::BusinessName,
            s("Invalid Business Name")},
        {"first", [](auto &f) { f.firstName = s(" "); }, FirstTimeField::FirstName,
            s("Invalid First Name")},
        {"last", [](auto &f) { f.lastName.clear(); }, FirstTimeField::LastName,
            s("Invalid Last Name")},
        {"email", [](auto &f) { f.email.clear(); }, FirstTimeField::EMail, s("Invalid EMail Name")},
        {"phone", [](auto &f) { f.phone.clear(); }, FirstTimeField::Phone,
            s("Invalid Phone Number")},
        {"phone off the pattern", [](auto &f) { f.phone = s("555-01"); }, FirstTimeField::Phone,
            s("Invalid Phone Number")},
        {"user too long for MSTRUSER", [](auto &f) { f.masterUser = QString(31, u'u'); },
            FirstTimeField::MasterUser, s("Master User Name holds at most 30 characters.")},
        {"password too long", [](auto &f) { f.masterPassword = QString(21, u'p'); },
            FirstTimeField::MasterPassword, s("Master User Password holds at most 20 characters.")},
        {"NUL in the user", [](auto &f) { f.masterUser = u"Mas\0ter"_s; },
            FirstTimeField::MasterUser,
            s("Master User Name cannot hold tabs, line breaks or other control characters. "
              "Please type it again without them.")},
        {"line break in the password", [](auto &f) { f.masterPassword = u"secret\n12"_s; },
            FirstTimeField::MasterPassword,
            s("Master User Password cannot hold tabs, line breaks or other control characters. "
              "Please type it again without them.")},
        {"tab in the business name", [](auto &f) { f.businessName = u"Harbor\tTitle"_s; },
            FirstTimeField::BusinessName,
            s("Business Name cannot hold tabs, line breaks or other control characters. Please "
              "type it again without them.")},
        {"escape in the e-mail", [](auto &f) { f.email = u"pat\u001b@example.com"_s; },
            FirstTimeField::EMail,
            s("EMail cannot hold tabs, line breaks or other control characters. Please type it "
              "again without them.")},
    };
    for (const Case &c : cases) {
        // Labels any failure inside the loop with the case's name.
        SCOPED_TRACE(c.what);
        FirstTimeForm form = goodForm();
        c.spoil(form);
        const FirstTimeOutcome outcome = save(form);
        EXPECT_EQ(outcome.result, FirstTimeResult::Refused);
        EXPECT_EQ(outcome.focus, c.field);
        // ASSERT so that at(0) below never runs on an empty list.
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Information);
        EXPECT_EQ(prompter.shown().at(0).text, c.message);
        // Clears the shown prompts so each case sees exactly its own single message.
        prompter.reset();
    }
    // Checked once after every case: no refusal made the database folder.
    EXPECT_FALSE(QFileInfo::exists(vellixFolder()));
    expectNothingWritten();
}

TEST(FirstTimePhone, PatternOfTheBox)
{
    // Accepted forms are seven digits with a dash, optionally preceded by a three-digit area code
    // (in parentheses followed by a blank, or followed by a dash), optionally followed by " x" and
    // one to four digits. A leading blank also passes.
    for (const char *ok : {"555-0100", "(555) 555-0100", "555-555-0100", "555-555-0100 x1",
             "(555) 555-0100 x1234", " 555-0100"})
        EXPECT_TRUE(phoneFitsMask(s(ok))) << ok;
    // Rejected forms include a missing dash, no blank after ")", a five-digit extension, "x" with
    // no blank before it, a trailing blank, and letters.
    for (const char *bad : {"", "5550100", "(555)555-0100", "555-0100 x12345", "555-0100x1",
             "555-555-0100 ", "abc-defg"})
        EXPECT_FALSE(phoneFitsMask(s(bad))) << bad;
}

TEST_F(FirstTimeTest, FreshFolderIsSetUpWithOneUserAssignmentAndDatabase)
{
    FirstTimeForm form = goodForm();
    // "  secret  " trims to six letters and passes the length check.
    form.masterPassword = s("  secret  "); // six letters in blanks pass, stored as typed
    const FirstTimeOutcome outcome = save(form);
    ASSERT_EQ(outcome.result, FirstTimeResult::Completed);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(local.state.SetupAborted);
    EXPECT_FALSE(local.state.SetupCancelled);
    EXPECT_EQ(local.state.NewDbFolder, vellixFolder());

    EXPECT_TRUE(QFileInfo(QDir(vellixFolder()).filePath(s("store.sqlite"))).isFile());
    const auto users = local.users();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].name, s("Master"));
    // The leading blanks survive and the trailing ones do not, so the stored value is "  secret".
    EXPECT_EQ(users[0].password, s("  secret")); // a dBase field keeps no trailing blanks
    EXPECT_EQ(users[0].userNumber, 1);
    const auto access = local.access();
    ASSERT_EQ(access.size(), 1);
    EXPECT_EQ(access[0].userNumber, 1);
    EXPECT_EQ(access[0].dbName, s("Vellix"));
    EXPECT_EQ(access[0].dbFolder, s("Databases/Vellix")); // relative to the program folder
    const auto dbs = local.databases();
    ASSERT_EQ(dbs.size(), 1);
    EXPECT_EQ(dbs[0].dbName, s("Vellix"));
    EXPECT_EQ(dbs[0].dbFolder, s("Databases/Vellix"));
    EXPECT_EQ(dbs[0].createDate, kToday); // no host: the local date
    const ConfigSnapshot c = local.config();
    EXPECT_EQ(c.mstrUser, s("Master"));
    EXPECT_EQ(c.mstrPwd, s("  secret"));
    EXPECT_EQ(c.firstDb, s("Databases/Vellix"));
    EXPECT_TRUE(c.setUp);
}

// With users numbered 1 and 4 already present, the master is appended as the third row with number
// 4 + 1 = 5, and its access row takes the same number.
TEST_F(FirstTimeTest, MasterNumberFollowsTheHighestUser)
{
    local.addUser(s("one"), s("pw1234"), 1);
    local.addUser(s("four"), s("pw1234"), 4);
    ASSERT_EQ(save(goodForm()).result, FirstTimeResult::Completed);
    const auto users = local.users();
    ASSERT_EQ(users.size(), 3);
    EXPECT_EQ(users[2].userNumber, 5);
    EXPECT_EQ(local.access().at(0).userNumber, 5);
}

TEST_F(FirstTimeTest, HostDateWhenTheHostAnswersLocalDateOtherwise)
{
    // Set before kToday (7 March 2024), so a stored 31 December 2023 can only have come from the
    // host.
    const QDateTime hostNow(QDate(2023, 12, 31), QTime(23, 59));
    ASSERT_EQ(save(goodForm(), [&] { return std::optional<QDateTime>(hostNow); }).result,
        FirstTimeResult::Completed);
    EXPECT_EQ(created, QDate(2023, 12, 31));
    EXPECT_EQ(local.databases().at(0).createDate, QDate(2023, 12, 31));

    // No server set, and a server that refuses the connection: no date, no wait.
    EXPECT_FALSE(quickHostDate(std::nullopt).has_value());
    // A server string that parses but whose connection is refused; quickHostDate then returns no
    // date.
    const auto unreachable = sql::parseHostServer(s("pg:127.0.0.1,1"), s("x"), 2);
    ASSERT_TRUE(unreachable.ok());
    EXPECT_FALSE(quickHostDate(unreachable.value).has_value());
}

TEST_F(FirstTimeTest, ExistingFolderDeclinedEndsWithSetupCancelledAndTouchesNothing)
{
    // Creates the Vellix folder with one file in it, so the save asks before overwriting.
    ASSERT_TRUE(QDir().mkpath(vellixFolder()));
    QFile keep(QDir(vellixFolder()).filePath(s("DocText.adt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    prompter.answerNo();
    EXPECT_EQ(save(goodForm()).result, FirstTimeResult::Cancelled);
    prompter.verifyDone();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::YesNo);
    // The folder is shown with native separators and a trailing separator.
    EXPECT_EQ(prompter.shown().at(0).text,
        s("Database Directory ") + QDir::toNativeSeparators(vellixFolder() + s("/"))
            + s(" Exists\n\nAre you sure you want to overwrite files?"));
    EXPECT_TRUE(local.state.SetupCancelled);
    // Answering No leaves the existing file in place and sends nothing to the trash.
    EXPECT_TRUE(keep.exists());
    EXPECT_TRUE(trashed().isEmpty());
    expectNothingWritten();
}

TEST_F(FirstTimeTest, ExistingFolderAcceptedGoesToTheTrashAndIsMadeAgain)
{
    // Creates a Vellix folder that already holds store.sqlite; notes.txt is added beside it.
    const QString folder = local.makeDatabase(s("Vellix"), 3);
    QFile extra(QDir(folder).filePath(s("notes.txt")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    prompter.answerYes();
    ASSERT_EQ(save(goodForm()).result, FirstTimeResult::Completed);
    prompter.verifyDone();
    // Both old files go to the trash, and the folder is then made again with a new store.sqlite.
    EXPECT_EQ(trashed(), (QStringList {s("notes.txt"), s("store.sqlite")}));
    EXPECT_FALSE(extra.exists());
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(s("store.sqlite"))).isFile());
    EXPECT_TRUE(local.config().setUp);
}

TEST_F(FirstTimeTest, TrashFailureShowsItsMessageAndWritesNothing)
{
    ASSERT_TRUE(QDir().mkpath(vellixFolder()));
    const QString file = QDir(vellixFolder()).filePath(s("store.sqlite"));
    QFile keep(file);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // A trash that cannot be made: the data folder is a file.
    const QString notAFolder = local.home.file(s("data-is-a-file"));
    QFile block(notAFolder);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    // Points XDG_DATA_HOME at a plain file, so no trash folder can be made under it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder));
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(local.home.file(s("cwd"))));
    ASSERT_TRUE(QDir::setCurrent(local.home.file(s("cwd"))));

    prompter.answerYes();
    const FirstTimeOutcome outcome = save(goodForm());
    // Restores the working directory straight after the save, before any ASSERT below can end the
    // test early.
    QDir::setCurrent(cwd);
    EXPECT_EQ(outcome.result, FirstTimeResult::DeleteFailed);
    // The first prompt is the overwrite question answered Yes; the second is the delete failure.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown().at(1).kind, PromptKind::Information);
    EXPECT_EQ(prompter.shown().at(1).text,
        s("Unable to Delete Db Files.\n\nPlease reboot your computer and \ntry again."));
    EXPECT_FALSE(local.state.SetupCancelled);
    EXPECT_TRUE(keep.exists());
    expectNothingWritten();
}

TEST_F(FirstTimeTest, FolderThatCannotBeMadeFailsBeforeAnyRow)
{
    // "Databases" is a file, so the database folder cannot be made.
    QFile block(local.path(s("Databases")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    // Fails before any row is written and shows a warning naming the folder.
    EXPECT_EQ(save(goodForm()).result, FirstTimeResult::Failed);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
    EXPECT_EQ(prompter.shown().at(0).text,
        s("Cannot make the folder ") + QDir::toNativeSeparators(vellixFolder()) + s("."));
    expectNothingWritten();
}

// The first save writes the user row and then fails on the config while another ConfigTable holds
// Config3.DBF open. The rerun, with a new password, must end with one user row carrying that
// password, plus one access row and one database row.
TEST_F(FirstTimeTest, InterruptedSetupRunsAgainWithoutDuplicateRows)
{
    {
        // Another program holds Config3.DBF: the mark cannot be written.
        ConfigTable holder;
        holder.pointAt(local.home.path());
        ASSERT_TRUE(holder.open().ok());
        EXPECT_EQ(save(goodForm()).result, FirstTimeResult::Failed);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
        EXPECT_TRUE(prompter.shown().at(0).text.contains(s("Config3.DBF")));
        holder.close();
    }
    EXPECT_FALSE(local.config().setUp);
    // The failed run has already written the user row, yet setUp stays false.
    EXPECT_EQ(local.users().size(), 1);

    prompter.reset();
    prompter.answerYes(); // the folder exists now
    FirstTimeForm again = goodForm();
    again.masterPassword = s("another1");
    ASSERT_EQ(save(again).result, FirstTimeResult::Completed);
    prompter.verifyDone();
    const auto users = local.users();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].password, s("another1"));
    EXPECT_EQ(local.access().size(), 1);
    EXPECT_EQ(local.databases().size(), 1);
    EXPECT_TRUE(local.config().setUp);
}

// FormCreate clears both flags; bAbortClick then sets only SetupAborted, shows nothing and writes
// nothing.
TEST_F(FirstTimeTest, AbortSetsItsFlagAndCreationClearsBoth)
{
    FirstTimeSetup setup(local.state, local.tables, prompter);
    local.state.SetupAborted = local.state.SetupCancelled = true;
    setup.FormCreate();
    EXPECT_FALSE(local.state.SetupAborted);
    EXPECT_FALSE(local.state.SetupCancelled);
    setup.bAbortClick();
    EXPECT_TRUE(local.state.SetupAborted);
    EXPECT_TRUE(prompter.shown().isEmpty());
    expectNothingWritten();
}

/*
 * Checks typed credentials first against the master user in the config table, then against the
 * local users table, builds the list of database folders that user may open, and on Continue makes
 * the chosen folder active in the shared login state. bLogin1Click must succeed before
 * bContinueClick does anything, since it records who logged in and the folder list that Continue
 * indexes into. Each table is opened only for one read through TableUse, and FormClose closes any
 * left open. Every message goes through the prompter; the dialog acts on the returned step values.
 */
#include "app/LocalLoginController.h"

#include "app/AccountTexts.h"
#include "app/LocalEditionData.h"
#include "app/LocalTexts.h"
#include "common/TypedText.h"
#include "data/LocalStore.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"
#include "data/SettingsTables.h"
#include "data/dm2a.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// Drops trailing whitespace only, so leading spaces still count: "  ab  " gives "  ab".
QString rightTrimmed(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

} // namespace

LocalLogin::LocalLogin(LoginState &state, SettingsTables &tables, Prompter &prompter, Tdm2 *dm2)
    : m_state(state)
    , m_tables(tables)
    , m_prompter(prompter)
    , m_dm2(dm2)
{ }

// Clearing the road and the list makes any later Continue return Error until a new login succeeds.
LocalLoginStep LocalLogin::fail()
{
    m_road = LocalLoginRoad::None;
    m_databases.clear();
    m_state.LocalLoginOk = false;
    m_prompter.information(texts::invalidLocalUser());
    return LocalLoginStep::Failed;
}

// Leaves LocalLoginOk and the typed values alone; the road and list were already cleared at the
// start of the login.
LocalLoginStep LocalLogin::error(const QString &text)
{
    m_prompter.warning(text);
    return LocalLoginStep::Error;
}

LocalLoginStep LocalLogin::bLogin1Click(const QString &userName, const QString &password)
{
    // Cleared first so a second, unsuccessful attempt never leaves the earlier user's list open to
    // Continue.
    m_road = LocalLoginRoad::None;
    m_databases.clear();
    // Names are trimmed as the first-run setup and the local users window store them.
    const QString name = userName.trimmed();
    const QString pwd = rightTrimmed(password);
    // A blank name or password never matches, not even a master that was never set.
    if (name.isEmpty() || pwd.isEmpty())
        return fail();
    // No stored name or password holds one, so the user is told rather than turned away.
    for (const auto &[value, label] :
        {std::pair {name, u"User Name"_s}, std::pair {pwd, u"Password"_s}}) {
        if (HasControlCharacter(value)) {
            m_state.LocalLoginOk = false;
            m_prompter.information(texts::controlCharacters(label));
            return LocalLoginStep::Refused;
        }
    }

    // The config table is read in its own scope so TableUse closes it again before the users
    // tables are opened.
    QString masterUser, masterPassword;
    {
        local::TableUse config(m_tables.tConfig);
        if (!config.ok())
            return error(config.error());
        // The master credentials are read from the table's first record.
        if (const dbf::Outcome o = m_tables.tConfig.first(); !o.ok())
            return error(local::outcomeText(o));
        masterUser = m_tables.tConfig.mstrUser().trimmed();
        masterPassword = rightTrimmed(m_tables.tConfig.mstrPwd());
    }

    // An empty master name never matches; here the name and password are compared with case, while
    // local users are matched without it.
    if (!masterUser.isEmpty() && name == masterUser && pwd == masterPassword) {
        m_road = LocalLoginRoad::Master;
        // The master sees every sub-folder of Databases, assigned or not; the list may be empty.
        m_databases = local::GetSubDirectories(local::databasesFolder(m_state.ProgramFolder));
    } else {
        qint64 userNumber = 0;
        if (const QString e = findLocalUser(name, pwd, &userNumber); !e.isEmpty())
            return error(e);
        // A user number of 0 means no active user had that name and password.
        if (userNumber == 0)
            return fail();
        if (const QString e = assignedFolders(userNumber); !e.isEmpty())
            return error(e);
        // A valid user with no existing assigned folder sees this notice and then fails like wrong
        // credentials, so two messages appear.
        if (m_databases.isEmpty()) {
            m_prompter.information(
                texts::noDatabasesAssigned(), texts::noDatabasesAssignedCaption());
            return fail();
        }
        m_road = LocalLoginRoad::LocalUser;
    }
    // The name kept is the trimmed one typed, not the stored spelling.
    m_userName = name;
    m_state.LocalLoginOk = true;
    return LocalLoginStep::Succeeded;
}

// Sets *userNumber to the active user with this name and password (both without regard to
// case), 0 when there is none; returns a table error.
QString LocalLogin::findLocalUser(
    const QString &userName, const QString &password, qint64 *userNumber)
{
    *userNumber = 0;
    local::TableUse use(m_tables.tExtraUsers);
    if (!use.ok())
        return use.error();
    const auto users = local::readLocalUsers(m_tables.tExtraUsers);
    if (!users.ok())
        return users.error;
    for (const local::LocalUserRow &row : users.rows) {
        // The first active row in table order wins; a user number of 0 or less is never taken, as
        // 0 means none found.
        if (row.active() && row.userNumber > 0
            && row.name.trimmed().compare(userName, Qt::CaseInsensitive) == 0
            && rightTrimmed(row.password).compare(password, Qt::CaseInsensitive) == 0) {
            *userNumber = row.userNumber;
            return {};
        }
    }
    return {};
}

// Appends to m_databases in table order, skipping deleted or blank assignments and folders that no
// longer exist on disk; an empty return means the read succeeded.
QString LocalLogin::assignedFolders(qint64 userNumber)
{
    local::TableUse use(m_tables.tDbAccess);
    if (!use.ok())
        return use.error();
    const auto rows = local::readDbAccess(m_tables.tDbAccess);
    if (!rows.ok())
        return rows.error;
    for (const local::DbAccessRow &row : rows.rows) {
        if (row.userNumber != userNumber || !row.active() || row.dbFolder.isEmpty())
            continue;
        const QString folder = local::resolvedFolder(m_state.ProgramFolder, row.dbFolder);
        // Folder names differ by case on Linux: two such folders are two databases.
        if (QFileInfo(folder).isDir() && !m_databases.contains(folder))
            m_databases << folder;
    }
    return {};
}

LocalContinueStep LocalLogin::bContinueClick(int index)
{
    // Road None means no successful login yet; an index outside the list, such as -1 for no row
    // chosen, is rejected before anything changes.
    if (m_road == LocalLoginRoad::None || index < 0 || index >= m_databases.size())
        return LocalContinueStep::Error;
    const QString folder = m_databases.at(index);
    // Counting comes first so a failed read leaves the login state exactly as it was.
    const Result<qint64> counted = countLocalRecords(folder);
    if (!counted.ok()) {
        m_prompter.warning(counted.text);
        return LocalContinueStep::Error;
    }

    m_state.LocalDbFolder = folder;
    m_state.LocalDbPath = folder;
    m_state.DbUserName = m_userName;
    m_state.LocalDbName = local::lastFolderName(folder);
    // Example: program folder /opt/v and chosen folder …/Databases/Vellix give
    // /opt/v/QueryCache/Local/Vellix.
    m_state.LocalQueryCacheFolder = QDir::cleanPath(
        QDir(m_state.ProgramFolder).filePath(u"QueryCache/Local/"_s + m_state.LocalDbName));
    // Only tried when the program folder is writable; a failed mkpath is not reported here.
    if (m_state.ProgramFolderWritable)
        QDir().mkpath(m_state.LocalQueryCacheFolder); // the page cache checks again before use
    if (m_dm2)
        m_dm2->AdsConnection1Path = folder;

    m_effects.road = m_road;
    m_effects.recordCount = counted.value;
    // The viewer is enabled only when the count is non-zero.
    m_effects.localViewerEnabled = counted.value != 0;
    m_effects.statusPanel2 = m_state.LocalDbName;
    m_state.LocalLoginOk = true;
    m_prompter.information(
        texts::activeLocalDatabase(m_state.LocalDbName, local::formatCount(counted.value)));
    return LocalContinueStep::Done;
}

void LocalLogin::Button1Click()
{
    m_state.LocalLoginOk = false;
    m_prompter.information(texts::invalidLoginText(), texts::invalidLoginCaption());
}

// TableUse leaves a table open if it was open before, so tables opened elsewhere are closed here.
void LocalLogin::FormClose()
{
    for (SettingsTable *t : std::array<SettingsTable *, 3> {
             &m_tables.tConfig, &m_tables.tExtraUsers, &m_tables.tDbAccess}) {
        if (t->isOpen())
            t->close();
    }
}

} // namespace vellix

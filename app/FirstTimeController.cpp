/*
 * Checks the first-run form and then sets the program up through FirstTimeSetup. prepare runs
 * checkFirstTime and deals with an existing database folder. finish makes the folder and the first
 * database, then writes the master user, its database assignment, the database row and lastly the
 * set-up mark into the settings tables. bSaveClick runs the two with the date from m_hostDate
 * between them; callers that ask for the host date off the GUI thread call prepare and finish
 * themselves. finish reads the folder that prepare stored in LoginState::NewDbFolder, so prepare
 * must run first.
 */
#include "app/FirstTimeController.h"

#include "app/PhoneMask.h"

#include "app/AccountTexts.h"
#include "app/LocalEditionData.h"
#include "app/LocalTexts.h"
#include "common/Logging.h"
#include "common/TypedText.h"
#include "common/Utils.h"
#include "data/LocalStore.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"
#include "data/SettingsTables.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QRegularExpression>

#include <tuple>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// True for an empty string and for one holding only whitespace, such as "   ".
bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// The name is stored both in the config row (MstrUser) and in an extra-users row (Name), so the
// narrower column sets the limit; for example, widths 20 and 30 give 20.
int masterUserMaxLength()
{
    return std::min(local::fieldWidth(ConfigTable::schema(), ConfigFields::MstrUser),
        local::fieldWidth(ExtraUsersTable::schema(), ExtraUsersFields::Name));
}

// Same rule for the password, which writeMasterUser and writeSetUpMark store in both tables.
int masterPasswordMaxLength()
{
    return std::min(local::fieldWidth(ConfigTable::schema(), ConfigFields::MstrPwd),
        local::fieldWidth(ExtraUsersTable::schema(), ExtraUsersFields::Password));
}

// Returns at the first failing check, so only one box is named even when several are wrong.
std::optional<FirstTimeRefusal> checkFirstTime(const FirstTimeForm &form)
{
    if (blank(form.masterUser))
        return FirstTimeRefusal {FirstTimeField::MasterUser, texts::invalidMasterUserName()};
    // The length is checked on the trimmed name, which is the form writeMasterUser and
    // writeSetUpMark store; a non-empty problem text refuses.
    if (const QString p = local::fieldProblem(
            u"Master User Name"_s, form.masterUser.trimmed(), masterUserMaxLength());
        !p.isEmpty())
        return FirstTimeRefusal {FirstTimeField::MasterUser, p};
    // The minimum of six counts trimmed characters, so "  abc  " fails, while the untrimmed
    // password is what gets length-checked below and stored.
    if (form.masterPassword.trimmed().size() < 6)
        return FirstTimeRefusal {FirstTimeField::MasterPassword, texts::invalidMasterPassword()};
    if (const QString p = local::fieldProblem(
            u"Master User Password"_s, form.masterPassword, masterPasswordMaxLength());
        !p.isEmpty())
        return FirstTimeRefusal {FirstTimeField::MasterPassword, p};
    if (blank(form.businessName))
        return FirstTimeRefusal {FirstTimeField::BusinessName, texts::invalidSetupBusinessName()};
    if (blank(form.firstName))
        return FirstTimeRefusal {FirstTimeField::FirstName, texts::invalidSetupFirstName()};
    if (blank(form.lastName))
        return FirstTimeRefusal {FirstTimeField::LastName, texts::invalidSetupLastName()};
    if (blank(form.email))
        return FirstTimeRefusal {FirstTimeField::EMail, texts::invalidSetupEMail()};
    // The box cannot be left with a number that does not fit; Save by its shortcut can still
    // come from inside the box.
    if (blank(form.phone) || !phoneFitsMask(form.phone))
        return FirstTimeRefusal {FirstTimeField::Phone, texts::invalidSetupPhone()};
    // They go into the settings tables and the local store, and print on reports.
    const std::tuple<FirstTimeField, const QString &, QString> typed[] = {
        {FirstTimeField::BusinessName, form.businessName, u"Business Name"_s},
        {FirstTimeField::FirstName, form.firstName, u"First Name"_s},
        {FirstTimeField::LastName, form.lastName, u"Last Name"_s},
        {FirstTimeField::EMail, form.email, u"EMail"_s},
    };
    // The entries are walked in the listed order, so the first box holding a control character is
    // the one refused.
    for (const auto &[field, value, label] : typed) {
        if (HasControlCharacter(value))
            return FirstTimeRefusal {field, texts::controlCharacters(label)};
    }
    return std::nullopt;
}

// Works on a copy of the server settings, so the caller's time-outs stay as they were.
std::optional<QDateTime> quickHostDate(
    const std::optional<sql::HostServer> &server, int timeoutSeconds)
{
    if (!server)
        return std::nullopt;
    sql::HostServer quick = *server;
    // Clamps the login time-out to between 1 and timeoutSeconds, never raising the server's own
    // value: server 15 with timeoutSeconds 3 gives 3, and server 0 gives 1.
    quick.loginTimeoutSeconds = std::max(1, std::min(quick.loginTimeoutSeconds, timeoutSeconds));
    // A host that takes the login and then keeps the answer back is as optional.
    quick.statementTimeoutSeconds = quick.loginTimeoutSeconds;
    sql::HostSession master(quick, sql::HostSession::masterCatalog());
    const auto rows = master.exec(statements::customerExtIp(master.dialect()));
    // Any failure, a time-out included, is only logged at info level and reported as no date, so
    // finish falls back to the local date.
    if (!rows.ok()) {
        qCInfo(lcSetup) << "host date not available:" << rows.error.message();
        return std::nullopt;
    }
    // SysDate is read from the first row; a value that does not convert gives an invalid QDateTime
    // and so no date.
    const QDateTime when = rows.value.value(0, u"SysDate").toDateTime();
    if (!when.isValid())
        return std::nullopt;
    return when;
}

// m_today defaults to the local current date; setToday replaces it.
FirstTimeSetup::FirstTimeSetup(
    LoginState &state, SettingsTables &tables, Prompter &prompter, HostDateSource hostDate)
    : m_state(state)
    , m_tables(tables)
    , m_prompter(prompter)
    , m_hostDate(std::move(hostDate))
    , m_today([] { return QDate::currentDate(); })
{ }

// Resets both flags so a dialog shown again starts with neither outcome set.
void FirstTimeSetup::FormCreate()
{
    m_state.SetupCancelled = false;
    m_state.SetupAborted = false;
}

void FirstTimeSetup::bAbortClick()
{
    m_state.SetupAborted = true;
}

// Shows the error as a warning and reports Failed without touching the login state, so Save can be
// pressed again.
FirstTimeOutcome FirstTimeSetup::failed(const QString &text)
{
    m_prompter.warning(text);
    return {FirstTimeResult::Failed};
}

FirstTimeOutcome FirstTimeSetup::bSaveClick(const FirstTimeForm &form)
{
    if (auto stopped = prepare(form))
        return *stopped;
    // Without a host date source, finish dates the database by m_today.
    return finish(form, m_hostDate ? m_hostDate() : std::nullopt);
}

std::optional<FirstTimeOutcome> FirstTimeSetup::prepare(const FirstTimeForm &form)
{
    // A refusal is shown as information, not as a warning, and its field goes back with the
    // outcome so the dialog can focus that box.
    if (const auto refusal = checkFirstTime(form)) {
        m_prompter.information(refusal->message);
        return FirstTimeOutcome {FirstTimeResult::Refused, refusal->field};
    }

    // Stored in the login state before the existence check, because finish reads the folder from
    // there rather than working it out again.
    const QString folder = local::newDbFolder(m_state.ProgramFolder);
    m_state.NewDbFolder = folder;
    if (QDir(folder).exists()) {
        const QString shown = QDir::toNativeSeparators(folder + QLatin1Char('/'));
        // No keeps the existing folder and stops with SetupCancelled set; Yes moves the folder's
        // files to the recycle bin before anything is written.
        if (!m_prompter.askYesNo(texts::databaseFolderExists(shown))) {
            m_state.SetupCancelled = true;
            return FirstTimeOutcome {FirstTimeResult::Cancelled};
        }
        // A failure here stops the setup before the folder is made or any table is written.
        if (!DeleteToRecycleBin(QDir(folder).filePath(u"*.*"_s))) {
            m_prompter.information(texts::unableToDeleteDbFiles());
            return FirstTimeOutcome {FirstTimeResult::DeleteFailed};
        }
    }
    return std::nullopt;
}

FirstTimeOutcome FirstTimeSetup::finish(const FirstTimeForm &form, std::optional<QDateTime> hostNow)
{
    const QString folder = m_state.NewDbFolder;
    // The database first: user rows without a database would lock the user out.
    if (!QDir().mkpath(folder))
        return failed(u"Cannot make the folder %1."_s.arg(QDir::toNativeSeparators(folder)));
    // A missing host date, or one whose date part is invalid, falls back to m_today.
    QDate created = hostNow ? hostNow->date() : QDate();
    if (!created.isValid())
        created = m_today();
    // Made before any table row; each write below first looks for its existing row, so running the
    // setup again after a failed step reuses what the earlier run wrote.
    if (const CreateDbResult made = CreateNewDb(true, folder, local::firstDbName()); !made.ok())
        return failed(made.errorText());

    // Filled by writeMasterUser with the reused or newly given number, then used for the
    // assignment row.
    qint64 userNumber = 0;
    if (QString e = writeMasterUser(form, &userNumber); !e.isEmpty())
        return failed(e);
    if (QString e = writeAssignment(userNumber, folder); !e.isEmpty())
        return failed(e);
    if (QString e = writeDatabaseRow(folder, created); !e.isEmpty())
        return failed(e);
    // Last: once the mark is written the program counts as set up.
    if (QString e = writeSetUpMark(form, folder); !e.isEmpty())
        return failed(e);
    // Set only on completion, so creationDate keeps the last completed setup's date after a later
    // failure.
    m_creationDate = created;
    return {FirstTimeResult::Completed};
}

QString FirstTimeSetup::writeMasterUser(const FirstTimeForm &form, qint64 *userNumber)
{
    ExtraUsersTable &t = m_tables.tExtraUsers;
    local::TableUse use(t);
    if (!use.ok())
        return use.error();
    const auto users = local::readLocalUsers(t);
    if (!users.ok())
        return users.error;
    const QString name = form.masterUser.trimmed();

    // A setup that stopped after this step left the master's row: use it again.
    for (const local::LocalUserRow &row : users.rows) {
        // Only an active row with the same name, compared without case, is reused; its name is
        // rewritten with the trimmed spelling typed now and its password is replaced.
        if (row.active() && row.name.compare(name, Qt::CaseInsensitive) == 0) {
            *userNumber = row.userNumber;
            dbf::Outcome o = t.goTo(row.recNo);
            if (o.ok())
                o = t.edit();
            if (o.ok())
                o = t.setName(name);
            if (o.ok())
                o = t.setPassword(form.masterPassword);
            // The chain stops at the first failed step; postOrCancel receives that outcome, and
            // its result decides whether error text is returned.
            o = local::postOrCancel(t, o);
            return o.ok() ? QString() : local::outcomeText(o);
        }
    }

    // The highest number, not the last row's, so a number is never given twice.
    qint64 highest = 0;
    // Inactive rows count as well: rows numbered 1, 4 and 2 give 5, whatever their order.
    for (const local::LocalUserRow &row : users.rows)
        highest = std::max(highest, row.userNumber);
    *userNumber = highest + 1;
    dbf::Outcome o = t.append();
    if (o.ok())
        o = t.setName(name);
    if (o.ok())
        o = t.setPassword(form.masterPassword);
    if (o.ok())
        o = t.setUserNumber(*userNumber);
    o = local::postOrCancel(t, o);
    return o.ok() ? QString() : local::outcomeText(o);
}

// Looks for a row with this user, the first database name and the same folder. An active match is
// left as it is, an inactive one is revived by clearing its delete date, and a row is appended
// only when nothing matches.
QString FirstTimeSetup::writeAssignment(qint64 userNumber, const QString &folder)
{
    DbAccessTable &t = m_tables.tDbAccess;
    local::TableUse use(t);
    if (!use.ok())
        return use.error();
    const auto rows = local::readDbAccess(t);
    if (!rows.ok())
        return rows.error;
    const QString &pf = m_state.ProgramFolder;
    for (const local::DbAccessRow &row : rows.rows) {
        // Folders are compared through sameFolder against the program folder, since rows hold the
        // folder in the form storedFolder gives.
        if (row.userNumber != userNumber
            || row.dbName.compare(local::firstDbName(), Qt::CaseInsensitive) != 0
            || !local::sameFolder(pf, row.dbFolder, folder))
            continue;
        if (row.active())
            return {};
        dbf::Outcome o = t.goTo(row.recNo);
        if (o.ok())
            o = t.edit();
        if (o.ok())
            o = t.setDeleteDate(QDate());
        o = local::postOrCancel(t, o);
        return o.ok() ? QString() : local::outcomeText(o);
    }
    dbf::Outcome o = t.append();
    if (o.ok())
        o = t.setUserNumber(userNumber);
    if (o.ok())
        o = t.setDbName(local::firstDbName());
    if (o.ok())
        o = t.setDbFolder(local::storedFolder(pf, folder));
    o = local::postOrCancel(t, o);
    return o.ok() ? QString() : local::outcomeText(o);
}

QString FirstTimeSetup::writeDatabaseRow(const QString &folder, const QDate &created)
{
    LocalDbTable &t = m_tables.tLocalDb;
    local::TableUse use(t);
    if (!use.ok())
        return use.error();
    const auto rows = local::readLocalDbs(t);
    if (!rows.ok())
        return rows.error;
    const QString &pf = m_state.ProgramFolder;
    dbf::Outcome o;
    // Matches the first database name without case, plus the folder; the first match in read order
    // is the one updated.
    const auto same = std::find_if(rows.rows.begin(), rows.rows.end(), [&](const auto &row) {
        return row.dbName.compare(local::firstDbName(), Qt::CaseInsensitive) == 0
            && local::sameFolder(pf, row.dbFolder, folder);
    });
    if (same != rows.rows.end()) {
        // The database was made again: one row, with the new date.
        o = t.goTo(same->recNo);
        if (o.ok())
            o = t.edit();
    } else {
        o = t.append();
        if (o.ok())
            o = t.setDbName(local::firstDbName());
        if (o.ok())
            o = t.setDbFolder(local::storedFolder(pf, folder));
    }
    if (o.ok())
        o = t.setCreateDate(created);
    o = local::postOrCancel(t, o);
    return o.ok() ? QString() : local::outcomeText(o);
}

// Edits the existing settings row of the config table. An empty table becomes a NoRecord outcome,
// so no row is appended here.
QString FirstTimeSetup::writeSetUpMark(const FirstTimeForm &form, const QString &folder)
{
    ConfigTable &t = m_tables.tConfig;
    local::TableUse use(t);
    if (!use.ok())
        return use.error();
    dbf::Outcome o = t.first();
    if (o.ok() && t.recordCount() == 0)
        o = {dbf::Status::NoRecord, u"%1 has no settings row."_s.arg(ConfigTable::FileName)};
    if (o.ok())
        o = t.edit();
    if (o.ok())
        o = t.setMstrUser(form.masterUser.trimmed());
    if (o.ok())
        o = t.setMstrPwd(form.masterPassword);
    // FirstDb holds the folder in the same stored form, relative to the program folder, as the
    // assignment and database rows.
    if (o.ok())
        o = t.setFirstDb(local::storedFolder(m_state.ProgramFolder, folder));
    o = local::postOrCancel(t, o);
    return o.ok() ? QString() : local::outcomeText(o);
}

} // namespace vellix

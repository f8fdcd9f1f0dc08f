/*
 * Holds the local users window's state and does all its table work. It reads the master user's
 * name from tConfig and the users from tExtraUsers. It builds the database list from tLocalDb and
 * tDbAccess, with one tick per database for the current user. FormShow must run first to fill
 * these. Each table is opened through a local::TableUse only for one read or write, and every
 * write to a user re-reads the users. Rows are never removed: deleting sets a delete date from
 * m_today, and ticking a database again clears the date on its old row. Errors go to the Prompter
 * as warnings, and the call reports failure.
 */
#include "app/LocalUsersController.h"

#include "app/LocalTexts.h"
#include "data/LoginState.h"
#include "data/SettingsTables.h"
#include "platform/ui/Prompter.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix {

QString LocalDbEntry::text() const
{
    // Example: folder "C:/Data" and name "Shop" give "C:\Data\Shop" where the native separator is
    // a backslash.
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

LocalUsers::LocalUsers(const LoginState &state, SettingsTables &tables, Prompter &prompter)
    : m_state(state)
    , m_tables(tables)
    , m_prompter(prompter)
    , m_today([] { return QDate::currentDate(); })
{ }

void LocalUsers::showError(const QString &text)
{
    m_prompter.warning(text);
}

bool LocalUsers::FormShow()
{
    {
        // The config table has its own block, so it is released before the other tables are read.
        local::TableUse config(m_tables.tConfig);
        if (!config.ok()) {
            showError(config.error());
            return false;
        }
        if (const dbf::Outcome o = m_tables.tConfig.first(); !o.ok()) {
            showError(local::outcomeText(o));
            return false;
        }
        // Trimmed here and compared case-insensitively in checkUser.
        m_masterName = m_tables.tConfig.mstrUser().trimmed();
    }
    if (!readEntries() || !reloadUsers())
        return false;
    // The highest number among all rows read, dated ones included, so addUser never hands out a
    // number a deleted user still has.
    m_maxUserNumber = 0;
    for (const local::LocalUserRow &row : m_users)
        m_maxUserNumber = std::max(m_maxUserNumber, row.userNumber);
    // The first row becomes current, or none with no users; this also reads that user's ticks.
    wwDBGrid2RowChanged(m_users.isEmpty() ? -1 : 0);
    return true;
}

bool LocalUsers::reloadUsers()
{
    local::TableUse use(m_tables.tExtraUsers);
    if (!use.ok()) {
        showError(use.error());
        return false;
    }
    auto read = local::readLocalUsers(m_tables.tExtraUsers);
    if (!read.ok()) {
        showError(read.error);
        return false;
    }
    m_users = read.rows;
    // The current row is kept unless rows were lost. For example, row 5 with 3 rows left becomes
    // 2, and with no rows it becomes -1.
    if (m_current >= m_users.size())
        m_current = m_users.isEmpty() ? -1 : int(m_users.size()) - 1;
    return true;
}

// Every database of this computer's list and every database anyone was ever given, once each.
bool LocalUsers::readEntries()
{
    m_entries.clear();
    const QString &pf = m_state.ProgramFolder;
    // Skips entries with an empty folder or name, and duplicates: same name ignoring case and the
    // same folder as local::sameFolder judges it against the program folder.
    auto add = [&](const QString &folder, const QString &name) {
        if (folder.isEmpty() || name.isEmpty())
            return;
        for (const LocalDbEntry &e : m_entries) {
            if (e.name.compare(name, Qt::CaseInsensitive) == 0
                && local::sameFolder(pf, e.folder, folder))
                return;
        }
        m_entries.append({folder, name});
    };
    // Each table is open only while its rows are read.
    auto addAll = [&](auto &table, auto read) {
        local::TableUse use(table);
        if (!use.ok()) {
            showError(use.error());
            return false;
        }
        const auto rows = read(table);
        if (!rows.ok()) {
            showError(rows.error);
            return false;
        }
        for (const auto &row : rows.rows)
            add(row.dbFolder, row.dbName);
        return true;
    };
    // tLocalDb is read first, so its databases lead the list and databases known only from
    // assignments follow. && stops at the first failed read.
    return addAll(m_tables.tLocalDb, local::readLocalDbs)
        && addAll(m_tables.tDbAccess, local::readDbAccess);
}

void LocalUsers::wwDBGrid2RowChanged(int row)
{
    // Out-of-range rows become -1 (no current user).
    m_current = row >= 0 && row < m_users.size() ? row : -1;
    readTicks();
}

bool LocalUsers::readTicks()
{
    // The ticks start all false and sized to the entries, so indices line up with m_entries, and
    // with no current user the whole list is unticked.
    m_ticks = QList<bool>(m_entries.size(), false);
    if (m_current < 0)
        return true;
    local::TableUse use(m_tables.tDbAccess);
    if (!use.ok()) {
        showError(use.error());
        return false;
    }
    const auto access = local::readDbAccess(m_tables.tDbAccess);
    if (!access.ok()) {
        showError(access.error);
        return false;
    }
    const qint64 user = m_users.at(m_current).userNumber;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const LocalDbEntry &e = m_entries.at(i);
        // An entry is ticked when the user has any active access row for it; dated rows do not
        // count.
        m_ticks[i] = std::any_of(access.rows.begin(), access.rows.end(), [&](const auto &r) {
            return r.userNumber == user && r.active()
                && r.dbName.compare(e.name, Qt::CaseInsensitive) == 0
                && local::sameFolder(m_state.ProgramFolder, r.dbFolder, e.folder);
        });
    }
    return true;
}

void LocalUsers::setTicked(int entry, bool ticked)
{
    // Indices outside the ticks are ignored.
    if (entry >= 0 && entry < m_ticks.size())
        m_ticks[entry] = ticked;
}

std::optional<LocalUserRefusal> LocalUsers::checkUser(
    const QString &name, const QString &password, int editedRow) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return LocalUserRefusal {LocalUserField::Name, texts::invalidLocalUserName()};
    if (const QString p = local::fieldProblem(u"Name"_s, trimmed,
            local::fieldWidth(ExtraUsersTable::schema(), ExtraUsersFields::Name));
        !p.isEmpty())
        return LocalUserRefusal {LocalUserField::Name, p};
    // The master's own row may keep the master's name; a new user or any other row may not take
    // it. With no master name, this check is skipped.
    const bool editedIsMaster = editedRow >= 0 && editedRow < m_users.size()
        && m_users.at(editedRow).name.trimmed().compare(m_masterName, Qt::CaseInsensitive) == 0;
    if (!m_masterName.isEmpty() && !editedIsMaster
        && trimmed.compare(m_masterName, Qt::CaseInsensitive) == 0)
        return LocalUserRefusal {LocalUserField::Name, texts::localUserNameUnavailable()};
    for (qsizetype i = 0; i < m_users.size(); ++i) {
        const local::LocalUserRow &u = m_users.at(i);
        // Dated users do not block a name, and the edited row is skipped so it can keep its own
        // name.
        if (i != editedRow && u.active()
            && u.name.trimmed().compare(trimmed, Qt::CaseInsensitive) == 0)
            return LocalUserRefusal {LocalUserField::Name, texts::localUserNameUnavailable()};
    }
    // Length is counted after trimming, but the untrimmed password is width-checked and stored.
    // For example, " abcde " counts 5 and is refused.
    if (password.trimmed().size() < 6)
        return LocalUserRefusal {LocalUserField::Password, texts::localUserPasswordTooShort()};
    if (const QString p = local::fieldProblem(u"Password"_s, password,
            local::fieldWidth(ExtraUsersTable::schema(), ExtraUsersFields::Password));
        !p.isEmpty())
        return LocalUserRefusal {LocalUserField::Password, p};
    return std::nullopt;
}

LocalUserSaveOutcome LocalUsers::addUser(const QString &name, const QString &password)
{
    // Names are compared with the table as it is now, not as the window first read it.
    if (!reloadUsers())
        return {LocalUserSave::Failed};
    if (const auto refusal = checkUser(name, password, -1)) {
        m_prompter.information(refusal->message);
        return {LocalUserSave::Refused, refusal->field};
    }
    // One above the larger of the first-read maximum and the current rows. For example, a
    // first-read maximum of 7 with the table now up to 9 gives 10; with the table only up to 5, it
    // gives 8, so numbers never go back.
    qint64 number = m_maxUserNumber;
    for (const local::LocalUserRow &row : m_users)
        number = std::max(number, row.userNumber);
    ++number;
    {
        ExtraUsersTable &t = m_tables.tExtraUsers;
        local::TableUse use(t);
        if (!use.ok()) {
            showError(use.error());
            return {LocalUserSave::Failed};
        }
        // Each setter runs only after the previous step succeeded. local::postOrCancel turns the
        // chain's outcome into the final one.
        dbf::Outcome o = t.append();
        if (o.ok())
            o = t.setName(name.trimmed());
        if (o.ok())
            o = t.setPassword(password);
        if (o.ok())
            o = t.setUserNumber(number);
        o = local::postOrCancel(t, o);
        if (!o.ok()) {
            showError(local::outcomeText(o));
            return {LocalUserSave::Failed};
        }
    }
    m_maxUserNumber = number;
    // The new row is found by its number, since its position among the re-read rows is not known
    // beforehand.
    reloadUsers();
    int row = -1;
    for (qsizetype i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i).userNumber == number)
            row = int(i);
    }
    wwDBGrid2RowChanged(row);
    m_prompter.information(texts::chooseDatabasesNotice());
    return {LocalUserSave::Saved};
}

// The row the window shows is still the same user in the table.
bool LocalUsers::userRowStillThere(const local::LocalUserRow &row, QString *error)
{
    // Callers must already hold the users table open. The record is found by its record number and
    // accepted only if it still carries the same user number.
    ExtraUsersTable &t = m_tables.tExtraUsers;
    if (dbf::Outcome o = t.goTo(row.recNo); !o.ok()) {
        *error = local::outcomeText(o);
        return false;
    }
    if (t.userNumber() != row.userNumber) {
        *error = u"The user list changed meanwhile; open the window again."_s;
        return false;
    }
    return true;
}

LocalUserSaveOutcome LocalUsers::editUser(int row, const QString &name, const QString &password)
{
    if (row < 0 || row >= m_users.size())
        return {LocalUserSave::Failed};
    // A copy taken before reloadUsers replaces m_users. The write goes to this record, by its
    // record number and user number, not to whatever now sits at the row.
    const local::LocalUserRow edited = m_users.at(row);
    if (!reloadUsers())
        return {LocalUserSave::Failed};
    if (const auto refusal = checkUser(name, password, row)) {
        m_prompter.information(refusal->message);
        return {LocalUserSave::Refused, refusal->field};
    }
    ExtraUsersTable &t = m_tables.tExtraUsers;
    {
        local::TableUse use(t);
        // An empty error means the table opened. The write happens only if the record still holds
        // the same user.
        QString error = use.error();
        if (error.isEmpty() && userRowStillThere(edited, &error)) {
            dbf::Outcome o = t.edit();
            if (o.ok())
                o = t.setName(name.trimmed());
            if (o.ok())
                o = t.setPassword(password);
            // The name is stored trimmed and the password as typed, matching what checkUser
            // tested.
            o = local::postOrCancel(t, o);
            if (!o.ok())
                error = local::outcomeText(o);
        }
        if (!error.isEmpty()) {
            showError(error);
            return {LocalUserSave::Failed};
        }
    }
    reloadUsers();
    return {LocalUserSave::Saved};
}

bool LocalUsers::Button3Click()
{
    // Only a current, still-active user can be deleted.
    if (m_current < 0 || !m_users.at(m_current).active())
        return false;
    if (!m_prompter.askYesNo(texts::deleteThisRecord()))
        return false;
    // A copy, since reloadUsers after the write replaces m_users.
    const local::LocalUserRow row = m_users.at(m_current);
    ExtraUsersTable &t = m_tables.tExtraUsers;
    QString error;
    {
        local::TableUse use(t);
        error = use.error();
        if (error.isEmpty() && userRowStillThere(row, &error)) {
            dbf::Outcome o = t.edit();
            if (o.ok())
                o = t.setDeleteDate(m_today());
            o = local::postOrCancel(t, o);
            if (!o.ok())
                error = local::outcomeText(o);
        }
    }
    if (!error.isEmpty()) {
        showError(error);
        return false;
    }
    reloadUsers();
    return true;
}

// The caller holds tDbAccess open. mine holds every row of this user for this database, active or
// dated. Ticked with no row appends one; ticked with only dated rows clears the date on the first
// of them; unticked dates each active row. Ticked with an active row already present writes
// nothing.
QString LocalUsers::saveAssignment(const LocalDbEntry &entry, bool ticked,
    const QList<local::DbAccessRow> &rows, qint64 userNumber)
{
    DbAccessTable &t = m_tables.tDbAccess;
    QList<local::DbAccessRow> mine;
    for (const local::DbAccessRow &r : rows) {
        if (r.userNumber == userNumber && r.dbName.compare(entry.name, Qt::CaseInsensitive) == 0
            && local::sameFolder(m_state.ProgramFolder, r.dbFolder, entry.folder))
            mine.append(r);
    }
    const bool hasActive
        = std::any_of(mine.begin(), mine.end(), [](const auto &r) { return r.active(); });
    dbf::Outcome o;
    if (ticked && mine.isEmpty()) {
        o = t.append();
        if (o.ok())
            o = t.setUserNumber(userNumber);
        if (o.ok())
            o = t.setDbName(entry.name);
        if (o.ok())
            o = t.setDbFolder(entry.folder);
        o = local::postOrCancel(t, o);
    } else if (ticked && !hasActive) {
        // Given again: the removed assignment comes back rather than a second row.
        o = t.goTo(mine.first().recNo);
        if (o.ok())
            o = t.edit();
        if (o.ok())
            o = t.setDeleteDate(QDate());
        o = local::postOrCancel(t, o);
    } else if (!ticked) {
        for (const local::DbAccessRow &r : mine) {
            if (!r.active())
                continue;
            o = t.goTo(r.recNo);
            if (o.ok())
                o = t.edit();
            if (o.ok())
                o = t.setDeleteDate(m_today());
            o = local::postOrCancel(t, o);
            // Stops at the first row that fails, and that error is returned.
            if (!o.ok())
                break;
        }
    }
    return o.ok() ? QString() : local::outcomeText(o);
}

bool LocalUsers::bDbAddClick()
{
    if (m_current < 0)
        return false;
    const qint64 user = m_users.at(m_current).userNumber;
    QString error;
    {
        local::TableUse use(m_tables.tDbAccess);
        error = use.error();
        if (error.isEmpty()) {
            // The access rows are read once, before any write. Each entry matches only its own
            // rows in this list, since the entries hold no duplicates.
            const auto rows = local::readDbAccess(m_tables.tDbAccess);
            error = rows.error;
            // Stops at the first error, and entries written before it stay written. The ticks were
            // sized to the entries by readTicks when this user became current.
            for (qsizetype i = 0; error.isEmpty() && i < m_entries.size(); ++i)
                error = saveAssignment(m_entries.at(i), m_ticks.at(i), rows.rows, user);
        }
    }
    if (!error.isEmpty())
        showError(error);
    // The list shows what the table holds now, also after a failure part-way.
    readTicks();
    return error.isEmpty();
}

void LocalUsers::FormClose()
{
    // Only the users table is closed here.
    if (m_tables.tExtraUsers.isOpen())
        m_tables.tExtraUsers.close();
}

} // namespace vellix

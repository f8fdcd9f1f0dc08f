#pragma once

#include "app/LocalEditionData.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vellix {

class Prompter;
struct LoginState;
struct SettingsTables;

// One database a user can be given: a folder as the tables store it and a database name.
struct LocalDbEntry
{
    QString folder;
    QString name;
    // The list's text: the folder, a separator and the database name.
    QString text() const;
};

// The boxes of the user record.
enum class LocalUserField { None, Name, Password };

struct LocalUserRefusal
{
    LocalUserField field;
    QString message;
};

enum class LocalUserSave {
    Saved,
    Refused, // a check failed; its message was shown and nothing was written
    Failed, // the table refused the change; its error was shown
};

struct LocalUserSaveOutcome
{
    LocalUserSave result = LocalUserSave::Saved;
    LocalUserField focus = LocalUserField::None;
};

// The rules of the local users window: the users of ExtraUsers.DBF, and the databases each may
// open (dbaccess.DBF). The database list follows the current user and is ticked with that
// user's active assignments. Rows are never removed: deleting a user or an assignment dates it.
class LocalUsers
{
public:
    LocalUsers(const LoginState &state, SettingsTables &tables, Prompter &prompter);

    Prompter &prompter() { return m_prompter; }

    // For tests: the date deletions are stamped with.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // First showing: reads the master's name, the database list and the users, and makes the
    // first user current. False when a table could not be read (its error was shown).
    bool FormShow();
    // Reads the users again, keeping the current row where it still exists.
    bool reloadUsers();

    const QList<local::LocalUserRow> &users() const { return m_users; }
    qint64 maxUserNumber() const { return m_maxUserNumber; }
    const QString &masterUserName() const { return m_masterName; }

    // The grid's current row (-1: none); changing it ticks the list with that user's databases.
    int currentRow() const { return m_current; }
    void wwDBGrid2RowChanged(int row);

    const QList<LocalDbEntry> &entries() const { return m_entries; }
    const QList<bool> &ticks() const { return m_ticks; }
    void setTicked(int entry, bool ticked);

    // The checks of a user record; editedRow is the row being edited, -1 for a new user.
    std::optional<LocalUserRefusal> checkUser(
        const QString &name, const QString &password, int editedRow) const;

    // Add: a new user with the next number; it becomes the current row and the notice to
    // choose its databases is shown.
    LocalUserSaveOutcome addUser(const QString &name, const QString &password);
    // Edit of the user at row (the record dialog or the grid).
    LocalUserSaveOutcome editUser(int row, const QString &name, const QString &password);
    // Delete: asks, then dates the current user. True when the user was dated.
    bool Button3Click();
    // Save Db Assignments for the current user. True when everything was written.
    bool bDbAddClick();
    // Close: the users table is closed when open.
    void FormClose();

private:
    bool readEntries();
    bool readTicks();
    void showError(const QString &text);
    bool userRowStillThere(const local::LocalUserRow &row, QString *error);
    QString saveAssignment(const LocalDbEntry &entry, bool ticked,
        const QList<local::DbAccessRow> &rows, qint64 userNumber);

    const LoginState &m_state;
    SettingsTables &m_tables;
    Prompter &m_prompter;
    std::function<QDate()> m_today;
    QString m_masterName;
    QList<local::LocalUserRow> m_users;
    qint64 m_maxUserNumber = 0;
    int m_current = -1;
    QList<LocalDbEntry> m_entries;
    QList<bool> m_ticks;
};

} // namespace vellix

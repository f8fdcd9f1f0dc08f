#pragma once

#include <QString>
#include <QStringList>

namespace vellix {

class Prompter;
class Tdm2;
struct LoginState;
struct SettingsTables;

// Who logged in.
enum class LocalLoginRoad {
    None,
    Master, // the master user of the settings table: every database folder
    LocalUser, // a local user: the database folders assigned to it
};

// How a press of Login ended.
enum class LocalLoginStep {
    Succeeded, // the database list is filled; the dialog shows it
    Failed, // wrong credentials or no usable database: the message was shown, LocalLoginOk is
            // false and the dialog closes (the run ends)
    Error, // a settings table could not be read: its error was shown, the dialog stays open
    Refused, // the name or password holds a control character: the message was shown,
             // LocalLoginOk is false and the dialog stays open with what was typed
};

// How a press of Continue ended.
enum class LocalContinueStep {
    Done, // the database is active; the dialog closes
    Error, // the database could not be read: its error was shown, nothing changed
};

// What the main window changes after a local login.
struct LocalLoginEffects
{
    LocalLoginRoad road = LocalLoginRoad::None;
    // Master: Local Users and Create New Local Database visible and enabled. Local user: Local
    // Users hidden.
    bool master() const { return road == LocalLoginRoad::Master; }
    bool localViewerEnabled = false; // the chosen database holds pages
    QString statusPanel2; // the chosen database's name
    qint64 recordCount = 0;
};

// The rules of the local login: who may log in, which databases they see, and what choosing
// one sets in the login state. Every message goes through the prompter.
class LocalLogin
{
public:
    // dm2 may be null; when given, its local connection is pointed at the chosen database.
    LocalLogin(LoginState &state, SettingsTables &tables, Prompter &prompter, Tdm2 *dm2 = nullptr);

    // Login with the typed user name and password.
    LocalLoginStep bLogin1Click(const QString &userName, const QString &password);
    // The database folders the user may open (absolute, no trailing separator), in list order.
    const QStringList &databases() const { return m_databases; }
    LocalLoginRoad road() const { return m_road; }

    // Continue with the database at index of databases().
    LocalContinueStep bContinueClick(int index);
    // Cancel: LocalLoginOk false and the farewell message.
    void Button1Click();
    // Closing the dialog: the settings tables are closed when open.
    void FormClose();

    // What the main window must change; complete after Continue.
    const LocalLoginEffects &effects() const { return m_effects; }

private:
    LocalLoginStep fail();
    LocalLoginStep error(const QString &text);
    QString findLocalUser(const QString &userName, const QString &password, qint64 *userNumber);
    QString assignedFolders(qint64 userNumber);

    LoginState &m_state;
    SettingsTables &m_tables;
    Prompter &m_prompter;
    Tdm2 *m_dm2;
    LocalLoginRoad m_road = LocalLoginRoad::None;
    QString m_userName;
    QStringList m_databases;
    LocalLoginEffects m_effects;
};

} // namespace vellix

#pragma once

#include "app/PhoneMask.h"

#include "platform/sql/HostServer.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vellix {

class Prompter;
struct LoginState;
struct SettingsTables;

// The boxes of the first-run setup.
enum class FirstTimeField {
    None,
    MasterUser,
    MasterPassword,
    BusinessName,
    FirstName,
    LastName,
    EMail,
    Phone,
};

// What was typed, as typed.
struct FirstTimeForm
{
    QString masterUser;
    QString masterPassword;
    QString businessName;
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
};

// A check that failed: its message and the box that gets the focus.
struct FirstTimeRefusal
{
    FirstTimeField field;
    QString message;
};

// The checks in the order the dialog shows them; nothing when the setup may run. A box holding
// only blanks counts as empty. Values the settings tables cannot hold are refused here too, so
// nothing is written for them.
std::optional<FirstTimeRefusal> checkFirstTime(const FirstTimeForm &form);

// The telephone number's pattern: an optional "(999) " or "999-" area code, "999-9999", and an
// optional " x" with one to four digits.

// The longest master user name and password the settings tables hold.
int masterUserMaxLength();
int masterPasswordMaxLength();

enum class FirstTimeResult {
    Refused, // a check failed; its message was shown and nothing was written
    Cancelled, // the user kept the existing database folder; SetupCancelled is set
    DeleteFailed, // the old database files could not be moved to the trash; nothing was written
    Failed, // a folder, store or table step failed; its error was shown, the dialog stays open
    Completed, // the program is set up on this computer
};

struct FirstTimeOutcome
{
    FirstTimeResult result = FirstTimeResult::Completed;
    FirstTimeField focus = FirstTimeField::None; // the box to focus after a refusal
};

// The host's current date and time, or nothing when the host could not be asked in time. The
// dialog calls it on a host worker, never on the GUI thread.
using HostDateSource = std::function<std::optional<QDateTime>()>;

// Asks the host's master catalog for its date (CustomerExtIP) with a short login time-out, so
// a setup on a computer without a host connection is not held up. Nothing when no server is
// set or the host does not answer.
std::optional<QDateTime> quickHostDate(
    const std::optional<sql::HostServer> &server, int timeoutSeconds = 3);

// The rules of the first-run setup: makes the first local database and its folder, registers
// the master user, its assignment and the database in the settings tables, and marks the
// program as set up, in that order, so an interrupted setup is simply run again.
class FirstTimeSetup
{
public:
    FirstTimeSetup(LoginState &state, SettingsTables &tables, Prompter &prompter,
        HostDateSource hostDate = {});

    // For tests: the local date used when the host gives none.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // Clears both outcome flags.
    void FormCreate();
    // Runs the setup; every message goes through the prompter.
    FirstTimeOutcome bSaveClick(const FirstTimeForm &form);
    // bSaveClick in two steps around the host's date, so the date can be asked off the GUI
    // thread: the checks and the question about an existing folder give an outcome when the
    // setup stops there; then the writes, dated by hostNow when the host gave one.
    std::optional<FirstTimeOutcome> prepare(const FirstTimeForm &form);
    FirstTimeOutcome finish(const FirstTimeForm &form, std::optional<QDateTime> hostNow);
    const HostDateSource &hostDate() const { return m_hostDate; }
    // Abort (and Esc): SetupAborted.
    void bAbortClick();

    // The date the database row received at the last completed setup.
    QDate creationDate() const { return m_creationDate; }

private:
    FirstTimeOutcome failed(const QString &text);
    QString writeMasterUser(const FirstTimeForm &form, qint64 *userNumber);
    QString writeAssignment(qint64 userNumber, const QString &folder);
    QString writeDatabaseRow(const QString &folder, const QDate &created);
    QString writeSetUpMark(const FirstTimeForm &form, const QString &folder);

    LoginState &m_state;
    SettingsTables &m_tables;
    Prompter &m_prompter;
    HostDateSource m_hostDate;
    std::function<QDate()> m_today;
    QDate m_creationDate;
};

} // namespace vellix

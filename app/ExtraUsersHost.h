#pragma once

#include "platform/sql/HostError.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vellix {

struct ExtraUserRecord;
namespace sql {
class HostSession;
} // namespace sql

// One additional user of the account as the host holds it.
struct ExtraUserRow
{
    int ExtraUsersId = 0;
    int CustomerId = 0;
    QString Name;
    QString PWord;
    int SecurityLevel = 0; // as stored; levels other than 1, 2 and 3 count as 3
    QDateTime DateAdded;
    QDateTime DateEdited;
    QDateTime DateDeleted; // null for an active user
    QString Note;
};

// The box of the edit dialog a refused check puts the focus into.
enum class ExtraUserField { None, Name, PWord };

enum class ExtraUserSave {
    Saved, // written and listed again
    Refused, // a check failed; its message was shown; the dialog stays open
    Failed, // the host failed; its error was shown; the dialog stays open
};

struct ExtraUserSaveOutcome
{
    ExtraUserSave result;
    ExtraUserField focus = ExtraUserField::None;
};

// A message a step leaves for the window, shown on the window's thread in the step's order.
struct ExtraUsersNotice
{
    bool warning = false; // a host error; otherwise information
    QString text;
};

// What one step of the window did on the host.
struct ExtraUsersAnswer
{
    ExtraUserSaveOutcome outcome {ExtraUserSave::Failed};
    QList<ExtraUsersNotice> notices;
    std::optional<QList<ExtraUserRow>> rows; // the account's users, listed again
    int currentId = 0; // the row to return to in them
};

// The host's current time, asked on the session given.
using ServerClock = std::function<sql::HostResult<QDateTime>(sql::HostSession &)>;

// The host statements of the additional-users window on one master catalog session. Nothing
// here prompts or touches a widget, so a step runs whole on the host worker.
class ExtraUsersHost
{
public:
    ExtraUsersHost(sql::HostSession &master, int customerId, ServerClock clock);

    // Lists the account's users, to return to currentId.
    ExtraUsersAnswer list(int currentId);
    // Checks the edit copy in the window's order, then writes it and lists again.
    ExtraUsersAnswer save(const ExtraUserRecord &copy);
    // Marks the user deleted (keyed by the account too) and lists again.
    ExtraUsersAnswer remove(int extraUsersId);

private:
    enum class Taken { No, Yes, Failed };
    enum class Lookup { Name, PWord };
    Taken takenByOther(Lookup lookup, const QString &value, int ownId, ExtraUsersAnswer &answer);
    std::optional<ExtraUserSaveOutcome> checkCopy(
        const ExtraUserRecord &copy, const QString &name, ExtraUsersAnswer &answer);
    void relist(int currentId, ExtraUsersAnswer &answer);

    sql::HostSession &m_master;
    int m_customerId;
    ServerClock m_clock;
};

} // namespace vellix

#pragma once

#include "app/ExtraUsersHost.h"
#include "data/HostWorker.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace vellix {

class Prompter;
class Tdm10;

// The rules of the additional-users window: the account's users on the master catalog, the
// edit copy (dm10.mdExtraUsers) while the edit dialog is open, and its checks and writes.
// Every host statement runs on a host worker of its own; the answers, and the messages they
// bring, come back on the controller's thread. Nothing here touches a widget.
class ExtraUsersController : public QObject
{
public:
    ExtraUsersController(Tdm10 &dm10, int customerId, Prompter &prompter);
    ~ExtraUsersController() override;

    // The level's text as the lists show it; other values show as "Viewer Only".
    static QString levelText(int level);
    // The three levels, 1 to 3, in list order.
    static QStringList levelTexts();

    // Asks the window's questions, the note editor's too.
    Prompter &prompter() const { return m_prompter; }

    // True from a started step until its messages were shown.
    bool isBusy() const { return m_busy; }

    // Lists the account's users again and keeps the current row by its id; done(listed) comes
    // once the rows are in (false after a host error, which was shown). False, and nothing
    // runs, while another step runs.
    bool reload(std::function<void(bool)> done = {});
    // Replaces the listed rows (reload does this with the host's rows).
    void setRows(QList<ExtraUserRow> rows, int currentId);
    const QList<ExtraUserRow> &rows() const { return m_rows; }

    // -1 when there is no current row.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    const ExtraUserRow *current() const;
    // Edit and Delete act only on a current user that is not deleted.
    bool editDeleteEnabled() const;

    // Starts the edit copy of a new user (level 1).
    void beginAdd();
    // Starts the edit copy of the current user; false when Edit is not allowed.
    bool beginEdit();
    // The edit dialog's OK with the edit copy filled in: checks, then writes the user; done
    // gets the outcome. False, and nothing runs, while another step runs.
    bool saveEdit(std::function<void(ExtraUserSaveOutcome)> done);
    // The edit dialog's Cancel: the edit copy is dropped.
    void cancelEdit();

    // Asks, then marks the current user deleted; done(marked) comes with the answer. False
    // when nothing was started: Delete not allowed, answered No, or another step runs.
    bool deleteCurrent(std::function<void(bool)> done);

    // Exit: the list and the edit copy are dropped.
    void closeAll();

    // For tests: the host clock of the writes, called on the worker's thread.
    void setServerClock(ServerClock clock) { m_clock = std::move(clock); }

private:
    using Step = std::function<ExtraUsersAnswer(ExtraUsersHost &)>;
    using Then = std::function<void(const ExtraUsersAnswer &)>;
    bool run(Step step, Then then);
    void take(const ExtraUsersAnswer &answer, const Then &then);
    int rowOfId(int id) const;

    Tdm10 &m_dm10;
    int m_customerId;
    Prompter &m_prompter;
    ServerClock m_clock;
    QList<ExtraUserRow> m_rows;
    int m_current = -1;
    bool m_busy = false;
    HostWorker::Handle m_host; // made at the first step; last, so it stops first
};

} // namespace vellix

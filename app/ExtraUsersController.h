#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace vellix {

class Prompter;
class Tdm10;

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

// The rules of the additional-users window: the account's users on the master catalog, the
// edit copy (dm10.mdExtraUsers) while the edit dialog is open, and its checks and writes.
// Messages go through the prompter; nothing here touches a widget.
class ExtraUsersController
{
public:
    ExtraUsersController(Tdm10 &dm10, int customerId, Prompter &prompter);

    // The level's text as the lists show it; other values show as "Viewer Only".
    static QString levelText(int level);
    // The three levels, 1 to 3, in list order.
    static QStringList levelTexts();

    // Lists the account's users again and keeps the current row by its id. False after a host
    // error, which was shown.
    bool reload();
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
    // The edit dialog's OK with the edit copy filled in: checks, then writes the user.
    ExtraUserSaveOutcome saveEdit();
    // The edit dialog's Cancel: the edit copy is dropped.
    void cancelEdit();

    // Asks, then marks the current user deleted. True when the user was marked.
    bool deleteCurrent();

    // Exit: the list and the edit copy are dropped.
    void closeAll();

private:
    enum class Taken { No, Yes, Failed };
    enum class Lookup { Name, PWord };
    Taken takenByOther(Lookup lookup, const QString &value, int ownId);
    bool reloadAt(int currentId);
    bool showHostError(const QString &message);
    int rowOfId(int id) const;

    Tdm10 &m_dm10;
    int m_customerId;
    Prompter &m_prompter;
    QList<ExtraUserRow> m_rows;
    int m_current = -1;
};

} // namespace vellix

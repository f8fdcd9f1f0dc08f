#pragma once

#include "data/SettingsTables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What the local edition's windows share: where local databases live, how their folders are
// stored in the settings tables, and plain copies of the tables' rows.
namespace vellix::local {

/// The database the first-run setup makes.
QString firstDbName();
/// <program folder>/Databases
QString databasesFolder(const QString &programFolder);
/// <program folder>/Databases/Vellix
QString newDbFolder(const QString &programFolder);

/// The folder as the tables store it: relative to the program folder when inside it, else
/// absolute; "/" separators, no trailing separator.
QString storedFolder(const QString &programFolder, const QString &folder);
/// A stored folder made absolute and clean (a relative one is taken from the program folder).
QString resolvedFolder(const QString &programFolder, const QString &stored);
/// Both name the same folder. Letter case is ignored, as the tables' searches ignore it.
bool sameFolder(const QString &programFolder, const QString &a, const QString &b);
/// The last component of a folder path.
QString lastFolderName(const QString &folder);

/// The full path of each sub-folder of folder, no trailing separator, sorted by name without
/// regard to case; files are ignored, a missing folder gives none.
QStringList GetSubDirectories(const QString &folder);

/// Opens a settings table for one task when it is closed and closes it again at the end of the
/// scope; a table that was open already stays open.
class TableUse
{
public:
    explicit TableUse(SettingsTable &table);
    ~TableUse();
    TableUse(const TableUse &) = delete;
    TableUse &operator=(const TableUse &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    /// Why the table could not be opened.
    const QString &error() const { return m_error; }

private:
    SettingsTable &m_table;
    bool m_opened = false;
    QString m_error;
};

struct LocalUserRow
{
    int recNo = 0;
    QString name; ///< right-trimmed, as the table gives it
    QString password;
    qint64 userNumber = 0;
    QDate deleteDate; ///< null for an active user
    bool active() const { return deleteDate.isNull(); }
};

struct DbAccessRow
{
    int recNo = 0;
    qint64 userNumber = 0;
    QString dbName;
    QString dbFolder; ///< as stored
    QDate deleteDate; ///< null for an active assignment
    bool active() const { return deleteDate.isNull(); }
};

struct LocalDbRow
{
    int recNo = 0;
    QString dbName;
    QString dbFolder; ///< as stored
    QDate createDate;
};

/// Rows read from an open table, or why they could not be read.
template<class Row>
struct TableRows
{
    QList<Row> rows;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Each reads every row of an open table in table order; rows carrying the dBase deletion mark
// are not part of the data and are skipped.
TableRows<LocalUserRow> readLocalUsers(ExtraUsersTable &table);
TableRows<DbAccessRow> readDbAccess(DbAccessTable &table);
TableRows<LocalDbRow> readLocalDbs(LocalDbTable &table);

/// A text for a failed table operation: the layer's message, or the status when it gave none.
QString outcomeText(const dbf::Outcome &outcome);

/// Ends a row change: posts it when every step so far succeeded, and cancels the pending edit
/// when one failed or the post did, so a refused value never lingers in the table.
[[nodiscard]] dbf::Outcome postOrCancel(dbf::DbfTable &table, dbf::Outcome soFar);

/// The width of a field of a table layout; 0 when there is no such field.
int fieldWidth(const QList<dbf::Field> &schema, QLatin1StringView name);

/// Why a value cannot be stored in a character field of the given width (a control character,
/// a character above code 255, too many characters), naming the field by label; empty when it
/// fits. Checked before anything is written, so a long value never stops
/// a change half-way.
QString fieldProblem(const QString &label, const QString &value, int width);

/// "#,##0": whole number with "," between thousands, whatever the machine's locale.
QString formatCount(qint64 value);

} // namespace vellix::local

#pragma once

#include "common/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vellix::sql {
class SqliteConnection;
} // namespace vellix::sql

namespace vellix {

/// The local document store: one SQLite file, store.sqlite, in each local database folder.
///
/// Column types, from the store's original table definitions:
///   auto-increment key -> INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT
///   case-insensitive text of width n -> TEXT COLLATE NOCASE CHECK (length(col) <= n), so an
///       over-long value is refused, never cut (NOCASE folds ASCII letters only)
///   date-time -> TEXT holding ISO 8601 local time "yyyy-MM-ddTHH:mm:ss.zzz", which is what Qt
///       binds for a QDateTime; it sorts and compares in time order
///   boolean -> INTEGER CHECK (col IN (0, 1))
///   long text -> TEXT, byte string -> BLOB, integer -> INTEGER

/// One table and the lines of the statement that creates it.
struct LocalTableStatement
{
    QString table;
    QStringList lines;
};

/// The six store tables in creation order: ManifestHeader, CharPos, DocNotes, DocText,
/// ManifestDocs, DocImage.
const QList<LocalTableStatement> &localStoreStatements();

/// The two batch tables, UpLoadHeader and UpLoadDetail, created after the store tables.
const QList<LocalTableStatement> &localBatchStatements();

/// "store.sqlite"
QString localStoreFileName();

enum class CreateDbStatus {
    Ok,
    FolderMissing, ///< the database folder does not exist
    CannotOpen, ///< the store file cannot be opened or locked (not writable, not a database)
    StatementFailed, ///< a table could not be replaced (for example another object has its name)
    CommitFailed, ///< the new tables could not be written
};

struct CreateDbResult
{
    CreateDbStatus status = CreateDbStatus::Ok;
    QString table; ///< the table whose statement failed
    QString detail; ///< the folder, or the database's own error text

    bool ok() const { return status == CreateDbStatus::Ok; }
    QString errorText() const;
};

/// Creates the local tables in folder's store.sqlite: when full the six store tables with
/// DocText's word index and page index, and always the two batch tables. A table of the same
/// name is replaced by an empty one; other tables and files stay. All tables are replaced in one
/// transaction: on any failure the store is left as it was (a store file that did not exist before
/// is removed again). name is accepted for the callers' sake and not used.
CreateDbResult CreateNewDb(bool full, const QString &folder, const QString &name);

/// Whether the open store has DocText's word index; an older store or an offline file may lack
/// it and is then searched with the LIKE alone.
Result<bool> hasWordIndex(const sql::SqliteConnection &store);

/// A table or column of the local window's statements that a store lacks.
struct StoreGap
{
    QString table;
    QString column; ///< empty: the whole table is missing

    bool operator==(const StoreGap &) const = default;
};

/// The first table or column that the local window reads and the open store lacks; nothing
/// when it has all of them; a failure (the driver's text) when the store cannot be read at all.
Result<std::optional<StoreGap>> findStoreGap(const sql::SqliteConnection &store);

/// The number of pages of the local database in folder (rows of its DocText table), or why it
/// cannot be read. The database is opened read-only and is never created.
Result<qint64> countLocalRecords(const QString &folder);

} // namespace vellix

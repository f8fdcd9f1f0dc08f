/*
 * Creates and inspects the SQLite store kept in a local database folder. The two static statement
 * lists feed createTables, which drops and recreates each listed table inside one immediate
 * transaction. openAndCreate opens the connection for it, and CreateNewDb checks the folder and
 * removes a store file that the failed run itself created. hasWordIndex and findStoreGap probe a
 * connection the caller already holds open. countLocalRecords opens store.sqlite read-only on a
 * connection of its own and counts the rows of DocText.
 */
#include "data/LocalStore.h"

#include "data/LoginStatements.h"
#include "data/QueryLocalStatements.h"
#include "platform/sql/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace vellix {

const QList<LocalTableStatement> &localStoreStatements()
{
    // Built once on first call as a function-local static, so every caller shares one list and the
    // returned reference stays valid. createTables runs the entries in this order, joining each
    // entry's lines with newlines into one statement. The last line carries the closing
    // parenthesis, so a column added at the end must take the ")" with it.
    static const QList<LocalTableStatement> statements {
        {u"ManifestHeader"_s,
            {
                u"CREATE TABLE ManifestHeader ("_s,
                u"ManifestHeaderId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"ManifestNumber INTEGER,"_s,
                u"DateCreated TEXT,"_s,
                u"DateLastEdit TEXT,"_s,
                u"DateCustomerCompleted TEXT,"_s,
                u"DateShipped TEXT,"_s,
                u"CompletedBy TEXT COLLATE NOCASE CHECK (length(CompletedBy) <= 50),"_s,
                u"Hold INTEGER CHECK (Hold IN (0, 1)),"_s,
                u"Comment TEXT,"_s,
                u"Upload INTEGER CHECK (Upload IN (0, 1)),"_s,
                u"Scanner TEXT COLLATE NOCASE CHECK (length(Scanner) <= 100),"_s,
                u"ScannerDriver TEXT COLLATE NOCASE CHECK (length(ScannerDriver) <= 100),"_s,
                u"BatchName TEXT COLLATE NOCASE CHECK (length(BatchName) <= 100),"_s,
                u"BatchFolder TEXT COLLATE NOCASE CHECK (length(BatchFolder) <= 100))"_s,
            }},
        {u"CharPos"_s,
            {
                u"CREATE TABLE CharPos ("_s,
                u"CharPosId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"DocTextId INTEGER,"_s,
                u"ResolutionX INTEGER,"_s,
                u"ResolutionY INTEGER,"_s,
                u"CharPosZipFile BLOB)"_s,
            }},
        {u"DocNotes"_s,
            {
                u"CREATE TABLE DocNotes ("_s,
                u"DocNotesId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"Id INTEGER,"_s,
                u"NoteText TEXT)"_s,
            }},
        {u"DocText"_s,
            {
                u"CREATE TABLE DocText ("_s,
                u"DocTextId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"DocImageId INTEGER,"_s,
                u"ManifestDocsId INTEGER,"_s,
                u"PageNumber INTEGER,"_s,
                u"TiffName TEXT COLLATE NOCASE CHECK (length(TiffName) <= 6),"_s,
                u"DocText TEXT,"_s,
                u"ZipTextFile BLOB)"_s,
            }},
        {u"ManifestDocs"_s,
            {
                u"CREATE TABLE ManifestDocs ("_s,
                u"ManifestDocsId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"ManifestHeaderId INTEGER,"_s,
                u"DocumentNumber INTEGER,"_s,
                u"FileDrawer TEXT COLLATE NOCASE CHECK (length(FileDrawer) <= 100),"_s,
                u"FileName TEXT COLLATE NOCASE CHECK (length(FileName) <= 100),"_s,
                u"FileDocument TEXT COLLATE NOCASE CHECK (length(FileDocument) <= 100),"_s,
                u"Pages INTEGER,"_s,
                u"PagesScanned INTEGER,"_s,
                u"FileSize INTEGER,"_s,
                u"DateCreated TEXT,"_s,
                u"DateLastEdit TEXT,"_s,
                u"Comment TEXT)"_s,
            }},
        {u"DocImage"_s,
            {
                u"CREATE TABLE DocImage ("_s,
                u"DocImageId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"ImageFile BLOB)"_s,
            }},
    };
    return statements;
}

const QList<LocalTableStatement> &localBatchStatements()
{
    // Same pattern as the store tables; these text widths are 80 where the store tables use 100,
    // and createTables appends this list after the store list.
    static const QList<LocalTableStatement> statements {
        {u"UpLoadHeader"_s,
            {
                u"CREATE TABLE UpLoadHeader ("_s,
                u"BatchId INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"BatchName TEXT COLLATE NOCASE CHECK (length(BatchName) <= 80),"_s,
                u"BatchFolder TEXT COLLATE NOCASE CHECK (length(BatchFolder) <= 80),"_s,
                u"DateCreated TEXT,"_s,
                u"DatePosted TEXT)"_s,
            }},
        {u"UpLoadDetail"_s,
            {
                u"CREATE TABLE UpLoadDetail ("_s,
                u"Upload2Id INTEGER CONSTRAINT PrimeIdx PRIMARY KEY AUTOINCREMENT,"_s,
                u"FileDrawer TEXT COLLATE NOCASE CHECK (length(FileDrawer) <= 80),"_s,
                u"FileName TEXT COLLATE NOCASE CHECK (length(FileName) <= 80),"_s,
                u"DocName TEXT COLLATE NOCASE CHECK (length(DocName) <= 80),"_s,
                u"TiffName TEXT COLLATE NOCASE CHECK (length(TiffName) <= 100),"_s,
                u"Scanner TEXT COLLATE NOCASE CHECK (length(Scanner) <= 100),"_s,
                u"ScannerDriver TEXT COLLATE NOCASE CHECK (length(ScannerDriver) <= 100),"_s,
                u"UpLoad1Id INTEGER,"_s,
                u"DateCreated TEXT,"_s,
                u"ManifestDocsId INTEGER,"_s,
                u"Pages1 INTEGER,"_s,
                u"Group1 INTEGER,"_s,
                u"DocNum INTEGER)"_s,
            }},
    };
    return statements;
}

QString localStoreFileName()
{
    // CreateNewDb and countLocalRecords both join this name onto the folder with QDir, so changing
    // it moves both the created and the counted file.
    return u"store.sqlite"_s;
}

QString CreateDbResult::errorText() const
{
    // No default branch: CommitFailed breaks out to the shared text at the end, which also serves
    // any value outside the enum. For example, StatementFailed with table "DocText" and detail
    // "locked" gives "The table DocText cannot be created: locked".
    switch (status) {
    case CreateDbStatus::Ok:
        return QString();
    case CreateDbStatus::FolderMissing:
        return u"The database folder does not exist: "_s + detail;
    case CreateDbStatus::CannotOpen:
        return u"The local database cannot be opened: "_s + detail;
    case CreateDbStatus::StatementFailed:
        return u"The table "_s + table + u" cannot be created: "_s + detail;
    case CreateDbStatus::CommitFailed:
        break;
    }
    return u"The local database cannot be written: "_s + detail;
}

namespace {

// An immediate transaction takes SQLite's write lock at its start, so a locked or read-only file
// fails here as CannotOpen rather than partway through the tables.
CreateDbResult createTables(const sql::SqliteConnection &connection, bool full)
{
    sql::SqliteTransaction transaction(connection, sql::SqliteTransaction::Kind::Immediate);
    if (!transaction.started().ok())
        return {CreateDbStatus::CannotOpen, QString(), transaction.started().text};

    // With full false only UpLoadHeader and UpLoadDetail are replaced, and the store tables and
    // word index are not touched.
    QList<LocalTableStatement> statements;
    if (full)
        statements += localStoreStatements();
    statements += localBatchStatements();
    // One query object is reused for every statement, so lastError always describes the statement
    // that just failed.
    QSqlQuery query = connection.query();
    for (const LocalTableStatement &statement : std::as_const(statements)) {
        // DROP before CREATE makes an existing table come back empty; the short-circuit skips the
        // CREATE when the DROP fails and reports that table. Returning here leaves the transaction
        // uncommitted.
        if (!query.exec(u"DROP TABLE IF EXISTS "_s + statement.table)
            || !query.exec(statement.lines.join(u'\n')))
            return {CreateDbStatus::StatementFailed, statement.table, query.lastError().text()};
    }
    if (full) {
        // Runs only when full, after DocText has been recreated by the loop above; any failure is
        // reported against DocText.
        for (const QString &statement : statements::query::local::wordIndexStatements()) {
            if (!query.exec(statement))
                return {CreateDbStatus::StatementFailed, u"DocText"_s, query.lastError().text()};
        }
    }
    // Nothing is written until this commit succeeds; a failed commit reports CommitFailed with the
    // driver's text.
    if (const sql::SqliteResult<> committed = transaction.commit(); !committed.ok())
        return {CreateDbStatus::CommitFailed, QString(), committed.text};
    // A default-constructed result has status Ok and empty table and detail.
    return {};
}

CreateDbResult openAndCreate(const QString &path, bool full)
{
    // A connection name of its own, distinct from the one countLocalRecords uses, so the two never
    // share a connection.
    sql::SqliteConnection connection(u"vellix-create-store"_s);
    // Opening read-write creates the file when it is missing, which is why CreateNewDb records
    // beforehand whether it existed.
    if (const sql::SqliteResult<> opened = connection.open(path); !opened.ok())
        return {CreateDbStatus::CannotOpen, QString(), opened.text};
    return createTables(connection, full);
}

} // namespace

CreateDbResult CreateNewDb(bool full, const QString &folder, const QString &name)
{
    Q_UNUSED(name);
    // An empty folder is refused before QFileInfo is asked; the detail is the folder as given, in
    // native separators.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {CreateDbStatus::FolderMissing, QString(), QDir::toNativeSeparators(folder)};

    const QString path = QDir(folder).filePath(localStoreFileName());
    // Must be read before openAndCreate, because opening creates the file and afterwards a new
    // store cannot be told from an old one.
    const bool existed = QFileInfo::exists(path);
    const CreateDbResult result = openAndCreate(path, full);
    // Cleanup happens only for a file this call created, together with SQLite's rollback journal
    // beside it; an existing store is left to the uncommitted transaction. The results of both
    // removals are ignored.
    if (!result.ok() && !existed) {
        QFile::remove(path);
        QFile::remove(path + u"-journal"_s);
    }
    return result;
}

Result<bool> hasWordIndex(const sql::SqliteConnection &store)
{
    // The word-index query is treated as a yes when it yields at least one row; next() on an empty
    // result gives false, so a store without the index answers success(false), not a failure.
    QSqlQuery query = store.query();
    if (!query.exec(statements::query::local::wordIndexExists()))
        return Result<bool>::failure(
            u"The local database cannot be read: %1"_s.arg(query.lastError().text()));
    return Result<bool>::success(query.next());
}

Result<std::optional<StoreGap>> findStoreGap(const sql::SqliteConnection &store)
{
    using Found = Result<std::optional<StoreGap>>;
    namespace local = statements::query::local;
    // Tables are checked in the order storeTables lists them, and the first gap found ends the
    // search, so later gaps stay unreported.
    for (const local::StoreTable &table : local::storeTables()) {
        // A fresh query per table, prepared with the table name bound to the single placeholder; a
        // failed prepare shows up as the exec failure below.
        QSqlQuery query = store.query();
        query.prepare(local::tableColumns());
        query.addBindValue(table.name);
        if (!query.exec())
            return Found::failure(query.lastError().text());
        QSet<QString> present;
        while (query.next())
            present.insert(query.value(0).toString().toLower());
        // A table that exists always has at least one column, so an empty column list means the
        // table itself is missing, reported with an empty column.
        if (present.isEmpty())
            return Found::success(StoreGap {table.name, {}});
        // For example, with present {"doctext", "pagenumber"} and columns PageNumber then
        // TiffName, PageNumber matches after lowering and the result is {table, "TiffName"}.
        for (const QString &column : table.columns) {
            // SQLite's names ignore case, as the statements do.
            if (!present.contains(column.toLower()))
                return Found::success(StoreGap {table.name, column});
        }
    }
    // Reached only when every table had every listed column.
    return Found::success(std::nullopt);
}

Result<qint64> countLocalRecords(const QString &folder)
{
    const QString path = QDir(folder).filePath(localStoreFileName());
    const QString shown = QDir::toNativeSeparators(path);
    // Opening a missing file would make an empty database; a folder without one is an error.
    if (!QFileInfo(path).isFile())
        return Result<qint64>::failure(u"The local database %1 does not exist."_s.arg(shown));

    sql::SqliteConnection connection(u"vellix-local-count"_s);
    // Read-only mode cannot create the file, so counting never changes the folder.
    if (const sql::SqliteResult<> opened
        = connection.open(path, sql::SqliteConnection::Mode::ReadOnly);
        !opened.ok())
        return Result<qint64>::failure(
            u"The local database %1 cannot be opened: %2"_s.arg(shown, opened.text));
    QSqlQuery query = connection.query();
    // COUNT(*) returns exactly one row even for an empty table, so a false next() can only follow
    // a failed read.
    if (!query.exec(statements::localDocumentCount()) || !query.next())
        return Result<qint64>::failure(
            u"The local database %1 cannot be read: %2"_s.arg(shown, query.lastError().text()));
    // An empty DocText gives 0 here, not a failure.
    return Result<qint64>::success(query.value(0).toLongLong());
}

} // namespace vellix

/*
 * Checks CreateNewDb, which builds the SQLite file store.sqlite inside a given folder. The
 * expected tables are written in the older store's type notation; columnsOf parses them and
 * sqliteType maps each type to the declared type SQLite should report. Store opens a separate
 * named Qt connection to the same file, so the tests can seed old tables before the call and
 * inspect the result after it. The tests cover the column layouts and keys, the width, case and
 * boolean rules, replacing tables, batch-only creation, rollback after a failed statement, and
 * folders or files that cannot be opened.
 */
#include "data/LocalStore.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <tuple>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::test::TempHome;

namespace {

// The tables as the store has always defined them: name and original column types, in order.
struct TableDefinition
{
    // Table name, matched against the table names the store reports.
    const char *table;
    // "Name Type" pairs separated by ", ". A CIChar type carries its width in parentheses, and
    // types contain no spaces.
    const char *columns;
};
// The six store tables, created only when CreateNewDb is asked for the full store.
const TableDefinition kStoreTables[] = {
    {"ManifestHeader",
        "ManifestHeaderId AutoInc, ManifestNumber Integer, DateCreated TimeStamp, "
        "DateLastEdit TimeStamp, DateCustomerCompleted TimeStamp, DateShipped TimeStamp, "
        "CompletedBy CIChar(50), Hold Logical, Comment Memo, Upload Logical, "
        "Scanner CIChar(100), ScannerDriver CIChar(100), BatchName CIChar(100), "
        "BatchFolder CIChar(100)"},
    {"CharPos",
        "CharPosId AutoInc, DocTextId Integer, ResolutionX Integer, ResolutionY Integer, "
        "CharPosZipFile Blob"},
    {"DocNotes", "DocNotesId AutoInc, Id Integer, NoteText Memo"},
    {"DocText",
        "DocTextId AutoInc, DocImageId Integer, ManifestDocsId Integer, PageNumber Integer, "
        "TiffName CIChar(6), DocText Memo, ZipTextFile Blob"},
    {"ManifestDocs",
        "ManifestDocsId AutoInc, ManifestHeaderId Integer, DocumentNumber Integer, "
        "FileDrawer CIChar(100), FileName CIChar(100), FileDocument CIChar(100), "
        "Pages Integer, PagesScanned Integer, FileSize Integer, DateCreated TimeStamp, "
        "DateLastEdit TimeStamp, Comment Memo"},
    {"DocImage", "DocImageId AutoInc, ImageFile Blob"},
};
// The two batch tables, created with or without the full store.
const TableDefinition kBatchTables[] = {
    {"UpLoadHeader",
        "BatchId AutoInc, BatchName CIChar(80), BatchFolder CIChar(80), DateCreated TimeStamp, "
        "DatePosted TimeStamp"},
    {"UpLoadDetail",
        "Upload2Id AutoInc, FileDrawer CIChar(80), FileName CIChar(80), DocName CIChar(80), "
        "TiffName CIChar(100), Scanner CIChar(100), ScannerDriver CIChar(100), "
        "UpLoad1Id Integer, DateCreated TimeStamp, ManifestDocsId Integer, Pages1 Integer, "
        "Group1 Integer, DocNum Integer"},
};

struct Column
{
    QString name;
    QString original; // AutoInc, Integer, CIChar, ...
    // Set only for CIChar columns; 0 for every other type.
    int width = 0;
};

// Splits on ", " and then on the single space. "CIChar(50)" becomes width 50, since mid(7) gives
// "50)" and chopped(1) gives "50", and the type is reduced to plain "CIChar" so the later checks
// can compare it directly.
QList<Column> columnsOf(const TableDefinition &def)
{
    QList<Column> columns;
    for (const QString &item : QString::fromLatin1(def.columns).split(u", "_s)) {
        const QStringList parts = item.split(u' ');
        Column c {parts.at(0), parts.at(1)};
        if (c.original.startsWith(u"CIChar("_s)) {
            c.width = c.original.mid(7).chopped(1).toInt();
            c.original = u"CIChar"_s;
        }
        columns.append(c);
    }
    return columns;
}

QString sqliteType(const QString &original)
{
    if (original == u"Blob"_s)
        return u"BLOB"_s;
    if (original == u"AutoInc"_s || original == u"Integer"_s || original == u"Logical"_s)
        return u"INTEGER"_s;
    return u"TEXT"_s; // CIChar, TimeStamp, Memo
}

// A connection to the store file for the test's own look, removed afterwards.
class Store
{
public:
    // The static counter gives each Store its own connection name, so a Store opened after an
    // earlier one has closed never clashes in Qt's registry of connections. Opening creates the
    // file if it is missing, which the seeding tests rely on.
    explicit Store(const QString &folder)
        : m_name(u"test-store-%1"_s.arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(QDir(folder).filePath(u"store.sqlite"_s));
        m_ok = db.open();
    }
    ~Store()
    {
        {
            // The handle lives in an inner scope so it is gone before removeDatabase. Qt warns
            // when a connection is removed while a handle to it is still alive.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_ok; }

    // Binds the values by position. When asked, it fills in the error text whether the statement
    // worked or not.
    bool exec(const QString &sql, const QVariantList &values = {}, QString *error = nullptr)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        if (error)
            *error = q.lastError().text();
        return ok;
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // Returns the first column of the first row, or an invalid QVariant when the query fails
        // or finds no row; the callers then read that as 0 or an empty string.
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    QStringList objects(const QString &type)
    {
        QStringList names;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // Names of one kind of object, sorted, with SQLite's own sqlite_ entries left out. The
        // kind is spliced into the SQL text, so only literal words are passed.
        q.exec(u"SELECT name FROM sqlite_master WHERE type = '%1' "
               "AND name NOT LIKE 'sqlite_%' ORDER BY name"_s.arg(type));
        while (q.next())
            names.append(q.value(0).toString());
        return names;
    }
    // name, declared type, primary key flag per column, in order.
    QList<std::tuple<QString, QString, bool>> tableInfo(const QString &table)
    {
        QList<std::tuple<QString, QString, bool>> info;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // In table_info's rows, field 1 is the column name, field 2 the declared type and field 5
        // the key position, which is 1 for a single-column primary key.
        q.exec(u"PRAGMA table_info(%1)"_s.arg(table));
        while (q.next())
            info.append({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt() == 1});
        return info;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    bool m_ok = false;
};

QStringList tableNames(const QList<LocalTableStatement> &statements)
{
    QStringList names;
    for (const LocalTableStatement &s : statements)
        names.append(s.table);
    return names;
}

} // namespace

TEST(LocalStore, CreatesEveryTableWithItsColumnsInOrder)
{
    EXPECT_EQ(tableNames(localStoreStatements()),
        (QStringList {u"ManifestHeader"_s, u"CharPos"_s, u"DocNotes"_s, u"DocText"_s,
            u"ManifestDocs"_s, u"DocImage"_s}));
    EXPECT_EQ(
        tableNames(localBatchStatements()), (QStringList {u"UpLoadHeader"_s, u"UpLoadDetail"_s}));

    TempHome home;
    const CreateDbResult created = CreateNewDb(true, home.path(), u"Vellix"_s);
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    Store store(home.path());
    ASSERT_TRUE(store.isOpen());

    QList<TableDefinition> all(std::begin(kStoreTables), std::end(kStoreTables));
    all += QList<TableDefinition>(std::begin(kBatchTables), std::end(kBatchTables));
    for (const TableDefinition &def : all) {
        const QString table = QString::fromLatin1(def.table);
        const QList<Column> expected = columnsOf(def);
        const auto info = store.tableInfo(table);
        // The sizes must agree before the loop indexes both lists by the same position.
        ASSERT_EQ(info.size(), expected.size()) << def.table;
        for (int i = 0; i < expected.size(); ++i) {
            const auto &[name, type, pk] = info.at(i);
            EXPECT_EQ(name, expected.at(i).name) << def.table;
            EXPECT_EQ(type, sqliteType(expected.at(i).original)) << def.table << " " << i;
            // Only the AutoInc column may be the primary key.
            EXPECT_EQ(pk, expected.at(i).original == u"AutoInc"_s) << def.table;
        }
        // Keys count up by themselves.
        ASSERT_TRUE(store.exec(u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table)));
        ASSERT_TRUE(store.exec(u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table)));
        // The first column is the AutoInc key. Two default inserts into an empty table must number
        // it 1 and 2.
        EXPECT_EQ(
            store.value(u"SELECT max(%1) FROM %2"_s.arg(expected.first().name, table)).toInt(), 2)
            << def.table;
    }
}

// Over-long values are refused, never cut; text compares without case; booleans are 0 or 1.
TEST(LocalStore, ColumnRulesHoldForEveryColumn)
{
    TempHome home;
    ASSERT_TRUE(CreateNewDb(true, home.path(), QString()).ok());
    Store store(home.path());
    ASSERT_TRUE(store.isOpen());

    QList<TableDefinition> all(std::begin(kStoreTables), std::end(kStoreTables));
    all += QList<TableDefinition>(std::begin(kBatchTables), std::end(kBatchTables));
    for (const TableDefinition &def : all) {
        const QString table = QString::fromLatin1(def.table);
        for (const Column &c : columnsOf(def)) {
            const QString insert = u"INSERT INTO %1 (%2) VALUES (?)"_s.arg(table, c.name);
            if (c.original == u"CIChar"_s) {
                QString error;
                // Exactly the declared width must fit, and one character more must be refused
                // rather than cut. Each column in a table gets only one stored row with a value,
                // since the other rows leave it null, so the search below must find exactly 1 row.
                EXPECT_TRUE(store.exec(insert, {QString(c.width, u'x')}, &error))
                    << def.table << "." << c.name.toStdString() << " " << error.toStdString();
                EXPECT_FALSE(store.exec(insert, {QString(c.width + 1, u'x')}))
                    << def.table << "." << c.name.toStdString() << " took an over-long value";
                // The value is stored in lower case and searched in upper case, so a match shows
                // the comparison ignores case.
                EXPECT_EQ(store
                              .value(u"SELECT count(*) FROM %1 WHERE %2 = '%3'"_s.arg(
                                  table, c.name, QString(c.width, u'X')))
                              .toInt(),
                    1)
                    << def.table << "." << c.name.toStdString() << " compares with case";
            } else if (c.original == u"Logical"_s) {
                // true is bound as 1, so 1 and 0 must be accepted and 2 refused.
                EXPECT_TRUE(store.exec(insert, {true}));
                EXPECT_TRUE(store.exec(insert, {0}));
                EXPECT_FALSE(store.exec(insert, {2})) << c.name.toStdString();
            }
        }
    }
}

TEST(LocalStore, ReplacesExistingTablesWithEmptyOnesAndKeepsTheRest)
{
    TempHome home;
    {
        Store store(home.path());
        ASSERT_TRUE(store.isOpen());
        // An old DocText with a different layout and a row of data, plus a table the store does
        // not define, are created before the store exists.
        ASSERT_TRUE(store.exec(u"CREATE TABLE DocText (Old INTEGER, Words TEXT)"_s));
        ASSERT_TRUE(store.exec(u"INSERT INTO DocText VALUES (1, 'old page')"_s));
        ASSERT_TRUE(store.exec(u"CREATE TABLE Keep (Value TEXT)"_s));
        ASSERT_TRUE(store.exec(u"INSERT INTO Keep VALUES ('stays')"_s));
    }
    // A file beside the store named after a table, which must still be there afterwards.
    QFile other(home.file(u"DocText.notes"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("other file");
    other.close();

    const CreateDbResult created = CreateNewDb(true, home.path(), u"Vellix"_s);
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();

    Store store(home.path());
    EXPECT_EQ(store.value(u"SELECT count(*) FROM DocText"_s).toInt(), 0);
    // The first column is now the new layout's key, so the table was rebuilt rather than kept.
    EXPECT_EQ(std::get<0>(store.tableInfo(u"DocText"_s).first()), u"DocTextId"_s);
    EXPECT_EQ(store.value(u"SELECT Value FROM Keep"_s).toString(), u"stays"_s);
    EXPECT_TRUE(QFile::exists(home.file(u"DocText.notes"_s)));
    // The nine tables, and the word index with its four tables of its own.
    EXPECT_EQ(store.objects(u"table"_s).size(), 14);
    EXPECT_TRUE(store.objects(u"table"_s).contains(u"DocTextWords"_s));
}

TEST(LocalStore, WithoutFullOnlyTheBatchTablesAreCreated)
{
    TempHome home;
    {
        Store store(home.path());
        ASSERT_TRUE(store.exec(u"CREATE TABLE DocText (Old INTEGER)"_s));
        ASSERT_TRUE(store.exec(u"INSERT INTO DocText VALUES (7)"_s));
    }
    // With full set to false, only the batch tables are added; the old DocText keeps its layout
    // and its row.
    const CreateDbResult created = CreateNewDb(false, home.path(), QString());
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();

    Store store(home.path());
    EXPECT_EQ(store.objects(u"table"_s),
        (QStringList {u"DocText"_s, u"UpLoadDetail"_s, u"UpLoadHeader"_s}));
    EXPECT_EQ(store.value(u"SELECT Old FROM DocText"_s).toInt(), 7);
}

// A statement failing after others ran: nothing of the run stays.
TEST(LocalStore, FailureMidwayLeavesTheStoreAsItWas)
{
    TempHome home;
    {
        Store store(home.path());
        ASSERT_TRUE(store.exec(u"CREATE TABLE DocText (Old INTEGER)"_s));
        ASSERT_TRUE(store.exec(u"INSERT INTO DocText VALUES (7)"_s));
        // A view already holds the name UpLoadDetail, so creating that table fails after the
        // earlier statements have run.
        ASSERT_TRUE(store.exec(u"CREATE VIEW UpLoadDetail AS SELECT 1 AS x"_s));
    }
    const CreateDbResult created = CreateNewDb(true, home.path(), QString());
    EXPECT_EQ(created.status, CreateDbStatus::StatementFailed);
    EXPECT_EQ(created.table, u"UpLoadDetail"_s);
    EXPECT_TRUE(created.errorText().startsWith(u"The table UpLoadDetail cannot be created: "_s))
        << created.errorText().toStdString();

    Store store(home.path());
    // DocText is still the old table with its row and the view is untouched, so everything the run
    // did before the failure was undone.
    EXPECT_EQ(store.objects(u"table"_s), QStringList {u"DocText"_s});
    EXPECT_EQ(store.objects(u"view"_s), QStringList {u"UpLoadDetail"_s});
    EXPECT_EQ(store.value(u"SELECT Old FROM DocText"_s).toInt(), 7);
}

TEST(LocalStore, StoresThatCannotBeOpenedAreReportedAndLeftAlone)
{
    TempHome home;
    // A missing folder is not created.
    const QString missing = home.file(u"no/such/folder"_s);
    // A missing folder is reported as FolderMissing and is not created.
    const CreateDbResult noFolder = CreateNewDb(true, missing, QString());
    EXPECT_EQ(noFolder.status, CreateDbStatus::FolderMissing);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A store file that is not a database stays byte for byte.
    const QString garbageFolder = home.file(u"garbage"_s);
    ASSERT_TRUE(QDir().mkpath(garbageFolder));
    // 4096 bytes of 'g' are not a SQLite file. The store must report CannotOpen and leave the file
    // exactly as it was.
    const QByteArray garbage(4096, 'g');
    QFile file(QDir(garbageFolder).filePath(u"store.sqlite"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();
    const CreateDbResult notDb = CreateNewDb(true, garbageFolder, QString());
    EXPECT_EQ(notDb.status, CreateDbStatus::CannotOpen) << notDb.errorText().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    file.close();

    // A folder in the store file's place.
    const QString blockedFolder = home.file(u"blocked"_s);
    // mkpath makes a directory named store.sqlite. Creation then fails with CannotOpen, and the
    // directory stays.
    ASSERT_TRUE(QDir().mkpath(blockedFolder + u"/store.sqlite"_s));
    const CreateDbResult blocked = CreateNewDb(true, blockedFolder, QString());
    EXPECT_EQ(blocked.status, CreateDbStatus::CannotOpen) << blocked.errorText().toStdString();
    EXPECT_TRUE(QFileInfo(blockedFolder + u"/store.sqlite"_s).isDir());
}

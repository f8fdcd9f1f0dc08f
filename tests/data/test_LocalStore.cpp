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

using namespace vellix;
using vellix::test::TempHome;

namespace {

// The tables as the store has always defined them: name and original column types, in order.
struct TableDefinition
{
    const char *table;
    const char *columns;
};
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
    int width = 0;
};

QList<Column> columnsOf(const TableDefinition &def)
{
    QList<Column> columns;
    for (const QString &item : QString::fromLatin1(def.columns).split(QStringLiteral(", "))) {
        const QStringList parts = item.split(u' ');
        Column c {parts.at(0), parts.at(1)};
        if (c.original.startsWith(QStringLiteral("CIChar("))) {
            c.width = c.original.mid(7).chopped(1).toInt();
            c.original = QStringLiteral("CIChar");
        }
        columns.append(c);
    }
    return columns;
}

QString sqliteType(const QString &original)
{
    if (original == QStringLiteral("Blob"))
        return QStringLiteral("BLOB");
    if (original == QStringLiteral("AutoInc") || original == QStringLiteral("Integer")
        || original == QStringLiteral("Logical"))
        return QStringLiteral("INTEGER");
    return QStringLiteral("TEXT"); // CIChar, TimeStamp, Memo
}

// A connection to the store file for the test's own look, removed afterwards.
class Store
{
public:
    explicit Store(const QString &folder)
        : m_name(QStringLiteral("test-store-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("store.sqlite")));
        m_ok = db.open();
    }
    ~Store()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_ok; }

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
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    QStringList objects(const QString &type)
    {
        QStringList names;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = '%1' "
                              "AND name NOT LIKE 'sqlite_%' ORDER BY name")
                   .arg(type));
        while (q.next())
            names.append(q.value(0).toString());
        return names;
    }
    // name, declared type, primary key flag per column, in order.
    QList<std::tuple<QString, QString, bool>> tableInfo(const QString &table)
    {
        QList<std::tuple<QString, QString, bool>> info;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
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
        (QStringList {QStringLiteral("ManifestHeader"), QStringLiteral("CharPos"),
            QStringLiteral("DocNotes"), QStringLiteral("DocText"), QStringLiteral("ManifestDocs"),
            QStringLiteral("DocImage")}));
    EXPECT_EQ(tableNames(localBatchStatements()),
        (QStringList {QStringLiteral("UpLoadHeader"), QStringLiteral("UpLoadDetail")}));

    TempHome home;
    const CreateDbResult created = CreateNewDb(true, home.path(), QStringLiteral("Vellix"));
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();
    Store store(home.path());
    ASSERT_TRUE(store.isOpen());

    QList<TableDefinition> all(std::begin(kStoreTables), std::end(kStoreTables));
    all += QList<TableDefinition>(std::begin(kBatchTables), std::end(kBatchTables));
    for (const TableDefinition &def : all) {
        const QString table = QString::fromLatin1(def.table);
        const QList<Column> expected = columnsOf(def);
        const auto info = store.tableInfo(table);
        ASSERT_EQ(info.size(), expected.size()) << def.table;
        for (int i = 0; i < expected.size(); ++i) {
            const auto &[name, type, pk] = info.at(i);
            EXPECT_EQ(name, expected.at(i).name) << def.table;
            EXPECT_EQ(type, sqliteType(expected.at(i).original)) << def.table << " " << i;
            EXPECT_EQ(pk, expected.at(i).original == QStringLiteral("AutoInc")) << def.table;
        }
        // Keys count up by themselves.
        ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
        ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
        EXPECT_EQ(
            store.value(QStringLiteral("SELECT max(%1) FROM %2").arg(expected.first().name, table))
                .toInt(),
            2)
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
            const QString insert
                = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, c.name);
            if (c.original == QStringLiteral("CIChar")) {
                QString error;
                EXPECT_TRUE(store.exec(insert, {QString(c.width, u'x')}, &error))
                    << def.table << "." << c.name.toStdString() << " " << error.toStdString();
                EXPECT_FALSE(store.exec(insert, {QString(c.width + 1, u'x')}))
                    << def.table << "." << c.name.toStdString() << " took an over-long value";
                EXPECT_EQ(store
                              .value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '%3'")
                                         .arg(table, c.name, QString(c.width, u'X')))
                              .toInt(),
                    1)
                    << def.table << "." << c.name.toStdString() << " compares with case";
            } else if (c.original == QStringLiteral("Logical")) {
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
        ASSERT_TRUE(store.exec(QStringLiteral("CREATE TABLE DocText (Old INTEGER, Words TEXT)")));
        ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO DocText VALUES (1, 'old page')")));
        ASSERT_TRUE(store.exec(QStringLiteral("CREATE TABLE Keep (Value TEXT)")));
        ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO Keep VALUES ('stays')")));
    }
    QFile other(home.file(QStringLiteral("DocText.notes")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("other file");
    other.close();

    const CreateDbResult created = CreateNewDb(true, home.path(), QStringLiteral("Vellix"));
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();

    Store store(home.path());
    EXPECT_EQ(store.value(QStringLiteral("SELECT count(*) FROM DocText")).toInt(), 0);
    EXPECT_EQ(std::get<0>(store.tableInfo(QStringLiteral("DocText")).first()),
        QStringLiteral("DocTextId"));
    EXPECT_EQ(
        store.value(QStringLiteral("SELECT Value FROM Keep")).toString(), QStringLiteral("stays"));
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("DocText.notes"))));
    EXPECT_EQ(store.objects(QStringLiteral("table")).size(), 9);
}

TEST(LocalStore, WithoutFullOnlyTheBatchTablesAreCreated)
{
    TempHome home;
    {
        Store store(home.path());
        ASSERT_TRUE(store.exec(QStringLiteral("CREATE TABLE DocText (Old INTEGER)")));
        ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO DocText VALUES (7)")));
    }
    const CreateDbResult created = CreateNewDb(false, home.path(), QString());
    ASSERT_TRUE(created.ok()) << created.errorText().toStdString();

    Store store(home.path());
    EXPECT_EQ(store.objects(QStringLiteral("table")),
        (QStringList {QStringLiteral("DocText"), QStringLiteral("UpLoadDetail"),
            QStringLiteral("UpLoadHeader")}));
    EXPECT_EQ(store.value(QStringLiteral("SELECT Old FROM DocText")).toInt(), 7);
}

// A statement failing after others ran: nothing of the run stays.
TEST(LocalStore, FailureMidwayLeavesTheStoreAsItWas)
{
    TempHome home;
    {
        Store store(home.path());
        ASSERT_TRUE(store.exec(QStringLiteral("CREATE TABLE DocText (Old INTEGER)")));
        ASSERT_TRUE(store.exec(QStringLiteral("INSERT INTO DocText VALUES (7)")));
        ASSERT_TRUE(store.exec(QStringLiteral("CREATE VIEW UpLoadDetail AS SELECT 1 AS x")));
    }
    const CreateDbResult created = CreateNewDb(true, home.path(), QString());
    EXPECT_EQ(created.status, CreateDbStatus::StatementFailed);
    EXPECT_EQ(created.table, QStringLiteral("UpLoadDetail"));
    EXPECT_TRUE(created.errorText().startsWith(
        QStringLiteral("The table UpLoadDetail cannot be created: ")))
        << created.errorText().toStdString();

    Store store(home.path());
    EXPECT_EQ(store.objects(QStringLiteral("table")), QStringList {QStringLiteral("DocText")});
    EXPECT_EQ(store.objects(QStringLiteral("view")), QStringList {QStringLiteral("UpLoadDetail")});
    EXPECT_EQ(store.value(QStringLiteral("SELECT Old FROM DocText")).toInt(), 7);
}

TEST(LocalStore, StoresThatCannotBeOpenedAreReportedAndLeftAlone)
{
    TempHome home;
    // A missing folder is not created.
    const QString missing = home.file(QStringLiteral("no/such/folder"));
    const CreateDbResult noFolder = CreateNewDb(true, missing, QString());
    EXPECT_EQ(noFolder.status, CreateDbStatus::FolderMissing);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A store file that is not a database stays byte for byte.
    const QString garbageFolder = home.file(QStringLiteral("garbage"));
    ASSERT_TRUE(QDir().mkpath(garbageFolder));
    const QByteArray garbage(4096, 'g');
    QFile file(QDir(garbageFolder).filePath(QStringLiteral("store.sqlite")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();
    const CreateDbResult notDb = CreateNewDb(true, garbageFolder, QString());
    EXPECT_EQ(notDb.status, CreateDbStatus::CannotOpen) << notDb.errorText().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    file.close();

    // A folder in the store file's place.
    const QString blockedFolder = home.file(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blockedFolder + QStringLiteral("/store.sqlite")));
    const CreateDbResult blocked = CreateNewDb(true, blockedFolder, QString());
    EXPECT_EQ(blocked.status, CreateDbStatus::CannotOpen) << blocked.errorText().toStdString();
    EXPECT_TRUE(QFileInfo(blockedFolder + QStringLiteral("/store.sqlite")).isDir());
}

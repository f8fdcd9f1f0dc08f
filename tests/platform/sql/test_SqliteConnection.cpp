/*
 * Checks SqliteConnection's lifetime, modes and error mapping against real SQLite files in a
 * throwaway home folder. Each connection has a unique name, registers a QSqlDatabase entry under
 * it once opened, and that entry is gone after the object is destroyed. open can be called again
 * on the same object, for instance to switch from read-only to read-write. SqliteTransaction rolls
 * back at the end of its scope unless commit was called, and every call returns a SqliteResult
 * whose status classifies the failure.
 */
#include "platform/sql/SqliteConnection.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace vellix::sql;

namespace {

// Counts rows of table t through a fresh query, returning -1 when the statement fails or yields no
// row, so a failure cannot pass for an empty table.
qint64 rows(const SqliteConnection &connection)
{
    QSqlQuery q = connection.query();
    return q.exec(u"SELECT COUNT(*) FROM t"_s) && q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

TEST(SqliteConnection, EachHasItsOwnNameAndLeavesNoneBehind)
{
    vellix::test::TempHome home;
    const QString path = home.file(u"a.sqlite"_s);
    QString firstName;
    {
        SqliteConnection first;
        SqliteConnection second;
        // Names already differ before any open, so two connections to one file never share a
        // QSqlDatabase entry.
        EXPECT_NE(first.name(), second.name());
        ASSERT_TRUE(first.open(path).ok());
        ASSERT_TRUE(second.open(path).ok());
        EXPECT_TRUE(first.isOpen());
        firstName = first.name();
        EXPECT_TRUE(QSqlDatabase::contains(firstName));
    }
    // Both destructors have run here, and the first connection's entry must be gone.
    EXPECT_FALSE(QSqlDatabase::contains(firstName));
}

TEST(SqliteConnection, TransactionsCommitOrRollBack)
{
    vellix::test::TempHome home;
    SqliteConnection connection;
    ASSERT_TRUE(connection.open(home.file(u"t.sqlite"_s)).ok());
    // The CHECK constraint lets the later insert of 11 fail with a Constraint status.
    ASSERT_TRUE(connection.exec(u"CREATE TABLE t (v INTEGER CHECK (v < 10))"_s).ok());
    {
        SqliteTransaction transaction(connection);
        ASSERT_TRUE(transaction.started().ok());
        ASSERT_TRUE(connection.exec(u"INSERT INTO t VALUES (1)"_s).ok());
    } // not committed
    // Leaving the scope without commit rolled the insert of 1 back.
    EXPECT_EQ(rows(connection), 0);
    {
        SqliteTransaction transaction(connection, SqliteTransaction::Kind::Immediate);
        ASSERT_TRUE(connection.exec(u"INSERT INTO t VALUES (2)"_s).ok());
        EXPECT_TRUE(transaction.commit().ok());
    }
    EXPECT_EQ(rows(connection), 1);
    // Outside any transaction the failing statement stands alone; its text carries SQLite's
    // message, which must not be empty.
    const SqliteResult<> refused = connection.exec(u"INSERT INTO t VALUES (11)"_s);
    EXPECT_EQ(refused.status, SqliteStatus::Constraint);
    EXPECT_FALSE(refused.text.isEmpty());
}

TEST(SqliteConnection, ReadOnlyNeverCreatesNorWrites)
{
    vellix::test::TempHome home;
    // Opening a missing file read-only must fail with CannotOpen and must not leave a new file
    // behind.
    const QString missing = home.file(u"missing.sqlite"_s);
    SqliteConnection reader;
    EXPECT_EQ(
        reader.open(missing, SqliteConnection::Mode::ReadOnly).status, SqliteStatus::CannotOpen);
    EXPECT_FALSE(QFileInfo::exists(missing));

    const QString path = home.file(u"r.sqlite"_s);
    {
        SqliteConnection writer;
        ASSERT_TRUE(writer.open(path).ok());
        ASSERT_TRUE(writer.exec(u"CREATE TABLE t (v INTEGER)"_s).ok());
    }
    // The same reader object, after its failed open, can still open an existing file.
    ASSERT_TRUE(reader.open(path, SqliteConnection::Mode::ReadOnly).ok());
    EXPECT_EQ(rows(reader), 0);
    EXPECT_EQ(reader.exec(u"INSERT INTO t VALUES (1)"_s).status, SqliteStatus::ReadOnly);

    // The same connection opened again read-write can write.
    ASSERT_TRUE(reader.open(path).ok());
    EXPECT_TRUE(reader.exec(u"INSERT INTO t VALUES (1)"_s).ok());
}

TEST(SqliteConnection, ErrorsMapToOneStatusEach)
{
    vellix::test::TempHome home;
    const QString notADb = home.file(u"text.sqlite"_s);
    QFile file(notADb);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes that are no SQLite database.
    file.write(QByteArray(4096, 'x'));
    file.close();
    SqliteConnection connection;
    // SQLite opens lazily: a file that is no database fails at the first statement.
    const SqliteResult<> opened = connection.open(notADb);
    // Either way the result must be CannotOpen: from open itself, or from the first statement if
    // open succeeded.
    const SqliteResult<> used
        = opened.ok() ? connection.exec(u"SELECT * FROM sqlite_master"_s) : opened;
    EXPECT_EQ(used.status, SqliteStatus::CannotOpen) << used.text.toStdString();

    SqliteConnection inMissingFolder;
    // open does not create missing folders, so this path fails with CannotOpen.
    EXPECT_EQ(inMissingFolder.open(home.file(u"no/such/folder/x.sqlite"_s)).status,
        SqliteStatus::CannotOpen);

    SqliteConnection a, b;
    const QString shared = home.file(u"busy.sqlite"_s);
    ASSERT_TRUE(a.open(shared).ok() && b.open(shared).ok());
    ASSERT_TRUE(a.exec(u"CREATE TABLE t (v INTEGER)"_s).ok());
    // The immediate transaction on a holds the write lock for the rest of the test, so b's insert
    // ends with Busy.
    SqliteTransaction holding(a, SqliteTransaction::Kind::Immediate);
    ASSERT_TRUE(holding.started().ok());
    EXPECT_EQ(b.exec(u"INSERT INTO t VALUES (1)"_s).status, SqliteStatus::Busy);
}

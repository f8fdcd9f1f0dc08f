#include <gtest/gtest.h>

#include "tests/data/LoginStatementCases.h"

using namespace vellix;
using namespace vellix::statements;
using sql::HostKind;
using vellix::test::KitRun;

namespace {

const SqlDialect &sqlServer()
{
    return SqlDialect::forKind(HostKind::SqlServer);
}

const SqlDialect &postgres()
{
    return SqlDialect::forKind(HostKind::PostgreSql);
}

// The production statements, as the host's SQL Server receives them, with "?" for each value;
// the PostgreSQL statement of the same call has a place for each of its values (the
// integration test runs it on the host kit).
TEST(LoginStatements, SqlServerTextIsTheHostsText)
{
    for (const test::StatementCase &c : test::loginStatementCases()) {
        SCOPED_TRACE(c.name);
        const auto statement = c.make(sqlServer());
        ASSERT_TRUE(statement);
        EXPECT_EQ(statement->catalog, c.catalog);
        EXPECT_EQ(statement->text, c.lines.join(u'\n'));
        EXPECT_EQ(statement->params, c.params);
        EXPECT_EQ(statement->spliced, c.spliced);
        EXPECT_EQ(statement->text.count(u'?'), statement->params.size());

        const auto kit = c.make(postgres());
        ASSERT_EQ(kit.has_value(), c.run != KitRun::NotSent);
        if (kit) {
            EXPECT_EQ(kit->text.count(u'?'), kit->params.size());
            EXPECT_EQ(kit->columns, statement->columns);
        }
    }
}

TEST(LoginStatements, CustomerNamesComeFromTheIdAndTheDatabaseCount)
{
    const auto names = CustomerDbNames::forCustomer(QStringLiteral("10011"), 0);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->data, QStringLiteral("Cust10011a"));
    EXPECT_EQ(names->image, QStringLiteral("Cust10011IMGa"));
    EXPECT_EQ(names->login, QStringLiteral("Cust10011"));
    EXPECT_EQ(CustomerDbNames::forCustomer(QStringLiteral("10011"), 1)->data,
        QStringLiteral("Cust10011b"));
    for (const char *id : {"", "10x11", "10011;", " 10011", "-1"})
        EXPECT_FALSE(CustomerDbNames::forCustomer(QString::fromLatin1(id), 0)) << id;
    EXPECT_FALSE(CustomerDbNames::forCustomer(QStringLiteral("10011"), -1));
}

TEST(LoginStatements, ImageDatabaseFilesAreNamedAfterIt)
{
    const auto image = createDatabase(
        sqlServer(), QStringLiteral("Cust10011IMGa"), QStringLiteral("D:\\SqlData\\"));
    ASSERT_TRUE(image);
    EXPECT_TRUE(
        image->text.startsWith(QStringLiteral("CREATE DATABASE [Cust10011IMGa] ON PRIMARY \n")));
    EXPECT_EQ(image->params,
        (QVariantList {QStringLiteral("Cust10011IMGa"),
            QStringLiteral("D:\\SqlData\\Cust10011IMGa.mdf"), QStringLiteral("Cust10011IMGaLog"),
            QStringLiteral("D:\\SqlData\\Cust10011IMGa.ldf")}));
}

TEST(LoginStatements, NamesThatAreNotIdentifiersGiveNoStatement)
{
    for (HostKind kind : {HostKind::SqlServer, HostKind::PostgreSql}) {
        const SqlDialect &d = SqlDialect::forKind(kind);
        const QString bad = QStringLiteral("Cust1]; DROP DATABASE x; --");
        const QString good = QStringLiteral("Cust10011a");
        EXPECT_FALSE(createDatabase(d, bad, QStringLiteral("/data/")));
        EXPECT_FALSE(databaseExists(d, bad));
        EXPECT_FALSE(loginExists(d, bad));
        EXPECT_FALSE(createLogin(d, bad, QStringLiteral("pw")));
        EXPECT_FALSE(userExists(d, good, bad));
        EXPECT_FALSE(createUser(d, good, bad));
        EXPECT_FALSE(createUser(d, bad, QStringLiteral("Cust10011")));
        EXPECT_FALSE(addOwner(d, good, bad));
        EXPECT_FALSE(manifestHeaderProbe(d, bad));
        EXPECT_FALSE(upgradeManifestHeader(d, bad, manifestHeaderUpgradeColumns()));
    }
}

// Values that the server cannot take as parameters are quoted into the statement on the server:
// the client sends the statement and every value as parameters, one placeholder each.
TEST(LoginStatements, SqlServerSplicesValuesOnTheServer)
{
    const auto login
        = createLogin(sqlServer(), QStringLiteral("Cust10011"), QStringLiteral("a'b?c"));
    ASSERT_TRUE(login);
    const sql::HostStatement batch = sqlServer().spliceOnServer(*login);
    EXPECT_EQ(batch.catalog, login->catalog);
    EXPECT_FALSE(batch.spliced);
    EXPECT_EQ(batch.params, (QVariantList {login->text, QStringLiteral("a'b?c")}));
    EXPECT_EQ(batch.text.count(u'?'), batch.params.size());
    EXPECT_FALSE(batch.text.contains(QStringLiteral("a'b")));
    EXPECT_TRUE(
        batch.text.contains(QStringLiteral("REPLACE(CAST(? AS nvarchar(max)), N'''', N'''''')")));
    EXPECT_TRUE(batch.text.endsWith(QStringLiteral("EXEC sp_executesql @sql;")));

    const auto data
        = createDatabase(sqlServer(), QStringLiteral("Cust10011a"), QStringLiteral("E:\\"));
    const sql::HostStatement dataBatch = sqlServer().spliceOnServer(*data);
    EXPECT_EQ(dataBatch.params.size(), 5);
    EXPECT_EQ(dataBatch.text.count(u'?'), 5);
    // Statements the server takes with parameters go as they are.
    const sql::HostStatement probe = *databaseExists(sqlServer(), QStringLiteral("Cust10011a"));
    EXPECT_EQ(sqlServer().spliceOnServer(probe), probe);
    EXPECT_EQ(postgres().spliceOnServer(
                  *createLogin(postgres(), QStringLiteral("Cust10011"), QStringLiteral("pw"))),
        *createLogin(postgres(), QStringLiteral("Cust10011"), QStringLiteral("pw")));
}

// Only what is missing, named in any case; the default goes with the Upload column.
TEST(LoginStatements, UpgradeAddsOnlyTheMissingColumns)
{
    const auto some = upgradeManifestHeader(sqlServer(), QStringLiteral("Cust10012a"),
        {QStringLiteral("scanner"), QStringLiteral("BATCHFOLDER")});
    ASSERT_TRUE(some);
    EXPECT_TRUE(
        some->text.endsWith(QStringList {QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD"),
            QStringLiteral("\tScanner varchar(100) NULL,"),
            QStringLiteral("\tBatchFolder varchar(100) NULL"), QStringLiteral("COMMIT")}
                                .join(u'\n')));
    EXPECT_FALSE(some->text.contains(QStringLiteral("CONSTRAINT")));
    for (HostKind kind : {HostKind::SqlServer, HostKind::PostgreSql}) {
        EXPECT_FALSE(
            upgradeManifestHeader(SqlDialect::forKind(kind), QStringLiteral("Cust10012a"), {}));
        EXPECT_FALSE(upgradeManifestHeader(
            SqlDialect::forKind(kind), QStringLiteral("Cust10012a"), {QStringLiteral("Other")}));
    }
}

} // namespace

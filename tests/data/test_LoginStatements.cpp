/*
 * Checks the login and customer-database statement builders without a host. It compares the SQL
 * Server text, parameters and columns of each case in loginStatementCases. It also covers the
 * customer naming rules, the refusal of names that are not identifiers, the server-side splicing
 * of values that SQL Server cannot take as parameters, and the manifest-header upgrade. Each
 * builder takes a SqlDialect and returns a result that tests false when it refuses its input. The
 * tests only read those results, so they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "tests/data/LoginStatementCases.h"

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::statements;
using sql::HostKind;
using vellix::test::KitRun;

namespace {

// Shorthands for the two dialects that every test here builds statements for.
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
        // Every value needs exactly one placeholder: a text with two "?" must come with two
        // values.
        EXPECT_EQ(statement->text.count(u'?'), statement->params.size());

        // The PostgreSQL form is absent exactly when the case is marked NotSent. When it exists,
        // it must answer with the same columns as the SQL Server statement, so a caller reads
        // either result alike.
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
    // The second argument picks the database letter: 0 gives the suffix a and 1 gives b. The login
    // name carries no letter.
    const auto names = CustomerDbNames::forCustomer(u"10011"_s, 0);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->data, u"Cust10011a"_s);
    EXPECT_EQ(names->image, u"Cust10011IMGa"_s);
    EXPECT_EQ(names->login, u"Cust10011"_s);
    EXPECT_EQ(CustomerDbNames::forCustomer(u"10011"_s, 1)->data, u"Cust10011b"_s);
    // Ids that are empty, hold a letter or punctuation, start with a space or carry a sign give no
    // names. A negative database count gives none either.
    for (const char *id : {"", "10x11", "10011;", " 10011", "-1"})
        EXPECT_FALSE(CustomerDbNames::forCustomer(QString::fromLatin1(id), 0)) << id;
    EXPECT_FALSE(CustomerDbNames::forCustomer(u"10011"_s, -1));
}

TEST(LoginStatements, ImageDatabaseFilesAreNamedAfterIt)
{
    // The folder is put in front of the file name with no separator added, so it is passed with a
    // trailing backslash. The files become the folder plus Cust10011IMGa.mdf and .ldf, and the
    // log's logical name is the database name plus Log.
    const auto image = createDatabase(sqlServer(), u"Cust10011IMGa"_s, u"D:\\SqlData\\"_s);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->text.startsWith(u"CREATE DATABASE [Cust10011IMGa] ON PRIMARY \n"_s));
    EXPECT_EQ(image->params,
        (QVariantList {u"Cust10011IMGa"_s, u"D:\\SqlData\\Cust10011IMGa.mdf"_s,
            u"Cust10011IMGaLog"_s, u"D:\\SqlData\\Cust10011IMGa.ldf"_s}));
}

TEST(LoginStatements, NamesThatAreNotIdentifiersGiveNoStatement)
{
    for (HostKind kind : {HostKind::SqlServer, HostKind::PostgreSql}) {
        const SqlDialect &d = SqlDialect::forKind(kind);
        // The bad name closes a bracket and adds a second statement. Every builder must refuse it
        // under both dialects.
        const QString bad = u"Cust1]; DROP DATABASE x; --"_s;
        const QString good = u"Cust10011a"_s;
        EXPECT_FALSE(createDatabase(d, bad, u"/data/"_s));
        EXPECT_FALSE(databaseExists(d, bad));
        EXPECT_FALSE(loginExists(d, bad));
        EXPECT_FALSE(createLogin(d, bad, u"pw"_s));
        // Here the first name is good and the second bad, so each argument position of the builder
        // is checked on its own.
        EXPECT_FALSE(userExists(d, good, bad));
        EXPECT_FALSE(createUser(d, good, bad));
        EXPECT_FALSE(createUser(d, bad, u"Cust10011"_s));
        EXPECT_FALSE(addOwner(d, good, bad));
        EXPECT_FALSE(manifestHeaderProbe(d, bad));
        EXPECT_FALSE(upgradeManifestHeader(d, bad, manifestHeaderUpgradeColumns()));
    }
}

// Values that the server cannot take as parameters are quoted into the statement on the server:
// the client sends the statement and every value as parameters, one placeholder each.
TEST(LoginStatements, SqlServerSplicesValuesOnTheServer)
{
    // The password holds a single quote and a question mark, so it must neither appear in the text
    // nor be counted as a placeholder.
    const auto login = createLogin(sqlServer(), u"Cust10011"_s, u"a'b?c"_s);
    ASSERT_TRUE(login);
    // The batch sends the original statement text as its first parameter and each value after it.
    // The server doubles single quotes with REPLACE and runs the built text through sp_executesql,
    // so the batch itself is no longer marked spliced.
    const sql::HostStatement batch = sqlServer().spliceOnServer(*login);
    EXPECT_EQ(batch.catalog, login->catalog);
    EXPECT_FALSE(batch.spliced);
    EXPECT_EQ(batch.params, (QVariantList {login->text, u"a'b?c"_s}));
    EXPECT_EQ(batch.text.count(u'?'), batch.params.size());
    EXPECT_FALSE(batch.text.contains(u"a'b"_s));
    EXPECT_TRUE(batch.text.contains(u"REPLACE(CAST(? AS nvarchar(max)), N'''', N'''''')"_s));
    EXPECT_TRUE(batch.text.endsWith(u"EXEC sp_executesql @sql;"_s));

    const auto data = createDatabase(sqlServer(), u"Cust10011a"_s, u"E:\\"_s);
    const sql::HostStatement dataBatch = sqlServer().spliceOnServer(*data);
    // createDatabase has four values; with its own text as the first parameter that gives five,
    // each with one placeholder.
    EXPECT_EQ(dataBatch.params.size(), 5);
    EXPECT_EQ(dataBatch.text.count(u'?'), 5);
    // Statements the server takes with parameters go as they are.
    const sql::HostStatement probe = *databaseExists(sqlServer(), u"Cust10011a"_s);
    // A statement not marked spliced comes back equal to its input, and so does a PostgreSQL one.
    EXPECT_EQ(sqlServer().spliceOnServer(probe), probe);
    EXPECT_EQ(postgres().spliceOnServer(*createLogin(postgres(), u"Cust10011"_s, u"pw"_s)),
        *createLogin(postgres(), u"Cust10011"_s, u"pw"_s));
}

// Only what is missing, named in any case; the default goes with the Upload column.
TEST(LoginStatements, UpgradeAddsOnlyTheMissingColumns)
{
    // Column names are matched regardless of case and written in the table's case: scanner becomes
    // Scanner and BATCHFOLDER becomes BatchFolder. Without Upload in the list, no default
    // constraint is added.
    const auto some
        = upgradeManifestHeader(sqlServer(), u"Cust10012a"_s, {u"scanner"_s, u"BATCHFOLDER"_s});
    ASSERT_TRUE(some);
    EXPECT_TRUE(some->text.endsWith(QStringList {u"ALTER TABLE dbo.ManifestHeader ADD"_s,
        u"\tScanner varchar(100) NULL,"_s, u"\tBatchFolder varchar(100) NULL"_s, u"COMMIT"_s}
                                        .join(u'\n')));
    EXPECT_FALSE(some->text.contains(u"CONSTRAINT"_s));
    // An empty list, or only names that are not columns, gives no statement under either dialect.
    for (HostKind kind : {HostKind::SqlServer, HostKind::PostgreSql}) {
        EXPECT_FALSE(upgradeManifestHeader(SqlDialect::forKind(kind), u"Cust10012a"_s, {}));
        EXPECT_FALSE(
            upgradeManifestHeader(SqlDialect::forKind(kind), u"Cust10012a"_s, {u"Other"_s}));
    }
}

} // namespace

/*
 * Tests how ProvisioningSql and CustomerDbNames build the names and host statements for setting up
 * a customer's databases. Each builder returns a HostStatement: the catalog it runs in, its text,
 * its parameters and a spliced flag, or nothing when a name is not an identifier. The SQL Server
 * cases compare whole texts, build server-side splice batches from finished statements, and check
 * the ManifestHeader upgrade batch and its probe. Names are also checked for rejection on both
 * host kinds.
 */
#include <gtest/gtest.h>

#include "app/ProvisioningSql.h"

#include <QStringList>

using namespace vellix;
using sql::HostKind;

namespace {

// Every SQL Server case gets its builder through this helper, as a reference from forKind.
const ProvisioningSql &sqlServer()
{
    return ProvisioningSql::forKind(HostKind::SqlServer);
}

// Joins with a newline and adds none at the end, so {"a", "b"} gives "a\nb". A line that keeps a
// trailing space, like the CREATE DATABASE line, must keep it here too.
QString lines(const QStringList &list)
{
    return list.join(u'\n');
}

TEST(ProvisioningSql, CustomerNamesComeFromTheIdAndTheDatabaseCount)
{
    // A count of 0 gives the suffix "a" and 1 gives "b". The login carries no suffix, and the
    // image name puts "IMG" before the letter.
    const auto names = CustomerDbNames::forCustomer(QStringLiteral("10011"), 0);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->data, QStringLiteral("Cust10011a"));
    EXPECT_EQ(names->image, QStringLiteral("Cust10011IMGa"));
    EXPECT_EQ(names->login, QStringLiteral("Cust10011"));
    EXPECT_EQ(CustomerDbNames::forCustomer(QStringLiteral("10011"), 1)->data,
        QStringLiteral("Cust10011b"));
    // Each id here yields no names: empty, containing a letter, ending in a semicolon, led by a
    // space, or negative. A negative count is refused the same way.
    for (const char *id : {"", "10x11", "10011;", " 10011", "-1"})
        EXPECT_FALSE(CustomerDbNames::forCustomer(QString::fromLatin1(id), 0)) << id;
    EXPECT_FALSE(CustomerDbNames::forCustomer(QStringLiteral("10011"), -1));
}

// The SQL Server statements keep the shape of the lines the host has always received, with a
// placeholder where a quoted value stood and the USE lines replaced by the session's catalog.
TEST(ProvisioningSql, SqlServerSetUpStatementsMatchTheirLines)
{
    // The folder ends in its own backslash, and the file parameters are just folder plus name plus
    // ".mdf" or ".ldf". No separator is added between them.
    const QString folder = QStringLiteral("D:\\SqlData\\");
    const auto data = sqlServer().createDatabase(QStringLiteral("Cust10011a"), folder);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->catalog, QStringLiteral("master"));
    EXPECT_EQ(data->text,
        lines({QStringLiteral("CREATE DATABASE [Cust10011a] ON PRIMARY "),
            QStringLiteral("(NAME = ?,"),
            QStringLiteral("FILENAME = ?, SIZE = 10, MAXSIZE = UNLIMITED, FILEGROWTH = 5)"),
            QStringLiteral("LOG ON"), QStringLiteral("(Name=?,"),
            QStringLiteral("FILENAME = ?, SIZE = 1, MAXSIZE = 2048GB , FILEGROWTH = 10%)")}));
    // Parameters follow the placeholders in order: logical data name, data file, log name (the
    // database name plus "Log"), log file.
    EXPECT_EQ(data->params,
        (QVariantList {QStringLiteral("Cust10011a"), QStringLiteral("D:\\SqlData\\Cust10011a.mdf"),
            QStringLiteral("Cust10011aLog"), QStringLiteral("D:\\SqlData\\Cust10011a.ldf")}));
    // The database and login statements carry spliced as true. The batch spliceOnServer builds
    // from one carries it as false.
    EXPECT_TRUE(data->spliced);

    const auto image = sqlServer().createDatabase(QStringLiteral("Cust10011IMGa"), folder);
    ASSERT_TRUE(image);
    EXPECT_TRUE(
        image->text.startsWith(QStringLiteral("CREATE DATABASE [Cust10011IMGa] ON PRIMARY \n")));
    EXPECT_EQ(image->params.at(1).toString(), QStringLiteral("D:\\SqlData\\Cust10011IMGa.mdf"));
    EXPECT_EQ(image->params.at(3).toString(), QStringLiteral("D:\\SqlData\\Cust10011IMGa.ldf"));

    // The single and double quotes must reach the host only as a parameter, never inside the
    // statement text.
    const QString password = QStringLiteral("it's \"secret\"");
    const auto login = sqlServer().createLogin(QStringLiteral("Cust10011"), password);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->catalog, QStringLiteral("master"));
    EXPECT_EQ(login->text, QStringLiteral("CREATE LOGIN [Cust10011] with Password=?"));
    EXPECT_EQ(login->params, QVariantList {password});
    EXPECT_TRUE(login->spliced);

    const auto user
        = sqlServer().createUser(QStringLiteral("Cust10011a"), QStringLiteral("Cust10011"));
    ASSERT_TRUE(user);
    // The user and its db_owner role are made inside the customer database itself, so the catalog
    // is that database rather than master.
    EXPECT_EQ(*user,
        (HostStatement {QStringLiteral("Cust10011a"),
            QStringLiteral("CREATE USER [Cust10011] FOR LOGIN [Cust10011]"), {}}));
    const auto owner
        = sqlServer().addOwner(QStringLiteral("Cust10011IMGa"), QStringLiteral("Cust10011"));
    ASSERT_TRUE(owner);
    EXPECT_EQ(*owner,
        (HostStatement {QStringLiteral("Cust10011IMGa"),
            QStringLiteral("EXEC sp_addrolemember ?,?"),
            {QStringLiteral("db_owner"), QStringLiteral("Cust10011")}}));

    // Both master-table statements run in the bkvMaster catalog. The insert passes the customer id
    // as a number and the folder exactly as given.
    EXPECT_EQ(sqlServer().structureRows(),
        (HostStatement {QStringLiteral("bkvMaster"),
            lines({QStringLiteral("SELECT * "), QStringLiteral("FROM "),
                QStringLiteral("CustomerTableStructures"), QStringLiteral("ORDER BY"),
                QStringLiteral("CustomerTableStructuresId,"), QStringLiteral("IsProcedure")}),
            {}}));
    EXPECT_EQ(sqlServer().insertCustomerDb(10011, QStringLiteral("Cust10011a"), folder,
                  QStringLiteral("dbhost\\SQLEXPRESS")),
        (HostStatement {QStringLiteral("bkvMaster"),
            lines(
                {QStringLiteral(
                     "INSERT INTO CustomerDB(CustomerId,CustomerDBName,FileLocation,DbIpAddress)"),
                    QStringLiteral("Values(?,?,?,?)")}),
            {10011, QStringLiteral("Cust10011a"), folder, QStringLiteral("dbhost\\SQLEXPRESS")}}));
}

TEST(ProvisioningSql, NamesThatAreNotIdentifiersGiveNoStatement)
{
    // For each host kind, a name with a bracket, semicolon and comment marker gives no statement,
    // in whichever argument it stands.
    for (HostKind kind : {HostKind::SqlServer, HostKind::PostgreSql}) {
        const ProvisioningSql &sql = ProvisioningSql::forKind(kind);
        const QString bad = QStringLiteral("Cust1]; DROP DATABASE x; --");
        const QString good = QStringLiteral("Cust10011a");
        EXPECT_FALSE(sql.createDatabase(bad, QStringLiteral("/data/")));
        EXPECT_FALSE(sql.databaseExists(bad));
        EXPECT_FALSE(sql.createLogin(bad, QStringLiteral("pw")));
        EXPECT_FALSE(sql.createUser(good, bad));
        EXPECT_FALSE(sql.createUser(bad, QStringLiteral("Cust10011")));
        EXPECT_FALSE(sql.addOwner(good, bad));
        EXPECT_FALSE(sql.manifestHeaderProbe(bad));
        EXPECT_FALSE(sql.upgradeManifestHeader(bad, manifestHeaderUpgradeColumns()));
    }
}

// Values that the server cannot take as parameters are quoted into the statement on the server:
// the client sends the statement and every value as parameters, one placeholder each.
TEST(ProvisioningSql, SqlServerSplicesValuesOnTheServer)
{
    const auto login
        = sqlServer().createLogin(QStringLiteral("Cust10011"), QStringLiteral("a'b?c"));
    ASSERT_TRUE(login);
    // The batch's first parameter is the original statement text, followed by each of its values.
    // Its placeholders count one per parameter.
    const HostStatement batch = sqlServer().spliceOnServer(*login);
    EXPECT_EQ(batch.catalog, login->catalog);
    EXPECT_FALSE(batch.spliced);
    EXPECT_EQ(batch.params, (QVariantList {login->text, QStringLiteral("a'b?c")}));
    EXPECT_EQ(batch.text.count(u'?'), batch.params.size());
    EXPECT_FALSE(batch.text.contains(QStringLiteral("a'b")));
    EXPECT_TRUE(
        batch.text.contains(QStringLiteral("REPLACE(CAST(? AS nvarchar(max)), N'''', N'''''')")));
    EXPECT_TRUE(batch.text.endsWith(QStringLiteral("EXEC sp_executesql @sql;")));

    const auto data
        = sqlServer().createDatabase(QStringLiteral("Cust10011a"), QStringLiteral("E:\\"));
    const HostStatement dataBatch = sqlServer().spliceOnServer(*data);
    // The database statement has four values, so its batch has five parameters: the text plus
    // those four.
    EXPECT_EQ(dataBatch.params.size(), 5);
    EXPECT_EQ(dataBatch.text.count(u'?'), 5);
}

TEST(ProvisioningSql, SqlServerUpgradeBatchAddsTheMissingColumns)
{
    // With all five columns, the batch first sets the session options in their own transaction. A
    // second transaction adds the columns comma-separated, the last with no comma, then adds
    // Upload's default constraint.
    const auto all = sqlServer().upgradeManifestHeader(QStringLiteral("Cust10012a"),
        {QStringLiteral("Upload"), QStringLiteral("Scanner"), QStringLiteral("ScannerDriver"),
            QStringLiteral("BatchName"), QStringLiteral("BatchFolder")});
    ASSERT_TRUE(all);
    EXPECT_EQ(all->catalog, QStringLiteral("Cust10012a"));
    EXPECT_EQ(all->text,
        lines({QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET QUOTED_IDENTIFIER ON"),
            QStringLiteral("SET ARITHABORT ON"), QStringLiteral("SET NUMERIC_ROUNDABORT OFF"),
            QStringLiteral("SET CONCAT_NULL_YIELDS_NULL ON"), QStringLiteral("SET ANSI_NULLS ON"),
            QStringLiteral("SET ANSI_PADDING ON"), QStringLiteral("SET ANSI_WARNINGS ON"),
            QStringLiteral("COMMIT"), QStringLiteral("BEGIN TRANSACTION"),
            QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD"),
            QStringLiteral("\tUpload bit NULL,"), QStringLiteral("\tScanner varchar(100) NULL,"),
            QStringLiteral("\tScannerDriver varchar(100) NULL,"),
            QStringLiteral("\tBatchName varchar(100) NULL,"),
            QStringLiteral("\tBatchFolder varchar(100) NULL"),
            QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD CONSTRAINT"),
            QStringLiteral("\tDF_ManifestHeader_Upload DEFAULT (0) FOR Upload"),
            QStringLiteral("COMMIT")}));

    // Only what is missing, named in any case; the default goes with the Upload column.
    const auto some = sqlServer().upgradeManifestHeader(
        QStringLiteral("Cust10012a"), {QStringLiteral("scanner"), QStringLiteral("BATCHFOLDER")});
    ASSERT_TRUE(some);
    EXPECT_TRUE(some->text.endsWith(lines({QStringLiteral("ALTER TABLE dbo.ManifestHeader ADD"),
        QStringLiteral("\tScanner varchar(100) NULL,"),
        QStringLiteral("\tBatchFolder varchar(100) NULL"), QStringLiteral("COMMIT")})));
    // Without Upload among the columns, no default constraint is written.
    EXPECT_FALSE(some->text.contains(QStringLiteral("CONSTRAINT")));
    // An empty column list gives no statement at all.
    EXPECT_FALSE(sqlServer().upgradeManifestHeader(QStringLiteral("Cust10012a"), {}));
    // A valid name gives a probe, so it is dereferenced directly. It reads ManifestHeader's first
    // ten rows.
    EXPECT_EQ(sqlServer().manifestHeaderProbe(QStringLiteral("Cust10012a"))->text,
        QStringLiteral("SELECT TOP 10 * FROM ManifestHeader"));
}

} // namespace

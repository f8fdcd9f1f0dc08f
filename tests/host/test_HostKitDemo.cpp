#include <gtest/gtest.h>

#include "tests/host/HostKitSupport.h"

using namespace vellix::sql;
using namespace vellix::test::kit;
using vellix::test::KitDemoTest;

namespace {

// The demo accounts behave as the kit's README lists them.
class HostKitDemo : public KitDemoTest
{
};

TEST_F(HostKitDemo, AccountsTakeTheirRoads)
{
    struct Case
    {
        const char *user;
        const char *password;
        int customerId; // 0: no row
        bool otherUser;
        int level;
        bool active;
        const char *deleted; // date text, "" for none
        const char *version;
        int databases;
    };
    const Case cases[] = {
        {"newcustomer@example.com", "welcome1", 10011, false, 1, true, "", "2.9.4.0", 0},
        {"legacy@example.com", "legacy12", 10012, false, 1, true, "1900-01-01", "2.9.4.0", 1},
        {"harborclerk", "clerk123", 10012, true, 2, true, "1900-01-01", "2.9.4.0", 1},
        {"harborviewer", "viewer12", 10012, true, 3, true, "1900-01-01", "2.9.4.0", 1},
        {"formerclerk", "former12", 10012, true, 2, true, "2023-01-31", "2.9.4.0", 1},
        {"scanner@example.com", "scanner2", 10013, false, 2, true, "", "2.9.4.0", 0},
        {"viewer@example.com", "viewer33", 10014, false, 3, true, "", "2.9.4.0", 0},
        {"inactive@example.com", "inactive1", 10015, false, 1, false, "", "2.9.4.0", 0},
        {"closed@example.com", "closed16", 10016, false, 1, true, "2024-03-15", "2.9.4.0", 0},
        {"update@example.com", "update17", 10017, false, 2, true, "", "2.9.5.0", 0},
        {"legacy@example.com", "wrong-password", 0, false, 0, false, "", "", 0},
        {"someone@example.org", "anything", 0, false, 0, false, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        const HostRows rows = expectLogin(
            *master, c.user, c.password, {c.customerId, c.otherUser, c.level, c.active});
        if (rows.isEmpty())
            continue;
        EXPECT_EQ(rows.value(0, u"DateDeleted").toDate().toString(Qt::ISODate),
            QString::fromLatin1(c.deleted));
        EXPECT_EQ(rows.value(0, u"ManifestVersion").toString(), QString::fromLatin1(c.version));
        const HostRows check = call(*master, QStringLiteral("DatabaseCheck"), {c.customerId});
        ASSERT_EQ(check.size(), 1);
        EXPECT_EQ(check.value(0, u"DatabaseCount").toInt(), c.databases);
    }

    // The known-e-mail road: the client's lookup finds the account of a wrong password.
    const HostRows lookup = rowsOf(master->exec(
        master->dialect().selectTop(
            1, QStringLiteral("EMail,IpAddress FROM Customer WHERE EMail=? or IpAddress=?")),
        {QStringLiteral("legacy@example.com"), QStringLiteral("127.0.0.1")}));
    ASSERT_EQ(lookup.size(), 1);
    EXPECT_EQ(lookup.value(0, u"EMail").toString(), QStringLiteral("legacy@example.com"));
    // No demo account is found by the local address, so an unknown user is offered a sign-up.
    const HostRows local
        = rowsOf(master->exec(QStringLiteral("SELECT CustomerId FROM Customer WHERE IpAddress=?"),
            {QStringLiteral("127.0.0.1")}));
    EXPECT_TRUE(local.isEmpty());
}

TEST_F(HostKitDemo, CustomerWithDatabasesHasAnOldManifestTableAndHistory)
{
    const HostRows check = call(*master, QStringLiteral("DatabaseCheck"), {10012});
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check.value(0, u"CustomerDBName").toString(), QStringLiteral("Cust10012a"));
    EXPECT_EQ(check.value(0, u"ZipPassword").toString(), QStringLiteral("harbor7731"));

    HostSession data(hostServer(), QStringLiteral("Cust10012a"));
    const HostRows header
        = rowsOf(data.exec(data.dialect().selectTop(10, QStringLiteral("* FROM ManifestHeader"))));
    EXPECT_EQ(header.size(), 1);
    EXPECT_TRUE(header.hasColumn(u"CompletedBy"));
    for (const char *added : {"Upload", "Scanner", "ScannerDriver", "BatchName", "BatchFolder"})
        EXPECT_FALSE(header.hasColumn(QString::fromLatin1(added))) << added;
    HostSession images(hostServer(), QStringLiteral("Cust10012IMGa"));
    EXPECT_TRUE(images.exec(QStringLiteral("SELECT DocImageId FROM DocImage")).ok());
    EXPECT_TRUE(data.callProcedure(QStringLiteral("FileDrawer"), {QString(), QString()}).ok());

    const HostRows history = call(*master, QStringLiteral("ManifestHistory"), {10012});
    QStringList got;
    for (qsizetype i = 0; i < history.size(); ++i)
        got << history.value(i, u"HistoryType").toString() + u':'
                + history.value(i, u"History").toString();
    const QStringList expected {QStringLiteral("C:Dana Whitfield"), QStringLiteral("C:Luis Ortega"),
        QStringLiteral("D:Deed"), QStringLiteral("D:Title Policy"),
        QStringLiteral("D:Wire Instructions"), QStringLiteral("F:Closings"),
        QStringLiteral("F:Escrow"), QStringLiteral("N:Jones 2024"), QStringLiteral("N:Smith 2023")};
    EXPECT_EQ(got, expected);
}

} // namespace

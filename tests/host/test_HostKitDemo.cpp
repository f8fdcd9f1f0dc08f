/*
 * Checks the host kit's demo data from the client's side: each demo login's account row and
 * database count, one customer's older database and manifest history, and the current price list
 * with the manifests of three customers. The checks go through the kit helpers expectLogin, call
 * and rowsOf on the shared master session, plus separate HostSession objects for each customer
 * catalog. The tests only read the kit's data, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "data/ManifestHost.h"
#include "platform/rtf/RichText.h"
#include "tests/host/HostKitSupport.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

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
    // One row per login attempt. The fields after the password are the account values the login
    // should return, and databases is the count DatabaseCheck should report.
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
        // All cases run inside one test, so the trace puts the failing user and password into
        // gtest's output.
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        const HostRows rows = expectLogin(
            *master, c.user, c.password, {c.customerId, c.otherUser, c.level, c.active});
        // When the login returns no rows, this case's remaining fields are not checked. The rows
        // with customerId 0 (wrong password, unknown e-mail) take this road.
        if (rows.isEmpty())
            continue;
        // The date is compared as ISO text so that a null date, which prints as an empty string,
        // matches the "" entries.
        EXPECT_EQ(rows.value(0, u"DateDeleted").toDate().toString(Qt::ISODate),
            QString::fromLatin1(c.deleted));
        EXPECT_EQ(rows.value(0, u"ManifestVersion").toString(), QString::fromLatin1(c.version));
        // The database count comes from a separate procedure keyed by the case's customer id, and
        // exactly one row is required.
        const HostRows check = call(*master, u"DatabaseCheck"_s, {c.customerId});
        ASSERT_EQ(check.size(), 1);
        EXPECT_EQ(check.value(0, u"DatabaseCount").toInt(), c.databases);
    }

    // The known-e-mail road: the client's lookup finds the account of a wrong password.
    const HostRows lookup
        = rowsOf(master->exec(master->dialect().selectTop(1,
                                  u"EMail,IpAddress FROM Customer WHERE EMail=? or IpAddress=?"_s),
            {u"legacy@example.com"_s, u"127.0.0.1"_s}));
    // The OR matches on either the e-mail or the address, and selectTop(1) keeps at most one row,
    // so exactly one row means the account was found.
    ASSERT_EQ(lookup.size(), 1);
    EXPECT_EQ(lookup.value(0, u"EMail").toString(), u"legacy@example.com"_s);
    // No demo account is found by the local address, so an unknown user is offered a sign-up.
    const HostRows local = rowsOf(
        master->exec(u"SELECT CustomerId FROM Customer WHERE IpAddress=?"_s, {u"127.0.0.1"_s}));
    EXPECT_TRUE(local.isEmpty());
}

TEST_F(HostKitDemo, CustomerWithDatabasesHasAnOldManifestTableAndHistory)
{
    const HostRows check = call(*master, u"DatabaseCheck"_s, {10012});
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(check.value(0, u"CustomerDBName").toString(), u"Cust10012a"_s);
    EXPECT_EQ(check.value(0, u"ZipPassword").toString(), u"harbor7731"_s);

    // Opens the customer catalog whose name DatabaseCheck reported above, and below, the matching
    // image catalog.
    HostSession data(hostServer(), u"Cust10012a"_s);
    const HostRows header
        = rowsOf(data.exec(data.dialect().selectTop(10, u"* FROM ManifestHeader"_s)));
    EXPECT_EQ(header.size(), 1);
    EXPECT_TRUE(header.hasColumn(u"CompletedBy"));
    // Each name is a header column this older table must lack. The streamed name shows which one
    // was present.
    for (const char *added : {"Upload", "Scanner", "ScannerDriver", "BatchName", "BatchFolder"})
        EXPECT_FALSE(header.hasColumn(QString::fromLatin1(added))) << added;
    HostSession images(hostServer(), u"Cust10012IMGa"_s);
    EXPECT_TRUE(images.exec(u"SELECT DocImageId FROM DocImage"_s).ok());
    EXPECT_TRUE(data.callProcedure(u"FileDrawer"_s, {QString(), QString()}).ok());

    const HostRows history = call(*master, u"ManifestHistory"_s, {10012});
    QStringList got;
    // Each row becomes "type:text". Comparing whole lists checks both the entries and the order
    // the procedure returns them in.
    for (qsizetype i = 0; i < history.size(); ++i)
        got << history.value(i, u"HistoryType").toString() + u':'
                + history.value(i, u"History").toString();
    const QStringList expected {u"C:Dana Whitfield"_s, u"C:Luis Ortega"_s, u"D:Deed"_s,
        u"D:Title Policy"_s, u"D:Wire Instructions"_s, u"F:Closings"_s, u"F:Escrow"_s,
        u"N:Jones 2024"_s, u"N:Smith 2023"_s};
    EXPECT_EQ(got, expected);
}

// The demo's price lists and the manifests of 10011, 10013 and 10017, as the client reads them.
TEST_F(HostKitDemo, CustomersHaveManifestsInEveryState)
{
    using namespace vellix::manifests;
    const auto prices = currentPrices(*master);
    // The result must succeed and also hold a price list; on failure its text is printed.
    ASSERT_TRUE(prices && prices.value) << qPrintable(prices.text);
    EXPECT_EQ(prices.value->PriceDate.date(), QDate(2026, 7, 1));
    // Prices are compared as decimal text, which checks the exact stored value without
    // floating-point rounding.
    EXPECT_EQ(prices.value->Color.toDecimalText(), u"0.0825"_s);
    EXPECT_EQ(prices.value->BlackWhite.toDecimalText(), u"0.0105"_s);

    for (const qint64 customer : {10011, 10013, 10017}) {
        SCOPED_TRACE(customer);
        // With true the list also holds finished manifests: five in all, the first completed and
        // the second deleted.
        const auto all = manifestsInProcess(*master, customer, true);
        ASSERT_TRUE(all) << qPrintable(all.text);
        ASSERT_EQ(all.value.size(), 5);
        EXPECT_TRUE(all.value[0].DateCustomerCompleted.isValid());
        EXPECT_TRUE(all.value[1].DateDeleted.isValid());
        // With false only the three manifests numbered 3 to 5 remain, in number order.
        const auto open = manifestsInProcess(*master, customer, false);
        ASSERT_TRUE(open);
        QList<int> numbers;
        for (const auto &h : open.value)
            numbers << h.ManifestNumber;
        EXPECT_EQ(numbers, (QList<int> {3, 4, 5}));
        ASSERT_EQ(open.value.size(), 3);
        // The first open manifest was priced under an older list than the current one.
        EXPECT_LT(open.value[0].PricingDate, prices.value->PriceDate);
        EXPECT_EQ(open.value[0].TotalPages, 6); // the deleted document does not count
        const auto holder = freeOffer(*master, customer);
        ASSERT_TRUE(holder);
        // The free offer belongs to the second open manifest.
        EXPECT_EQ(holder.value.ManifestHeaderId, open.value[1].ManifestHeaderId);

        // The third open manifest's comment must parse as rich text with at least 80 blocks and
        // nothing lost.
        const auto note = vellix::rtf::readNote(open.value[2].Comment);
        ASSERT_TRUE(note) << qPrintable(note.text);
        EXPECT_EQ(note.value.kind, vellix::rtf::NoteKind::Rich);
        EXPECT_GE(note.value.document->blockCount(), 80);
        EXPECT_FALSE(note.value.losses);
    }
}

} // namespace

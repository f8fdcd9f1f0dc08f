/*
 * Runs the data modules against the live host from HostTest. It checks that SetLastEdit stamps a
 * row with the host's time, and that Tdm's sessions report a configuration error before a server
 * is set. Once a server is set, the customer session is the master session until custCatalog names
 * a catalog.
 */
#include "data/dm1.h"
#include "data/dm10a.h"
#include "tests/support/HostFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {
class DataModulesHost : public vellix::test::HostTest
{
};
} // namespace

TEST_F(DataModulesHost, LastEditTakesTheHostsTime)
{
    Tdm10 dm;
    dm.sessions.setServer(hostServer());
    RowSet<ManifestDetailRow> details;
    details.open({ManifestDetailRow {}});
    ManifestDetailRow &row = details.edit();
    const sql::HostError error = dm.SetLastEdit(details, row);
    ASSERT_TRUE(error.ok()) << qPrintable(error.message());
    EXPECT_TRUE(row.DateLastEdit.isValid());
    // The time comes from the host, not this machine, so it is only required to fall within a day
    // of local time.
    EXPECT_LT(qAbs(row.DateLastEdit.secsTo(QDateTime::currentDateTime())), 24 * 3600);
}

TEST_F(DataModulesHost, SessionsFollowTheCatalogsAndFailClearlyWithoutAServer)
{
    bool selectionUpdating = false;
    Tdm dm(selectionUpdating);
    // No server has been set yet, so opening fails as a configuration error before any connection
    // is attempted.
    const sql::HostError none = dm.AdoBkvConnect().open();
    EXPECT_EQ(none.kind, sql::HostErrorKind::Config);

    dm.sessions.setServer(hostServer());
    auto history = dm.AdoBkvConnect().callProcedure(u"ManifestHistory"_s, {10011});
    ASSERT_TRUE(history.ok()) << qPrintable(history.error.message());
    EXPECT_TRUE(history.value.hasColumn(u"HistoryType"));
    EXPECT_EQ(&dm.AdoCustConnect(), &dm.AdoBkvConnect()) << "before a login both are the master";

    // No account owns this catalog, so opening the customer session fails at login.
    dm.custCatalog = u"Cust99999a"_s;
    const sql::HostError missing = dm.AdoCustConnect().open();
    EXPECT_EQ(missing.kind, sql::HostErrorKind::Login) << "a customer catalog that is not there";
}

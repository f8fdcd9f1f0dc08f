#include "app/FirstTimeController.h"
#include "tests/app/LocalHome.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ScriptedPrompter.h"

using namespace vellix;
using namespace vellix::test;

namespace {

class FirstTimeHost : public HostTest
{
};

} // namespace

// With the host reachable, the first database is dated by the host's clock.
TEST_F(FirstTimeHost, DatabaseRowTakesTheHostDate)
{
    const auto hostNow = quickHostDate(hostServer());
    ASSERT_TRUE(hostNow.has_value());
    EXPECT_TRUE(hostNow->isValid());

    LocalHome local;
    ScriptedPrompter prompter;
    FirstTimeSetup setup(local.state, local.tables, prompter,
        [server = hostServer()] { return quickHostDate(server); });
    // A local date far from the host's shows which one was taken.
    setup.setToday([] { return QDate(1999, 1, 1); });
    setup.FormCreate();
    const FirstTimeForm form {s("Owner"), s("owner-pw"), s("Harbor"), s("Ann"), s("Lee"),
        s("ann@example.com"), s("555-0100")};
    ASSERT_EQ(setup.bSaveClick(form).result, FirstTimeResult::Completed);
    ASSERT_EQ(local.databases().size(), 1);
    EXPECT_NE(local.databases().at(0).createDate, QDate(1999, 1, 1));
    EXPECT_EQ(local.databases().at(0).createDate, setup.creationDate());
}

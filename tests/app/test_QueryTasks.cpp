// The query windows' module entry points, linked into a test the way the module holds them.

#include "app/QueryTasks.h"
#include "data/SettingsTables.h"
#include "query/OutputWindows.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vellix;
using query::Edition;
using query::OutputKind;
using query::OutputWindows;

namespace {

class QueryTasksTest : public test::MainWindowTest<>
{
protected:
    test::TempHome home;
};

} // namespace

// The program opens the viewers through the module's entry points only, so opening a viewer
// is what makes its print and e-mail windows available.
TEST_F(QueryTasksTest, OpeningAViewerRegistersItsOutputWindows)
{
    for (OutputKind kind : {OutputKind::PrintViewSave, OutputKind::EMail})
        for (Edition edition : {Edition::Online, Edition::Local})
            ASSERT_FALSE(OutputWindows::runner(kind, edition));
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    makeWindow(home.path());
    ASSERT_TRUE(window->FormCreate().isEmpty());

    std::unique_ptr<QWidget> viewer(vellix_local_query_window(*window));
    ASSERT_TRUE(viewer);
    for (OutputKind kind : {OutputKind::PrintViewSave, OutputKind::EMail})
        for (Edition edition : {Edition::Online, Edition::Local})
            EXPECT_TRUE(OutputWindows::runner(kind, edition)) << int(kind) << int(edition);
}

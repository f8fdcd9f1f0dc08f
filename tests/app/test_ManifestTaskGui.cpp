// The shipping-manifest window opened from the main window's entry, linked into the program.

#include "app/MainMenuRules.h"
#include "app/ManifestTask.h"
#include "data/SettingsTables.h"
#include "manifest/ShippingManifest1.h"
#include "tests/app/MainWindowTest.h"
#include "tests/manifest/FakeManifestStore.h"
#include "tests/support/TempHome.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using ui::TaskKind;

namespace {

// Fixture giving each test a main window from the shared main-window test base and a fresh
// temporary home folder.
class ManifestTaskTest : public test::MainWindowTest<>
{
protected:
    test::TempHome home;
};

} // namespace

TEST_F(ManifestTaskTest, TheEntryOpensTheWindowWithTheMainWindowsPictureAndKeepsItselfDisabled)
{
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    makeWindow(home.path());
    // The factory swaps in a fake manifest store, so opening the task needs no host; the click
    // below is what runs this factory.
    window->setTaskFactory(TaskKind::ShippingManifests, [](TMainMenu &m) {
        return openShippingManifests(m, std::make_unique<manifest::testing::FakeManifestStore>());
    });
    // An empty result from FormCreate is what the test takes as a successful start.
    ASSERT_TRUE(window->FormCreate().isEmpty());
    window->show();
    QAction *entry = window->menuAction(mainmenu::MenuEntry::ShippingManifests);

    window->ShippingManifests1Click();
    auto *manifests = qobject_cast<manifest::TShippingManifest *>(
        window->taskWindow(TaskKind::ShippingManifests));
    ASSERT_NE(manifests, nullptr);
    EXPECT_EQ(manifests->windowTitle(), u"Customer Shipping Manifest"_s);
    EXPECT_EQ(manifests->palette().color(QPalette::Window), ui::windowColour());
    const QImage picture = control<QLabel>(MainControl::Image1)->pixmap().toImage();
    EXPECT_FALSE(manifests->manifestLogo().isNull());
    EXPECT_EQ(manifests->manifestLogo(), picture);
    // While the manifest window is open, the menu entry stays disabled, so a second click cannot
    // open another one.
    EXPECT_FALSE(entry->isEnabled());

    ASSERT_TRUE(qobject_cast<QMdiSubWindow *>(manifests->parentWidget())->close());
    // The entry is enabled again through the event loop after the sub-window closes, which is why
    // the test waits instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry->isEnabled(); }));
    // Closing also clears the task slot, so a later click would build a new window.
    EXPECT_EQ(window->taskWindow(TaskKind::ShippingManifests), nullptr);
}

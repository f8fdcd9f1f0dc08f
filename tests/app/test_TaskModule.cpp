// The Scan And Post task loaded from its module, by a program linked the way vellix is.

#include "app/MainMenuRules.h"
#include "app/TaskModule.h"
#include "data/SettingsTables.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/TempHome.h"

#include <QAction>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix;
using ui::TaskKind;

namespace {

// Whether a library whose file name contains part is mapped into this process.
bool libraryLoaded(const char *part)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(part);
}

class TaskModuleTest : public test::MainWindowTest<>
{
protected:
    void openWith(const QString &modulePath)
    {
        ASSERT_TRUE(createSettingsTables(home.path()).ok());
        makeWindow(home.path());
        installTaskModule(*window, TaskKind::ScanAndPost, modulePath);
        ASSERT_TRUE(window->FormCreate().isEmpty());
        window->show();
        state.LoggedIn = true;
        window->loginView().setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    }

    QAction *entry() const { return window->menuAction(mainmenu::MenuEntry::ScanAndPost); }

    test::TempHome home;
};

} // namespace

// The scanning kit's libraries load with the task, not with the program.
TEST_F(TaskModuleTest, ScanAndPostComesFromItsModuleWithTheScanningKit)
{
    openWith(QStringLiteral(VELLIX_SCAN_MODULE));
    if (HasFatalFailure())
        return;
    for (const char *kit : {"libtesseract", "liblept", "libsane", "vellix-scan"})
        EXPECT_FALSE(libraryLoaded(kit)) << kit << " loaded before the task opened";

    entry()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->taskWindow(TaskKind::ScanAndPost); }, 10000));
    QWidget *batch = window->taskWindow(TaskKind::ScanAndPost);
    EXPECT_STREQ(batch->metaObject()->className(), "vellix::scan::TScanAndUpload");
    EXPECT_EQ(windows.ScanWindow, batch);
    EXPECT_FALSE(entry()->isEnabled());
    for (const char *kit : {"libtesseract", "liblept", "libsane", "vellix-scan"})
        EXPECT_TRUE(libraryLoaded(kit)) << kit;
}

// An installation without the module: the user is told, nothing opens, the entry stays.
TEST_F(TaskModuleTest, MissingModuleIsReportedAndTheEntryStays)
{
    const QString missing = home.file(u"vellix-scan.so"_s);
    openWith(missing);
    if (HasFatalFailure())
        return;
    entry()->trigger();
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(
        prompter.texts().first().startsWith(mainmenu::taskModuleFailedText(missing, {}).trimmed()))
        << prompter.texts().first().toStdString();
    EXPECT_EQ(window->taskWindow(TaskKind::ScanAndPost), nullptr);
    EXPECT_TRUE(entry()->isEnabled());
}

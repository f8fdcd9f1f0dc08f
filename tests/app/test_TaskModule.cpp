// The Scan And Post task loaded from its module, by a program linked the way vellix is.

#include "app/MainMenuRules.h"
#include "app/TaskModule.h"
#include "data/SettingsTables.h"
#include "platform/ini/IniFile.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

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

// The local document viewer comes from the query task's module, with the scanning kit's
// TIFF reader that shows its pages.
TEST_F(TaskModuleTest, LocalViewerComesFromTheQueryModule)
{
    openWith(QStringLiteral(VELLIX_SCAN_MODULE));
    if (HasFatalFailure())
        return;
    installTaskModule(*window, TaskKind::LocalViewer, QStringLiteral(VELLIX_QUERY_MODULE),
        "vellix_local_query_window");
    state.LocalEdition = true;
    EXPECT_FALSE(libraryLoaded("vellix-query"));
    window->OffLineQuery1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->taskWindow(TaskKind::LocalViewer); }, 10000));
    EXPECT_STREQ(window->taskWindow(TaskKind::LocalViewer)->metaObject()->className(),
        "vellix::query::TQuery2");
    EXPECT_TRUE(libraryLoaded("vellix-query"));
}

// The manifest window comes from its own module, which resolves against the program.
TEST_F(TaskModuleTest, ShippingManifestsComeFromTheManifestModule)
{
    openWith(QStringLiteral(VELLIX_SCAN_MODULE));
    if (HasFatalFailure())
        return;
    installTaskModule(*window, TaskKind::ShippingManifests, QStringLiteral(VELLIX_MANIFEST_MODULE),
        "vellix_manifest_window");
    EXPECT_FALSE(libraryLoaded("vellix-manifest"));
    window->ShippingManifests1Click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->taskWindow(TaskKind::ShippingManifests); }, 10000));
    EXPECT_STREQ(window->taskWindow(TaskKind::ShippingManifests)->metaObject()->className(),
        "vellix::manifest::TShippingManifest");
    EXPECT_TRUE(libraryLoaded("vellix-manifest"));
    EXPECT_FALSE(window->menuAction(mainmenu::MenuEntry::ShippingManifests)->isEnabled());
    // No host here: the window says so once its store has answered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompter.texts().isEmpty(); }, 10000));
    prompter.reset();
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

namespace {

// No OCR engine: TESSDATA_PREFIX names an empty folder while the test runs.
class OcrNoticeEntry : public TaskModuleTest
{
protected:
    void SetUp() override
    {
        m_hadPrefix = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
        m_prefix = qgetenv("TESSDATA_PREFIX");
        ASSERT_TRUE(m_empty.isValid());
        qputenv("TESSDATA_PREFIX", QFile::encodeName(m_empty.path()));
    }
    void TearDown() override
    {
        if (m_hadPrefix)
            qputenv("TESSDATA_PREFIX", m_prefix);
        else
            qunsetenv("TESSDATA_PREFIX");
        TaskModuleTest::TearDown();
    }

    // Answers the next modal notice: its box set to `tick`, then Continue.
    void answerNotice(bool tick)
    {
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, tick] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            order << QString::fromLatin1(modal->metaObject()->className());
            // Its link, then its box and Continue.
            emit modal->findChild<QLabel *>(u"PJHotLabel1"_s)->linkActivated(u"license"_s);
            modal->findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(tick);
            modal->findChild<QPushButton *>(u"Button1"_s)->click();
            poll->deleteLater();
        });
        poll->start(10);
    }

    // Chooses Scan And Post and closes the window it opened again.
    void chooseScanAndPost()
    {
        entry()->trigger();
        QWidget *opened = window->taskWindow(TaskKind::ScanAndPost);
        ASSERT_NE(opened, nullptr);
        opened->parentWidget()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return entry()->isEnabled(); }, 10000));
    }

    QByteArray settingsBytes() const { return test::fileBytes(home.file(u"Vellix.ini"_s)); }

    QStringList order;
    QList<QUrl> opened;

private:
    QTemporaryDir m_empty;
    QByteArray m_prefix;
    bool m_hadPrefix = false;
};

} // namespace

// The notice comes from the module before the batch window every time, until Continue with
// "Don't Show Again" ticked writes [OCRNag] Hide=1 once; unticked it writes nothing.
TEST_F(OcrNoticeEntry, ShownBeforeTheBatchWindowUntilSwitchedOff)
{
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    {
        IniFile ini(home.file(u"Vellix.ini"_s));
        ASSERT_TRUE(ini.writeString(u"Web"_s, u"OcrEngine"_s, u"https://ocr.example/data"_s));
    }
    makeWindow(home.path());
    installOcrNoticeModule(*window, QStringLiteral(VELLIX_SCAN_MODULE));
    window->setUrlOpener([this](const QUrl &url) {
        opened << url;
        return true;
    });
    window->setTaskFactory(TaskKind::ScanAndPost, [this](TMainMenu &) {
        order << u"batch window"_s;
        return new QWidget;
    });
    ASSERT_TRUE(window->FormCreate().isEmpty());
    window->show();
    state.LoggedIn = true;
    window->loginView().setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    ASSERT_FALSE(state.OcrAvailable);
    const QByteArray atStart = settingsBytes();
    ASSERT_TRUE(atStart.contains("Hide=0"));

    answerNotice(false);
    chooseScanAndPost();
    EXPECT_EQ(order, QStringList({u"vellix::scan::TTOcr"_s, u"batch window"_s}));
    EXPECT_EQ(opened, QList<QUrl> {QUrl(u"https://ocr.example/data"_s)});
    EXPECT_EQ(window->statusPanelText(2), u"OCR not installed"_s);
    EXPECT_EQ(settingsBytes(), atStart);
    EXPECT_FALSE(state.HideOcrNotice);

    order.clear();
    answerNotice(true);
    chooseScanAndPost();
    EXPECT_EQ(order, QStringList({u"vellix::scan::TTOcr"_s, u"batch window"_s}));
    EXPECT_TRUE(state.HideOcrNotice);
    const QByteArray switchedOff = settingsBytes();
    EXPECT_TRUE(switchedOff.contains("[OCRNag]\nHide=1")) << switchedOff.toStdString();

    order.clear();
    chooseScanAndPost();
    EXPECT_EQ(order, QStringList {u"batch window"_s});
    EXPECT_EQ(settingsBytes(), switchedOff);
}

// The batch window scanning from SANE's test backend: the run off the window's thread, what
// the window refuses meanwhile, and the window opened from the main window's Scan And Post.

#include "tests/app/MainWindowTest.h"
#include "tests/scan/BatchWindowTest.h"

#include "app/MainMenu1.h"
#include "app/ScanAndPostTask.h"
#include "data/SettingsTables.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/Ocr.h"
#include "platform/scankit/ScanLog.h"
#include "platform/ui/ThumbnailStrip.h"
#include "scan/BatchModels.h"
#include "scan/PageNumbering.h"
#include "scan/ScanTexts.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::scan;
using vellix::test::BatchWindowTest;
using vellix::test::controlOf;
using enum vellix::scan::BatchControl;

namespace {

const QString kLetter = u"US Letter 8.5 x 11.0 inch (216 x 280 cm)"_s;

// Generous: the test backend's pages go through the sanitizers' slow allocator.
constexpr int kRunWaitMs = 600000;

QStringList paneLines(const QListWidget &pane)
{
    QStringList lines;
    for (int i = 0; i < pane.count(); ++i)
        lines << pane.item(i)->text();
    return lines;
}

QString scanQuestion(const QString &folder, const QString &page)
{
    return u"Files will be saved in "_s + QDir::toNativeSeparators(folder)
        + u"\n\nNext Document will be "_s + page + u"\n\nContinue??"_s;
}

class BatchWindowRun : public BatchWindowTest
{
};

} // namespace

TEST_F(BatchWindowRun, RunKeepsTheWindowOpenAndRefusesASecondStart)
{
    const QString folder = pageFolder(u"scans"_s, {});
    seed([&](BatchStore &store) { addBatch(store, u"Feeder"_s, folder); });
    saveScannerChoice(u"test:0"_s, kLetter);
    ASSERT_TRUE(open());
    show();

    // The saved scanner is listed and answers: its feeder and the one resolution offered.
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(box(cbScanner)->currentText(), u"test:0"_s);
    EXPECT_TRUE(at<QCheckBox>(cbAdf)->isEnabled());
    EXPECT_TRUE(at<QCheckBox>(cbAdf)->isChecked());
    EXPECT_FALSE(at<QCheckBox>(cbDuplex)->isEnabled());
    ASSERT_EQ(box(cbResolution)->count(), 1);
    EXPECT_EQ(box(cbResolution)->currentText(), u"200"_s);
    EXPECT_GT(box(cBoxPaperSize)->count(), 0); // the sizes the test scanner's glass holds
    ASSERT_TRUE(button(bScan)->isEnabled());

    // The first page holds the scanning thread until the test has looked at the window.
    vellix::test::PageHold hold(window->scanRunController(), 1);
    window->scanRunController().setExtraOptions({{u"test-picture"_s, u"Grid"_s}});

    prompter.answerYes();
    button(bScan)->click();
    EXPECT_EQ(prompter.texts(), QStringList {scanQuestion(folder, u"D00001.tif"_s)});
    ASSERT_TRUE(window->scanRunning());
    EXPECT_EQ(tabs().currentWidget(), at(TabSheet2));
    ASSERT_TRUE(hold.waitReached(kRunWaitMs));

    // Meanwhile: no close, no second start, everything but the message pane waits.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompter.texts().last(), texts::scanRunning());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(button(bScan)->isEnabled());
    emit button(bScan)->clicked(); // a late click: a second start asks nothing, starts nothing
    EXPECT_EQ(prompter.texts().size(), 2);
    for (BatchControl waiting : {TabSheet1, cbScanner, wwDBGrid3, bPostSelected})
        EXPECT_FALSE(at(waiting)->isEnabled()) << at(waiting)->objectName().toStdString();
    EXPECT_FALSE(tabs().tabBar()->isEnabled());
    EXPECT_TRUE(at<QListWidget>(ListBox1)->isEnabled());
    EXPECT_TRUE(statusBar.panels.value(3).startsWith(u"Scanning"_s));

    hold.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->scanRunning(); }, kRunWaitMs));

    // The feeder's ten pages, the pane's lines in their order, the window back to normal.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(pageFileName(n)))) << n;
    const QStringList pane = paneLines(*at<QListWidget>(ListBox1));
    ASSERT_EQ(pane.size(), 2) << pane.join(u'|').toStdString();
    EXPECT_TRUE(pane.first().startsWith(u"Started: "_s));
    EXPECT_TRUE(pane.last().startsWith(u"Ended: "_s));
    EXPECT_EQ(grid(wwDBGrid3)->model()->rowCount(), 10);
    EXPECT_EQ(grid(wwDBGrid3)->currentIndex().row(), 0);
    EXPECT_TRUE(button(bScan)->isEnabled());
    EXPECT_TRUE(at(TabSheet1)->isEnabled());
    EXPECT_TRUE(statusBar.panels.value(3).isEmpty());
    EXPECT_TRUE(window->close());
}

// Stop and Esc end a feeder run mid-way: every page the scanner delivered is written whole, in
// order, the scanner is closed (the next run opens it again and numbers on) and the window is
// back.
TEST_F(BatchWindowRun, StopOrEscEndsAFeederRunMidWayKeepingEveryPageScanned)
{
    const QString folder = pageFolder(u"scans"_s, {});
    seed([&](BatchStore &store) { addBatch(store, u"Feeder"_s, folder); });
    saveScannerChoice(u"test:0"_s, kLetter);
    ASSERT_TRUE(open());
    show();
    ASSERT_TRUE(at<QCheckBox>(cbAdf)->isChecked());
    window->scanRunController().setExtraOptions({{u"test-picture"_s, u"Grid"_s}});

    struct Case
    {
        const char *how;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"Stop", [&] { button(bStop)->click(); }},
        {"Esc", [&] { QTest::keyClick(window->focusWidget(), Qt::Key_Escape); }},
    };
    int firstPage = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // The run's third page holds the page writer until the test has stopped the run; the
        // scanner goes on meanwhile.
        vellix::test::PageHold hold(window->scanRunController(), 3);
        std::atomic<int> scanned {0};
        window->scanRunController().setScanObserver([&](int page) { scanned = page; });

        prompter.answerYes();
        button(bScan)->click();
        ASSERT_TRUE(window->scanRunning());
        EXPECT_TRUE(button(bStop)->isEnabled());
        EXPECT_EQ(window->focusWidget(), button(bStop));
        EXPECT_FALSE(button(bScan)->isEnabled());
        ASSERT_TRUE(hold.waitReached(kRunWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanned >= 4; }, kRunWaitMs));
        c.stop();
        EXPECT_FALSE(button(bStop)->isEnabled()); // asked once
        hold.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->scanRunning(); }, kRunWaitMs));
        window->scanRunController().setScanObserver({});
        const int delivered = scanned;
        EXPECT_GE(delivered, 4);
        EXPECT_LT(delivered, 10);
        const int nextPage = firstPage + delivered;

        QStringList expected;
        for (int n = 1; n < nextPage; ++n)
            expected << pageFileName(n);
        EXPECT_EQ(listTifFiles(folder).join(u' ').toStdString(), expected.join(u' ').toStdString());
        for (int n = firstPage; n < nextPage; ++n) {
            scankit::Bitmap page;
            EXPECT_TRUE(page.load(QDir(folder).filePath(pageFileName(n))).ok()) << n;
            EXPECT_EQ(page.depth(), 1) << n;
        }
        const QStringList pane = paneLines(*at<QListWidget>(ListBox1));
        ASSERT_EQ(pane.size(), 3) << pane.join(u'|').toStdString();
        EXPECT_TRUE(pane.first().startsWith(u"Started: "_s));
        EXPECT_EQ(pane.at(1), texts::scanStopped());
        EXPECT_TRUE(pane.last().startsWith(u"Ended: "_s));
        EXPECT_EQ(prompter.texts().last(), scanQuestion(folder, pageFileName(firstPage)));
        EXPECT_EQ(grid(wwDBGrid3)->model()->rowCount(), nextPage - 1);
        EXPECT_EQ(grid(wwDBGrid3)->currentIndex().row(), firstPage - 1);
        EXPECT_FALSE(button(bStop)->isEnabled());
        EXPECT_TRUE(button(bScan)->isEnabled());
        EXPECT_TRUE(at(TabSheet1)->isEnabled());
        EXPECT_TRUE(statusBar.panels.value(3).isEmpty());
        firstPage = nextPage;
    }
}

TEST_F(BatchWindowRun, AScannerThatCannotBeOpenedEndsTheRunBeforeItStarts)
{
    const QString folder = pageFolder(u"scans"_s, {});
    seed([&](BatchStore &store) { addBatch(store, u"Nowhere"_s, folder); });
    saveScannerChoice(u"test:0"_s, kLetter);
    ASSERT_TRUE(open());
    show();

    box(cbScanner)->setEditText(u"nosuch:scanner"_s);
    prompter.answerYes();
    button(bScan)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->scanRunning(); }, kRunWaitMs));
    EXPECT_EQ(prompter.texts().last(), u"Could Not Open Scanner nosuch:scanner"_s);
    EXPECT_TRUE(button(bScan)->isEnabled());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(BatchWindowRun, DefaultOffersTheListedScannersAndTakesTheChoice)
{
    saveScannerChoice(u"test:0"_s, kLetter);
    ASSERT_TRUE(open());
    show();

    QStringList offered;
    window->setDeviceChooser([&offered](QWidget *, const QList<scankit::ScannerDeviceInfo> &devices,
                                 const QString &current) {
        for (const scankit::ScannerDeviceInfo &device : devices)
            offered << device.name;
        EXPECT_EQ(current, u"test:0"_s);
        return u"test:1"_s;
    });
    button(bDefaultScanner)->click();
    waitForScanner();
    EXPECT_EQ(offered, (QStringList {u"test:0"_s, u"test:1"_s}));
    EXPECT_EQ(box(cbScanner)->currentText(), u"test:1"_s);
    EXPECT_EQ(window->scannerName(), u"test:1"_s); // its capabilities were read
    EXPECT_TRUE(prompter.texts().isEmpty());

    // Closing keeps the choice for the next opening.
    EXPECT_TRUE(window->close());
    const IniFile ini(QDir(home.path()).filePath(u"Vellix.ini"_s));
    EXPECT_EQ(ini.readString(u"Scanner"_s, u"Scanner"_s), u"test:1"_s);
}

TEST_F(BatchWindowRun, AScannerThatDidNotAnswerIsTriedAgainWhenPickedAgain)
{
    saveScannerChoice(u"test:0"_s, kLetter);
    ASSERT_TRUE(open());
    show();
    ASSERT_TRUE(prompter.texts().isEmpty());

    box(cbScanner)->setEditText(u"nosuch:0"_s);
    closeUpScanner();
    EXPECT_EQ(prompter.texts(), QStringList {texts::scannerNotAnswering()});
    EXPECT_FALSE(button(bScan)->isEnabled());
    // The same name picked again: asked again, not taken as already read.
    closeUpScanner();
    EXPECT_EQ(prompter.texts().size(), 2);
    // And a scanner that answers now enables Scan again.
    box(cbScanner)->setEditText(u"test:0"_s);
    closeUpScanner();
    EXPECT_EQ(prompter.texts().size(), 2);
    EXPECT_EQ(window->scannerName(), u"test:0"_s);
    EXPECT_GT(box(cBoxPaperSize)->count(), 0);
}

TEST_F(BatchWindowRun, APaperSizeIsAlwaysShownAndOnceStoredNoReminder)
{
    // The test scanner's glass (200 mm square) names no sizes and holds no US Letter.
    saveScannerChoice(u"test:0"_s, QString());
    ASSERT_TRUE(open());
    show();
    EXPECT_EQ(prompter.texts(), QStringList {u"Be sure to select the paper size."_s});
    const QString shownSize = box(cBoxPaperSize)->currentText();
    EXPECT_TRUE(shownSize.startsWith(u"B6 "_s)) << shownSize.toStdString();
    EXPECT_TRUE(window->close());
    const IniFile ini(QDir(home.path()).filePath(u"Vellix.ini"_s));
    EXPECT_EQ(ini.readString(u"Scanner"_s, u"PaperSize"_s), shownSize);
    window.reset();

    // Opened again, and with a scanner that does not answer: no reminder, the size is kept.
    prompter.reset();
    ASSERT_TRUE(open());
    show();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
    box(cbScanner)->setEditText(u"nosuch:0"_s);
    closeUpScanner();
    box(cBoxPaperSize)->clear();
    EXPECT_TRUE(window->close());
    const IniFile again(QDir(home.path()).filePath(u"Vellix.ini"_s));
    EXPECT_EQ(again.readString(u"Scanner"_s, u"PaperSize"_s), shownSize);
}

TEST_F(BatchWindowRun, LogFileAddsTheKitStateLinesPerPage)
{
    const QString folder = pageFolder(u"scans"_s, {});
    seed([&](BatchStore &store) { addBatch(store, u"Logged"_s, folder); });
    saveScannerChoice(u"test:0"_s, kLetter);
    const auto logText = [&] {
        QFile log(window->scanRunController().log().filePath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    for (const bool logFile : {false, true}) {
        SCOPED_TRACE(logFile);
        IniFile ini(QDir(home.path()).filePath(u"Vellix.ini"_s));
        ASSERT_TRUE(ini.writeBool(u"Scanner"_s, u"LogFile"_s, logFile));
        QFile::remove(QDir(home.path()).filePath(u"ScanLog2/ScanLog.txt"_s));
        prompter.reset();
        ASSERT_TRUE(open());
        show();
        window->scanRunController().setExtraOptions({{u"test-picture"_s, u"Grid"_s}});
        at<QCheckBox>(cbAdf)->setChecked(false);
        prompter.answerYes();
        button(bScan)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->scanRunning(); }, kRunWaitMs));
        const QString text = logText();
        EXPECT_TRUE(text.contains(u"written to D0000"_s)) << text.toStdString();
        EXPECT_EQ(text.contains(u"EZTwain Last ErrorCode: 0\n"_s), logFile) << text.toStdString();
        EXPECT_EQ(text.contains(u"Twain State: 5\n"_s), logFile);
        EXPECT_TRUE(window->close());
        window.reset();
    }
}

// ---- From the main window ------------------------------------------------------------------

namespace {

class ScanAndPostEntry : public vellix::test::MainWindowTest<>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(createSettingsTables(home.path()).ok());
        IniFile ini(QDir(home.path()).filePath(u"Vellix.ini"_s));
        ASSERT_TRUE(ini.writeString(u"Scanner"_s, u"Scanner"_s, u"test:0"_s));
        ASSERT_TRUE(ini.writeString(u"Scanner"_s, u"PaperSize"_s, kLetter));
        makeWindow(home.path());
        installScanAndPost(*window);
        ASSERT_TRUE(window->FormCreate().isEmpty());
        window->resize(1280, 960);
        window->show();
        window->FormShow();
        // What a host login of a customer with scanning rights does.
        state.LoggedIn = true;
        window->loginView().setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    }

    TScanAndUpload *batchWindow() const
    {
        return qobject_cast<TScanAndUpload *>(window->taskWindow(ui::TaskKind::ScanAndPost));
    }

    // One scan, answering Yes, until the run has ended.
    void scanOnce(TScanAndUpload &batch, const QString &folder, int page)
    {
        prompter.answerYes();
        controlOf<QPushButton>(batch, bScan)->click();
        EXPECT_EQ(prompter.texts().last(), scanQuestion(folder, pageFileName(page)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !batch.scanRunning(); }, kRunWaitMs));
    }

    vellix::test::TempHome home;
};

} // namespace

TEST_F(ScanAndPostEntry, OpensTheBatchWindowScansFivePagesAndFilesThem)
{
    QAction *entry = window->menuAction(mainmenu::MenuEntry::ScanAndPost);
    entry->trigger();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    TScanAndUpload *batch = batchWindow();
    ASSERT_NE(batch, nullptr);
    // The scanner's list and capabilities are read off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->scannerBusy(); }, kRunWaitMs));
    EXPECT_EQ(windows.ScanWindow, batch);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(state.OcrAvailable, scankit::OcrEngine::isAvailable());
    EXPECT_EQ(window->statusPanelText(2),
        state.OcrAvailable ? u"OCR installed"_s : u"OCR not installed"_s);
    EXPECT_EQ(batch->parentWidget()->windowTitle(), u"Scan And Post"_s);
    EXPECT_FALSE(controlOf<QTabWidget>(*batch, PageControl1)->isTabVisible(1));
    // The stored US Letter does not fit the test scanner's 200 mm glass: the box shows the
    // largest size that does, and nothing reminds of a paper size already stored.
    EXPECT_TRUE(controlOf<QComboBox>(*batch, cBoxPaperSize)->currentText().startsWith(u"B6 "))
        << controlOf<QComboBox>(*batch, cBoxPaperSize)->currentText().toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // A batch and its folder.
    const QString folder = QDir(home.path()).filePath(u"Scans"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    batch->setBatchDialog([](QWidget *, const BatchDialogValues &values, bool) {
        return std::optional<BatchDialogValues>({u"Tax Papers"_s, values.dateCreated});
    });
    controlOf<QPushButton>(*batch, bNew)->click();
    batch->browseTo(folder);
    controlOf<QPushButton>(*batch, bSetFolder)->click();
    ASSERT_TRUE(controlOf<QTabWidget>(*batch, PageControl1)->isTabVisible(1));
    controlOf<QTabWidget>(*batch, PageControl1)->setCurrentIndex(1);

    // Five sheets from the glass, one run each; the numbering goes on from run to run.
    controlOf<QCheckBox>(*batch, cbAdf)->setChecked(false);
    for (int page = 1; page <= 5; ++page)
        scanOnce(*batch, folder, page);
    for (int page = 1; page <= 5; ++page)
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(pageFileName(page)))) << page;
    QAbstractItemModel &files = *controlOf<QTableView>(*batch, wwDBGrid3)->model();
    ASSERT_EQ(files.rowCount(), 5);
    EXPECT_EQ(controlOf<QTableView>(*batch, wwDBGrid3)->currentIndex().row(),
        4); // the first page of the last run

    // The first three pages filed as one document.
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(files.setData(
            files.index(row, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    controlOf<QComboBox>(*batch, cBoxDrawer2)->setEditText(u"Taxes"_s);
    controlOf<QComboBox>(*batch, cBoxName2)->setEditText(u"Letters"_s);
    controlOf<QComboBox>(*batch, cBoxDocName2)->setEditText(u"2024"_s);
    prompter.answerOk();
    controlOf<QPushButton>(*batch, bPostSelected)->click();
    EXPECT_EQ(controlOf<QTableView>(*batch, wwDBGrid2)->model()->rowCount(), 3);
    controlOf<QTableView>(*batch, wwDBGrid3)->setCurrentIndex(files.index(3, 0));

    const QString picture = qEnvironmentVariable("VELLIX_BATCH_SCREENSHOT");
    if (!picture.isEmpty()) {
        window->showMaximized();
        QTest::qWait(300); // let the window manager and the layouts settle for the picture
        EXPECT_TRUE(window->grab().save(picture, "PNG"));
        // The batch list with the folder's thumbnails, for a second look.
        controlOf<QTabWidget>(*batch, PageControl1)->setCurrentIndex(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return batch->pageStrip().idle(); }, kRunWaitMs));
        QTest::qWait(300);
        QString batches = picture;
        batches.replace(u".png"_s, u"-batches.png"_s);
        EXPECT_TRUE(window->grab().save(batches, "PNG"));
        // A feeder run held at its third page, for a look at the window while it scans.
        controlOf<QCheckBox>(*batch, cbAdf)->setChecked(true);
        batch->scanRunController().setExtraOptions({{u"test-picture"_s, u"Grid"_s}});
        vellix::test::PageHold hold(batch->scanRunController(), 3);
        prompter.answerYes();
        controlOf<QPushButton>(*batch, bScan)->click();
        ASSERT_TRUE(hold.waitReached(kRunWaitMs));
        QTest::qWait(300);
        QString scanning = picture;
        scanning.replace(u".png"_s, u"-scanning.png"_s);
        EXPECT_TRUE(window->grab().save(scanning, "PNG"));
        hold.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->scanRunning(); }, kRunWaitMs));
    }

    // Closing gives the entry back and clears the status panels.
    ASSERT_TRUE(batch->parentWidget()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(batchWindow(), nullptr);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(windows.ScanWindow.isNull());
    EXPECT_TRUE(window->statusPanelText(2).isEmpty());
}

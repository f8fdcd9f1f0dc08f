// The batch window scanning from SANE's test backend: the run off the window's thread, what
// the window refuses meanwhile, and the window opened from the main window's Scan And Post.

#include "tests/app/MainWindowTest.h"
#include "tests/scan/BatchWindowTest.h"

#include "app/MainMenu1.h"
#include "data/SettingsTables.h"
#include "platform/scankit/Ocr.h"
#include "scan/BatchModels.h"
#include "scan/PageNumbering.h"
#include "scan/ScanAndPostTask.h"
#include "scan/ScanTexts.h"
#include "scan/ThumbnailModel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace vellix;
using namespace vellix::scan;
using vellix::test::BatchWindowTest;

namespace {

const QString kLetter = QStringLiteral("US Letter 8.5 x 11.0 inch (216 x 280 cm)");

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
    return QStringLiteral("Files will be saved in ") + QDir::toNativeSeparators(folder)
        + QStringLiteral("\n\nNext Document will be ") + page + QStringLiteral("\n\nContinue??");
}

class BatchWindowRun : public BatchWindowTest
{
};

} // namespace

TEST_F(BatchWindowRun, RunKeepsTheWindowOpenAndRefusesASecondStart)
{
    const QString folder = pageFolder(QStringLiteral("scans"), {});
    seed([&](BatchStore &store) { addBatch(store, QStringLiteral("Feeder"), folder); });
    saveScannerChoice(QStringLiteral("test:0"), kLetter);
    ASSERT_TRUE(open());
    show();

    // The saved scanner is listed and answers: its feeder and the one resolution offered.
    EXPECT_TRUE(prompter.texts().isEmpty());
    EXPECT_EQ(window->cbScanner->currentText(), QStringLiteral("test:0"));
    EXPECT_TRUE(window->cbAdf->isEnabled());
    EXPECT_TRUE(window->cbAdf->isChecked());
    EXPECT_FALSE(window->cbDuplex->isEnabled());
    ASSERT_EQ(window->cbResolution->count(), 1);
    EXPECT_EQ(window->cbResolution->currentText(), QStringLiteral("200"));
    EXPECT_GT(window->cBoxPaperSize->count(), 0); // the sizes the test scanner's glass holds
    ASSERT_TRUE(window->bScan->isEnabled());

    // The first page holds the scanning thread until the test has looked at the window.
    auto reached = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    struct Release
    {
        std::shared_ptr<QSemaphore> s;
        ~Release() { s->release(100); }
    } releaseAtEnd {release};
    window->scanRunController().setPageObserver([reached, release](int written) {
        if (written == 1) {
            reached->release();
            release->acquire();
        }
    });
    window->scanRunController().setExtraOptions(
        {{QStringLiteral("test-picture"), QStringLiteral("Grid")}});

    prompter.answerYes();
    window->bScan->click();
    EXPECT_EQ(prompter.texts(), QStringList {scanQuestion(folder, QStringLiteral("D00001.tif"))});
    ASSERT_TRUE(window->scanRunning());
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheet2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached->tryAcquire(); }, kRunWaitMs));

    // Meanwhile: no close, no second start, everything but the message pane waits.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompter.texts().last(), texts::scanRunning());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->bScan->isEnabled());
    window->bScanClick(); // a second start asks nothing and starts nothing
    EXPECT_EQ(prompter.texts().size(), 2);
    for (QWidget *w : {static_cast<QWidget *>(window->TabSheet1),
             static_cast<QWidget *>(window->cbScanner), static_cast<QWidget *>(window->wwDBGrid3),
             static_cast<QWidget *>(window->bPostSelected),
             static_cast<QWidget *>(window->PageControl1->tabBar())})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(window->ListBox1->isEnabled());
    EXPECT_TRUE(frame->panels.value(3).startsWith(QStringLiteral("Scanning")));

    release->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->scanRunning(); }, kRunWaitMs));

    // The feeder's ten pages, the pane's lines in their order, the window back to normal.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(pageFileName(n)))) << n;
    const QStringList pane = paneLines(*window->ListBox1);
    ASSERT_EQ(pane.size(), 2) << pane.join(u'|').toStdString();
    EXPECT_TRUE(pane.first().startsWith(QStringLiteral("Started: ")));
    EXPECT_TRUE(pane.last().startsWith(QStringLiteral("Ended: ")));
    EXPECT_EQ(window->wwDBGrid3->model()->rowCount(), 10);
    EXPECT_EQ(window->wwDBGrid3->currentIndex().row(), 0);
    EXPECT_TRUE(window->bScan->isEnabled());
    EXPECT_TRUE(window->TabSheet1->isEnabled());
    EXPECT_TRUE(frame->panels.value(3).isEmpty());
    EXPECT_TRUE(window->close());
}

TEST_F(BatchWindowRun, AScannerThatCannotBeOpenedEndsTheRunBeforeItStarts)
{
    const QString folder = pageFolder(QStringLiteral("scans"), {});
    seed([&](BatchStore &store) { addBatch(store, QStringLiteral("Nowhere"), folder); });
    saveScannerChoice(QStringLiteral("test:0"), kLetter);
    ASSERT_TRUE(open());
    show();

    window->cbScanner->setEditText(QStringLiteral("nosuch:scanner"));
    prompter.answerYes();
    window->bScan->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->scanRunning(); }, kRunWaitMs));
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("Could Not Open Scanner nosuch:scanner"));
    EXPECT_TRUE(window->bScan->isEnabled());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(BatchWindowRun, DefaultOffersTheListedScannersAndTakesTheChoice)
{
    saveScannerChoice(QStringLiteral("test:0"), kLetter);
    ASSERT_TRUE(open());
    show();

    QStringList offered;
    window->setDeviceChooser([&offered](QWidget *, const QList<scankit::ScannerDeviceInfo> &devices,
                                 const QString &current) {
        for (const scankit::ScannerDeviceInfo &device : devices)
            offered << device.name;
        EXPECT_EQ(current, QStringLiteral("test:0"));
        return QStringLiteral("test:1");
    });
    window->bDefaultScanner->click();
    waitForScanner();
    EXPECT_EQ(offered, (QStringList {QStringLiteral("test:0"), QStringLiteral("test:1")}));
    EXPECT_EQ(window->cbScanner->currentText(), QStringLiteral("test:1"));
    EXPECT_EQ(window->scannerName(), QStringLiteral("test:1")); // its capabilities were read
    EXPECT_TRUE(prompter.texts().isEmpty());

    // Closing keeps the choice for the next opening.
    EXPECT_TRUE(window->close());
    const IniFile ini(QDir(home.path()).filePath(QStringLiteral("Vellix.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("Scanner"), QStringLiteral("Scanner")),
        QStringLiteral("test:1"));
}

// ---- From the main window ------------------------------------------------------------------

namespace {

class ScanAndPostEntry : public vellix::test::MainWindowTest<>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(createSettingsTables(home.path()).ok());
        IniFile ini(QDir(home.path()).filePath(QStringLiteral("Vellix.ini")));
        ASSERT_TRUE(ini.writeString(
            QStringLiteral("Scanner"), QStringLiteral("Scanner"), QStringLiteral("test:0")));
        ASSERT_TRUE(
            ini.writeString(QStringLiteral("Scanner"), QStringLiteral("PaperSize"), kLetter));
        makeWindow(home.path());
        installScanAndPost(*window);
        ASSERT_TRUE(window->FormCreate().isEmpty());
        window->resize(1280, 960);
        window->show();
        window->FormShow();
        // What a host login of a customer with scanning rights does.
        state.LoggedIn = true;
        window->setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    }

    TScanAndUpload *batchWindow() const
    {
        return qobject_cast<TScanAndUpload *>(window->taskWindow(mainmenu::TaskKind::ScanAndPost));
    }

    // One scan, answering Yes, until the run has ended.
    void scanOnce(TScanAndUpload &batch, const QString &folder, int page)
    {
        prompter.answerYes();
        batch.bScan->click();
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
    EXPECT_EQ(state.ScanWindow, batch);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(state.OcrAvailable, scankit::OcrEngine::isAvailable());
    EXPECT_EQ(window->statusPanelText(2),
        state.OcrAvailable ? QStringLiteral("OCR installed") : QStringLiteral("OCR not installed"));
    EXPECT_EQ(batch->parentWidget()->windowTitle(), QStringLiteral("Scan And Post"));
    EXPECT_FALSE(batch->PageControl1->isTabVisible(1));

    // A batch and its folder.
    const QString folder = QDir(home.path()).filePath(QStringLiteral("Scans"));
    ASSERT_TRUE(QDir().mkpath(folder));
    batch->setBatchDialog([](QWidget *, const BatchDialogValues &values, bool) {
        return std::optional<BatchDialogValues>({QStringLiteral("Tax Papers"), values.dateCreated});
    });
    batch->bNew->click();
    batch->browseTo(folder);
    batch->bSetFolder->click();
    ASSERT_TRUE(batch->PageControl1->isTabVisible(1));
    batch->PageControl1->setCurrentIndex(1);

    // Five sheets from the glass, one run each; the numbering goes on from run to run.
    batch->cbAdf->setChecked(false);
    for (int page = 1; page <= 5; ++page)
        scanOnce(*batch, folder, page);
    for (int page = 1; page <= 5; ++page)
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(pageFileName(page)))) << page;
    QAbstractItemModel &files = *batch->wwDBGrid3->model();
    ASSERT_EQ(files.rowCount(), 5);
    EXPECT_EQ(batch->wwDBGrid3->currentIndex().row(), 4); // the first page of the last run

    // The first three pages filed as one document.
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(files.setData(
            files.index(row, FileListModel::SelectColumn), Qt::Checked, Qt::CheckStateRole));
    batch->cBoxDrawer2->setEditText(QStringLiteral("Taxes"));
    batch->cBoxName2->setEditText(QStringLiteral("Letters"));
    batch->cBoxDocName2->setEditText(QStringLiteral("2024"));
    prompter.answerOk();
    batch->bPostSelected->click();
    EXPECT_EQ(batch->wwDBGrid2->model()->rowCount(), 3);
    batch->wwDBGrid3->setCurrentIndex(files.index(3, 0));

    const QString picture = qEnvironmentVariable("VELLIX_BATCH_SCREENSHOT");
    if (!picture.isEmpty()) {
        window->showMaximized();
        QTest::qWait(300); // let the window manager and the layouts settle for the picture
        EXPECT_TRUE(window->grab().save(picture, "PNG"));
        // The batch list with the folder's thumbnails, for a second look.
        batch->PageControl1->setCurrentIndex(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return batch->thumbnailModel().idle(); }, kRunWaitMs));
        QTest::qWait(300);
        QString batches = picture;
        batches.replace(QStringLiteral(".png"), QStringLiteral("-batches.png"));
        EXPECT_TRUE(window->grab().save(batches, "PNG"));
    }

    // Closing gives the entry back and clears the status panels.
    ASSERT_TRUE(batch->parentWidget()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(batchWindow(), nullptr);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(state.ScanWindow.isNull());
    EXPECT_TRUE(window->statusPanelText(2).isEmpty());
}

#include "scan/ScanRunController.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ScanLog.h"
#include "scan/PageNumbering.h"
#include "scan/ScanTexts.h"
#include "tests/platform/scankit/SaneTestBackend.h"
#include "tests/support/ChildTest.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vellix::scan;
using vellix::ScriptedPrompter;
using vellix::scankit::OptionValue;

using vellix::test::waitUntil;

namespace {

const QString kTime = u"\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d"_s;

// Every entry of a folder, hidden ones included, so that a temporary left behind shows.
QStringList allEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A list as gtest shows it readably.
std::string joined(const QStringList &list)
{
    return list.join(u' ').toStdString();
}

void expectWholePages(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        vellix::scankit::Bitmap page;
        EXPECT_TRUE(page.load(QDir(folder).filePath(name)).ok()) << name.toStdString();
        EXPECT_EQ(page.depth(), 1) << name.toStdString();
    }
}

QList<OptionValue> picture(const char *name, const char *readReturn = "Default")
{
    return {{u"test-picture"_s, QLatin1String(name)},
        {u"read-return-value"_s, QLatin1String(readReturn)}};
}

struct RunRecord
{
    ScanStart start = ScanStart::Busy;
    QStringList pane;
    QStringList written;
    ScanRunSummary summary;
    bool finished = false;
};

class ScanRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = QDir(home.path()).filePath(u"batch"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override { prompter.verifyDone(); }

    ScanRequest request(bool feeder = true, const QString &scanner = u"test:0"_s) const
    {
        ScanRequest r;
        r.scannerName = scanner;
        r.batchFolder = folder;
        r.feeder = feeder;
        return r;
    }

    RunRecord run(const ScanRequest &req)
    {
        RunRecord record;
        QEventLoop loop;
        QObject context;
        QObject::connect(&controller, &ScanRunController::paneCleared, &context,
            [&record] { record.pane.clear(); });
        QObject::connect(&controller, &ScanRunController::paneLine, &context,
            [&record](const QString &line) { record.pane << line; });
        QObject::connect(&controller, &ScanRunController::pageWritten, &context,
            [&record](const QString &name) { record.written << name; });
        QObject::connect(&controller, &ScanRunController::runFinished, &context,
            [&](const ScanRunSummary &summary) {
                record.summary = summary;
                record.finished = true;
                loop.quit();
            });
        record.start = controller.start(req);
        if (record.start == ScanStart::Started) {
            EXPECT_TRUE(controller.isRunning());
            // Only a guard against a hung scanner; nothing depends on how long a run takes.
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
            EXPECT_TRUE(record.finished) << "the run did not end";
            EXPECT_FALSE(controller.isRunning());
        }
        return record;
    }

    QStringList tifFiles() const { return listTifFiles(folder); }

    // A feeder run of Grid pages in which held runs on the page writer once that many pages are
    // written and at least two later ones are scanned. delivered: the pages the scanner gave
    // in all.
    RunRecord runHeldAt(int written, const std::function<void()> &held, int &delivered)
    {
        std::atomic<int> scanned {0};
        controller.setExtraOptions(picture("Grid"));
        controller.setScanObserver([&](int page) { scanned = page; });
        controller.setPageObserver([&](int count) {
            if (count != written)
                return;
            EXPECT_TRUE(waitUntil([&] { return scanned >= written + 2; }));
            held();
        });
        prompter.answerYes();
        RunRecord record = run(request());
        controller.setPageObserver({});
        controller.setScanObserver({});
        delivered = scanned;
        return record;
    }

    // The same run stopped while its third page is being written; afterStop runs before the
    // writing goes on.
    RunRecord stopAtThirdPage(const std::function<void()> &afterStop, int &delivered)
    {
        QSemaphore reached;
        QSemaphore go;
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (!reached.tryAcquire())
                return;
            controller.stop();
            if (afterStop)
                afterStop();
            go.release();
        });
        stopper.start(1);
        return runHeldAt(
            3,
            [&] {
                reached.release();
                EXPECT_TRUE(go.tryAcquire(1, 60000));
            },
            delivered);
    }

    static QStringList pages(int from, int to)
    {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names << pageFileName(i);
        return names;
    }

    QString question(const QString &firstPage) const
    {
        return u"Files will be saved in "_s + folder + u"\n\nNext Document will be "_s + firstPage
            + u"\n\nContinue??"_s;
    }

    static void expectTimedLines(const QStringList &pane, const QStringList &patterns)
    {
        ASSERT_EQ(pane.size(), patterns.size()) << pane.join(u" | "_s).toStdString();
        for (qsizetype i = 0; i < pane.size(); ++i) {
            const QRegularExpression re(u"^"_s + patterns.at(i) + u"$"_s);
            EXPECT_TRUE(re.match(pane.at(i)).hasMatch())
                << pane.at(i).toStdString() << " !~ " << patterns.at(i).toStdString();
        }
    }

    vellix::test::TempHome home;
    ScriptedPrompter prompter;
    ScanRunController controller {home.path(), prompter};
    QString folder;
};

} // namespace

TEST_F(ScanRunTest, FeederGivesTenG4PagesAndTheNextRunContinues)
{
    controller.setExtraOptions(picture("Grid"));
    prompter.answerYes();
    const RunRecord first = run(request());
    ASSERT_EQ(first.start, ScanStart::Started);
    EXPECT_EQ(prompter.texts(), QStringList({question(u"D00001.tif"_s)}));
    EXPECT_EQ(tifFiles(), pages(1, 10));
    EXPECT_EQ(first.written, pages(1, 10));
    EXPECT_EQ(first.summary.pagesWritten, 10);
    EXPECT_FALSE(first.summary.failed);
    expectTimedLines(first.pane, {u"Started: "_s + kTime, u"Ended: "_s + kTime});

    for (const QString &name : pages(1, 10)) {
        QProcess tiffinfo;
        tiffinfo.start(u"tiffinfo"_s, {QDir(folder).filePath(name)});
        ASSERT_TRUE(tiffinfo.waitForFinished(30000));
        const QString info = QString::fromUtf8(tiffinfo.readAllStandardOutput());
        EXPECT_TRUE(info.contains(u"Compression Scheme: CCITT Group 4"_s)) << name.toStdString();
        EXPECT_TRUE(info.contains(u"Bits/Sample: 1"_s)) << name.toStdString();
        EXPECT_TRUE(info.contains(u"Resolution: 200, 200 pixels/inch"_s)) << name.toStdString();
        EXPECT_TRUE(info.contains(u"min-is-white"_s)) << name.toStdString();
    }

    prompter.reset();
    prompter.answerYes();
    const RunRecord second = run(request());
    EXPECT_EQ(prompter.texts(), QStringList({question(u"D00011.tif"_s)}));
    EXPECT_EQ(second.summary.filesBeforeScan, 10);
    EXPECT_EQ(tifFiles(), pages(1, 20));
}

TEST_F(ScanRunTest, BlankPagesAreRejectedAndCounted)
{
    controller.setExtraOptions(picture("Solid white"));
    prompter.answerYes();
    const RunRecord record = run(request());
    QStringList expected {u"Started: "_s + kTime};
    for (int k = 1; k <= 10; ++k)
        expected << u"Blank Page %1 Rejected "_s.arg(k) + kTime;
    expected << u"Ended: "_s + kTime;
    expectTimedLines(record.pane, expected);
    EXPECT_TRUE(tifFiles().isEmpty());
    EXPECT_EQ(record.summary.blankPages, 10);
}

TEST_F(ScanRunTest, FlatbedGivesOnePage)
{
    controller.setExtraOptions(picture("Grid"));
    prompter.answerYes();
    const RunRecord record = run(request(false));
    EXPECT_EQ(tifFiles(), pages(1, 1));
    EXPECT_EQ(record.summary.pagesWritten, 1);
}

TEST_F(ScanRunTest, ScannerErrorsStopTheRunAndKeepThePages)
{
    struct Case
    {
        const char *status;
        int afterPages; // 0: from the first page on
        QString text;
    };
    const QList<Case> cases {
        {"SANE_STATUS_JAMMED", 3, u"Document feeder jammed"_s},
        {"SANE_STATUS_IO_ERROR", 0, u"Error during device I/O"_s},
    };
    for (const Case &c : cases) {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        prompter.reset();
        controller.setExtraOptions(picture("Grid", c.afterPages == 0 ? c.status : "Default"));
        controller.setScanObserver([&](int scanned) {
            if (scanned == c.afterPages)
                controller.setOptionBeforeNextPage(u"read-return-value"_s, QLatin1String(c.status));
        });
        prompter.answerYes();
        const RunRecord record = run(request());
        EXPECT_EQ(tifFiles(), c.afterPages ? pages(1, c.afterPages) : QStringList()) << c.status;
        ASSERT_GE(record.pane.size(), 3) << c.status;
        EXPECT_TRUE(record.pane.at(record.pane.size() - 2).startsWith(c.text))
            << record.pane.join(u" | "_s).toStdString();
        EXPECT_TRUE(record.pane.last().startsWith(u"Ended: "_s));
        EXPECT_TRUE(prompter.texts().last().startsWith(c.text)) << c.status;
        EXPECT_TRUE(record.summary.failed);
    }
    controller.setScanObserver({});
}

TEST_F(ScanRunTest, UnknownScannerCannotBeOpened)
{
    prompter.answerYes();
    const RunRecord record = run(request(true, u"nosuch:0"_s));
    EXPECT_EQ(prompter.texts().last(), u"Could Not Open Scanner nosuch:0"_s);
    EXPECT_TRUE(record.pane.isEmpty());
    EXPECT_FALSE(record.summary.scannerOpened);
    EXPECT_TRUE(tifFiles().isEmpty());
}

TEST_F(ScanRunTest, ExistingPagesAreNeverOverwritten)
{
    // scan.tif listed last restarts the numbering at 1; D00001.tif and d00002.tif stay.
    for (const QString &name : {u"D00001.tif"_s, u"d00002.tif"_s, u"scan.tif"_s}) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("keep"), 4);
    }
    controller.setExtraOptions(picture("Grid"));
    prompter.answerYes();
    const RunRecord record = run(request(false));
    EXPECT_EQ(prompter.texts(), QStringList({question(u"D00003.tif"_s)}));
    EXPECT_EQ(record.written, QStringList({u"D00003.tif"_s}));
    for (const QString &name : {u"D00001.tif"_s, u"d00002.tif"_s}) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("keep"));
    }
}

// A page file that appears under the next name while the run goes on (another program, a
// second window) is skipped too, without case, and never overwritten.
TEST_F(ScanRunTest, NamesTakenDuringTheRunAreSkipped)
{
    const auto keep = [this](const QString &name) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("keep"), 4);
    };
    controller.setExtraOptions(picture("Grid"));
    controller.setPageObserver([&](int written) {
        if (written == 2)
            keep(u"D00003.tif"_s);
        if (written == 4)
            keep(u"d00006.TIF"_s);
    });
    prompter.answerYes();
    const RunRecord record = run(request());
    controller.setPageObserver({});
    EXPECT_EQ(
        record.written, pages(1, 2) + pages(4, 5) + QStringList {u"D00007.tif"_s} + pages(8, 12));
    for (const QString &name : {u"D00003.tif"_s, u"d00006.TIF"_s}) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("keep")) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(u"D00006.tif"_s)));
}

// The folder goes away while the second page is being written and later pages are already
// scanned and written under no name: the run stops at the next page with its message, the
// pages before it stay whole, and nothing of the pages in hand is left anywhere.
TEST_F(ScanRunTest, AFailedPageWriteStopsTheRun)
{
    const QString moved = QDir(home.path()).filePath(u"moved"_s);
    int delivered = 0;
    const RunRecord record = runHeldAt(
        2, [&] { QDir().rename(folder, moved); }, // the batch folder goes away under the run
        delivered);
    EXPECT_GE(delivered, 4);
    EXPECT_EQ(allEntries(moved), pages(1, 2));
    expectWholePages(moved, pages(1, 2));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(record.written, pages(1, 2));
    EXPECT_EQ(record.summary.pagesWritten, 2);
    EXPECT_TRUE(record.summary.failed);
    EXPECT_TRUE(prompter.texts().last().startsWith(u"Page D00003.tif could not be saved: "_s))
        << prompter.texts().last().toStdString();
    ASSERT_EQ(record.pane.size(), 3) << record.pane.join(u" | "_s).toStdString();
    EXPECT_EQ(record.pane.at(1), prompter.texts().last());
    EXPECT_TRUE(record.pane.last().startsWith(u"Ended: "_s));
}

// Child half of the full-disk run: only inside the private mount namespace of the test below,
// scanning into a tmpfs with room for a few pages.
TEST_F(ScanRunTest, DISABLED_FullDiskChild)
{
    ScanRequest full = request();
    full.batchFolder = vellix::test::fullDiskFolder();
    controller.setExtraOptions(picture("Grid"));
    prompter.answerYes();
    const RunRecord record = run(full);
    const QStringList kept = allEntries(full.batchFolder);
    ASSERT_FALSE(kept.isEmpty());
    ASSERT_LT(kept.size(), 10);
    EXPECT_EQ(kept, pages(1, int(kept.size())));
    expectWholePages(full.batchFolder, kept);
    EXPECT_EQ(record.written, kept);
    EXPECT_TRUE(record.summary.failed);
    const QString told = prompter.texts().last();
    EXPECT_TRUE(told.startsWith(
        u"Page "_s + pageFileName(int(kept.size()) + 1) + u" could not be saved: "_s))
        << told.toStdString();
    EXPECT_TRUE(told.contains(qt_error_string(ENOSPC))) << told.toStdString();
}

// The disk fills up during a feeder run: the run stops at the page that did not fit, with its
// message; the pages before it stay whole and nothing of the pages in hand is left.
TEST(ScanRunFullDisk, StopsAtThePageThatDidNotFit)
{
    vellix::test::TempHome home;
    const vellix::test::ChildTest child = vellix::test::runChildOnFullDisk(
        u"ScanRunTest.DISABLED_FullDiskChild"_s, home.file(u"full"_s), u"24k"_s);
    if (!child.notRun.isEmpty())
        GTEST_SKIP() << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

// Stop while the third page is being written and later pages are already scanned: every page
// the scanner delivered is still written, in order, before the run ends; only the page being
// scanned is abandoned.
TEST_F(ScanRunTest, StopWritesEveryPageAlreadyScanned)
{
    int delivered = 0;
    const RunRecord record = stopAtThirdPage({}, delivered);
    EXPECT_GE(delivered, 5);
    EXPECT_LT(delivered, 10);
    EXPECT_EQ(joined(record.written), joined(pages(1, delivered)));
    EXPECT_EQ(joined(allEntries(folder)), joined(pages(1, delivered)));
    expectWholePages(folder, pages(1, delivered));
    EXPECT_EQ(record.summary.pagesWritten, delivered);
    EXPECT_FALSE(record.summary.failed);
    EXPECT_EQ(prompter.texts(), QStringList({question(u"D00001.tif"_s)}));
    ASSERT_EQ(record.pane.size(), 3) << record.pane.join(u" | "_s).toStdString();
    EXPECT_TRUE(record.pane.first().startsWith(u"Started: "_s));
    EXPECT_EQ(record.pane.at(1), texts::scanStopped());
    EXPECT_TRUE(record.pane.last().startsWith(u"Ended: "_s));
}

// The folder goes away after Stop, while pages scanned before it wait to be written: the run
// ends at the first of them, the message names it, the pages before it stay whole, and
// nothing of the pages after it is left anywhere.
TEST_F(ScanRunTest, AWriteFailingAfterStopNamesTheFirstPageNotSaved)
{
    const QString moved = QDir(home.path()).filePath(u"moved"_s);
    int delivered = 0;
    const RunRecord record
        = stopAtThirdPage([&] { ASSERT_TRUE(QDir().rename(folder, moved)); }, delivered);
    EXPECT_GE(delivered, 5);
    EXPECT_EQ(joined(allEntries(moved)), joined(pages(1, 3)));
    expectWholePages(moved, pages(1, 3));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(joined(record.written), joined(pages(1, 3)));
    EXPECT_EQ(record.summary.pagesWritten, 3);
    EXPECT_TRUE(record.summary.failed);
    ASSERT_EQ(prompter.texts().size(), 2);
    const QString told = prompter.texts().last();
    EXPECT_TRUE(told.startsWith(u"Page D00004.tif could not be saved: "_s)) << told.toStdString();
    EXPECT_TRUE(told.endsWith(texts::scanStopped())) << told.toStdString();
    ASSERT_EQ(record.pane.size(), 3) << record.pane.join(u" | "_s).toStdString();
    EXPECT_EQ(record.pane.at(1), told);
    EXPECT_TRUE(record.pane.last().startsWith(u"Ended: "_s));
}

// Pages are written, named, told and logged in the order they were scanned, blank pages
// among them, however the page threads happen to finish.
TEST_F(ScanRunTest, PagesKeepTheirOrderAroundBlankPages)
{
    controller.setLogEnabled(true);
    controller.setExtraOptions(picture("Grid"));
    controller.setScanObserver([&](int page) {
        if (page == 3 || page == 5) {
            controller.setOptionBeforeNextPage(
                u"test-picture"_s, page == 3 ? u"Solid white"_s : u"Grid"_s);
        }
    });
    prompter.answerYes();
    const RunRecord record = run(request());
    controller.setScanObserver({});
    EXPECT_EQ(record.written, pages(1, 8));
    EXPECT_EQ(tifFiles(), pages(1, 8));
    expectTimedLines(record.pane,
        {u"Started: "_s + kTime, u"Blank Page 1 Rejected "_s + kTime,
            u"Blank Page 2 Rejected "_s + kTime, u"Ended: "_s + kTime});

    QFile log(controller.log().filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QStringList expected;
    for (int page = 1; page <= 10; ++page) {
        if (page == 4 || page == 5)
            expected << u"Page %1 blank"_s.arg(page);
        else
            expected << u"Page %1 written to %2"_s.arg(page).arg(
                pageFileName(page < 4 ? page : page - 2));
    }
    qsizetype at = 0;
    for (const QString &line : std::as_const(expected)) {
        const qsizetype found = text.indexOf(line, at);
        EXPECT_GE(found, at) << line.toStdString() << " in\n" << text.toStdString();
        at = std::max(at, found);
    }
}

TEST_F(ScanRunTest, ChecksBeforeTheScannerOpens)
{
    controller.setExtraOptions(picture("Grid"));
    // Declined: nothing happens, the file list goes to FilesBeforeScan.
    prompter.answerNo();
    EXPECT_EQ(run(request()).start, ScanStart::Declined);
    EXPECT_EQ(controller.filesBeforeScan(), 1);

    // A resolution that is not a whole number.
    ScanRequest badResolution = request();
    badResolution.resolutionText = u"200 dpi"_s;
    EXPECT_EQ(run(badResolution).start, ScanStart::Refused);

    // A folder that is not there.
    ScanRequest missing = request();
    missing.batchFolder = QDir(home.path()).filePath(u"missing"_s);
    EXPECT_EQ(run(missing).start, ScanStart::Refused);
    EXPECT_TRUE(prompter.texts().last().contains(u"cannot be written"_s));

    // No number left.
    QFile last(QDir(folder).filePath(u"D99999.tif"_s));
    ASSERT_TRUE(last.open(QIODevice::WriteOnly));
    last.close();
    EXPECT_EQ(run(request()).start, ScanStart::Refused);
    EXPECT_TRUE(prompter.texts().last().startsWith(u"No page number is left"_s));
    ASSERT_TRUE(QFile::remove(last.fileName()));

    // A second start while running.
    prompter.answerYes();
    RunRecord record;
    QEventLoop loop;
    QObject::connect(&controller, &ScanRunController::runFinished, &loop, &QEventLoop::quit);
    ASSERT_EQ(controller.start(request()), ScanStart::Started);
    EXPECT_EQ(controller.start(request()), ScanStart::Busy);
    EXPECT_FALSE(controller.closeAllowed());
    EXPECT_EQ(prompter.texts().last(), u"A scan is running. Please wait until it has ended."_s);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(controller.isRunning());
    EXPECT_TRUE(controller.closeAllowed());
    EXPECT_EQ(tifFiles(), pages(1, 10));
}

TEST_F(ScanRunTest, RunsAskForDeskewedPages)
{
    EXPECT_TRUE(controller.settingsFor(request(), 200).autoDeskew);
    EXPECT_EQ(
        controller.settingsFor(request(false), 200).source, vellix::scankit::ScanSource::Flatbed);
}

TEST_F(ScanRunTest, LogFileRecordsEachPage)
{
    controller.setLogEnabled(true);
    controller.setExtraOptions(picture("Grid"));
    prompter.answerYes();
    run(request(false));
    QFile log(controller.log().filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(u"Page 1 written to D00001.tif"_s)) << text.toStdString();
    EXPECT_TRUE(log.fileName().contains(u"ScanLog2"_s));
}

// Waits for the controller's answer to a question asked off the window's thread.
template<typename Answer, typename Signal>
std::optional<Answer> answerOf(ScanRunController &controller, Signal signal, bool asked)
{
    std::optional<Answer> answer;
    if (!asked)
        return answer;
    QEventLoop loop;
    QObject::connect(&controller, signal, &loop, [&](const Answer &a) {
        answer = a;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    return answer;
}

// The list and the capabilities are read off the calling thread, one question at a time; a
// scan waits for them.
TEST_F(ScanRunTest, ScannerListAndCapabilities)
{
    const bool asked = controller.listScanners(u"test:1"_s);
    EXPECT_TRUE(controller.isProbing());
    EXPECT_FALSE(controller.readCapabilities(u"test:0"_s));
    EXPECT_EQ(controller.start(request(false)), ScanStart::Busy);
    const auto listed
        = answerOf<ScannerListing>(controller, &ScanRunController::scannersListed, asked);
    ASSERT_TRUE(listed);
    EXPECT_FALSE(controller.isProbing());
    const ScannerListing &listing = *listed;
    ASSERT_TRUE(listing.ok);
    EXPECT_TRUE(listing.names.contains(u"test:0"_s));
    EXPECT_EQ(listing.defaultName, u"test:1"_s);

    const auto read = answerOf<ScannerPanel>(
        controller, &ScanRunController::capabilitiesRead, controller.readCapabilities(u"test:0"_s));
    ASSERT_TRUE(read);
    const ScannerPanel &panel = *read;
    EXPECT_TRUE(panel.opened);
    EXPECT_TRUE(panel.feederEnabled);
    EXPECT_TRUE(panel.feederChecked);
    EXPECT_FALSE(panel.duplexEnabled);
    EXPECT_EQ(panel.resolutions, QStringList({u"200"_s}));
    EXPECT_EQ(panel.resolutionIndex, 0);
    // The backend's area is 200 mm square: only the small sizes fit, US Letter is not there,
    // so the largest that fits is shown.
    QStringList sizes;
    for (const PaperSize &size : panel.paperSizes)
        sizes << size.text.section(u' ', 0, 0);
    EXPECT_EQ(sizes, QStringList({u"A6"_s, u"B6"_s, u"C6"_s}));
    ASSERT_EQ(panel.paperIndex, 1);

    const auto none = answerOf<ScannerPanel>(controller, &ScanRunController::capabilitiesRead,
        controller.readCapabilities(u"nosuch:0"_s));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->opened);
    EXPECT_EQ(prompter.texts(), QStringList({u"Cannot communicate with scanner."_s}));
}

TEST(ScannerPanelTest, RulesOnCapabilities)
{
    vellix::scankit::ScannerCapabilities caps;
    caps.hasFeeder = true;
    caps.hasDuplex = true;
    caps.resolutions = {100, 150, 300};
    caps.defaultResolution = 150;
    caps.scanAreaMm = QSizeF(216, 297);
    ScannerPanel panel = ScanRunController::panelFor(caps);
    EXPECT_TRUE(panel.duplexEnabled && panel.duplexChecked);
    EXPECT_TRUE(panel.feederEnabled && panel.feederChecked);
    // A scanner without 200 dpi still gets "200" as its only resolution.
    EXPECT_EQ(panel.resolutions, QStringList({u"200"_s}));
    QList<int> codes;
    for (const PaperSize &size : panel.paperSizes)
        codes << size.code;
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, QList<int>({1, 2, 3, 5, 7, 10, 13, 15, 16}));
    EXPECT_EQ(panel.paperSizes.at(panel.paperIndex).code, kUsLetterCode);

    // Without a stated area every size is offered, sorted by text.
    caps.scanAreaMm = QSizeF();
    panel = ScanRunController::panelFor(caps);
    ASSERT_EQ(panel.paperSizes.size(), 15);
    EXPECT_EQ(panel.paperSizes.first().text, u"A3 11.7 x 16.5 inch (297 x 420 cm)"_s);
    EXPECT_EQ(panel.paperSizes.at(panel.paperIndex).code, kUsLetterCode);
}

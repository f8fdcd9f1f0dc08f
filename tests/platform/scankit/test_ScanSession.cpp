#include "SaneTestBackend.h"

#include "platform/scankit/PagePipeline_p.h"
#include "platform/scankit/ScanSession.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using vellix::scankit::detail::PagePipeline;

using vellix::test::waitUntil;

namespace {

const QString kDevice = u"test:0"_s;

ScanSettings feederSettings(const char *picture = "Grid")
{
    ScanSettings settings {ScanSource::Feeder, 200, {}};
    settings.extraOptions.append({u"test-picture"_s, QLatin1String(picture)});
    // The backend keeps this from an earlier opening; every run says what it wants.
    settings.extraOptions.append({u"read-return-value"_s, u"Default"_s});
    return settings;
}

// What the session told the caller, in the order it arrived on the caller's thread.
struct RunLog
{
    QStringList events;
    ScanOutcome outcome;
    AppliedSettings applied;
    bool finished = false;
};

RunLog runToEnd(ScanSession &session, const QString &device, const ScanSettings &settings,
    const std::function<void(int)> &onPage = {})
{
    RunLog log;
    QEventLoop loop;
    QObject context;
    QObject::connect(
        &session, &ScanSession::runStarted, &context, [&](const AppliedSettings &applied) {
            log.applied = applied;
            log.events << u"started"_s;
        });
    QObject::connect(&session, &ScanSession::pageScanned, &context, [&](int index) {
        log.events << u"page %1"_s.arg(index);
        if (onPage)
            onPage(index);
    });
    QObject::connect(
        &session, &ScanSession::message, &context, [&](ScanSeverity level, const QString &text) {
            log.events << u"message %1 %2"_s.arg(static_cast<int>(level)).arg(text);
        });
    QObject::connect(&session, &ScanSession::finished, &context, [&](const ScanOutcome &o) {
        log.outcome = o;
        log.finished = true;
        loop.quit();
    });
    EXPECT_TRUE(session.start(device, settings));
    // Only a guard against a hung scanner; no test depends on how long a run takes.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(log.finished) << "the run did not end";
    EXPECT_FALSE(session.isRunning());
    return log;
}

QStringList pageEvents(int from, int to)
{
    QStringList events;
    for (int i = from; i <= to; ++i)
        events << u"page %1"_s.arg(i);
    return events;
}

// Pages as the handler saw them on the scanning thread.
struct HandledPages
{
    std::mutex mutex;
    QList<int> indexes;
    QList<QImage> pages;
    bool onCallerThread = false;

    ScanSession::PageHandler handler()
    {
        QThread *caller = QThread::currentThread();
        return [this, caller](const QImage &page, int index) {
            std::lock_guard lock(mutex);
            indexes << index;
            pages << page;
            onCallerThread |= QThread::currentThread() == caller;
            return PageVerdict::next();
        };
    }
};

TEST(ScanSessionTest, FeederDeliversTenPagesThenEndsNormallyAgainAndAgain)
{
    ScanSession session;
    HandledPages handled;
    ASSERT_TRUE(session.setPageHandler(handled.handler()));

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const RunLog log = runToEnd(session, kDevice, feederSettings());
        EXPECT_EQ(log.events, QStringList {u"started"_s} + pageEvents(1, 10));
        EXPECT_EQ(log.outcome.status, ScanStatus::Ok);
        EXPECT_EQ(log.outcome.pages, 10);
        EXPECT_TRUE(log.outcome.text.isEmpty());
        EXPECT_FALSE(log.outcome.stoppedByHandler);
        EXPECT_EQ(log.applied.mode, BlackWhiteMode::GrayDepth1);
        EXPECT_EQ(log.applied.resolution, 200);
    }

    std::lock_guard lock(handled.mutex);
    EXPECT_EQ(handled.indexes,
        QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(handled.onCallerThread);
    for (const QImage &page : std::as_const(handled.pages)) {
        EXPECT_EQ(page.format(), QImage::Format_Mono);
        EXPECT_EQ(page.dotsPerMeterX(), 7874); // 200 dpi
        EXPECT_EQ(page.size(), handled.pages.first().size());
    }
}

TEST(ScanSessionTest, FlatbedGivesOnePage)
{
    ScanSession session;
    ScanSettings settings = feederSettings();
    settings.source = ScanSource::Flatbed;
    const RunLog log = runToEnd(session, kDevice, settings);
    EXPECT_EQ(log.events, (QStringList {u"started"_s, u"page 1"_s}));
    EXPECT_EQ(log.outcome.status, ScanStatus::Ok);
    EXPECT_EQ(log.outcome.pages, 1);
}

// The scanner's status from the page after `after` pages decides how the run ends; pages
// delivered before it stay delivered.
TEST(ScanSessionTest, ScannerStatusesEndTheRunWithTheScannersText)
{
    const struct
    {
        const char *status;
        int after;
        ScanStatus expected;
        const char *message; // nullptr: none
    } cases[] = {
        {"SANE_STATUS_JAMMED", 3, ScanStatus::Jammed, "message 2 Document feeder jammed"},
        {"SANE_STATUS_IO_ERROR", 2, ScanStatus::IoError, "message 2 Error during device I/O"},
        {"SANE_STATUS_COVER_OPEN", 0, ScanStatus::CoverOpen, "message 2 Scanner cover is open"},
        {"SANE_STATUS_NO_DOCS", 4, ScanStatus::Ok, nullptr},
        {"SANE_STATUS_NO_DOCS", 0, ScanStatus::NoDocuments,
            "message 0 Document feeder out of documents"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.status) + " after " + std::to_string(c.after));
        ScanSession session;
        HandledPages handled;
        ScanSettings settings = feederSettings();
        if (c.after == 0) {
            settings.extraOptions.append({u"read-return-value"_s, QLatin1String(c.status)});
        } else {
            const QString status = QLatin1String(c.status);
            ScanSession::PageHandler record = handled.handler();
            ASSERT_TRUE(session.setPageHandler([&, record, status](const QImage &page, int i) {
                if (i == c.after)
                    session.setOptionBeforeNextPage(u"read-return-value"_s, status);
                return record(page, i);
            }));
        }
        const RunLog log = runToEnd(session, kDevice, settings);
        QStringList expected = QStringList {u"started"_s} + pageEvents(1, c.after);
        if (c.message)
            expected << QLatin1String(c.message);
        EXPECT_EQ(log.events, expected);
        EXPECT_EQ(log.outcome.status, c.expected);
        EXPECT_EQ(log.outcome.pages, c.after);
        EXPECT_TRUE(log.outcome.scannerStarted);
        std::lock_guard lock(handled.mutex);
        EXPECT_EQ(handled.indexes.size(), c.after);
    }
}

TEST(ScanSessionTest, UnknownDeviceEndsBeforeTheScannerStarts)
{
    ScanSession session;
    const RunLog log = runToEnd(session, u"nosuch:0"_s, feederSettings());
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(log.outcome.status, ScanStatus::DeviceNotFound);
    EXPECT_EQ(log.outcome.text, u"Scanner not found: nosuch:0"_s);
    EXPECT_FALSE(log.outcome.scannerStarted);
    EXPECT_EQ(log.outcome.pages, 0);

    // A refused setting ends the run the same way.
    ScanSettings settings = feederSettings();
    settings.extraOptions.append({u"test-picture"_s, u"Photo"_s});
    const RunLog refused = runToEnd(session, kDevice, settings);
    EXPECT_TRUE(refused.events.isEmpty());
    EXPECT_EQ(refused.outcome.status, ScanStatus::InvalidValue);
    EXPECT_EQ(refused.outcome.text, u"Invalid argument: test-picture"_s);
}

TEST(ScanSessionTest, HandlerCanStopTheRunWithItsMessage)
{
    ScanSession session;
    ASSERT_TRUE(session.setPageHandler([](const QImage &, int index) {
        if (index == 2)
            return PageVerdict::next(u"Blank Page 1 Rejected"_s);
        if (index == 3)
            return PageVerdict::stop(ScanSeverity::Error, u"Disk full"_s);
        return PageVerdict::next();
    }));
    const RunLog log = runToEnd(session, kDevice, feederSettings());
    EXPECT_EQ(log.events,
        (QStringList {u"started"_s, u"page 1"_s, u"message 0 Blank Page 1 Rejected"_s, u"page 2"_s,
            u"message 2 Disk full"_s, u"page 3"_s}));
    EXPECT_EQ(log.outcome.status, ScanStatus::Ok);
    EXPECT_TRUE(log.outcome.stoppedByHandler);
    EXPECT_EQ(log.outcome.pages, 3);

    ASSERT_TRUE(session.setPageHandler([](const QImage &, int) -> PageVerdict {
        throw std::runtime_error("no space left on device");
    }));
    const RunLog thrown = runToEnd(session, kDevice, feederSettings());
    EXPECT_EQ(thrown.events,
        (QStringList {u"started"_s, u"message 2 no space left on device"_s, u"page 1"_s}));
    EXPECT_TRUE(thrown.outcome.stoppedByHandler);
}

// What page stages did, seen from the stages themselves.
struct StagedPages
{
    std::mutex mutex;
    QSet<QThread *> prepareThreads;
    QSet<QThread *> finishThreads;
    QList<int> finished; // page indexes, in the order their finishing halves ran
    QList<int> settledAfter; // the last page finished before each settling
    std::atomic<int> prepared {0};
    std::atomic<int> live {0}; // finishing halves not yet destroyed, run or not

    // Counts a finishing half as long as it exists.
    struct Alive
    {
        explicit Alive(StagedPages *pages)
            : pages(pages)
        {
            ++pages->live;
        }
        ~Alive() { --pages->live; }
        StagedPages *pages;
    };

    // Stages whose finishing halves tell "p<index>"; finish(index) may stop the run instead.
    PageStages stages(std::function<PageVerdict(int)> finish = {},
        std::function<void(int)> prepare = {}, std::function<PageVerdict()> settle = {})
    {
        PageStages stages;
        stages.prepare = [this, finish, prepare](const Bitmap &page, int index) {
            EXPECT_FALSE(page.isNull());
            if (prepare)
                prepare(index);
            {
                std::lock_guard lock(mutex);
                prepareThreads << QThread::currentThread();
            }
            ++prepared;
            auto alive = std::make_shared<Alive>(this);
            return PageStages::Finish([this, finish, index, alive] {
                {
                    std::lock_guard lock(mutex);
                    finishThreads << QThread::currentThread();
                    finished << index;
                }
                return finish ? finish(index) : PageVerdict::next(u"p%1"_s.arg(index));
            });
        };
        stages.settle = [this, settle] {
            {
                std::lock_guard lock(mutex);
                settledAfter << (finished.isEmpty() ? 0 : finished.last());
            }
            return settle ? settle() : PageVerdict::next();
        };
        return stages;
    }
};

QStringList toldPages(int from, int to)
{
    QStringList events;
    for (int i = from; i <= to; ++i)
        events << u"message 0 p%1"_s.arg(i) << u"page %1"_s.arg(i);
    return events;
}

// The first halves run on page threads while the scanner goes on, and may end in any order;
// the second halves run on one other thread in page order, and each page is told only after
// a settling that came after its second half.
TEST(ScanSessionStagesTest, PagesAreFinishedAndToldInPageOrder)
{
    ScanSession session;
    StagedPages staged;
    // The first page's first half waits for the second's, where there are threads for both.
    std::atomic<bool> secondPrepared {false};
    ASSERT_TRUE(session.setPageStages(staged.stages({}, [&](int index) {
        if (index == 2)
            secondPrepared = true;
        if (index == 1 && PagePipeline::pageThreads() > 1) {
            EXPECT_TRUE(waitUntil([&] { return secondPrepared.load(); }));
        }
    })));
    const RunLog log = runToEnd(session, kDevice, feederSettings());
    EXPECT_EQ(log.events, QStringList {u"started"_s} + toldPages(1, 10));
    EXPECT_EQ(log.outcome.status, ScanStatus::Ok);
    EXPECT_EQ(log.outcome.pages, 10);

    std::lock_guard lock(staged.mutex);
    EXPECT_EQ(staged.finished, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(staged.prepareThreads.contains(QThread::currentThread()));
    ASSERT_EQ(staged.finishThreads.size(), 1);
    EXPECT_FALSE(staged.finishThreads.contains(QThread::currentThread()));
    EXPECT_FALSE(staged.prepareThreads.contains(*staged.finishThreads.begin()));
    ASSERT_FALSE(staged.settledAfter.isEmpty());
    EXPECT_EQ(staged.settledAfter.last(), 10);
    EXPECT_TRUE(std::is_sorted(staged.settledAfter.begin(), staged.settledAfter.end()));
    EXPECT_EQ(staged.live, 0);
}

// A stop at the third page, from its second half, from the settling after it, or thrown by its
// first half, while later pages are already in hand: the run ends as a handler's stop does,
// the later pages are dropped unfinished, and nothing of them is left when the run ends.
TEST(ScanSessionStagesTest, AStopDropsThePagesInHand)
{
    const PageVerdict diskFull = PageVerdict::stop(ScanSeverity::Error, u"Disk full"_s);
    enum class From { Finish, Settle, Prepare };
    for (const From from : {From::Finish, From::Settle, From::Prepare}) {
        SCOPED_TRACE(static_cast<int>(from));
        ScanSession session;
        StagedPages staged;
        std::atomic<int> scanned {0};
        ASSERT_TRUE(session.setScannedHook([&](int index) { scanned = index; }));
        ASSERT_TRUE(session.setPageStages(staged.stages(
            [&](int index) {
                if (index == 2) {
                    EXPECT_TRUE(waitUntil([&] { return scanned >= 5; }));
                }
                if (index == 3 && from == From::Finish)
                    return diskFull;
                return PageVerdict::next(u"p%1"_s.arg(index));
            },
            [&](int index) {
                if (index == 3 && from == From::Prepare)
                    throw std::runtime_error("Disk full");
            },
            [&] {
                std::lock_guard lock(staged.mutex);
                return from == From::Settle && staged.finished.contains(3) ? diskFull
                                                                           : PageVerdict::next();
            })));
        int liveAtTheEnd = -1;
        QObject context;
        QObject::connect(
            &session, &ScanSession::finished, &context, [&] { liveAtTheEnd = staged.live; });
        const RunLog log = runToEnd(session, kDevice, feederSettings());

        std::lock_guard lock(staged.mutex);
        // A settling serves every page finished with the third; they are told before it.
        const int lastFinished = staged.finished.last();
        QStringList expected = QStringList {u"started"_s} + toldPages(1, 2);
        if (from == From::Settle)
            expected << toldPages(3, lastFinished) << u"message 2 Disk full"_s;
        else
            expected << u"message 2 Disk full"_s << u"page 3"_s;
        EXPECT_EQ(log.events, expected);
        EXPECT_EQ(log.outcome.status, ScanStatus::Ok);
        EXPECT_TRUE(log.outcome.stoppedByHandler);
        EXPECT_GE(log.outcome.pages, 5);
        EXPECT_EQ(liveAtTheEnd, 0);
        if (from == From::Settle)
            EXPECT_GE(lastFinished, 3);
        else
            EXPECT_EQ(lastFinished, from == From::Prepare ? 2 : 3);
    }
}

// A cancel while a page's second half runs and later pages are already in hand: that page and
// every page the scanner delivered before the cancel are finished and told in order (those
// sheets went through the feeder), and only then does the run end cancelled.
TEST(ScanSessionStagesTest, CancelFinishesEveryPageDelivered)
{
    ScanSession session;
    StagedPages staged;
    std::atomic<int> scanned {0};
    QSemaphore entered;
    QSemaphore go;
    ASSERT_TRUE(session.setScannedHook([&](int index) { scanned = index; }));
    ASSERT_TRUE(session.setPageStages(staged.stages([&](int index) {
        if (index == 2) {
            EXPECT_TRUE(waitUntil([&] { return scanned >= 4; }));
            entered.release();
            EXPECT_TRUE(go.tryAcquire(1, 60000));
        }
        return PageVerdict::next(u"p%1"_s.arg(index));
    })));
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (!entered.tryAcquire())
            return;
        session.cancel();
        go.release();
    });
    canceller.start(1);
    const RunLog log = runToEnd(session, kDevice, feederSettings());
    const int delivered = log.outcome.pages;
    EXPECT_GE(delivered, 4);
    EXPECT_LT(delivered, 10);
    EXPECT_EQ(delivered, scanned.load());
    EXPECT_EQ(log.events,
        QStringList {u"started"_s} + toldPages(1, delivered)
            + QStringList {u"message 0 Operation was canceled"_s});
    EXPECT_EQ(log.outcome.status, ScanStatus::Cancelled);
    EXPECT_FALSE(log.outcome.stoppedByHandler);
    std::lock_guard lock(staged.mutex);
    QList<int> all;
    for (int i = 1; i <= delivered; ++i)
        all << i;
    EXPECT_EQ(staged.finished, all);
    EXPECT_EQ(staged.live, 0);
}

// Slow pages: the backend waits between the pieces it sends.
ScanSettings slowFeederSettings()
{
    ScanSettings settings = feederSettings();
    settings.resolution = 100;
    settings.extraOptions.append({u"read-delay"_s, true});
    settings.extraOptions.append({u"read-delay-duration"_s, 50000});
    return settings;
}

// With a descriptor to wait on the scanning thread stops the page itself; without one the
// caller's thread stops it while the scanning thread reads.
TEST(ScanSessionTest, CancelDuringAPageEndsTheRunAndASecondStartIsRefused)
{
    for (const bool selectFd : {true, false}) {
        SCOPED_TRACE(selectFd ? "select-fd" : "no select-fd");
        ScanSession session;
        ScanSettings settings = slowFeederSettings();
        settings.extraOptions.append({u"select-fd"_s, selectFd});
        bool secondStart = true;
        bool handlerSet = true;
        const RunLog log = runToEnd(session, kDevice, settings, [&](int index) {
            if (index != 1)
                return;
            secondStart = session.start(kDevice, feederSettings());
            handlerSet = session.setPageHandler({});
            // The second page is being scanned now, slowly.
            session.cancel();
        });
        EXPECT_FALSE(secondStart);
        EXPECT_FALSE(handlerSet);
        EXPECT_EQ(log.outcome.status, ScanStatus::Cancelled);
        EXPECT_GE(log.outcome.pages, 1);
        EXPECT_LT(log.outcome.pages, 10);
        ASSERT_FALSE(log.events.isEmpty());
        EXPECT_EQ(log.events.last(), u"message 0 Operation was canceled"_s);

        // The session is ready for the next run.
        ScanSettings flatbed = feederSettings();
        flatbed.source = ScanSource::Flatbed;
        const RunLog next = runToEnd(session, kDevice, flatbed);
        EXPECT_EQ(next.outcome.status, ScanStatus::Ok);
        EXPECT_EQ(next.outcome.pages, 1);
    }
}

TEST(ScanSessionTest, CancelBetweenPagesStopsBeforeTheNextPage)
{
    ScanSession session;
    ASSERT_TRUE(session.setPageHandler([&session](const QImage &, int) {
        // Another thread cancels while this page is being handled.
        std::thread other([&session] { session.cancel(); });
        other.join();
        return PageVerdict::next();
    }));
    const RunLog log = runToEnd(session, kDevice, feederSettings());
    EXPECT_EQ(log.events,
        (QStringList {u"started"_s, u"page 1"_s, u"message 0 Operation was canceled"_s}));
    EXPECT_EQ(log.outcome.status, ScanStatus::Cancelled);
    EXPECT_EQ(log.outcome.pages, 1);
}

TEST(ScanSessionTest, DestroyingASessionDuringARunStopsItCleanly)
{
    auto session = std::make_unique<ScanSession>();
    QEventLoop loop;
    QObject::connect(session.get(), &ScanSession::pageScanned, &loop, &QEventLoop::quit);
    ASSERT_TRUE(session->start(kDevice, slowFeederSettings()));
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(session->isRunning());
    session.reset(); // cancels the page being read and waits for the scanning thread

    // Nothing of the abandoned run is left holding the scanner.
    ScanSession next;
    ScanSettings flatbed = feederSettings();
    flatbed.source = ScanSource::Flatbed;
    EXPECT_EQ(runToEnd(next, kDevice, flatbed).outcome.pages, 1);
}

} // namespace

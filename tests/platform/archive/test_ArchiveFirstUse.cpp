// The first archives a program builds, on several threads at once: libzip's tables are filled
// on first use, so this is only seen in fresh processes, and only now and then in each.

#include "platform/archive/PageArchive.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

#include <array>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

using namespace vellix::archive;

namespace {

constexpr int kThreads = 8;

// Child half: run only by the test below, in a process that has not used the library yet.
// Every thread builds its page archive at the same moment, then reads it back.
TEST(ArchiveFirstUse, DISABLED_EightThreadsAtOnceChild)
{
    std::array<QByteArray, kThreads> pages;
    for (QByteArray &page : pages) {
        page.resize(64 * 1024);
        QRandomGenerator::global()->fillRange(
            reinterpret_cast<quint32 *>(page.data()), page.size() / 4);
    }
    std::array<ZipStatus, kThreads> built {};
    std::array<ZipStatus, kThreads> read {};
    std::array<bool, kThreads> same {};
    std::latch ready(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ready.arrive_and_wait();
            const QString name = u"D%1"_s.arg(i + 1, 5, 10, QChar(u'0'));
            const ZipResult<QByteArray> archive = buildPageArchive(pages[i], name, u"pw-1"_s);
            built[i] = archive.status;
            if (!archive.ok())
                return;
            const ZipResult<ZipEntry> page
                = extractPage(archive.value, u"pw-1"_s, name, FirstEntryFallback::No);
            read[i] = page.status;
            same[i] = page.value.data == pages[i];
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(built[i], ZipStatus::Ok)
            << "thread " << i << ": " << zipStatusText(built[i]).toStdString();
        EXPECT_EQ(read[i], ZipStatus::Ok)
            << "thread " << i << ": " << zipStatusText(read[i]).toStdString();
        EXPECT_TRUE(same[i]) << "thread " << i;
    }
}

// Many fresh processes, each building its first archives on eight threads at once: none fails.
TEST(ArchiveFirstUse, EightThreadsAtOnceInFreshProcessesNeverFail)
{
    constexpr int kChildren = 200;
    constexpr int kAtOnce = 4;
    const QStringList args = {u"--gtest_also_run_disabled_tests"_s,
        u"--gtest_filter=ArchiveFirstUse.DISABLED_EightThreadsAtOnceChild"_s};
    int started = 0;
    int failed = 0;
    QString firstFailure;
    std::vector<std::unique_ptr<QProcess>> running;
    const auto reap = [&](QProcess &child) {
        if (!child.waitForFinished(120000))
            child.kill(), child.waitForFinished();
        const QString output = QString::fromUtf8(child.readAll());
        const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
            && output.contains(u"[  PASSED  ] 1 test"_s);
        if (!passed && failed++ == 0)
            firstFailure = output;
    };
    while (started < kChildren || !running.empty()) {
        while (started < kChildren && running.size() < kAtOnce) {
            auto child = std::make_unique<QProcess>();
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->start(QCoreApplication::applicationFilePath(), args);
            running.push_back(std::move(child));
            ++started;
        }
        reap(*running.front());
        running.erase(running.begin());
    }
    EXPECT_EQ(failed, 0) << "of " << kChildren << " children; the first:\n"
                         << firstFailure.toStdString();
}

} // namespace

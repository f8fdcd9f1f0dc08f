// Fifty pages from SANE's test device through the batch window's scanner run (the kit's
// threads, auto-deskew, the blank check, numbering and the safe Group 4 write: each page on disk
// before it takes its name, its name on disk before it is told), against scanimage taking the
// same pages from the same device with the same options and writing them as it does. Five
// feeder batches of ten pages each, and both sides whole processes: bench_scan_run_driver runs
// the window's controller for the five batches, as the client would; scanimage runs once a
// batch.

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBatches = 5; // the test feeder holds ten pages

void emptyFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Seconds the program takes; negative when it failed.
double runProcess(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

int pageFiles(const QString &folder)
{
    return int(QDir(folder).entryList({u"*.tif"_s}, QDir::Files).size());
}

// Our side: the batch window's scanner run in a process of its own, the five batches one after
// the other as a user of the client scans them, into an empty folder.
struct OurRun
{
    QTemporaryDir home;
    QString folder = QDir(home.path()).filePath(u"Scans"_s);

    double run()
    {
        emptyFolder(folder);
        const double seconds = runProcess(QStringLiteral(VELLIX_SCAN_RUN_DRIVER),
            {home.path(), folder, u"test:0"_s, QString::number(kBatches), u"10"_s,
                u"test-picture=Grid"_s});
        return pageFiles(folder) == 10 * kBatches ? seconds : -1;
    }
};

// The anchor: scanimage with the settings the kit gives a black-and-white feeder run on this
// device, five batches of ten pages written as it writes them.
struct ScanimageRun
{
    QTemporaryDir home;
    QString folder = QDir(home.path()).filePath(u"Scans"_s);

    double run()
    {
        emptyFolder(folder);
        const QStringList arguments {u"--device-name=test:0"_s,
            u"--source=Automatic Document Feeder"_s, u"--mode=Gray"_s, u"--depth=1"_s,
            u"--resolution=200"_s, u"--test-picture=Grid"_s, u"-l"_s, u"0"_s, u"-t"_s, u"0"_s,
            u"-x"_s, u"200"_s, u"-y"_s, u"200"_s, u"--format=tiff"_s,
            u"--batch="_s + folder + u"/p%04d.tif"_s};
        // The feeder ends scanimage's batch: one process a batch.
        double seconds = 0;
        for (int batch = 0; batch < kBatches && seconds >= 0; ++batch) {
            const double taken = runProcess(u"scanimage"_s,
                arguments + QStringList {u"--batch-start=%1"_s.arg(batch * 10 + 1)});
            seconds = taken < 0 ? -1 : seconds + taken;
        }
        return pageFiles(folder) == 10 * kBatches ? seconds : -1;
    }
};

// Processor time in milliseconds of this process's ended children.
double childrenProcessorMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](timeval t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bench::PairedTimes g_times;

// Both sides in turn, each iteration, the first side changing from one to the next, so that
// the machine's load falls on both alike. The benchmark's time is ours; the anchor's is a
// counter; the ratio is of the medians.
void BM_ScannerRunAgainstScanimage(benchmark::State &state)
{
    OurRun ours;
    ScanimageRun anchor;
    double processor[2] = {0, 0}; // ours, the anchor's
    // Each side starts with nothing of the other's waiting to be written back: a sync of
    // ours must not pay for the anchor's pages, nor the anchor for ours.
    const auto timed = [&processor](auto &side, int which) {
        const double before = childrenProcessorMs();
        const double seconds = side.run();
        processor[which] += childrenProcessorMs() - before;
        ::sync();
        return seconds;
    };
    for (auto _ : state) {
        if (!g_times.turn(
                state, [&] { return timed(ours, 0); }, [&] { return timed(anchor, 1); },
                "the batch window's run failed", "scanimage failed"))
            return;
    }
    // The processor time each side takes, beside the wall-clock times the ratio is of: on a
    // busy machine there is less room for our threads.
    state.counters["ours_cpu_ms"] = processor[0] / double(state.iterations());
    state.counters["scanimage_cpu_ms"] = processor[1] / double(state.iterations());
    state.counters["ours_median_ms"] = 1000 * g_times.oursMedian();
    state.counters["scanimage_median_ms"] = 1000 * g_times.anchorMedian();
}

BENCHMARK(BM_ScannerRunAgainstScanimage)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(21);

} // namespace

int main(int argc, char **argv)
{
    // The test backend as the only scanner, for both sides.
    QTemporaryDir sane;
    QFile dll(QDir(sane.path()).filePath(u"dll.conf"_s));
    if (!dll.open(QIODevice::WriteOnly) || dll.write("test\n") != 5)
        return 1;
    dll.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane.path()));
    qunsetenv("SANE_DEFAULT_DEVICE");
    QCoreApplication app(argc, argv);
    const std::string loadBefore = bench::loadAverage();
    const int status = bench::runWithRatios(argc, argv);
    if (g_times.size() > 0) {
        bench::printRatio(
            "50 pages: batch window's scanner run / scanimage (medians)", g_times.ratio(), 1.3);
        std::printf("load average before and after: %s, %s\n", loadBefore.c_str(),
            bench::loadAverage().c_str());
    }
    return status;
}

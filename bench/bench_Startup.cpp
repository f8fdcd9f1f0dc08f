// Start-up of the client as a whole process: launch, settings file and table, data modules, the
// main window shown with its login panel, its picture saved (--screenshot), exit. Against a
// plain Qt main window showing the client's own picture of that window, doing the same launch,
// show, picture (the same pixels painted and encoded) and exit. The ratio is what the client's
// own start costs on top of Qt's.
//
// Both run on one Xvfb display, in turns (client, window, window, client, ...), so that a busy
// moment of the machine falls on both alike; each side's figure is the median of its runs. The
// wall-clock time is the figure; the processes' own CPU time is printed beside it, as it is less
// disturbed by other work on a shared machine.

#include "bench/BenchRatio.h"
#include "bench/DesktopRun.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

using namespace vellix::bench;

namespace {

constexpr int kRuns = 31;

struct Timing
{
    double wallMs = -1; ///< from the launch to the end; negative when the program failed
    double cpuMs = 0; ///< its user and system time
};

double childCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms
        = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Timing timedRun(const QString &display, const QString &program, const QStringList &args)
{
    Timing timing;
    const double cpuBefore = childCpuMs();
    QElapsedTimer timer;
    timer.start();
    if (!runToEnd(display, program, args))
        return timing;
    timing.wallMs = double(timer.nsecsElapsed()) / 1e6;
    timing.cpuMs = childCpuMs() - cpuBefore;
    return timing;
}

void BM_StartupAgainstEmptyMainWindow(benchmark::State &state)
{
    QString display;
    ClientHome *home = desktopHome(state, &display);
    if (!home)
        return;
    const QString clientShot = home->dir.filePath(u"shot.png"_s);
    const QString emptyShot = home->dir.filePath(u"empty.png"_s);
    QList<double> client, clientCpu;
    QList<double> empty, emptyCpu;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            // Each side first in every other turn, so neither always finds the other's files
            // freshly cached.
            const auto clientRun = [&] {
                return timedRun(
                    display, QStringLiteral(VELLIX_EXE), clientScreenshotArgs(*home, clientShot));
            };
            const auto emptyRun = [&] {
                return timedRun(display, QStringLiteral(VELLIX_EMPTY_WINDOW_EXE),
                    emptyWindowArgs(*home, emptyShot));
            };
            const bool emptyFirst = run % 2 == 1;
            const Timing first = emptyFirst ? emptyRun() : clientRun();
            const Timing second = emptyFirst ? clientRun() : emptyRun();
            const Timing c = emptyFirst ? second : first;
            const Timing e = emptyFirst ? first : second;
            if (c.wallMs < 0 || e.wallMs < 0) {
                state.SkipWithError("a program did not start");
                return;
            }
            client << c.wallMs;
            clientCpu << c.cpuMs;
            empty << e.wallMs;
            emptyCpu << e.cpuMs;
        }
    }
    const double ratio = median(client) / median(empty);
    const double cpuRatio = median(clientCpu) / median(emptyCpu);
    state.counters["client_ms"] = median(client);
    state.counters["empty_ms"] = median(empty);
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("start-up to the shown login window: client %.1f ms, plain Qt main window with "
                "the client's picture %.1f ms (%dx%d), medians of %lld interleaved runs (CPU "
                "time %.1f / %.1f ms)\n",
        median(client), median(empty), home->windowSize.width(), home->windowSize.height(),
        static_cast<long long>(client.size()), median(clientCpu), median(emptyCpu));
    ::bench::printRatio(
        "start-up to the shown login window / plain Qt main window (medians)", ratio, 1.3);
    ::bench::printRatio("start-up CPU time / plain Qt main window (medians)", cpuRatio);
}

} // namespace

BENCHMARK(BM_StartupAgainstEmptyMainWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return runDesktopBenchmarks(argc, argv);
}

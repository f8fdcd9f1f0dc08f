// Memory of the client idle at its login window, as a whole process: its resident set (VmRSS)
// once the main window is shown and the figure has settled. Against a plain Qt main window
// showing the client's own picture of that window, idle too. The ratio is what the client's own
// start leaves in memory on top of Qt's.
//
// Both run on one Xvfb display, in turns, one process at a time; each side's figure is the
// median of its runs.

#include "bench/BenchRatio.h"
#include "bench/DesktopRun.h"

#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Qt::StringLiterals;

using namespace vellix::bench;

namespace {

constexpr int kRuns = 7;

// VmRSS of a process in KiB; -1 when it cannot be read.
qint64 residentKib(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the program and reads its resident set once it has stayed the same for a second
// (sampled every 100 ms); ends it then. Negative when it failed or never settled.
double idleResidentMib(const QString &display, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(desktopEnvironment(display));
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    qint64 last = -1;
    int steady = 0;
    for (int sample = 0; sample < 300 && steady < 10; ++sample) {
        QThread::msleep(100);
        const qint64 now = residentKib(p.processId());
        if (now < 0)
            return -1; // it ended
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
    p.kill();
    p.waitForFinished(10000);
    return steady >= 10 ? double(last) / 1024.0 : -1;
}

void BM_IdleMemoryAgainstEmptyMainWindow(benchmark::State &state)
{
    QString display;
    ClientHome *home = desktopHome(state, &display);
    if (!home)
        return;
    const QStringList clientArgs {u"--home"_s, home->dir.path()};
    QList<double> client;
    QList<double> empty;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const double c = idleResidentMib(display, QStringLiteral(VELLIX_EXE), clientArgs);
            const double e = idleResidentMib(
                display, QStringLiteral(VELLIX_EMPTY_WINDOW_EXE), emptyWindowArgs(*home));
            if (c < 0 || e < 0) {
                state.SkipWithError("a program did not settle at its window");
                return;
            }
            client << c;
            empty << e;
        }
    }
    const double ratio = median(client) / median(empty);
    state.counters["client_MiB"] = median(client);
    state.counters["empty_MiB"] = median(empty);
    state.counters["ratio"] = ratio;
    std::printf("idle memory at the login window (VmRSS): client %.1f MiB, plain Qt main window "
                "with the client's picture %.1f MiB (%dx%d), medians of %lld interleaved runs\n",
        median(client), median(empty), home->windowSize.width(), home->windowSize.height(),
        static_cast<long long>(client.size()));
    ::bench::printRatio(
        "idle memory at the login window / plain Qt main window (medians)", ratio, 1.4);
}

} // namespace

BENCHMARK(BM_IdleMemoryAgainstEmptyMainWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return runDesktopBenchmarks(argc, argv);
}

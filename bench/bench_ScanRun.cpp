// Fifty pages from SANE's test device through the batch window's scanner run (the kit's
// scanning thread, auto-deskew, the blank check, numbering and the safe Group 4 write), against
// scanimage taking the same pages from the same device with the same options and writing them
// as it does. Five feeder batches of ten pages each, on both sides.

#include "BenchPrompter.h"
#include "BenchRatio.h"

#include "scan/ScanRunController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::scan;

namespace {

constexpr int kBatches = 5; // the test feeder holds ten pages

void emptyFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Our side: five runs of the batch window's scanner controller into an empty folder.
struct OurRun
{
    QTemporaryDir home;
    QString folder = QDir(home.path()).filePath(u"Scans"_s);
    bench::FixedPrompter prompter {PromptAnswer::Yes};
    ScanRunController controller {home.path(), prompter};

    // Seconds taken; negative when a run failed or gave other than ten pages.
    double run()
    {
        emptyFolder(folder);
        controller.setExtraOptions({{u"test-picture"_s, u"Grid"_s}});
        ScanRequest request;
        request.scannerName = u"test:0"_s;
        request.batchFolder = folder;
        request.feeder = true;
        QElapsedTimer timer;
        timer.start();
        for (int batch = 0; batch < kBatches; ++batch) {
            QEventLoop loop;
            int pages = 0;
            QObject::connect(&controller, &ScanRunController::runFinished, &loop,
                [&](const ScanRunSummary &summary) {
                    pages = summary.pagesWritten;
                    loop.quit();
                });
            if (controller.start(request) != ScanStart::Started)
                return -1;
            loop.exec();
            if (pages != 10)
                return -1;
        }
        return double(timer.nsecsElapsed()) / 1e9;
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
        QElapsedTimer timer;
        timer.start();
        for (int batch = 0; batch < kBatches; ++batch) {
            QProcess scanimage;
            scanimage.start(u"scanimage"_s,
                arguments + QStringList {u"--batch-start=%1"_s.arg(batch * 10 + 1)});
            if (!scanimage.waitForFinished(120000) || scanimage.exitStatus() != QProcess::NormalExit
                || scanimage.exitCode() != 0)
                return -1;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        return QDir(folder).entryList({u"*.tif"_s}, QDir::Files).size() == 10 * kBatches ? seconds
                                                                                         : -1;
    }
};

double g_ours = 0;
double g_anchor = 0;

// Both sides in turn, each iteration, so that the machine's load falls on both alike. The
// benchmark's time is ours; the anchor's is a counter.
void BM_ScannerRunAgainstScanimage(benchmark::State &state)
{
    OurRun ours;
    ScanimageRun anchor;
    int turn = 0;
    for (auto _ : state) {
        // Each side starts with nothing of the other's waiting to be written back: a sync of
        // ours must not pay for the anchor's pages, nor the anchor for ours.
        const auto settled = [](double seconds) {
            ::sync();
            return seconds;
        };
        const bool anchorFirst = turn++ % 2 == 1;
        const double a = anchorFirst ? settled(anchor.run()) : 0;
        const double o = settled(ours.run());
        const double b = anchorFirst ? a : settled(anchor.run());
        if (o < 0 || b < 0) {
            state.SkipWithError(o < 0 ? "the batch window's run failed" : "scanimage failed");
            return;
        }
        state.SetIterationTime(o);
        g_ours += o;
        g_anchor += b;
    }
    state.counters["scanimage_ms"] = 1000 * g_anchor / double(state.iterations());
}

BENCHMARK(BM_ScannerRunAgainstScanimage)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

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
    const int status = bench::runWithRatios(argc, argv);
    if (g_anchor > 0)
        bench::printRatio(
            "50 pages: batch window's scanner run / scanimage", g_ours / g_anchor, 1.3);
    return status;
}

// Fifty pages from SANE's test device through the batch window's scanner run (the kit's
// scanning thread, auto-deskew, the blank check, numbering and the safe Group 4 write), against
// scanimage taking the same pages from the same device with the same options and writing them
// as it does. Five feeder batches of ten pages each, on both sides.

#include "BenchPrompter.h"
#include "BenchRatio.h"

#include "scan/PageNumbering.h"
#include "scan/ScanRunController.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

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

void BM_BatchWindowScannerRun(benchmark::State &state)
{
    QTemporaryDir home;
    const QString folder = QDir(home.path()).filePath(u"Scans"_s);
    bench::FixedPrompter prompter(PromptAnswer::Yes);
    ScanRunController controller(home.path(), prompter);
    controller.setExtraOptions({{u"test-picture"_s, u"Grid"_s}});
    ScanRequest request;
    request.scannerName = u"test:0"_s;
    request.batchFolder = folder;
    request.feeder = true;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyFolder(folder);
        state.ResumeTiming();
        for (int batch = 0; batch < kBatches; ++batch) {
            QEventLoop loop;
            QObject::connect(&controller, &ScanRunController::runFinished, &loop,
                [&](const ScanRunSummary &summary) {
                    pages = summary.pagesWritten;
                    loop.quit();
                });
            if (controller.start(request) != ScanStart::Started) {
                state.SkipWithError("the run did not start");
                return;
            }
            loop.exec();
        }
    }
    state.counters["pages"] = double(listTifFiles(folder).size());
    if (pages != 10)
        state.SkipWithError("a batch did not give ten pages");
}

void BM_Scanimage(benchmark::State &state)
{
    QTemporaryDir home;
    const QString folder = QDir(home.path()).filePath(u"Scans"_s);
    // The settings the kit gives a black-and-white feeder run on this device.
    const QStringList arguments {u"--device-name=test:0"_s, u"--source=Automatic Document Feeder"_s,
        u"--mode=Gray"_s, u"--depth=1"_s, u"--resolution=200"_s, u"--test-picture=Grid"_s, u"-l"_s,
        u"0"_s, u"-t"_s, u"0"_s, u"-x"_s, u"200"_s, u"-y"_s, u"200"_s, u"--format=tiff"_s,
        u"--batch="_s + folder + u"/p%04d.tif"_s};
    for (auto _ : state) {
        state.PauseTiming();
        emptyFolder(folder);
        state.ResumeTiming();
        for (int batch = 0; batch < kBatches; ++batch) {
            QProcess scanimage;
            scanimage.start(u"scanimage"_s,
                arguments + QStringList {u"--batch-start=%1"_s.arg(batch * 10 + 1)});
            if (!scanimage.waitForFinished(120000)
                || scanimage.exitStatus() != QProcess::NormalExit) {
                state.SkipWithError("scanimage did not run");
                return;
            }
        }
    }
    state.counters["pages"] = double(QDir(folder).entryList({u"*.tif"_s}, QDir::Files).size());
}

BENCHMARK(BM_BatchWindowScannerRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Scanimage)->Unit(benchmark::kMillisecond)->Iterations(5);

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
    bench::addRatio("50 pages: batch window's scanner run / scanimage",
        "BM_BatchWindowScannerRun/iterations:5", "BM_Scanimage/iterations:5", 1.3);
    return bench::runWithRatios(argc, argv);
}

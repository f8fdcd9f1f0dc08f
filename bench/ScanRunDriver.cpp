// The batch window's scanner run as a process of its own, for bench_scan_run: feeder batches
// from the named scanner into a folder, one after the other, through the controller the window
// uses, as a user of the client scans them. Exits 0 when every batch gave the expected number
// of pages.
//
// bench_scan_run_driver HOME FOLDER SCANNER BATCHES PAGES [OPTION=VALUE...]

#include "BenchPrompter.h"

#include "scan/ScanRunController.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::scan;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 6) {
        std::fprintf(stderr,
            "usage: bench_scan_run_driver HOME FOLDER SCANNER BATCHES PAGES [OPTION=VALUE...]\n");
        return 2;
    }
    bench::FixedPrompter prompter {PromptAnswer::Yes};
    ScanRunController controller {arguments.at(1), prompter};
    QList<scankit::OptionValue> options;
    for (const QString &option : arguments.mid(6)) {
        const qsizetype equals = option.indexOf(u'=');
        if (equals > 0)
            options.append({option.left(equals), option.mid(equals + 1)});
    }
    controller.setExtraOptions(options);
    ScanRequest request;
    request.scannerName = arguments.at(3);
    request.batchFolder = arguments.at(2);
    request.feeder = true;
    const int batches = arguments.at(4).toInt();
    const int expected = arguments.at(5).toInt();
    for (int batch = 0; batch < batches; ++batch) {
        QEventLoop loop;
        int pages = -1;
        QObject::connect(&controller, &ScanRunController::runFinished, &loop,
            [&](const ScanRunSummary &summary) {
                pages = summary.failed ? -1 : summary.pagesWritten;
                loop.quit();
            });
        if (controller.start(request) != ScanStart::Started)
            return 1;
        loop.exec();
        if (pages != expected) {
            std::fprintf(stderr, "batch %d: %d pages\n", batch + 1, pages);
            return 1;
        }
    }
    return 0;
}

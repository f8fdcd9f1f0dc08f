// Batch operations at 1,000 and 10,000 lines (a batch whose folder holds as many page files,
// each filed once): reopening the batch (its lines read and matched with the file list),
// refilling the file list, and opening the batch window on it. Each prints the 10,000-line
// time over the 1,000-line time; work that grows with the lines alone gives about 10x.

#include "BenchPrompter.h"
#include "BenchRatio.h"

#include "data/LoginState.h"
#include "data/TaskWindows.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "scan/BatchStore.h"
#include "scan/FilingController.h"
#include "scan/PageNumbering.h"
#include "scan/ScanAndUpload1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::scan;

namespace {

constexpr double kGoal = 12;

// A program folder holding one batch of n lines and its folder of n page files.
struct Fixture
{
    QTemporaryDir home;
    QString folder;
    BatchRow batch;
};

Fixture &fixture(int n)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture> &f = made[n];
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    f->folder = QDir(f->home.path()).filePath(u"Scans"_s);
    QDir().mkpath(f->folder);
    QImage page(170, 220, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    const QString first = QDir(f->folder).filePath(pageFileName(1));
    (void)scankit::writeG4Tiff(scankit::Bitmap::fromImage(page), first);
    for (int i = 2; i <= n; ++i)
        (void)::link(QFile::encodeName(first).constData(),
            QFile::encodeName(QDir(f->folder).filePath(pageFileName(i))).constData());

    BatchStore store(f->home.path());
    (void)store.open();
    int id = 0;
    (void)store.createBatch(u"Bench"_s, QDateTime::currentDateTime(), id);
    (void)store.setBatchFolder(id, f->folder);
    QList<BatchLine> lines;
    for (int i = 1; i <= n; ++i) {
        BatchLine line;
        line.UpLoad1Id = id;
        line.FileDrawer = u"Drawer %1"_s.arg(i % 7);
        line.FileName = u"File %1"_s.arg(i / 100);
        line.DocName = u"Doc %1"_s.arg(i);
        line.TiffName = pageFileName(i);
        line.Scanner = u"test:0"_s;
        line.DateCreated = QDateTime::currentDateTime();
        lines.append(line);
    }
    (void)store.addLines(lines);
    (void)store.batch(id, f->batch);
    store.close();

    IniFile ini(QDir(f->home.path()).filePath(u"Vellix.ini"_s));
    (void)ini.writeString(u"Scanner"_s, u"Scanner"_s, u"test:0"_s);
    (void)ini.writeString(u"Scanner"_s, u"PaperSize"_s, u"A4"_s);
    return *f;
}

// The batch's store and filing controller, open; the store closes with it.
struct Filing
{
    explicit Filing(const Fixture &f)
        : store(f.home.path())
    {
        opened = store.open().ok();
    }
    ~Filing() { store.close(); }

    BatchStore store;
    bench::FixedPrompter prompter {PromptAnswer::No};
    FilingController controller {store, prompter};
    bool opened = false;
};

// Reopening: the batch's lines read again and matched with the listed files.
void BM_ReopenBatch(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    Filing filing(f);
    if (!filing.opened)
        return state.SkipWithError("the batch store did not open");
    filing.controller.fill(f.folder);
    for (auto _ : state) {
        filing.controller.setBatch(std::nullopt);
        filing.controller.setBatch(f.batch);
        benchmark::DoNotOptimize(filing.controller.lines().size());
    }
}

void BM_RefillFileList(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    Filing filing(f);
    if (!filing.opened)
        return state.SkipWithError("the batch store did not open");
    filing.controller.setBatch(f.batch);
    for (auto _ : state) {
        filing.controller.requestRefill();
        filing.controller.fill(f.folder);
        benchmark::DoNotOptimize(filing.controller.files().size());
    }
}

void BM_OpenBatchWindow(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    LoginState login;
    login.ProgramFolder = f.home.path();
    login.ProgramFolderWritable = true;
    login.LoggedIn = true;
    TaskWindows windows;
    Tdm10 dm10;
    // No to every question (the scanner list: "Is the scanner turned on?").
    bench::FixedPrompter prompter(PromptAnswer::No);
    for (auto _ : state) {
        TScanAndUpload window({login, windows, dm10, prompter});
        if (!window.FormCreate()) {
            state.SkipWithError("the batch window did not open");
            break;
        }
        window.resize(1280, 900);
        window.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.isVisible());
        window.close();
    }
}

BENCHMARK(BM_ReopenBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefillFileList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBatchWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // No scanner: SANE reads an empty private backend list.
    QTemporaryDir sane;
    QFile(QDir(sane.path()).filePath(u"dll.conf"_s)).open(QIODevice::WriteOnly);
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(sane.path()));
    qunsetenv("SANE_DEFAULT_DEVICE");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const char *name : {"BM_ReopenBatch", "BM_RefillFileList"})
        bench::addRatio(std::string(name) + " 10,000 / 1,000 lines", std::string(name) + "/10000",
            std::string(name) + "/1000", kGoal);
    bench::addRatio("BM_OpenBatchWindow 10,000 / 1,000 lines",
        "BM_OpenBatchWindow/10000/iterations:3", "BM_OpenBatchWindow/1000/iterations:3", kGoal);
    return bench::runWithRatios(argc, argv);
}

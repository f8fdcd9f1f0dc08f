// The per-page work of a scanner run once the scanner has delivered a page (the blank-page
// darkness check and the safe Group 4 TIFF write), against libtiff writing the same page on
// its own; and the darkness measure of a letter page against Leptonica's plain count of its
// black pixels. The ratios are the costs of the kit's checks and safe writing.

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>

#include <allheaders.h>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

using vellix::FolderSync;
using vellix::PendingFile;
using vellix::Result;
using vellix::scankit::Bitmap;

namespace {

Bitmap letterPage()
{
    using namespace bench;
    QImage image(kPageWidth, kPageHeight, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < kPageHeight; ++y) {
        std::copy_n(letterPageRows().begin() + ptrdiff_t(y) * kPageRowBytes, kPageRowBytes,
            image.scanLine(y));
    }
    Bitmap page = Bitmap::fromImage(image);
    page.setResolution(200, 200);
    return page;
}

// Where each side writes its pages: a new name every time, as a scanner run writes them, and
// the folder emptied now and then outside the timed parts.
class PageFolder
{
public:
    QString nextPath()
    {
        if (++m_count % 200 == 0)
            empty();
        return m_dir.filePath(u"D%1.tif"_s.arg(m_count, 5, 10, QLatin1Char('0')));
    }
    QString path() const { return m_dir.path(); }

private:
    void empty()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

double secondsSince(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bench::PairedTimes g_page;

// A scanner run's work on a page once the scanner has delivered it, for one page alone: the
// darkness for the blank check, then the safe write (encoded, written and synced under no name,
// named without replacing anything, the folder synced). Against libtiff writing the same page
// to a new file. Both in turn, the first changing from one iteration to the next.
void BM_PageAfterScanAgainstLibtiff(benchmark::State &state)
{
    const Bitmap page = letterPage();
    const std::vector<unsigned char> &rows = bench::letterPageRows();
    PageFolder ours;
    PageFolder anchor;
    Result<FolderSync> folder = FolderSync::open(ours.path());
    if (!folder.ok()) {
        state.SkipWithError("the folder could not be opened");
        return;
    }
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const QString path = ours.nextPath();
            const auto start = std::chrono::steady_clock::now();
            const long double limit = 2 * 0.001L;
            const bool blank = limit >= page.darkness();
            benchmark::DoNotOptimize(blank);
            Result<PendingFile, vellix::scankit::ImageStatus> written
                = vellix::scankit::writePendingG4Tiff(page, ours.path());
            const bool ok
                = written.ok() && written.value.publish(path).ok() && folder.value.sync().ok();
            return ok ? secondsSince(start) : -1.0;
        };
        const auto anchorOnce = [&] {
            const QByteArray path = QFile::encodeName(anchor.nextPath());
            const auto start = std::chrono::steady_clock::now();
            return bench::writePlainG4Tiff(path, rows) ? secondsSince(start) : -1.0;
        };
        if (!g_page.turn(
                state, oursOnce, anchorOnce, "the page could not be written", "libtiff failed"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * g_page.oursMedian();
    state.counters["libtiff_median_ms"] = 1000 * g_page.anchorMedian();
}

void BM_ScanKit_Darkness(benchmark::State &state)
{
    const Bitmap page = letterPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(page.darkness());
}

void BM_Leptonica_CountPixels(benchmark::State &state)
{
    using namespace bench;
    const std::vector<unsigned char> &rows = letterPageRows();
    PIX *pix = pixCreate(kPageWidth, kPageHeight, 1);
    l_uint32 *data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (rows[size_t(y) * kPageRowBytes + size_t(x / 8)] & (0x80 >> (x % 8)))
                SET_DATA_BIT(data + y * wpl, x);
    l_int32 *table = makePixelSumTab8();
    for (auto _ : state) {
        l_int32 count = 0;
        pixCountPixels(pix, &count, table);
        benchmark::DoNotOptimize(count);
    }
    LEPT_FREE(table);
    pixDestroy(&pix);
}

} // namespace

BENCHMARK(BM_PageAfterScanAgainstLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(401);
BENCHMARK(BM_ScanKit_Darkness);
BENCHMARK(BM_Leptonica_CountPixels);

int main(int argc, char **argv)
{
    bench::addRatio(
        "darkness / Leptonica's count", "BM_ScanKit_Darkness", "BM_Leptonica_CountPixels");
    const int status = bench::runWithRatios(argc, argv);
    if (g_page.size() > 0)
        bench::printRatio("page after the scanner / libtiff alone (medians)", g_page.ratio(), 1.2);
    return status;
}

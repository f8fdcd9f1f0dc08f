// The per-page work of a scanner run once the scanner has delivered a page (the blank-page
// darkness check and the atomic Group 4 TIFF write), against libtiff writing the same page on
// its own; and the darkness measure of a letter page against Leptonica's plain count of its
// black pixels. The ratios are the costs of the kit's checks and safe writing.

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <allheaders.h>

#include <stdexcept>
#include <vector>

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

void BM_ScanKit_PageAfterScan(benchmark::State &state)
{
    const Bitmap page = letterPage();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("D00001.tif"));
    for (auto _ : state) {
        const long double limit = 2 * 0.001L;
        const bool blank = limit >= page.darkness();
        benchmark::DoNotOptimize(blank);
        if (!writeG4Tiff(page, path).ok()) {
            state.SkipWithError("the page could not be written");
            break;
        }
    }
    state.counters["darkness"] = double(page.darkness());
}

void BM_Libtiff_WritePage(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("D00001.tif")));
    const std::vector<unsigned char> &rows = bench::letterPageRows();
    for (auto _ : state) {
        if (!bench::writePlainG4Tiff(path, rows)) {
            state.SkipWithError("libtiff could not write the page");
            break;
        }
    }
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

BENCHMARK(BM_ScanKit_PageAfterScan);
BENCHMARK(BM_Libtiff_WritePage);
BENCHMARK(BM_ScanKit_Darkness);
BENCHMARK(BM_Leptonica_CountPixels);

int main(int argc, char **argv)
{
    bench::addRatio("page after the scanner / libtiff alone", "BM_ScanKit_PageAfterScan",
        "BM_Libtiff_WritePage", 1.2);
    bench::addRatio(
        "darkness / Leptonica's count", "BM_ScanKit_Darkness", "BM_Leptonica_CountPixels");
    return bench::runWithRatios(argc, argv);
}

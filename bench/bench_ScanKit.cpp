// The per-page work of a scanner run once the scanner has delivered a page (the blank-page
// darkness check and the atomic Group 4 TIFF write), against libtiff writing the same page on
// its own; and the darkness measure of a letter page against Leptonica's plain count of its
// black pixels. The ratios are the costs of the kit's checks and safe writing.

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <allheaders.h>
#include <tiffio.h>

#include <random>
#include <stdexcept>
#include <vector>

using vellix::scankit::Bitmap;

namespace {

constexpr int kWidth = 1700; // letter size at 200 dpi
constexpr int kHeight = 2200;
constexpr int kRowBytes = (kWidth + 7) / 8;

// Rows of most-significant-bit-first bytes, 1 = black: a margin frame and lines of
// word-sized clusters of glyph strokes, about as dark as a typed letter.
std::vector<unsigned char> letterRows()
{
    std::vector<unsigned char> rows(size_t(kRowBytes) * kHeight, 0);
    auto fill = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h && y < kHeight; ++y)
            for (int x = x0; x < x0 + w && x < kWidth; ++x)
                rows[size_t(y) * kRowBytes + size_t(x / 8)] |= (0x80 >> (x % 8));
    };
    fill(120, 120, 1460, 3);
    fill(120, 2077, 1460, 3);
    std::mt19937 rng(42);
    for (int line = 0, y = 220; y < 2000; ++line, y += 36) {
        if (line % 10 == 9)
            continue;
        for (int x = 170; x < 1500;) {
            const int letters = 1 + int(rng() % 8);
            for (int i = 0; i < letters; ++i, x += 15) {
                const unsigned glyph = rng();
                fill(x, y, 3, 21); // stem
                if (glyph & 1)
                    fill(x, y + 18, 11, 3);
                if (glyph & 2)
                    fill(x + 8, y + 7, 3, 14);
                if (glyph & 4)
                    fill(x, y + 7, 11, 3);
            }
            x += 13;
        }
    }
    return rows;
}

const std::vector<unsigned char> &rows()
{
    static const std::vector<unsigned char> bytes = letterRows();
    return bytes;
}

Bitmap letterPage()
{
    QImage image(kWidth, kHeight, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(rows().begin() + ptrdiff_t(y) * kRowBytes, kRowBytes, image.scanLine(y));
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
    std::vector<unsigned char> strip = rows();
    for (auto _ : state) {
        TIFF *t = TIFFOpen(path.constData(), "w");
        if (t == nullptr) {
            state.SkipWithError("TIFFOpen failed");
            break;
        }
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 200.0);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (TIFFWriteEncodedStrip(t, 0, strip.data(), tmsize_t(strip.size())) < 0) {
            TIFFClose(t);
            state.SkipWithError("TIFFWriteEncodedStrip failed");
            break;
        }
        TIFFClose(t);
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
    PIX *pix = pixCreate(kWidth, kHeight, 1);
    l_uint32 *data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (rows()[size_t(y) * kRowBytes + size_t(x / 8)] & (0x80 >> (x % 8)))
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

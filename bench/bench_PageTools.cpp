// The page tools' Rotate Right on a letter page file (its kind read, the page read by Leptonica,
// turned, encoded as Group 4 and written safely over the file), against Leptonica reading and
// turning the same page and libtiff writing it over its file, with nothing else. The ratio is
// the cost of the kind check and the safe write.

#include "platform/scankit/PageFile.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <allheaders.h>
#include <tiffio.h>

#include <chrono>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double secondsSince(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// libtiff alone writing a 1-bit image as a one-strip Group 4 TIFF.
bool writeWithLibtiff(const QByteArray &path, PIX *pix)
{
    const int w = pixGetWidth(pix);
    const int h = pixGetHeight(pix);
    const size_t rowBytes = size_t(w + 7) / 8;
    PIX *bytes = pixEndianByteSwapNew(pix);
    std::vector<unsigned char> strip(rowBytes * size_t(h));
    const auto *data = reinterpret_cast<const unsigned char *>(pixGetData(bytes));
    for (int y = 0; y < h; ++y)
        std::memcpy(&strip[rowBytes * size_t(y)], data + size_t(4 * pixGetWpl(bytes)) * size_t(y),
            rowBytes);
    pixDestroy(&bytes);
    TIFF *t = TIFFOpen(path.constData(), "w");
    if (t == nullptr)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(pixGetXRes(pix)));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(pixGetYRes(pix)));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    const bool written = TIFFWriteEncodedStrip(t, 0, strip.data(), tmsize_t(strip.size())) >= 0;
    TIFFClose(t);
    return written;
}

bench::PairedTimes g_rotate;

// Both in turn on their own copy of the page.
void BM_RotateRightAgainstLeptonicaAndLibtiff(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(u"D00001.tif"_s);
    const QByteArray anchor = QFile::encodeName(dir.filePath(u"D00002.tif"_s));
    if (!bench::writePlainG4Tiff(QFile::encodeName(ours), bench::letterPageRows())
        || !bench::writePlainG4Tiff(anchor, bench::letterPageRows())) {
        state.SkipWithError("the letter page could not be written");
        return;
    }
    setMsgSeverity(L_SEVERITY_NONE);
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const auto turned = vellix::scankit::transformPageFile(
                ours, vellix::scankit::PageTransform::RotateRight);
            return turned.ok() ? secondsSince(start) : -1.0;
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            PIX *read = pixRead(anchor.constData());
            PIX *turned = read ? pixRotateOrth(read, 1) : nullptr;
            const bool ok = turned && writeWithLibtiff(anchor, turned);
            pixDestroy(&turned);
            pixDestroy(&read);
            return ok ? secondsSince(start) : -1.0;
        };
        if (!g_rotate.turn(
                state, oursOnce, anchorOnce, "the page tool failed", "Leptonica or libtiff failed"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * g_rotate.oursMedian();
    state.counters["plain_median_ms"] = 1000 * g_rotate.anchorMedian();
}

} // namespace

BENCHMARK(BM_RotateRightAgainstLeptonicaAndLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(201);

int main(int argc, char **argv)
{
    const int status = bench::runWithRatios(argc, argv);
    if (g_rotate.size() > 0) {
        bench::printRatio(
            "page tool rotate / Leptonica and libtiff alone (medians)", g_rotate.ratio(), 1.3);
    }
    return status;
}

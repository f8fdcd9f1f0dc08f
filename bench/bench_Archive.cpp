// Building a page archive (Deflate level 6 + traditional encryption) of a scanned page,
// against zlib's compress2 at the same level on the same bytes: the ratio is the cost of the
// ZIP container and the encryption.

#include "platform/archive/PageArchive.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <random>
#include <stdexcept>
#include <tiffio.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kWidth = 1700; // letter size at 200 dpi
constexpr int kHeight = 2200;
constexpr int kRowBytes = (kWidth + 7) / 8;

// A black-and-white page that compresses like a typed letter: a frame, a few rules and
// lines of glyph-sized stroke patterns. 1 = black.
std::vector<unsigned char> makePage()
{
    std::vector<unsigned char> bits(size_t(kRowBytes) * kHeight, 0);
    auto set = [&](int x, int y) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
            bits[size_t(y) * kRowBytes + size_t(x / 8)] |= (0x80 >> (x % 8));
    };
    auto box = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                set(x, y);
    };
    box(100, 100, 1500, 4);
    box(100, 2096, 1500, 4);
    box(100, 100, 4, 2000);
    box(1596, 100, 4, 2000);
    box(150, 320, 1400, 2);
    box(150, 1900, 600, 2);

    std::mt19937 rng(1234);
    for (int lineY = 200; lineY < 2040; lineY += 38) {
        if ((lineY / 38) % 9 == 0)
            continue; // paragraph gap
        int x = 160;
        while (x < 1500) {
            const int letters = 2 + int(rng() % 9);
            for (int l = 0; l < letters && x < 1520; ++l) {
                // A glyph: one to three strokes inside a 14 x 22 cell.
                const unsigned shape = rng();
                if (shape & 1)
                    box(x, lineY, 3, 22);
                if (shape & 2)
                    box(x, lineY + 19, 12, 3);
                if (shape & 4)
                    box(x + 9, lineY + 6, 3, 16);
                if (shape & 8)
                    box(x, lineY + 6, 12, 3);
                if ((shape & 15) == 0)
                    box(x + 4, lineY + 8, 5, 14);
                x += 16;
            }
            x += 14; // word gap
        }
    }
    return bits;
}

// The page as a single-strip CCITT Group 4 TIFF, as the scanner path writes pages.
QByteArray makeG4Tiff()
{
    const std::vector<unsigned char> bits = makePage();
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("D00001.tif")));
    TIFF *tif = TIFFOpen(path.constData(), "w");
    if (!tif)
        throw std::runtime_error("cannot write the benchmark page");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<unsigned char> row(kRowBytes);
    for (int y = 0; y < kHeight; ++y) {
        std::copy_n(bits.begin() + ptrdiff_t(y) * kRowBytes, kRowBytes, row.begin());
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) {
            TIFFClose(tif);
            throw std::runtime_error("cannot encode the benchmark page");
        }
    }
    TIFFClose(tif);
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the benchmark page");
    return file.readAll();
}

const QByteArray &page()
{
    static const QByteArray bytes = makeG4Tiff();
    return bytes;
}

void BM_PageArchive(benchmark::State &state)
{
    const QByteArray &tiff = page();
    const QString password = QStringLiteral("Zx9Password10011");
    qsizetype archiveSize = 0;
    for (auto _ : state) {
        const auto result
            = vellix::archive::buildPageArchive(tiff, QStringLiteral("D00001"), password);
        if (!result.ok()) {
            state.SkipWithError("building the page archive failed");
            break;
        }
        archiveSize = result.value.size();
        benchmark::DoNotOptimize(result.value.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * tiff.size());
    state.counters["tiff_bytes"] = double(tiff.size());
    state.counters["output_bytes"] = double(archiveSize);
}

void BM_ZlibCompress2(benchmark::State &state)
{
    const QByteArray &tiff = page();
    std::vector<Bytef> out(compressBound(uLong(tiff.size())));
    uLongf outSize = 0;
    for (auto _ : state) {
        outSize = uLongf(out.size());
        if (compress2(out.data(), &outSize, reinterpret_cast<const Bytef *>(tiff.constData()),
                uLong(tiff.size()), 6)
            != Z_OK) {
            state.SkipWithError("compress2 failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * tiff.size());
    state.counters["tiff_bytes"] = double(tiff.size());
    state.counters["output_bytes"] = double(outSize);
}

} // namespace

BENCHMARK(BM_PageArchive);
BENCHMARK(BM_ZlibCompress2);

// A page shown from the page cache (the cached archive read, unzipped with the password and
// its TIFF decoded into an image) against libtiff decoding the same page from a plain TIFF
// file: the ratio is the cost of keeping pages zipped and encrypted in the cache.

#include "platform/archive/PageArchive.h"
#include "query/PageCache.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>

#include <tiffio.h>

using namespace Qt::StringLiterals;

using vellix::query::PageCache;
using vellix::query::PageKey;

namespace {

const QString kPassword = u"Zx9Password10012"_s;
const PageKey kPage {12, 3, 1};

// The letter page as a plain G4 TIFF file and as the cached archive posting made of it.
struct Pages
{
    QTemporaryDir dir;
    QByteArray tiffPath = QFile::encodeName(dir.filePath(u"D00001.tif"_s));
    QString cacheFolder = dir.filePath(u"QueryCache/10012"_s);
    PageCache cache {cacheFolder, dir.path(), true, [](const QString &) { return 1LL << 40; }};

    Pages()
    {
        if (!bench::writePlainG4Tiff(tiffPath, bench::letterPageRows()))
            throw std::runtime_error("cannot write the benchmark page");
        QFile file(QFile::decodeName(tiffPath));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the benchmark page");
        const auto archive
            = vellix::archive::buildPageArchive(file.readAll(), u"D00001"_s, kPassword);
        if (!archive.ok() || !QDir().mkpath(cacheFolder) || !cache.store(kPage, archive.value))
            throw std::runtime_error("cannot cache the benchmark page");
    }
};

Pages &pages()
{
    static Pages p;
    return p;
}

void BM_PageFromCache(benchmark::State &state)
{
    Pages &p = pages();
    for (auto _ : state) {
        const std::optional<QImage> image = p.cache.read(kPage, {kPassword}, u"D00001"_s);
        if (!image || image->width() != bench::kPageWidth) {
            state.SkipWithError("the cached page did not show");
            break;
        }
        benchmark::DoNotOptimize(image->constBits());
    }
}

void BM_LibtiffDecode(benchmark::State &state)
{
    Pages &p = pages();
    std::vector<unsigned char> rows;
    for (auto _ : state) {
        TIFF *tiff = TIFFOpen(p.tiffPath.constData(), "r");
        if (!tiff) {
            state.SkipWithError("libtiff cannot open the page");
            break;
        }
        rows.resize(size_t(TIFFStripSize(tiff)) * TIFFNumberOfStrips(tiff));
        tmsize_t at = 0;
        bool read = true;
        for (tstrip_t s = 0; read && s < TIFFNumberOfStrips(tiff); ++s) {
            const tmsize_t n = TIFFReadEncodedStrip(tiff, s, rows.data() + at, -1);
            read = n >= 0;
            at += n;
        }
        TIFFClose(tiff);
        if (!read) {
            state.SkipWithError("libtiff cannot decode the page");
            break;
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

} // namespace

BENCHMARK(BM_PageFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibtiffDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    bench::addRatio("page from cache / libtiff decode", "BM_PageFromCache/real_time",
        "BM_LibtiffDecode/real_time", 1.3);
    return bench::runWithRatios(argc, argv);
}

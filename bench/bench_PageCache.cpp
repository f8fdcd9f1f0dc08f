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

#include <chrono>
#include <stdexcept>
#include <vector>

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

double secondsSince(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bench::PairedTimes g_times;

// Both sides in turn, the first changing from one iteration to the next, timed by the wall
// clock.
void BM_PageFromCacheAgainstLibtiff(benchmark::State &state)
{
    Pages &p = pages();
    std::vector<unsigned char> rows;
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const std::optional<QImage> image = p.cache.read(kPage, {kPassword}, u"D00001"_s);
            const double seconds = secondsSince(start);
            return image && image->width() == bench::kPageWidth ? seconds : -1.0;
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool decoded = bench::readPlainTiffStrips(p.tiffPath, rows);
            benchmark::DoNotOptimize(rows.data());
            return decoded ? secondsSince(start) : -1.0;
        };
        if (!g_times.turn(state, oursOnce, anchorOnce, "the cached page did not show",
                "libtiff cannot decode the page"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * g_times.oursMedian();
    state.counters["libtiff_median_ms"] = 1000 * g_times.anchorMedian();
}

} // namespace

BENCHMARK(BM_PageFromCacheAgainstLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(401);

int main(int argc, char **argv)
{
    const int status = bench::runWithRatios(argc, argv);
    if (g_times.size() > 0) {
        bench::printRatio("page from cache / libtiff decode (medians)", g_times.ratio(), 1.3);
    }
    return status;
}

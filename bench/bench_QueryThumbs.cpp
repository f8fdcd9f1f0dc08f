// A 100-page thumbnail strip made from the page cache, each page as the query windows' strip
// makes it (the cache file read, unzipped with the password, its TIFF decoded, fitted to the
// thumbnail), against libtiff decoding the same page from a plain TIFF file and Qt scaling it
// alone, 100 times: the ratio is the cost of the zipped, encrypted cache and the strip's frame.

#include "platform/archive/PageArchive.h"
#include "platform/ui/ThumbnailStrip_p.h"
#include "query/PageCache.h"
#include "query/QueryThumbnails.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"Zx9Password10012"_s;
constexpr int kPages = 100;
const QSize kThumbnail(200, 250);

// The letter page as a plain G4 TIFF file and as 100 cached archives of one document.
struct Pages
{
    QTemporaryDir dir;
    QByteArray tiffPath = QFile::encodeName(dir.filePath(u"D00001.tif"_s));
    QString cacheFolder = dir.filePath(u"QueryCache/10012"_s);
    vellix::query::PageCache cache {
        cacheFolder, dir.path(), true, [](const QString &) { return 1LL << 40; }};
    std::vector<vellix::ui::ThumbnailStrip::Item> items;

    Pages()
    {
        if (!bench::writePlainG4Tiff(tiffPath, bench::letterPageRows()))
            throw std::runtime_error("cannot write the benchmark page");
        QFile file(QFile::decodeName(tiffPath));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the benchmark page");
        const QByteArray tiff = file.readAll();
        QDir().mkpath(cacheFolder);
        for (int p = 1; p <= kPages; ++p) {
            const QString name = u"D%1"_s.arg(p, 5, 10, QLatin1Char('0'));
            const auto archive = vellix::archive::buildPageArchive(tiff, name, kPassword);
            const vellix::query::PageKey key {12, 3, p};
            if (!archive.ok() || !cache.store(key, archive.value))
                throw std::runtime_error("cannot cache the benchmark page");
            items.push_back(vellix::query::thumbnailItem(
                {p, name, false, false}, cache.pathOf(key), {}, {kPassword}));
        }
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

// The strip's way with one item: its file read and handed to its decoder, then fitted.
bool makeThumbnail(const vellix::ui::ThumbnailStrip::Item &item)
{
    QFile file(item.filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QImage page = item.decoder(file.readAll()).image;
    const QImage thumbnail = vellix::ui::fitThumbnail(page, kThumbnail);
    benchmark::DoNotOptimize(thumbnail.constBits());
    return !thumbnail.isNull();
}

// The plain side: libtiff decodes the page into an image, Qt scales it to the thumbnail.
bool libtiffThumbnail(const QByteArray &path)
{
    std::vector<unsigned char> rows;
    if (!bench::readPlainTiffStrips(path, rows))
        return false;
    QImage page(bench::kPageWidth, bench::kPageHeight, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < bench::kPageHeight; ++y)
        std::memcpy(
            page.scanLine(y), rows.data() + size_t(y) * bench::kPageRowBytes, bench::kPageRowBytes);
    const QImage thumbnail = page.convertToFormat(QImage::Format_Grayscale8)
                                 .scaled(kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(thumbnail.constBits());
    return !thumbnail.isNull();
}

bench::PairedTimes g_times;

void BM_StripFromCacheAgainstLibtiff(benchmark::State &state)
{
    Pages &p = pages();
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            for (const auto &item : p.items) {
                if (!makeThumbnail(item))
                    return -1.0;
            }
            return secondsSince(start);
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kPages; ++i) {
                if (!libtiffThumbnail(p.tiffPath))
                    return -1.0;
            }
            return secondsSince(start);
        };
        if (!g_times.turn(state, oursOnce, anchorOnce, "a cached thumbnail was not made",
                "libtiff cannot decode the page"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * g_times.oursMedian();
    state.counters["libtiff_median_ms"] = 1000 * g_times.anchorMedian();
}

} // namespace

BENCHMARK(BM_StripFromCacheAgainstLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(11);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the strip's frame is painted
    const int status = bench::runWithRatios(argc, argv);
    if (g_times.size() > 0) {
        bench::printRatio("100-page strip from cache / libtiff decode + Qt scale (medians)",
            g_times.ratio(), 1.5);
    }
    return status;
}

// A page shown from the page cache (the cached archive read, unzipped with the password and
// its TIFF decoded into an image) against libtiff decoding the same page from a plain TIFF
// file: the ratio is the cost of keeping pages zipped and encrypted in the cache. The same
// page shown in the page view (read, setImage, fitted to the width and the visible part painted
// once), against libtiff's decode and one plain smooth QPainter paint of the same part: the
// cost of showing it. The search-word marks of a page of 2,500 characters against the same decode:
// what highlighting adds to a page load.

#include "platform/archive/PageArchive.h"
#include "platform/ui/PageView.h"
#include "query/PageCache.h"
#include "query/SearchMarks.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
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
bench::PairedTimes g_viewTimes;
bench::PairedTimes g_markTimes;

auto libtiffOnce(std::vector<unsigned char> &rows)
{
    return [&rows] {
        const auto start = std::chrono::steady_clock::now();
        const bool decoded = bench::readPlainTiffStrips(pages().tiffPath, rows);
        benchmark::DoNotOptimize(rows.data());
        return decoded ? secondsSince(start) : -1.0;
    };
}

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
        if (!g_times.turn(state, oursOnce, libtiffOnce(rows), "the cached page did not show",
                "libtiff cannot decode the page"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * g_times.oursMedian();
    state.counters["libtiff_median_ms"] = 1000 * g_times.anchorMedian();
}

// libtiff's decode, its rows taken as a one-bit image, and the part of the page a view of
// screen's size fitted to the width shows, painted once by a smooth QPainter.
auto libtiffPaintedOnce(std::vector<unsigned char> &rows, QImage &screen)
{
    return [&rows, &screen] {
        const auto start = std::chrono::steady_clock::now();
        if (!bench::readPlainTiffStrips(pages().tiffPath, rows))
            return -1.0;
        QImage page(rows.data(), bench::kPageWidth, bench::kPageHeight, bench::kPageRowBytes,
            QImage::Format_Mono);
        page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        const double scale = double(screen.width()) / bench::kPageWidth;
        const QRectF source(
            0, 0, bench::kPageWidth, std::min<double>(bench::kPageHeight, screen.height() / scale));
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(screen.rect(), Qt::lightGray);
        painter.drawImage(QRectF(0, 0, screen.width(), source.height() * scale), page, source);
        painter.end();
        return secondsSince(start);
    };
}

// The page from its cache file into a page view the size of a query window's, fitted to its
// width, and the visible part painted once.
void BM_PageIntoViewAgainstLibtiff(benchmark::State &state)
{
    Pages &p = pages();
    vellix::ui::PageView view;
    view.resize(1000, 760);
    view.show();
    QImage screen(view.viewport()->size(), QImage::Format_RGB32);
    QImage plainScreen(view.viewport()->size(), QImage::Format_RGB32);
    std::vector<unsigned char> rows;
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const std::optional<QImage> image = p.cache.read(kPage, {kPassword}, u"D00001"_s);
            if (!image)
                return -1.0;
            view.clear();
            view.setImage(*image);
            view.fitWidth();
            view.viewport()->render(&screen);
            return secondsSince(start);
        };
        if (!g_viewTimes.turn(state, oursOnce, libtiffPaintedOnce(rows, plainScreen),
                "the cached page did not show", "libtiff cannot decode the page"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * g_viewTimes.oursMedian();
    state.counters["plain_median_ms"] = 1000 * g_viewTimes.anchorMedian();
}

// A recognised page of 2,500 characters: 30 lines of words at 200 dpi, three search terms.
struct RecognisedText
{
    QStringList lines;
    QVector<int> x, y;
};

RecognisedText recognisedText()
{
    static const QStringList words {u"Invoice"_s, u"tax"_s, u"Harbor"_s, u"ledger"_s, u"payment"_s,
        u"quarterly"_s, u"Lantern"_s, u"total"_s, u"due"_s, u"the"_s};
    RecognisedText text;
    for (int l = 0, w = 0; l < 30; ++l) {
        QString line;
        while (line.size() < 82)
            line += (line.isEmpty() ? u""_s : u" "_s) + words[w++ % words.size()];
        text.lines << line;
        for (qsizetype c = 0; c <= line.size(); ++c) {
            text.x << 60 + int(c) * 19;
            text.y << 80 + l * 64;
        }
    }
    return text;
}

void BM_MarksAgainstLibtiff(benchmark::State &state)
{
    const RecognisedText text = recognisedText();
    const QStringList terms {u"tax"_s, u"Lantern"_s, u"due"_s};
    const QSize page(bench::kPageWidth, bench::kPageHeight);
    std::vector<unsigned char> rows;
    qsizetype characters = 0;
    for (const QString &line : text.lines)
        characters += line.size() + 1;
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const QList<QRect> marks = vellix::query::clipMarks(
                vellix::query::searchMarks(text.x, text.y, text.lines, terms), page);
            benchmark::DoNotOptimize(marks.constData());
            return marks.isEmpty() ? -1.0 : secondsSince(start);
        };
        if (!g_markTimes.turn(
                state, oursOnce, libtiffOnce(rows), "no marks", "libtiff cannot decode the page"))
            return;
    }
    state.counters["characters"] = double(characters);
    state.counters["marks_median_ms"] = 1000 * g_markTimes.oursMedian();
    state.counters["libtiff_median_ms"] = 1000 * g_markTimes.anchorMedian();
}

} // namespace

BENCHMARK(BM_PageFromCacheAgainstLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(401);
BENCHMARK(BM_PageIntoViewAgainstLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(201);
BENCHMARK(BM_MarksAgainstLibtiff)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(401);

int main(int argc, char **argv)
{
    // The page view paints without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int status = bench::runWithRatios(argc, argv);
    if (g_times.size() > 0)
        bench::printRatio("page from cache / libtiff decode (medians)", g_times.ratio(), 1.3);
    if (g_viewTimes.size() > 0) {
        bench::printRatio("page from cache shown in the page view / libtiff decode and one "
                          "smooth QPainter paint (medians)",
            g_viewTimes.ratio(), 1.3);
    }
    if (g_markTimes.size() > 0) {
        bench::printRatio("search-word marks of 2,500 characters / libtiff decode (medians)",
            g_markTimes.ratio());
        std::printf("search-word marks of 2,500 characters: %.3f ms (goal < 1 ms)\n",
            1000 * g_markTimes.oursMedian());
    }
    return status;
}

// Saving 50 Group 4 letter pages as one multipage TIFF file (each page file read, its tags and
// strip copied, the file written under a temporary name, synced to disk and renamed) against
// libtiff writing the same strips alone into one file: the ratio is the cost of copying the
// pages' own tags and of the safe write. A second pair syncs the plain side's file too, which
// leaves the cost of the copying and the rename: on a disk the sync is most of the difference.

#include "platform/scankit/PageBook.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPages = 50;

struct Pages
{
    QTemporaryDir dir;
    QList<QByteArray> files; // each page as its single-image TIFF file
    QByteArray strip; // the page's Group 4 strip, as the plain side is handed it

    Pages()
    {
        const QByteArray path = QFile::encodeName(dir.filePath(u"page.tif"_s));
        if (!bench::writePlainG4Tiff(path, bench::letterPageRows()))
            throw std::runtime_error("cannot write the benchmark page");
        QFile file(QFile::decodeName(path));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the benchmark page");
        const QByteArray page = file.readAll();
        for (int i = 0; i < kPages; ++i)
            files << page;
        TIFF *t = TIFFOpen(path.constData(), "r");
        uint64_t *counts = nullptr;
        if (t == nullptr || !TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts))
            throw std::runtime_error("cannot read the benchmark strip");
        strip.resize(qsizetype(counts[0]));
        const bool read = TIFFReadRawStrip(t, 0, strip.data(), strip.size()) == strip.size();
        TIFFClose(t);
        if (!read)
            throw std::runtime_error("cannot read the benchmark strip");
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

// The plain side: libtiff writes the Group 4 strip as each of the pages, tags set by hand.
bool writeWithLibtiff(const QByteArray &path, const QByteArray &strip)
{
    TIFF *t = TIFFOpen(path.constData(), "w");
    if (t == nullptr)
        return false;
    bool ok = true;
    for (int i = 0; ok && i < kPages; ++i) {
        ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, bench::kPageWidth)
            && TIFFSetField(t, TIFFTAG_IMAGELENGTH, bench::kPageHeight)
            && TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1)
            && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1)
            && TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4)
            && TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE)
            && TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, bench::kPageHeight)
            && TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0)
            && TIFFSetField(t, TIFFTAG_YRESOLUTION, 200.0)
            && TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)
            && TIFFWriteRawStrip(t, 0, const_cast<char *>(strip.constData()), strip.size())
                == strip.size()
            && TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return ok;
}

// The plain side's file synced to disk as the safe write syncs ours.
bool syncFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

bench::PairedTimes g_times;
bench::PairedTimes g_synced;

// Both sides in turn, the first changing from one iteration to the next, timed by the wall
// clock; each writes over its own file of the last turn, as saving under a chosen name does.
void savePairs(benchmark::State &state, bench::PairedTimes &times, bool syncPlain)
{
    Pages &p = pages();
    const QString ours = p.dir.filePath(u"ours.tif"_s);
    const QByteArray plain = QFile::encodeName(p.dir.filePath(u"plain.tif"_s));
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool saved
                = vellix::scankit::savePages(vellix::scankit::BookFormat::Tiff, p.files, ours).ok();
            return saved ? secondsSince(start) : -1.0;
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool written
                = writeWithLibtiff(plain, p.strip) && (!syncPlain || syncFile(plain));
            return written ? secondsSince(start) : -1.0;
        };
        if (!times.turn(state, oursOnce, anchorOnce, "the pages were not saved",
                "libtiff cannot write the pages"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * times.oursMedian();
    state.counters["libtiff_median_ms"] = 1000 * times.anchorMedian();
}

void BM_SaveTiffBookAgainstLibtiff(benchmark::State &state)
{
    savePairs(state, g_times, false);
}

void BM_SaveTiffBookAgainstSyncedLibtiff(benchmark::State &state)
{
    savePairs(state, g_synced, true);
}

} // namespace

BENCHMARK(BM_SaveTiffBookAgainstLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(201);
BENCHMARK(BM_SaveTiffBookAgainstSyncedLibtiff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(201);

int main(int argc, char **argv)
{
    const int status = bench::runWithRatios(argc, argv);
    if (g_times.size() > 0)
        bench::printRatio(
            "50 G4 pages to one TIFF / libtiff raw strips (medians)", g_times.ratio(), 1.2);
    if (g_synced.size() > 0)
        bench::printRatio("50 G4 pages to one TIFF / libtiff raw strips and a sync (medians)",
            g_synced.ratio(), 1.2);
    return status;
}

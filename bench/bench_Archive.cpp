// Building a page archive (Deflate level 6 + traditional encryption) of a scanned page,
// against zlib's compress2 at the same level on the same bytes: the ratio is the cost of the
// ZIP container and the encryption.

#include "platform/archive/PageArchive.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <vector>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// The letter page as a G4 TIFF file's bytes, as a scan leaves it.
QByteArray makeG4Tiff()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"D00001.tif"_s));
    if (!bench::writePlainG4Tiff(path, bench::letterPageRows()))
        throw std::runtime_error("cannot write the benchmark page");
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
    const QString password = u"Zx9Password10011"_s;
    qsizetype archiveSize = 0;
    for (auto _ : state) {
        const auto result = vellix::archive::buildPageArchive(tiff, u"D00001"_s, password);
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

int main(int argc, char **argv)
{
    bench::addRatio("page archive / zlib compress2", "BM_PageArchive", "BM_ZlibCompress2");
    return bench::runWithRatios(argc, argv);
}

// One settings-table round trip (open, read a field, change it, post, close) through the
// authenticated, enciphered, locked table layer, against the same work on a plain dBase file of
// the same layout done with plain QFile code, rewritten atomically as the tables are (the anchor),
// and written in place. The ratios, printed at the end, are the price of the cipher and the lock
// file, and of those and the atomic rewrite.

#include "data/SettingsTables.h"

#include "BenchRatio.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

const QString Value = u"db-password-%1"_s;

void settingsTable(benchmark::State &state)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !createSettingsTables(dir.path()).ok()) {
        state.SkipWithError("cannot make the tables");
        return;
    }
    ConfigTable config;
    config.pointAt(dir.path());
    qint64 i = 0;
    for (auto _ : state) {
        bool ok = config.open().ok();
        const QString old = config.config2();
        benchmark::DoNotOptimize(old);
        ok = ok && config.edit().ok() && config.setConfig2(Value.arg(i++)).ok()
            && config.post().ok();
        config.close();
        if (!ok) {
            state.SkipWithError("table round trip failed");
            return;
        }
    }
}

// A plain dBase III file with Config3.DBF's fields and one blank record.
QByteArray plainConfigFile()
{
    const QList<dbf::Field> fields = ConfigTable::schema();
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    int recordLength = 1;
    for (const dbf::Field &f : fields)
        recordLength += f.width;
    QByteArray b(headerLength, '\0');
    b[0] = 0x03;
    qToLittleEndian<quint32>(1, b.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), b.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), b.data() + 10);
    for (int i = 0; i < fields.size(); ++i) {
        char *d = b.data() + 32 + 32 * i;
        const QByteArray name = fields[i].name.toLatin1();
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = "CNLD"[int(fields[i].type)];
        d[16] = char(fields[i].width);
    }
    b[headerLength - 1] = 0x0D;
    return b + QByteArray(recordLength, ' ') + '\x1A';
}

// What a plain reader does at each open: walk the field list to the field's offset and width.
bool findField(const QByteArray &file, const char *name, qsizetype *pos, int *width)
{
    const int headerLength = qFromLittleEndian<quint16>(file.constData() + 8);
    qsizetype offset = 1;
    for (int at = 32; at + 32 < headerLength + 1; at += 32) {
        const char *d = file.constData() + at;
        if (std::strncmp(d, name, 11) == 0) {
            *pos = headerLength + offset;
            *width = static_cast<unsigned char>(d[16]);
            return true;
        }
        offset += static_cast<unsigned char>(d[16]);
    }
    return false;
}

enum class PlainWrite { InPlace, SaveFile };

void plainDbase(benchmark::State &state, PlainWrite how)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Config3.DBF"_s);
    QFile init(path);
    if (!dir.isValid() || !init.open(QIODevice::WriteOnly) || init.write(plainConfigFile()) < 0) {
        state.SkipWithError("cannot make the plain table");
        return;
    }
    init.close();
    qint64 i = 0;
    for (auto _ : state) {
        QFile file(path);
        bool ok = file.open(QIODevice::ReadWrite);
        QByteArray bytes = file.readAll();
        qsizetype pos = 0;
        int width = 0;
        ok = ok && findField(bytes, "CONFIG2", &pos, &width);
        if (!ok) {
            state.SkipWithError("plain round trip failed");
            return;
        }
        const QString old = QString::fromLatin1(bytes.constData() + pos, width).trimmed();
        benchmark::DoNotOptimize(old);
        const QByteArray value = Value.arg(i++).toLatin1().leftJustified(width, ' ');
        if (how == PlainWrite::InPlace) {
            ok = file.seek(pos) && file.write(value) == width;
        } else {
            std::memcpy(bytes.data() + pos, value.constData(), size_t(width));
            QSaveFile save(path);
            ok = save.open(QIODevice::WriteOnly) && save.write(bytes) == bytes.size()
                && save.flush() && save.commit();
        }
        file.close();
        if (!ok) {
            state.SkipWithError("plain write failed");
            return;
        }
    }
}

void plainInPlace(benchmark::State &state)
{
    plainDbase(state, PlainWrite::InPlace);
}

void plainSaveFile(benchmark::State &state)
{
    plainDbase(state, PlainWrite::SaveFile);
}

const char Ours[] = "Config3_field_roundtrip/enciphered_table";
const char Anchor[] = "Config3_field_roundtrip/plain_dbase_atomic_rewrite";
const char InPlace[] = "Config3_field_roundtrip/plain_dbase_in_place";

// Keeps the real time per iteration of each benchmark (the median when runs are repeated).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (!r.error_occurred && (r.run_type == Run::RT_Iteration || median))
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatio(const RatioReporter &reporter, const char *name, const char *anchor)
{
    const auto ours = reporter.times.find(name), base = reporter.times.find(anchor);
    if (ours == reporter.times.end() || base == reporter.times.end() || base->second <= 0)
        return;
    ::bench::printRatio(std::string(name) + " / " + anchor, ours->second / base->second);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark(Ours, settingsTable);
    benchmark::RegisterBenchmark(Anchor, plainSaveFile);
    benchmark::RegisterBenchmark(InPlace, plainInPlace);
    // The runs go to a disk that others share: repeated, interleaved runs and their medians keep
    // the ratio steady. Flags given on the command line come later and win.
    std::vector<char *> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, Ours, Anchor);
    printRatio(reporter, Ours, InPlace);
    benchmark::Shutdown();
    return 0;
}

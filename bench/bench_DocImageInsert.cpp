// Posting writes one page archive per DocImage row and reads its identity back. This compares
// that path (HostSession, bound bytea, RETURNING, one transaction) with the fastest plain way
// to put the same bytes into the same table: one binary COPY through libpq.
//
// Needs the private PostgreSQL host (source scripts/lib/pg.sh; pg_start DIR); skips otherwise.

#include "bench/BenchHost.h"
#include "platform/sql/HostSession.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QtEndian>

#include <libpq-fe.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using namespace vellix::sql;
using vellix::bench::BenchHost;

namespace {

// A thousand pages of 50 KiB each, so one iteration moves 51,200,000 bytes.
constexpr int kPages = 1000;
constexpr qsizetype kPageSize = 50 * 1024;

// Builds a libpq key=value connection string; quote escapes backslashes and single quotes and
// wraps the value in single quotes, so a password a'b becomes 'a\'b'. The port goes in unquoted.
QByteArray conninfo(const BenchHost &env, const QString &database)
{
    const auto quote = [](QString value) {
        value.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
        return u'\'' + value + u'\'';
    };
    return u"host=%1 port=%2 user=%3 password=%4 dbname=%5"_s.arg(quote(env.host))
        .arg(env.port)
        .arg(quote(env.user), quote(env.password), quote(database))
        .toUtf8();
}

// True only for PGRES_COMMAND_OK, so it suits statements that return no rows; a SELECT would count
// as a failure.
bool run(PGconn *conn, const char *sql)
{
    PGresult *result = PQexec(conn, sql);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok;
}

// A scratch database with the image catalog's table, made once and dropped at exit.
class Scratch
{
public:
    // Made at the first benchmark, dropped before the libraries shut down.
    static Scratch *instance(QString *why) { return vellix::bench::Once<Scratch>::instance(why); }

    // Drops the scratch database from a connection to the postgres database; WITH (FORCE) ends any
    // sessions still connected to it, so the drop does not fail on them.
    ~Scratch()
    {
        PGconn *admin = PQconnectdb(conninfo(env, u"postgres"_s).constData());
        const QByteArray drop = "DROP DATABASE IF EXISTS " + database.toUtf8() + " WITH (FORCE)";
        run(admin, drop.constData());
        PQfinish(admin);
    }

    BenchHost env;
    QString database;
    HostServer server;
    std::vector<QByteArray> pages;

private:
    friend class vellix::bench::Once<Scratch>;

    static std::unique_ptr<Scratch> make(QString *error)
    {
        const auto env = BenchHost::fromEnvironment();
        if (!env) {
            *error = vellix::bench::noHostText();
            return nullptr;
        }
        auto scratch = std::make_unique<Scratch>();
        scratch->env = *env;
        // The process id in the name keeps simultaneous runs from sharing one database.
        scratch->database = u"vellix_bench_%1"_s.arg(QCoreApplication::applicationPid());

        PGconn *admin = PQconnectdb(conninfo(*env, u"postgres"_s).constData());
        const QByteArray create = "CREATE DATABASE " + scratch->database.toUtf8();
        const bool created = PQstatus(admin) == CONNECTION_OK && run(admin, create.constData());
        PQfinish(admin);
        if (!created) {
            *error = u"cannot create the scratch database"_s;
            return nullptr;
        }
        PGconn *conn = PQconnectdb(conninfo(*env, scratch->database).constData());
        const bool made = run(conn, "CREATE SCHEMA cust10011imga")
            && run(conn,
                "CREATE TABLE cust10011imga.DocImage (DocImageId serial PRIMARY KEY, ImageFile "
                "bytea)");
        PQfinish(conn);
        if (!made) {
            *error = u"cannot create the scratch table"_s;
            // Returned with no pages, which is why the benchmarks skip on an empty page list as
            // well as on a null instance.
            return scratch; // dropped again by the destructor
        }

        scratch->server = env->server(scratch->database);

        // A fixed seed gives the same page bytes on every run; 51,200 bytes fill exactly 12,800
        // 32-bit words.
        QRandomGenerator generator(7);
        for (int i = 0; i < kPages; ++i) {
            QByteArray page(kPageSize, Qt::Uninitialized);
            generator.fillRange(reinterpret_cast<quint32 *>(page.data()), page.size() / 4);
            scratch->pages.push_back(page);
        }
        return scratch;
    }
};

// RESTART IDENTITY also sets DocImageId back to 1, so every iteration inserts into the same empty
// table; both benchmarks call this with the timer paused.
void truncate(const Scratch &scratch)
{
    PGconn *conn = PQconnectdb(conninfo(scratch.env, scratch.database).constData());
    run(conn, "TRUNCATE cust10011imga.DocImage RESTART IDENTITY");
    PQfinish(conn);
}

void setBytes(benchmark::State &state, const Scratch &scratch)
{
    // With five iterations: 5,000 items and 256,000,000 bytes.
    state.SetItemsProcessed(state.iterations() * kPages);
    state.SetBytesProcessed(state.iterations() * kPages * qint64(scratch.pages.front().size()));
}

void BM_HostSessionInsertWithIdentity(benchmark::State &state)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch || scratch->pages.empty()) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    HostSession session(scratch->server, u"Cust10011IMGa"_s);
    if (HostError error = session.open(); !error.ok()) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    const QString insert = u"INSERT INTO DocImage (ImageFile) VALUES (?)"_s;
    for (auto _ : state) {
        state.PauseTiming();
        truncate(*scratch);
        state.ResumeTiming();
        // All 1,000 inserts share one transaction committed after the loop; each binds its page as
        // a blob value and reads back the new DocImageId.
        HostTransaction transaction(session);
        qint64 last = 0;
        for (const QByteArray &page : scratch->pages) {
            const auto id = session.insertReturningId(
                insert, {session.dialect().blobValue(page)}, u"DocImageId"_s);
            if (!id.ok()) {
                state.SkipWithError(qPrintable(id.error.message()));
                return;
            }
            last = id.value;
        }
        if (!transaction.commit().ok()) {
            state.SkipWithError("commit failed");
            return;
        }
        benchmark::DoNotOptimize(last);
    }
    setBytes(state, *scratch);
}

void BM_LibpqBinaryCopy(benchmark::State &state)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch || scratch->pages.empty()) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    // One connection serves every iteration and is closed after the loop.
    PGconn *conn = PQconnectdb(conninfo(scratch->env, scratch->database).constData());
    for (auto _ : state) {
        state.PauseTiming();
        truncate(*scratch);
        state.ResumeTiming();
        PGresult *start
            = PQexec(conn, "COPY cust10011imga.DocImage (ImageFile) FROM STDIN (FORMAT binary)");
        const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
        PQclear(start);
        if (!copying) {
            state.SkipWithError(PQerrorMessage(conn));
            break;
        }
        // Binary COPY: signature, flags and extension length, then per row a field count and
        // a length-prefixed value, then -1.
        static const char header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
        // 19 bytes: the header literal without the terminating zero the compiler adds to it.
        PQputCopyData(conn, header, 19);
        for (const QByteArray &page : scratch->pages) {
            // Per row: a 16-bit field count of 1 and a 32-bit byte length, both big-endian, then
            // the page bytes themselves.
            char prefix[6];
            qToBigEndian<qint16>(1, prefix);
            qToBigEndian<qint32>(qint32(page.size()), prefix + 2);
            PQputCopyData(conn, prefix, 6);
            PQputCopyData(conn, page.constData(), int(page.size()));
        }
        char trailer[2];
        // A field count of -1 ends the data.
        qToBigEndian<qint16>(-1, trailer);
        PQputCopyData(conn, trailer, 2);
        PQputCopyEnd(conn, nullptr);
        // The first result after PQputCopyEnd tells whether the COPY succeeded; the rest are
        // drained until PQgetResult returns null, so the connection is ready for the next command.
        PGresult *end = PQgetResult(conn);
        const bool ok = PQresultStatus(end) == PGRES_COMMAND_OK;
        PQclear(end);
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
        if (!ok) {
            state.SkipWithError(PQerrorMessage(conn));
            break;
        }
    }
    PQfinish(conn);
    setBytes(state, *scratch);
}

// Real time because most of the work is done by the server process, which this process's CPU time
// would not count; the fixed five iterations and real time also produce the names ending in
// /iterations:5/real_time that main's ratio looks up.
BENCHMARK(BM_HostSessionInsertWithIdentity)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK(BM_LibpqBinaryCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

// The ratio divides the HostSession time by the COPY time; both names must match the run names
// Google Benchmark builds from the options above.
int main(int argc, char **argv)
{
    ::bench::addRatio("1,000 page archives through HostSession / libpq COPY",
        "BM_HostSessionInsertWithIdentity/iterations:5/real_time",
        "BM_LibpqBinaryCopy/iterations:5/real_time");
    return vellix::bench::runBenchmarks<Scratch>(argc, argv);
}

// Posting 1,000 letter pages, against plain libraries doing the same work in the same run:
// - the host stage (archives built beforehand: page rows, number, header, documents, page texts,
//   Upload, commit) against one plain libpq binary COPY of the same archives into the same
//   DocImage, each on emptied tables, in turn with the anchor first and last: the pages/s of
//   ours are at least 0.8 of the COPY's (time ratio at most 1.25); the page rows alone are
//   timed beside them;
// - the whole posting (files read, archives built on every core, host stage) against the
//   greater of the archives built on every core alone and that COPY alone: at most 1.5.
//
// Needs the private PostgreSQL host (source scripts/lib/pg.sh; pg_start DIR); skips otherwise.

#include "bench/BenchHost.h"
#include "bench/LetterPage.h"
#include "data/HostWorker.h"
#include "data/PageRows.h"
#include "scan/PostingArchives.h"
#include "scan/PostingJob.h"
#include "tests/support/KitDemo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <libpq-fe.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::bench::BenchHost;

namespace {

constexpr int kPages = 1000;
constexpr int kCustomer = 10011;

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

bool run(PGconn *conn, const char *sql)
{
    PGresult *result = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A scratch database holding the host kit and its demo accounts, one of them provisioned, 1,000
// letter pages as files and their archives built once; dropped at exit.
class Scratch
{
public:
    static Scratch *instance(QString *why) { return vellix::bench::Once<Scratch>::instance(why); }

    ~Scratch()
    {
        PGconn *admin = PQconnectdb(conninfo(env, u"postgres"_s).constData());
        const QByteArray drop = "DROP DATABASE IF EXISTS " + database.toUtf8() + " WITH (FORCE)";
        run(admin, drop.constData());
        PQfinish(admin);
    }

    BenchHost env;
    QString database;
    sql::HostServer server;
    QTemporaryDir folder;
    scan::PostingPlan plan;
    std::vector<QByteArray> archives;

    // Empties the tables a posting writes.
    bool truncate() const
    {
        PGconn *conn = PQconnectdb(conninfo(env, database).constData());
        const bool ok = run(conn,
            "TRUNCATE cust10011imga.DocImage, cust10011a.DocText, cust10011a.DocTextSearch, "
            "cust10011a.CharPos, "
            "cust10011a.ManifestDocs, cust10011a.ManifestHeader, bkvmaster.Upload");
        PQfinish(conn);
        return ok;
    }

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
        scratch->database = u"vellix_bench_%1"_s.arg(QCoreApplication::applicationPid());
        scratch->server = env->server(scratch->database);
        if (QProcess::execute(
                QStringLiteral(VELLIX_HOST_KIT_DIR "/load"), {scratch->database, u"--demo"_s})
            != 0) {
            *error = u"cannot load the host kit"_s;
            return nullptr;
        }
        if (QString why = test::provisionCatalogs(scratch->server, kCustomer); !why.isEmpty()) {
            *error = u"cannot make the customer's catalogs: "_s + why;
            return scratch;
        }
        if (QString why = scratch->makePages(); !why.isEmpty()) {
            *error = why;
            return scratch;
        }
        return scratch;
    }

    QString makePages()
    {
        const QString first = folder.filePath(u"D00001.tif"_s);
        if (!::bench::writePlainG4Tiff(QFile::encodeName(first), ::bench::letterPageRows()))
            return u"cannot write the letter page"_s;
        plan.customerId = kCustomer;
        plan.customerCatalog = u"Cust10011a"_s;
        plan.imageCatalog = u"Cust10011IMGa"_s;
        plan.archivePassword = u"nw441010011"_s;
        plan.batchCreated = QDateTime::currentDateTime();
        plan.batchFolder = folder.path();
        plan.batchName = u"Bench"_s;
        plan.scanner = u"test:0"_s;
        // The tables are emptied between postings, so one key serves them all.
        plan.postingKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        for (int d = 0; d < kPages / 10; ++d) {
            scan::PostingDocument document {
                d + 1, u"Drawer"_s, u"File"_s, u"Document %1"_s.arg(d + 1), {}};
            for (int p = 0; p < 10; ++p) {
                const QString name = u"D%1"_s.arg(d * 10 + p + 1, 5, 10, QChar(u'0'));
                const QString path = folder.filePath(name + u".tif"_s);
                if (path != first && !QFile::copy(first, path))
                    return u"cannot copy the letter page"_s;
                document.pages.append(scan::PostingPage {path, name, p + 1});
            }
            plan.documents.append(document);
        }
        scan::PageArchiveFeed feed(pages(), plan.archivePassword);
        for (int i = 0; i < kPages; ++i) {
            auto archive = feed.next();
            if (!archive || !archive.value)
                return u"cannot build the archives: "_s + archive.text;
            archives.push_back(std::move(*archive.value));
        }
        return {};
    }

public:
    QList<scan::ArchivePage> pages() const
    {
        QList<scan::ArchivePage> all;
        for (const scan::PostingDocument &document : plan.documents) {
            for (const scan::PostingPage &page : document.pages)
                all.append({page.path, page.tiffName});
        }
        return all;
    }
};

// The anchor: one binary COPY of the archives through libpq, on a connection of its own that is
// open already (as the posting's session is).
QString plainCopy(PGconn *conn, const Scratch &scratch)
{
    PGresult *start
        = PQexec(conn, "COPY cust10011imga.DocImage (ImageFile) FROM STDIN (FORMAT binary)");
    const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
    PQclear(start);
    QString error;
    if (copying) {
        // Signature, flags and extension length, then per row a field count and a
        // length-prefixed value, then -1.
        static const char header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
        PQputCopyData(conn, header, 19);
        for (const QByteArray &archive : scratch.archives) {
            char prefix[6];
            qToBigEndian<qint16>(1, prefix);
            qToBigEndian<qint32>(qint32(archive.size()), prefix + 2);
            PQputCopyData(conn, prefix, 6);
            PQputCopyData(conn, archive.constData(), int(archive.size()));
        }
        char trailer[2];
        qToBigEndian<qint16>(-1, trailer);
        PQputCopyData(conn, trailer, 2);
        PQputCopyEnd(conn, nullptr);
        PGresult *end = PQgetResult(conn);
        if (PQresultStatus(end) != PGRES_COMMAND_OK)
            error = QString::fromUtf8(PQerrorMessage(conn));
        PQclear(end);
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
    } else {
        error = QString::fromUtf8(PQerrorMessage(conn));
    }
    return error;
}

// The archives built on every core alone, each page file read once.
qint64 archivesAlone(const Scratch &scratch)
{
    scan::PageArchiveFeed feed(scratch.pages(), scratch.plan.archivePassword);
    qint64 bytes = 0;
    for (;;) {
        auto archive = feed.next();
        if (!archive || !archive.value)
            return archive ? bytes : -1;
        bytes += archive.value->size();
    }
}

// The whole posting on a posting worker, as the window runs it.
QString wholePosting(HostWorker &worker, const Scratch &scratch)
{
    QEventLoop loop;
    QString error = u"not started"_s;
    QObject receiver;
    const scan::PostingPlan &plan = scratch.plan;
    const bool started = worker.start(
        &receiver, [&plan](HostJobContext &job) { return scan::postBatch(job, plan); },
        [&](Result<scan::PostingOutcome> outcome) {
            error = outcome ? QString() : outcome.text;
            loop.quit();
        });
    if (started)
        loop.exec();
    return error;
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Times one step on emptied tables, so that every side starts from the same state; negative
// when the emptying or the step failed.
template<typename Step>
double timedOnEmpty(const Scratch &scratch, Step &&step)
{
    if (!scratch.truncate())
        return -1;
    QElapsedTimer timer;
    timer.start();
    const bool ok = step();
    const double elapsed = seconds(timer);
    return ok ? elapsed : -1;
}

// The page rows alone, as the posting's first step writes them, rolled back.
bool pageRowsAlone(sql::HostSession &master, const Scratch &scratch)
{
    sql::HostTransaction transaction(master);
    std::size_t next = 0;
    return writeDocImages(master, scratch.plan.imageCatalog, kPages,
        [&]() -> Result<std::optional<QByteArray>> {
            if (next == scratch.archives.size())
                return Result<std::optional<QByteArray>>::success(std::nullopt);
            return Result<std::optional<QByteArray>>::success(scratch.archives[next++]);
        })
        .ok();
}

// The host stage: the posting's one transaction with its archives built already.
QString hostStage(sql::HostSession &master, const Scratch &scratch)
{
    std::size_t next = 0;
    const auto sent
        = scan::sendPosting(master, scratch.plan, [&]() -> Result<std::optional<QByteArray>> {
              if (next == scratch.archives.size())
                  return Result<std::optional<QByteArray>>::success(std::nullopt);
              return Result<std::optional<QByteArray>>::success(scratch.archives[next++]);
          });
    if (!sent)
        return sent.text.isEmpty() ? u"the host stage failed"_s : sent.text;
    return sent.value.alreadyPosted ? u"the tables were not emptied"_s : QString();
}

Scratch *scratchOrSkip(benchmark::State &state)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch || scratch->archives.empty()) {
        state.SkipWithError(qPrintable(why));
        return nullptr;
    }
    return scratch;
}

// The host stage and the page rows alone against the COPY, each on emptied tables, in turn with
// the anchor first and last.
void BM_HostStage(benchmark::State &state)
{
    Scratch *scratch = scratchOrSkip(state);
    if (!scratch)
        return;
    sql::HostSession master(scratch->server, sql::HostSession::masterCatalog());
    PGconn *conn = PQconnectdb(conninfo(scratch->env, scratch->database).constData());
    ::bench::PairedTimes pageRows;
    ::bench::PairedTimes stages;
    QString failed;
    for (auto _ : state) {
        double copied = 0;
        const auto copy = [&] {
            copied = timedOnEmpty(*scratch, [&] { return plainCopy(conn, *scratch).isEmpty(); });
            return copied;
        };
        const auto ours = [&] {
            return timedOnEmpty(*scratch, [&] {
                failed = hostStage(master, *scratch);
                return failed.isEmpty();
            });
        };
        const ::bench::PairedTimes::Turn turn = stages.measure(ours, copy);
        const double rows = timedOnEmpty(*scratch, [&] { return pageRowsAlone(master, *scratch); });
        if (turn != ::bench::PairedTimes::Turn::Ok || rows < 0) {
            state.SkipWithError(qPrintable(u"a step failed: "_s + failed));
            break;
        }
        pageRows.add(rows, copied);
        state.SetIterationTime(stages.lastOurs());
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kPages);
    if (stages.size() == 0)
        return;
    ::bench::printRatio("host stage (page rows, number, header, documents, page texts, Upload, "
                        "commit), 1,000 letter pages / one libpq binary COPY of the same "
                        "archives into DocImage (time; pages/s ratio = 1 / this)",
        stages.ratio(), 1.25);
    ::bench::printRatio("page rows alone (DocImage, rolled back) / that COPY", pageRows.ratio());
    std::printf("archives: %.1f KB each; medians over %zu turns: COPY %.1f ms, host stage %.1f "
                "ms, page rows alone %.1f ms\n",
        double(scratch->archives.front().size()) / 1024, stages.size(),
        stages.anchorMedian() * 1000, stages.oursMedian() * 1000, pageRows.oursMedian() * 1000);
}

// The whole posting on a posting worker against the greater of the archives built on every
// core alone and the COPY alone.
void BM_WholePosting(benchmark::State &state)
{
    Scratch *scratch = scratchOrSkip(state);
    if (!scratch)
        return;
    auto worker = HostWorker::create(u"posting"_s, scratch->server);
    PGconn *conn = PQconnectdb(conninfo(scratch->env, scratch->database).constData());
    ::bench::PairedTimes whole;
    QString failed;
    for (auto _ : state) {
        const auto ours = [&] {
            return timedOnEmpty(*scratch, [&] {
                failed = wholePosting(*worker, *scratch);
                return failed.isEmpty();
            });
        };
        const auto anchor = [&] {
            const double copy
                = timedOnEmpty(*scratch, [&] { return plainCopy(conn, *scratch).isEmpty(); });
            const double built
                = timedOnEmpty(*scratch, [&] { return archivesAlone(*scratch) > 0; });
            return copy < 0 || built < 0 ? -1 : std::max(copy, built);
        };
        const ::bench::PairedTimes::Turn turn = whole.measure(ours, anchor);
        if (turn != ::bench::PairedTimes::Turn::Ok) {
            state.SkipWithError(qPrintable(turn == ::bench::PairedTimes::Turn::OursFailed
                    ? u"the posting failed: "_s + failed
                    : u"the COPY or the archives failed"_s));
            break;
        }
        state.SetIterationTime(whole.lastOurs());
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kPages);
    if (whole.size() == 0)
        return;
    ::bench::printRatio("whole posting, 1,000 letter pages / max(archives on every core alone, "
                        "that COPY alone)",
        whole.ratio(), 1.5);
    std::printf("medians: max(archives alone, COPY) %.0f ms, whole posting %.0f ms\n",
        whole.anchorMedian() * 1000, whole.oursMedian() * 1000);
}

BENCHMARK(BM_HostStage)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();
BENCHMARK(BM_WholePosting)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return vellix::bench::runBenchmarks<Scratch>(argc, argv);
}

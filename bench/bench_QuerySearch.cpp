// The word search of the query windows on a generated corpus of 100,000 pages of about 2,500
// characters, on the host kit (PostgreSQL with its trigram indexes) and on a local store
// (SQLite with its FTS5 trigram index), each against the same statements without the index in
// the same run:
// - the word filter, the page statement for one word: median under 20 ms on both stores;
// - the whole search in the windows' shape, the document statement then the page statement:
//   reported.
//
// Needs the private PostgreSQL host (source scripts/lib/pg.sh; pg_start DIR); the host half
// skips without it. Making the corpus takes a few minutes.

#include "bench/BenchHost.h"
#include "data/LocalStore.h"
#include "data/QueryHostObjects.h"
#include "data/QueryLocalStatements.h"
#include "data/QueryStatements.h"
#include "platform/sql/HostSession.h"
#include "platform/sql/SqliteConnection.h"
#include "tests/support/KitDemo.h"
#include "tools/corpus/CorpusWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::bench::BenchHost;
namespace qs = vellix::statements::query;

namespace {

constexpr int kChunks = 10;
constexpr int kDocumentsPerChunk = 2000;
constexpr int kPagesPerDocument = 5; // 10 x 2,000 x 5 = 100,000 pages
constexpr int kCustomer = 10077;
const QString kData = u"Cust10077a"_s;

// One chunk of the corpus; the chunks differ in seed, manifests and page numbers.
corpusgen::CorpusOptions chunkOptions(int chunk)
{
    corpusgen::CorpusOptions options;
    options.documents = kDocumentsPerChunk;
    options.pagesPerDocument = kPagesPerDocument;
    options.documentsPerManifest = 100;
    options.wordsPerPage = 335; // about 2,500 characters
    options.fillerWords = 20000;
    options.pagelessEvery = 0;
    options.noteEvery = 10;
    options.firstManifestNumber = 1 + chunk * (kDocumentsPerChunk / options.documentsPerManifest);
    options.firstPageIndex = chunk * kDocumentsPerChunk * kPagesPerDocument;
    options.seed = 100 + unsigned(chunk);
    return options;
}

// The word searched for: a generated word, found on one or two per cent of the pages.
QString searchWord()
{
    return corpusgen::fillerWord(4321);
}

SearchCriteria wordCriteria()
{
    return makeSearchCriteria({}, searchWord());
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The kit with a customer holding the corpus, and a local store of the same corpus.
class Scratch
{
public:
    static Scratch *instance(QString *why) { return vellix::bench::Once<Scratch>::instance(why); }

    ~Scratch()
    {
        if (!hostReady)
            return;
        sql::HostServer admin = server;
        admin.database = u"postgres"_s;
        sql::HostSession session(admin, sql::HostSession::serverCatalog());
        (void)session.execNonQuery(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(database));
    }

    QString database;
    sql::HostServer server;
    bool hostReady = false;
    QString hostWhy;
    QTemporaryDir folder;
    std::unique_ptr<sql::SqliteConnection> store;
    double averageChars = 0;
    int pages = 0;
    int wordPages = 0;

private:
    friend class vellix::bench::Once<Scratch>;

    static std::unique_ptr<Scratch> make(QString *error)
    {
        auto scratch = std::make_unique<Scratch>();
        QElapsedTimer timer;
        timer.start();
        if (QString why = scratch->makeStore(); !why.isEmpty()) {
            *error = why;
            return nullptr;
        }
        std::printf("local store made in %.0f s\n", seconds(timer));
        timer.restart();
        scratch->hostWhy = scratch->makeHost();
        scratch->hostReady = scratch->hostWhy.isEmpty();
        if (scratch->hostReady)
            std::printf("host corpus made in %.0f s\n", seconds(timer));
        std::printf("corpus: %d pages, %.0f characters a page on average; the word \"%s\" is on "
                    "%d pages\n",
            scratch->pages, scratch->averageChars, qPrintable(searchWord()), scratch->wordPages);
        return scratch;
    }

    QString makeStore()
    {
        if (!CreateNewDb(true, folder.path(), QString()).ok())
            return u"cannot make the local store"_s;
        store = std::make_unique<sql::SqliteConnection>(u"vellix-bench-search"_s);
        if (!store->open(QDir(folder.path()).filePath(localStoreFileName())).ok())
            return u"cannot open the local store"_s;
        qint64 chars = 0;
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            const auto documents = corpusgen::makeSearchCorpus(chunkOptions(chunk));
            for (const corpusgen::CorpusDocument &d : documents) {
                for (const corpusgen::CorpusPage &page : d.pages) {
                    chars += page.text.size();
                    ++pages;
                }
            }
            if (QString why = corpusgen::writeCorpus(*store, documents); !why.isEmpty())
                return u"cannot write the local corpus: "_s + why;
        }
        averageChars = double(chars) / pages;
        QSqlQuery query = store->query();
        query.exec(u"ANALYZE"_s);
        query.prepare(u"SELECT count(*) FROM DocText WHERE DocText LIKE ?"_s);
        query.addBindValue(u"%"_s + searchWord() + u"%"_s);
        if (query.exec() && query.next())
            wordPages = query.value(0).toInt();
        return {};
    }

    QString makeHost()
    {
        const auto env = BenchHost::fromEnvironment();
        if (!env)
            return vellix::bench::noHostText();
        database = u"vellix_bench_search_%1"_s.arg(QCoreApplication::applicationPid());
        server = env->server(database);
        if (QProcess::execute(QStringLiteral(VELLIX_HOST_KIT_DIR "/load"), {database}) != 0)
            return u"cannot load the host kit"_s;
        if (QString why = test::provisionCatalogs(server, kCustomer); !why.isEmpty())
            return u"cannot make the customer's catalogs: "_s + why;
        sql::HostSession data(server, kData);
        if (const auto made = ensureQueryHostObjects(data); !made.ok())
            return made.error.text;
        sql::HostSession master(server, sql::HostSession::masterCatalog());
        const corpusgen::HostCorpusTarget target {kData, u"Cust10077IMGa"_s, QString()};
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            const auto documents = corpusgen::makeSearchCorpus(chunkOptions(chunk));
            if (QString why = corpusgen::writeCorpus(master, target, documents); !why.isEmpty())
                return u"cannot write the host corpus: "_s + why;
        }
        if (const auto analyzed = data.execNonQuery(u"VACUUM ANALYZE"_s); !analyzed.ok())
            return analyzed.error.text;
        return {};
    }
};

// Runs the statements on the host; the seconds they took, negative for a failure.
double hostRun(sql::HostSession &session, const QList<std::optional<sql::HostStatement>> &run)
{
    QElapsedTimer timer;
    timer.start();
    for (const auto &statement : run) {
        if (!statement || !session.exec(*statement).ok())
            return -1;
    }
    return seconds(timer);
}

double localRun(
    const sql::SqliteConnection &store, const QList<statements::query::local::LocalStatement> &run)
{
    QElapsedTimer timer;
    timer.start();
    for (const auto &statement : run) {
        QSqlQuery query = store.query();
        query.setForwardOnly(true);
        if (!query.prepare(statement.text))
            return -1;
        for (const QVariant &value : statement.params)
            query.addBindValue(value);
        if (!query.exec())
            return -1;
        while (query.next()) { }
    }
    return seconds(timer);
}

void reportPair(const char *what, const ::bench::PairedTimes &times, double goalMs)
{
    ::bench::printRatio(std::string(what) + " / the same without the index (time)", times.ratio());
    std::printf("%s: median %.1f ms%s, without the index %.1f ms\n", what,
        times.oursMedian() * 1000,
        goalMs > 0 ? (times.oursMedian() * 1000 < goalMs ? " (goal met)" : " (goal missed)") : "",
        times.anchorMedian() * 1000);
}

// Host: our statements on one session, the same on a session that may not use an index.
void hostSearch(benchmark::State &state, bool whole)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch || !scratch->hostReady) {
        state.SkipWithError(qPrintable(scratch ? scratch->hostWhy : why));
        return;
    }
    sql::HostSession data(scratch->server, kData);
    sql::HostSession plain(scratch->server, kData);
    for (const char *off : {"SET enable_indexscan = off", "SET enable_bitmapscan = off"})
        (void)plain.execNonQuery(QString::fromLatin1(off));
    const SearchCriteria criteria = wordCriteria();
    QList<std::optional<sql::HostStatement>> run;
    if (whole)
        run << qs::documentSearch(data.dialect(), kData, criteria);
    run << qs::pageSearch(data.dialect(), kData, criteria);
    ::bench::PairedTimes times;
    for (auto _ : state) {
        if (!times.turn(
                state, [&] { return hostRun(data, run); }, [&] { return hostRun(plain, run); },
                "a statement failed", "a statement without the index failed"))
            return;
    }
    reportPair(whole ? "host kit, whole search (documents, then pages)" : "host kit, word filter",
        times, whole ? 0 : 20);
}

void localSearch(benchmark::State &state, bool whole)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    namespace local = statements::query::local;
    const SearchCriteria criteria = wordCriteria();
    QList<local::LocalStatement> indexed;
    QList<local::LocalStatement> unindexed;
    if (whole) {
        indexed << *local::documentSearch(criteria, true);
        unindexed << *local::documentSearch(criteria, false);
    }
    indexed << *local::pageSearch(criteria, true);
    unindexed << *local::pageSearch(criteria, false);
    ::bench::PairedTimes times;
    for (auto _ : state) {
        if (!times.turn(
                state, [&] { return localRun(*scratch->store, indexed); },
                [&] { return localRun(*scratch->store, unindexed); }, "a statement failed",
                "a statement without the index failed"))
            return;
    }
    reportPair(whole ? "SQLite, whole search (documents, then pages)" : "SQLite, word filter",
        times, whole ? 0 : 20);
}

void BM_HostWordFilter(benchmark::State &state)
{
    hostSearch(state, false);
}
void BM_HostWholeSearch(benchmark::State &state)
{
    hostSearch(state, true);
}
void BM_LocalWordFilter(benchmark::State &state)
{
    localSearch(state, false);
}
void BM_LocalWholeSearch(benchmark::State &state)
{
    localSearch(state, true);
}

// Each turn runs the unindexed statements too, which take seconds: few turns.
BENCHMARK(BM_HostWordFilter)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostWholeSearch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalWordFilter)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalWholeSearch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return vellix::bench::runBenchmarks<Scratch>(argc, argv);
}

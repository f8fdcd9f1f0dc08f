// The word search of the query windows on a generated corpus of pages of about 2,500 characters,
// on the host kit (PostgreSQL with its search copy and trigram index) and on a local store
// (SQLite with its FTS5 trigram index). For each word box of a set of 24 (a word on no page,
// words on 1-3 % of the pages, common words, 2-letter words, "%", "_", "[", quotes, phrases, a
// note word, a Windows path), in the same run:
// - the word filter (the page statement): median of repeated warm runs, against the plain LIKE
//   scan of the same store (the statement's filter over the text, no index);
// - the whole search (the document statement, then the page statement) against the filter.
// Goals at 100,000 pages: a word on ~1.5 % of the pages <= 15 ms, no word <= 2 ms, a common
// word <= 200 ms, none slower than the plain scan, median over the boxes <= 100 ms, whole search
// <= 2x the filter.
//
// Needs the private PostgreSQL host (source scripts/lib/pg.sh; pg_start DIR); the host half
// skips without it. VELLIX_BENCH_SEARCH_PAGES=1000000 measures a million pages (the first
// 100,000 made by the corpus maker, then copied: page names repeat across documents).
// VELLIX_BENCH_SEARCH_KEEP=DIR keeps both corpora between runs (the store in DIR/pages-PAGES,
// the host database vellix_bench_search_PAGES on the host); remove them after changing the host
// kit or the store's schema. A kept corpus of 100,000 pages copied there (the store file, the
// database by CREATE DATABASE ... TEMPLATE) grows to a million without the maker.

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

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::bench::BenchHost;
namespace qs = vellix::statements::query;
namespace local = vellix::statements::query::local;

namespace {

constexpr int kChunks = 10;
constexpr int kDocumentsPerChunk = 2000;
constexpr int kPagesPerDocument = 5; // 10 x 2,000 x 5 = 100,000 pages made by the maker
constexpr int kMadePages = kChunks * kDocumentsPerChunk * kPagesPerDocument;
constexpr int kCustomer = 10077;
const QString kData = u"Cust10077a"_s;
const QString kImages = u"Cust10077IMGa"_s;

// Our statements run VELLIX_BENCH_SEARCH_RUNS times a box (7 unless set), the plain scan
// (seconds a run) fewer: VELLIX_BENCH_SEARCH_PLAIN_RUNS, 2 unless set (0: not at all, as for a
// quick look at a million pages).
int ourRuns()
{
    const int runs = qEnvironmentVariableIntValue("VELLIX_BENCH_SEARCH_RUNS");
    return runs > 0 ? runs : 7;
}

int plainRuns()
{
    bool set = false;
    const int runs = qEnvironmentVariableIntValue("VELLIX_BENCH_SEARCH_PLAIN_RUNS", &set);
    return set ? runs : 2;
}

int corpusPages()
{
    const int asked = qEnvironmentVariableIntValue("VELLIX_BENCH_SEARCH_PAGES");
    return asked >= kMadePages ? asked / kMadePages * kMadePages : kMadePages;
}

QString keepFolder()
{
    return qEnvironmentVariable("VELLIX_BENCH_SEARCH_KEEP");
}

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

struct WordBox
{
    QString kind;
    ChoiceRow choice;
    QString words;
};

// A generated word is on one or two per cent of the pages; the special words of the corpus on
// about 40 %.
QList<WordBox> wordBoxes()
{
    using corpusgen::fillerWord;
    return {
        {u"no page"_s, {}, u"absentword"_s},
        {u"no page"_s, {}, u"qxzjvq"_s},
        {u"~1.5 %"_s, {}, fillerWord(4321)},
        {u"~1.5 %"_s, {}, fillerWord(77)},
        {u"~1.5 %"_s, {}, fillerWord(1234)},
        {u"~1.5 %"_s, {}, fillerWord(9876)},
        {u"~1.5 %"_s, {}, fillerWord(15000)},
        {u"~3 %"_s, {}, fillerWord(4321) + u' ' + fillerWord(77)},
        {u"drawer, word"_s, {u"Taxes"_s, {}, {}}, fillerWord(4321)},
        {u"common"_s, {}, u"Harbor"_s},
        {u"common"_s, {}, u"ledger"_s},
        {u"common"_s, {}, u"INVOICE"_s},
        {u"2 letters"_s, {}, u"ab"_s},
        {u"2 letters"_s, {}, u"qz"_s},
        {u"percent"_s, {}, u"%"_s},
        {u"underscore"_s, {}, u"_"_s},
        {u"bracket"_s, {}, u"a[b"_s},
        {u"bracketed"_s, {}, u"[[draft]"_s},
        {u"quote"_s, {}, u"O'Brien"_s},
        {u"phrase"_s, {}, u"[Tax payment]"_s},
        {u"note word"_s, {}, u"notewalrus"_s},
        {u"path"_s, {}, u"C:\\Temp\\scan"_s},
        {u"double quote"_s, {}, u"6\"wide"_s},
        {u"digits, %"_s, {}, u"50%"_s},
    };
}

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The statements of our search for the boxes, and the plain LIKE scan of the same store.
struct StoreRuns
{
    std::function<double(const SearchCriteria &)> filter;
    std::function<double(const SearchCriteria &)> whole;
    std::function<double(const SearchCriteria &)> plain;
    std::function<int(const SearchCriteria &)> pagesFound;
};

// The kit with a customer holding the corpus, and a local store of the same corpus.
class Scratch
{
public:
    static Scratch *instance(QString *why) { return vellix::bench::Once<Scratch>::instance(why); }

    ~Scratch()
    {
        if (!hostReady || !keepFolder().isEmpty())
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
    QTemporaryDir temporary;
    std::unique_ptr<sql::SqliteConnection> store;
    QString storeWhy;
    int pages = corpusPages();

private:
    friend class vellix::bench::Once<Scratch>;

    static std::unique_ptr<Scratch> make(QString * /*error: each half keeps its own reason*/)
    {
        auto scratch = std::make_unique<Scratch>();
        QElapsedTimer timer;
        timer.start();
        // Either half runs without the other.
        scratch->storeWhy = scratch->makeStore();
        if (scratch->storeWhy.isEmpty())
            std::printf("local store ready in %.0f s\n", seconds(timer));
        else
            scratch->store.reset();
        timer.restart();
        scratch->hostWhy = scratch->makeHost();
        scratch->hostReady = scratch->hostWhy.isEmpty();
        if (scratch->hostReady)
            std::printf("host corpus ready in %.0f s\n", seconds(timer));
        std::printf("corpus: %d pages of about 2,500 characters\n", scratch->pages);
        return scratch;
    }

    QString storeFolder()
    {
        if (keepFolder().isEmpty())
            return temporary.path();
        const QString folder = QDir(keepFolder()).filePath(u"pages-%1"_s.arg(pages));
        QDir().mkpath(folder);
        return folder;
    }

    QString makeStore()
    {
        const QString folder = storeFolder();
        const QString file = QDir(folder).filePath(localStoreFileName());
        const bool kept = QFile::exists(file);
        if (!kept && !CreateNewDb(true, folder, QString()).ok())
            return u"cannot make the local store"_s;
        store = std::make_unique<sql::SqliteConnection>(u"vellix-bench-search"_s);
        if (!store->open(file).ok())
            return u"cannot open the local store"_s;
        QSqlQuery query = store->query();
        const int keptPages = kept && query.exec(u"SELECT count(*) FROM DocText"_s) && query.next()
            ? query.value(0).toInt()
            : 0;
        query.finish();
        if (keptPages == pages)
            return {};
        // A copy of the kept store of the made pages grows to the size asked for.
        if (keptPages == kMadePages)
            return copyStore();
        if (kept)
            return u"the kept store %1 is incomplete: remove it"_s.arg(file);
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            const auto documents = corpusgen::makeSearchCorpus(chunkOptions(chunk));
            if (QString why = corpusgen::writeCorpus(*store, documents); !why.isEmpty())
                return u"cannot write the local corpus: "_s + why;
        }
        if (QString why = copyStore(); !why.isEmpty())
            return why;
        query.exec(u"ANALYZE"_s);
        return {};
    }

    // The made pages again under new ids until the corpus has its size.
    QString copyStore()
    {
        const int copies = pages / kMadePages - 1;
        if (copies <= 0)
            return {};
        const QStringList steps {u"BEGIN"_s,
            u"CREATE TEMP TABLE Copies AS WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 "
            "FROM c WHERE k < %1) SELECT k FROM c"_s.arg(copies),
            u"CREATE TEMP TABLE Tops AS SELECT (SELECT max(ManifestHeaderId) FROM ManifestHeader) "
            "h, (SELECT max(ManifestNumber) FROM ManifestHeader) m, (SELECT max(ManifestDocsId) "
            "FROM ManifestDocs) d, (SELECT max(DocTextId) FROM DocText) t, (SELECT "
            "max(DocImageId) FROM DocText) i"_s,
            u"INSERT INTO ManifestHeader (ManifestHeaderId, ManifestNumber) SELECT "
            "ManifestHeaderId + k * h, ManifestNumber + k * m FROM ManifestHeader, Copies, Tops "
            "WHERE ManifestHeaderId <= h"_s,
            u"INSERT INTO ManifestDocs (ManifestDocsId, ManifestHeaderId, DocumentNumber, "
            "FileDrawer, FileName, FileDocument) SELECT ManifestDocsId + k * d, ManifestHeaderId "
            "+ k * h, DocumentNumber, FileDrawer, FileName, FileDocument FROM ManifestDocs, "
            "Copies, Tops WHERE ManifestDocsId <= d"_s,
            u"INSERT INTO DocText (DocTextId, DocImageId, ManifestDocsId, PageNumber, TiffName, "
            "DocText) SELECT DocTextId + k * t, DocImageId + k * i, ManifestDocsId + k * d, "
            "PageNumber, TiffName, DocText FROM DocText, Copies, Tops WHERE DocTextId <= t"_s,
            u"INSERT INTO DocNotes (Id, NoteText) SELECT Id + k * i, NoteText FROM DocNotes, "
            "Copies, Tops WHERE Id <= i"_s,
            u"COMMIT"_s};
        for (const QString &step : steps) {
            if (const auto done = store->exec(step); !done.ok())
                return u"cannot copy the local corpus: "_s + done.text;
        }
        return {};
    }

    QString makeHost()
    {
        const auto env = BenchHost::fromEnvironment();
        if (!env)
            return vellix::bench::noHostText();
        database = keepFolder().isEmpty()
            ? u"vellix_bench_search_%1"_s.arg(QCoreApplication::applicationPid())
            : u"vellix_bench_search_%1"_s.arg(pages);
        server = env->server(database);
        if (!keepFolder().isEmpty()) {
            sql::HostSession data(server, kData);
            const auto count = data.exec(u"SELECT count(*) AS n FROM DocTextSearch"_s);
            const int keptPages = count.ok() ? count.value.value(0, u"n").toInt() : 0;
            if (keptPages == pages)
                return {};
            // A copy of the kept database of the made pages (CREATE DATABASE ... TEMPLATE)
            // grows to the size asked for.
            if (keptPages == kMadePages) {
                if (QString why = copyHost(data); !why.isEmpty())
                    return why;
                const auto analyzed = data.execNonQuery(u"VACUUM ANALYZE"_s);
                return analyzed.ok() ? QString() : analyzed.error.text;
            }
        }
        if (QProcess::execute(QStringLiteral(VELLIX_HOST_KIT_DIR "/load"), {database}) != 0)
            return u"cannot load the host kit"_s;
        if (QString why = test::provisionCatalogs(server, kCustomer); !why.isEmpty())
            return u"cannot make the customer's catalogs: "_s + why;
        sql::HostSession data(server, kData);
        if (const auto made = ensureQueryHostObjects(data); !made.ok())
            return made.error.text;
        sql::HostSession master(server, sql::HostSession::masterCatalog());
        const corpusgen::HostCorpusTarget target {kData, kImages, QString()};
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            const auto documents = corpusgen::makeSearchCorpus(chunkOptions(chunk));
            if (QString why = corpusgen::writeCorpus(master, target, documents); !why.isEmpty())
                return u"cannot write the host corpus: "_s + why;
        }
        if (QString why = copyHost(data); !why.isEmpty())
            return why;
        if (const auto analyzed = data.execNonQuery(u"VACUUM ANALYZE"_s); !analyzed.ok())
            return analyzed.error.text;
        return {};
    }

    QString copyHost(sql::HostSession &data)
    {
        const int copies = pages / kMadePages - 1;
        if (copies <= 0)
            return {};
        const QString copy = uR"(DO $$
DECLARE h int; m int; d int; t int; i int;
BEGIN
    SELECT max(ManifestHeaderId), max(ManifestNumber) INTO h, m FROM ManifestHeader;
    SELECT max(ManifestDocsId) INTO d FROM ManifestDocs;
    SELECT max(DocTextId), max(DocImageId) INTO t, i FROM DocText;
    INSERT INTO ManifestHeader (ManifestHeaderId, ManifestNumber)
        SELECT ManifestHeaderId + k * h, ManifestNumber + k * m
        FROM ManifestHeader, generate_series(1, %1) k WHERE ManifestHeaderId <= h;
    INSERT INTO ManifestDocs (ManifestDocsId, ManifestHeaderId, DocumentNumber, FileDrawer,
        FileName, FileDocument)
        SELECT ManifestDocsId + k * d, ManifestHeaderId + k * h, DocumentNumber, FileDrawer,
            FileName, FileDocument
        FROM ManifestDocs, generate_series(1, %1) k WHERE ManifestDocsId <= d;
    INSERT INTO DocText (DocTextId, DocImageId, ManifestDocsId, PageNumber, TiffName, DocText)
        SELECT DocTextId + k * t, DocImageId + k * i, ManifestDocsId + k * d, PageNumber,
            TiffName, DocText
        FROM DocText, generate_series(1, %1) k WHERE DocTextId <= t;
    INSERT INTO DocNotes (Id, NoteText)
        SELECT Id + k * i, NoteText FROM DocNotes, generate_series(1, %1) k WHERE Id <= i;
END
$$)"_s.arg(copies);
        const auto copied = data.execNonQuery(copy);
        return copied.ok() ? QString() : u"cannot copy the host corpus: "_s + copied.error.text;
    }
};

// Runs the statements on the host; the seconds they took, negative for a failure.
double hostRun(sql::HostSession &session, const QList<std::optional<sql::HostStatement>> &run,
    int *rows = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    for (const auto &statement : run) {
        if (!statement)
            return -1;
        const auto result = session.exec(*statement);
        if (!result.ok()) {
            std::printf("failed: %s\n", qPrintable(result.error.text));
            return -1;
        }
        if (rows)
            *rows = int(result.value.size());
    }
    return seconds(timer);
}

double localRun(const sql::SqliteConnection &store, const QList<local::LocalStatement> &run,
    int *rows = nullptr)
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
        int count = 0;
        while (query.next())
            ++count;
        if (rows)
            *rows = count;
    }
    return seconds(timer);
}

double repeated(int runs, const std::function<double()> &run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t = run();
        if (t < 0)
            return -1;
        times.push_back(t);
    }
    return median(times);
}

// The table of the boxes, their medians and the goals.
void measureBoxes(benchmark::State &state, const char *store, const StoreRuns &runs, int pages)
{
    std::printf("\n%s, %d pages: median of %d warm runs (ms); plain LIKE scan: median of %d\n",
        store, pages, ourRuns(), plainRuns());
    std::printf("%-14s %-24s %8s %9s %9s %9s %7s\n", "box", "words", "pages", "filter", "whole",
        "plain", "ratio");
    std::vector<double> filters;
    double worstRatio = 0;
    double worstWhole = 0;
    for (const WordBox &box : wordBoxes()) {
        const SearchCriteria criteria = makeSearchCriteria(box.choice, box.words);
        const int found = runs.pagesFound(criteria); // also warms the cache
        const double filter = repeated(ourRuns(), [&] { return runs.filter(criteria); });
        const double whole = repeated(ourRuns(), [&] { return runs.whole(criteria); });
        const double plain
            = plainRuns() > 0 ? repeated(plainRuns(), [&] { return runs.plain(criteria); }) : 0;
        if (filter < 0 || whole < 0 || plain < 0) {
            state.SkipWithError("a statement failed");
            return;
        }
        filters.push_back(filter);
        worstRatio = plain > 0 ? std::max(worstRatio, filter / plain) : worstRatio;
        worstWhole = std::max(worstWhole, whole / filter);
        std::printf("%-14s %-24s %8d %9.1f %9.1f %9.1f %7.3f\n", qPrintable(box.kind),
            qPrintable(box.words), found, filter * 1000, whole * 1000, plain * 1000,
            plain > 0 ? filter / plain : 0.0);
        std::fflush(stdout);
    }
    const double medianFilter = median(filters);
    std::printf("%s: median filter over %zu boxes %.1f ms (goal <= 100 ms at 100,000 pages)\n",
        store, filters.size(), medianFilter * 1000);
    ::bench::printRatio(
        std::string(store) + " slowest box filter / plain LIKE scan", worstRatio, 1);
    ::bench::printRatio(std::string(store) + " largest whole search / filter", worstWhole, 2);
    state.SetIterationTime(medianFilter);
}

void BM_HostWordBoxes(benchmark::State &state)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch || !scratch->hostReady) {
        state.SkipWithError(qPrintable(scratch ? scratch->hostWhy : why));
        return;
    }
    sql::HostSession data(scratch->server, kData);
    // The plain scan: the filter as SQL Server gets it, over the text itself, no index.
    sql::HostSession plain(scratch->server, kData);
    for (const char *off : {"SET enable_indexscan = off", "SET enable_bitmapscan = off"})
        (void)plain.execNonQuery(QString::fromLatin1(off));
    const sql::SqlDialect &dialect = data.dialect();
    StoreRuns runs;
    runs.filter = [&](const SearchCriteria &c) {
        return hostRun(data, {qs::pageSearch(dialect, kData, c)});
    };
    runs.whole = [&](const SearchCriteria &c) {
        return hostRun(
            data, {qs::documentSearch(dialect, kData, c), qs::pageSearch(dialect, kData, c)});
    };
    runs.plain = [&](const SearchCriteria &c) {
        const qs::SqlFilter filter = qs::onlineFilter(c);
        const sql::HostStatement scan {kData,
            u"SELECT DocText.DocTextId FROM ManifestDocs INNER JOIN DocText ON "
            "ManifestDocs.ManifestDocsId = DocText.ManifestDocsId LEFT OUTER JOIN DocNotes ON "
            "DocText.DocImageId = DocNotes.Id WHERE "_s
                + filter.text,
            filter.params};
        return hostRun(plain, {scan});
    };
    runs.pagesFound = [&](const SearchCriteria &c) {
        int rows = 0;
        hostRun(data, {qs::pageSearch(dialect, kData, c)}, &rows);
        return rows;
    };
    for (auto _ : state)
        measureBoxes(state, "host kit", runs, scratch->pages);
}

void BM_LocalWordBoxes(benchmark::State &state)
{
    QString why;
    Scratch *scratch = Scratch::instance(&why);
    if (!scratch || !scratch->store) {
        state.SkipWithError(qPrintable(scratch ? scratch->storeWhy : why));
        return;
    }
    const sql::SqliteConnection &store = *scratch->store;
    StoreRuns runs;
    runs.filter
        = [&](const SearchCriteria &c) { return localRun(store, {*local::pageSearch(c, true)}); };
    runs.whole = [&](const SearchCriteria &c) {
        return localRun(store, {*local::documentSearch(c, true), *local::pageSearch(c, true)});
    };
    runs.plain
        = [&](const SearchCriteria &c) { return localRun(store, {*local::pageSearch(c, false)}); };
    runs.pagesFound = [&](const SearchCriteria &c) {
        int rows = 0;
        localRun(store, {*local::pageSearch(c, true)}, &rows);
        return rows;
    };
    for (auto _ : state)
        measureBoxes(state, "SQLite", runs, scratch->pages);
}

// One pass over the boxes is the measurement; it repeats each box itself.
BENCHMARK(BM_HostWordBoxes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalWordBoxes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Each box's line shows as it is measured, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return vellix::bench::runBenchmarks<Scratch>(argc, argv);
}

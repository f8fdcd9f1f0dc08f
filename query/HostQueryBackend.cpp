/*
 * Runs each query-window request as a job on one of two host workers. Lookups and searches go on
 * m_lookups; page archive, text, char-position and thumbnail fetches go on m_pages. run() appends
 * a launcher to the queue's pending deque, and pump() starts launchers from the front while the
 * worker is idle. Each job's completion calls done and then pumps again, so calls on one queue
 * start strictly in the order made. Jobs capture database names and request copies by value and
 * build their statements from the session's dialect. Host errors reach done as failure text
 * through failed().
 */
#include "query/HostQueryBackend.h"

#include "data/QueryHostObjects.h"
#include "data/QueryRows.h"
#include "data/QueryStatements.h"
#include "platform/archive/PageArchive.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace qs = statements::query;

namespace {

// Turns a host error into a failure of any result type, keeping only its message text.
template<class T>
Result<T> failed(const sql::HostError &error)
{
    return Result<T>::failure(error.message());
}

// No row gives a default PageText, and a null ZipTextFile gives NoText. Otherwise each password is
// tried in turn on the same archive bytes, and the first that extracts returns Lines. If every
// password fails, the first error is reported rather than the last.
Result<PageText> textOf(
    const sql::HostRows &rows, const QStringList &passwords, const QString &tiffName)
{
    if (rows.isEmpty())
        return Result<PageText>::success({});
    const QVariant archive = rows.value(0, u"ZipTextFile");
    if (archive.isNull())
        return Result<PageText>::success({PageText::Found::NoText, {}});
    QString firstError;
    for (const QString &password : passwords) {
        auto lines = archive::extractTextLines(archive.toByteArray(), password, tiffName);
        if (lines.ok())
            return Result<PageText>::success({PageText::Found::Lines, lines.value});
        if (firstError.isEmpty())
            firstError = lines.errorText();
    }
    return Result<PageText>::failure(firstError);
}

using Fetched = Result<std::optional<QByteArray>>;

// The first row's archive column; nothing when there is no row.
Fetched firstArchive(
    sql::HostSession &session, const sql::HostStatement &statement, QStringView column)
{
    auto rows = session.exec(statement);
    if (!rows.ok())
        return Fetched::failure(rows.error.message());
    if (rows.value.isEmpty())
        return Fetched::success(std::nullopt);
    // A null column value converts to an empty byte array, so a row with no archive still succeeds
    // with a value.
    return Fetched::success(rows.value.value(0, column).toByteArray());
}

} // namespace

HostQueryBackend::HostQueryBackend(std::optional<sql::HostServer> server, QString dataDb,
    QString imageDb, std::function<QStringList()> passwords, QObject *parent)
    : QueryBackend(parent)
    , m_dataDb(std::move(dataDb))
    , m_imageDb(std::move(imageDb))
    , m_passwords(std::move(passwords))
{
    // Both workers get the same server; they differ only in name and in which queue owns them.
    m_lookups.worker = HostWorker::create(u"query"_s, server);
    m_pages.worker = HostWorker::create(u"pagefetch"_s, server);
}

HostQueryBackend::~HostQueryBackend() = default;

void HostQueryBackend::pump(Queue &queue)
{
    // The loop continues only while isBusy() reports idle, so usually one launcher starts per
    // call; the next pump comes from that job's completion. A launcher that returns false stays at
    // the front, and nothing behind it is started.
    while (!queue.pending.empty() && !queue.worker->isBusy()) {
        if (!queue.pending.front()())
            return; // the worker is stopping: nothing more runs
        queue.pending.pop_front();
    }
}

template<class T, class Job>
void HostQueryBackend::run(Queue &queue, Job job, Done<T> done)
{
    // The launcher holds queue by reference, so queue must be one of the backend's own members.
    // The completion lambda calls done before pump, so the result is handed over before the next
    // queued job can start.
    queue.pending.push_back([this, &queue, job = std::move(job), done = std::move(done)] {
        return queue.worker->start(this, job, [this, &queue, done](Result<T> result) {
            done(std::move(result));
            pump(queue);
        });
    });
    // An idle worker starts the new job at once; a busy one leaves it waiting in the deque.
    pump(queue);
}

void HostQueryBackend::prepare(Done<None> done)
{
    run<None>(
        m_lookups,
        [db = m_dataDb](HostJobContext &job) {
            // Creates the host objects the query statements need in the data database. Only
            // success or the error message reaches done.
            auto made = ensureQueryHostObjects(job.session(db));
            return made.ok() ? Result<>::success() : failed<None>(made.error);
        },
        std::move(done));
}

void HostQueryBackend::fillList(const ListRequest &request, Done<QStringList> done)
{
    run<QStringList>(
        m_lookups,
        [db = m_dataDb, request](HostJobContext &job) {
            sql::HostSession &session = job.session(db);
            // The level passes through int into IndexLevel, so both enumerations must keep the
            // same order.
            const auto level = IndexLevel(int(request.level));
            auto rows
                = session.exec(qs::indexList(session.dialect(), db, level, requestChoice(request)));
            if (!rows.ok())
                return failed<QStringList>(rows.error);
            QStringList values;
            // Each row's first column becomes one value. An empty row gives an empty string, so
            // the list keeps one entry per row.
            for (const QVariantList &row : rows.value.rows)
                values << (row.isEmpty() ? QString() : row.first().toString());
            return Result<QStringList>::success(values);
        },
        std::move(done));
}

namespace {

// One search statement's rows: nothing for empty criteria, else the statement's rows read.
template<class Row, class Statement, class Read>
auto searchJob(QString db, SearchCriteria criteria, Statement statement, Read read)
{
    // The session is opened before the statement is built. When statement returns nothing, no
    // query reaches the host.
    return
        [db = std::move(db), criteria = std::move(criteria), statement, read](HostJobContext &job) {
            sql::HostSession &session = job.session(db);
            const auto text = statement(session.dialect(), db, criteria);
            if (!text)
                return Result<QList<Row>>::success({});
            auto rows = session.exec(*text);
            if (!rows.ok())
                return failed<QList<Row>>(rows.error);
            return Result<QList<Row>>::success(read(rows.value));
        };
}

} // namespace

void HostQueryBackend::findDocuments(const SearchRequest &request, Done<QList<DocumentRow>> done)
{
    // Document and page searches share the job builder and differ only in statement and row
    // reader.
    run<QList<DocumentRow>>(m_lookups,
        searchJob<DocumentRow>(m_dataDb, criteriaOf(request), &qs::documentSearch, &documentRows),
        std::move(done));
}

void HostQueryBackend::findPages(const SearchRequest &request, Done<QList<PageResultRow>> done)
{
    run<QList<PageResultRow>>(m_lookups,
        searchJob<PageResultRow>(m_dataDb, criteriaOf(request), &qs::pageSearch, &pageRows),
        std::move(done));
}

void HostQueryBackend::fetchPageArchive(int docImageId, Done<std::optional<QByteArray>> done)
{
    run<std::optional<QByteArray>>(
        m_pages,
        [db = m_dataDb, imageDb = m_imageDb, docImageId](HostJobContext &job) {
            sql::HostSession &session = job.session(db);
            auto statement = qs::pageArchive(session.dialect(), db, imageDb, docImageId);
            // pageArchive returns nothing when it cannot form a statement from the names, and that
            // is reported as an invalid image database name.
            if (!statement)
                return Fetched::failure(u"The image database name is not valid."_s);
            return firstArchive(session, *statement, u"ImageFile");
        },
        std::move(done));
}

void HostQueryBackend::fetchPageText(const PageTextRequest &request, Done<PageText> done)
{
    run<PageText>(
        m_pages,
        [db = m_dataDb, request, passwords = m_passwords()](HostJobContext &job) {
            sql::HostSession &session = job.session(db);
            auto rows = session.exec(qs::pageTextArchive(session.dialect(), db, request.docTextId));
            if (!rows.ok())
                return failed<PageText>(rows.error);
            return textOf(rows.value, passwords, request.tiffName);
        },
        std::move(done));
}

// Search-word marks
void HostQueryBackend::fetchCharPositions(int docTextId, Done<std::optional<QByteArray>> done)
{
    run<std::optional<QByteArray>>(
        m_pages,
        [db = m_dataDb, docTextId](HostJobContext &job) {
            sql::HostSession &session = job.session(db);
            // Reads CharPosZipFile from the first row. No row gives nothing rather than a failure.
            return firstArchive(
                session, qs::charPositions(session.dialect(), db, docTextId), u"CharPosZipFile");
        },
        std::move(done));
}
// (end search-word marks)

// Thumbnail strip
void HostQueryBackend::fetchPageArchives(
    const QList<int> &docImageIds, Done<QHash<int, QByteArray>> done)
{
    using Fetched = Result<QHash<int, QByteArray>>;
    run<QHash<int, QByteArray>>(
        m_pages,
        [imageDb = m_imageDb, docImageIds](HostJobContext &job) {
            // An empty id list succeeds at once with an empty hash. The image database name is
            // checked before anything else because, unlike the other jobs, this one opens its
            // session in that database.
            if (docImageIds.isEmpty())
                return Fetched::success({});
            if (!sql::SqlDialect::isValidIdentifier(imageDb))
                return Fetched::failure(u"The image database name is not valid."_s);
            sql::HostSession &session = job.session(imageDb);
            QHash<int, QByteArray> archives;
            // thumbnailArchives may spread the ids over several statements, and their rows merge
            // into one hash keyed by DocImageId. A later row for the same id replaces an earlier
            // one, and any failed statement discards everything gathered so far.
            for (const sql::HostStatement &statement :
                qs::thumbnailArchives(session.dialect(), imageDb, docImageIds)) {
                auto rows = session.exec(statement);
                if (!rows.ok())
                    return Fetched::failure(rows.error.message());
                for (int r = 0; r < rows.value.size(); ++r) {
                    archives.insert(rows.value.value(r, u"DocImageId").toInt(),
                        rows.value.value(r, u"ImageFile").toByteArray());
                }
            }
            return Fetched::success(archives);
        },
        std::move(done));
}
// (end thumbnail strip)

} // namespace vellix::query

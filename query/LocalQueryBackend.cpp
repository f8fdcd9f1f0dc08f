/*
 * Serves query-window requests from a local SQLite store on a thread of its own. LocalStoreWorker
 * lives on that thread, owns the connection and runs each prepared statement, optionally writing
 * its text to a file in the program folder first. run() queues a job onto the worker's thread,
 * then queues the result back to the backend's thread, dropping it if the backend has gone. Every
 * job, notes included, goes through that one thread's event queue, so jobs run one at a time in
 * the order queued. Until openStore succeeds, every query fails with the no-database text.
 */
#include "query/LocalQueryBackend.h"

#include "common/AtomicFile.h"
#include "data/LocalStore.h"
#include "data/QueryLocalStatements.h"
#include "data/QueryRows.h"
#include "platform/archive/PageArchive.h"
#include "platform/sql/SqliteConnection.h"
#include "query/NoteStore.h"
#include "query/QueryTexts.h"

#include <QTimer>

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace ls = statements::query::local;

/// Lives on the backend's thread and owns the store's connection there.
class LocalStoreWorker : public QObject
{
public:
    // writable says whether statement files may be written into programFolder.
    LocalStoreWorker(QString programFolder, bool writable)
        : m_programFolder(std::move(programFolder))
        , m_writable(writable)
    { }

    Result<> open(const QString &path, bool readOnly)
    {
        // The connection is held locally and kept only once every check passes, so a refused file
        // leaves any store opened earlier in place.
        auto store = std::make_unique<sql::SqliteConnection>(u"vellix-query"_s);
        const auto mode = readOnly ? sql::SqliteConnection::Mode::ReadOnly
                                   : sql::SqliteConnection::Mode::ReadWrite;
        if (auto opened = store->open(path, mode); !opened)
            return Result<>::failure(opened.text);
        // Checked here, once, so that a file lacking a table or column is refused when it is
        // chosen rather than failing every search after it.
        const Result<std::optional<StoreGap>> gap = findStoreGap(*store);
        // A check that itself fails refuses the open. A found gap with no column names a missing
        // table; otherwise it names the missing column of that table.
        if (!gap)
            return Result<>::failure(gap.text);
        if (gap.value) {
            return Result<>::failure(gap.value->column.isEmpty()
                    ? texts::storeTableMissing(gap.value->table)
                    : texts::storeColumnMissing(gap.value->table, gap.value->column));
        }
        // A failed word-index check counts as having no index rather than refusing the open. The
        // flag is passed to the search statements, which choose their form by it.
        const Result<bool> index = hasWordIndex(*store);
        m_wordIndex = index.ok() && index.value;
        m_store = std::move(store);
        return Result<>::success();
    }

    /// Runs a statement, written first to its statement file; the query is positioned before
    /// its first row.
    Result<QSqlQuery> query(const QString &text, const QVariantList &params, const char *file)
    {
        if (!m_store)
            return Result<QSqlQuery>::failure(u"No local database is open."_s);
        // Statement files are written only for calls that name one and only when the folder is
        // writable. Line ends become CRLF, encoded as UTF-8.
        if (file && m_writable) {
            // Nobody reads the statement files: a failed write never stops the statement.
            (void)writeFileAtomically(QDir(m_programFolder).filePath(QString::fromLatin1(file)),
                QString(text).replace(u"\n"_s, u"\r\n"_s).toUtf8());
        }
        QSqlQuery q = m_store->query();
        if (!q.prepare(text))
            return Result<QSqlQuery>::failure(q.lastError().text());
        // Parameters bind positionally, in the order of params.
        for (const QVariant &value : params)
            q.addBindValue(value);
        if (!q.exec())
            return Result<QSqlQuery>::failure(q.lastError().text());
        // The query is handed over with its rows unread, so callers step through them with next().
        return Result<QSqlQuery>::success(std::move(q));
    }

    bool wordIndex() const { return m_wordIndex; }

private:
    QString m_programFolder;
    bool m_writable;
    std::unique_ptr<sql::SqliteConnection> m_store;
    bool m_wordIndex = false;
};

namespace {

// Copies only the fields both row types share; any other DocumentRow field keeps its default.
DocumentRow documentOf(const LocalDocumentRow &l)
{
    DocumentRow d;
    d.DocumentNumber = l.DocumentNumber;
    d.ManifestNumber = l.ManifestNumber;
    d.ManDocNum = l.ManDocNum;
    d.FileDrawer = l.FileDrawer;
    d.FileName = l.FileName;
    d.FileDocument = l.FileDocument;
    d.PageCount = l.PageCount;
    d.ManifestDocsId = l.ManifestDocsId;
    return d;
}

using Fetched = Result<std::optional<QByteArray>>;

// An archive column of the row the statement finds by id (the first column unless named);
// nothing when there is no row.
Fetched firstArchive(LocalStoreWorker &w, const QString &statement, int id, const char *file,
    const QString &column = {})
{
    // id is the statement's single positional parameter.
    auto q = w.query(statement, {id}, file);
    if (!q)
        return Fetched::failure(q.text);
    if (!q.value.next())
        return Fetched::success(std::nullopt);
    return Fetched::success(
        (column.isEmpty() ? q.value.value(0) : q.value.value(column)).toByteArray());
}

// Copies the page fields both row types share.
PageResultRow pageOf(const LocalPageRow &l)
{
    PageResultRow p;
    p.ManifestDocsId = l.ManifestDocsId;
    p.DocTextId = l.DocTextId;
    p.DocImageId = l.DocImageId;
    p.PageNumber = l.PageNumber;
    p.TiffName = l.TiffName;
    return p;
}

} // namespace

// Notes run on the store's thread, in turn with the other statements.
class LocalNotes : public NoteStore
{
public:
    explicit LocalNotes(LocalQueryBackend *backend)
        : NoteStore(backend)
        , m_backend(backend)
    { }

    void read(int docImageId, Done<StoredNote> done) override
    {
        m_backend->run<StoredNote>(
            [docImageId](LocalStoreWorker &w) { return readNote(w, docImageId); }, std::move(done));
    }

    void open(int docImageId, Done<StoredNote> done) override
    {
        m_backend->run<StoredNote>(
            [docImageId](LocalStoreWorker &w) {
                // insertPageNote takes the id twice. The note is then read back so done receives
                // the stored row.
                auto made = w.query(ls::insertPageNote(), {docImageId, docImageId}, nullptr);
                if (!made)
                    return made.as<StoredNote>();
                return readNote(w, docImageId);
            },
            std::move(done));
    }

    void save(int docImageId, const QString &readText, const QString &newText,
        Done<NoteSave> done) override
    {
        m_backend->run<NoteSave>(
            [docImageId, readText, newText](LocalStoreWorker &w) {
                // Zero affected rows give Stale and any other count gives Saved. A failed
                // statement passes its error through unchanged.
                const auto statement = ls::updatePageNote(docImageId, readText, newText);
                auto changed = w.query(statement.text, statement.params, nullptr);
                if (!changed)
                    return changed.as<NoteSave>();
                return Result<NoteSave>::success(
                    changed.value.numRowsAffected() > 0 ? NoteSave::Saved : NoteSave::Stale);
            },
            std::move(done));
    }

private:
    static Result<StoredNote> readNote(LocalStoreWorker &w, int docImageId)
    {
        auto q = w.query(ls::pageNote(), {docImageId}, nullptr);
        if (!q)
            return q.as<StoredNote>();
        // No row means no note, giving a default StoredNote. A row with null NoteText is still a
        // found note, with empty text.
        if (!q.value.next())
            return Result<StoredNote>::success({});
        const QVariant text = q.value.value(u"NoteText"_s);
        return Result<StoredNote>::success({true, text.isNull() ? QString() : text.toString()});
    }

    LocalQueryBackend *m_backend;
};

LocalQueryBackend::LocalQueryBackend(
    QString programFolder, bool programFolderWritable, QObject *parent)
    : QueryBackend(parent)
    , m_thread(new QThread)
    , m_worker(new LocalStoreWorker(std::move(programFolder), programFolderWritable))
{
    // The worker moves to the thread before the thread starts and before any job is queued, so
    // every job runs on that thread.
    m_thread->setObjectName(u"localquery"_s);
    m_worker->moveToThread(m_thread);
    // The note store shares run(), so note statements queue behind searches and fetches already
    // sent.
    m_notes = new LocalNotes(this);
    m_thread->start();
}

LocalQueryBackend::~LocalQueryBackend()
{
    // The connection closes on the thread that opened it. Waited for: a queued call still
    // pending when the thread's loop quits is dropped, and the worker with its connection
    // would never be deleted.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { delete w; }, Qt::BlockingQueuedConnection);
    // The thread's loop stops only after the worker is gone, and wait() ensures the thread has
    // ended before it is deleted.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

template<class T>
void LocalQueryBackend::run(std::function<Result<T>(LocalStoreWorker &)> job, Done<T> done)
{
    // The guard notices when the backend is destroyed while a job is still on the worker thread.
    QPointer<LocalQueryBackend> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [self, worker = m_worker, job = std::move(job), done = std::move(done)] {
            // The job runs on the worker thread, with the worker passed as a reference.
            Result<T> result = job(*worker);
            // Back on the window's thread; nothing arrives once the backend is gone.
            if (!self)
                return;
            // The result is queued to the backend's own thread. self is checked again when that
            // call runs because the backend can be destroyed between the two hops.
            QMetaObject::invokeMethod(
                self.data(),
                [self, done, result = std::move(result)] {
                    if (self)
                        done(result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void LocalQueryBackend::openStore(const QString &path, bool readOnly, Done<None> done)
{
    // Opening again replaces the connection only on success; a refused path keeps the previous
    // store.
    run<None>(
        [path, readOnly](LocalStoreWorker &w) { return w.open(path, readOnly); }, std::move(done));
}

void LocalQueryBackend::manifestTotals(Done<QList<ManifestTotal>> done)
{
    run<QList<ManifestTotal>>(
        [](LocalStoreWorker &w) {
            auto q = w.query(ls::manifestTotals(), {}, nullptr);
            if (!q)
                return q.as<QList<ManifestTotal>>();
            QList<ManifestTotal> totals;
            // Each row gives one ManifestTotal, with column 0 read as an int and column 1 as a
            // long long.
            while (q.value.next())
                totals << ManifestTotal {q.value.value(0).toInt(), q.value.value(1).toLongLong()};
            return Result<QList<ManifestTotal>>::success(totals);
        },
        std::move(done));
}

void LocalQueryBackend::fillList(const ListRequest &request, Done<QStringList> done)
{
    run<QStringList>(
        [request](LocalStoreWorker &w) {
            // The level passes through int into IndexLevel, so both enumerations must keep the
            // same order.
            const auto statement
                = ls::indexList(IndexLevel(int(request.level)), requestChoice(request));
            auto q = w.query(statement.text, statement.params, nullptr);
            if (!q)
                return q.as<QStringList>();
            QStringList values;
            // Only column 0 of each row is kept, in the order the statement returns.
            while (q.value.next())
                values << q.value.value(0).toString();
            return Result<QStringList>::success(values);
        },
        std::move(done));
}

namespace {

// One search statement's rows, the statement written to its file first: nothing for empty
// criteria.
template<class Row, class Statement, class Read>
auto searchJob(SearchCriteria criteria, Statement statement, Read read, const char *file)
{
    return [criteria = std::move(criteria), statement, read, file](LocalStoreWorker &w) {
        // The statement form depends on whether the open store has a word index. No statement
        // gives an empty success without querying.
        const auto text = statement(criteria, w.wordIndex());
        if (!text)
            return Result<QList<Row>>::success({});
        auto q = w.query(text->text, text->params, file);
        if (!q)
            return q.template as<QList<Row>>();
        QList<Row> rows;
        while (q.value.next())
            rows << read(q.value);
        return Result<QList<Row>>::success(rows);
    };
}

} // namespace

void LocalQueryBackend::findDocuments(const SearchRequest &request, Done<QList<DocumentRow>> done)
{
    // Document searches write Query1.txt and page searches write Query2.txt.
    run<QList<DocumentRow>>(
        searchJob<DocumentRow>(
            criteriaOf(request), &ls::documentSearch,
            [](const QSqlQuery &q) { return documentOf(localDocumentRow(q)); }, "Query1.txt"),
        std::move(done));
}

void LocalQueryBackend::findPages(const SearchRequest &request, Done<QList<PageResultRow>> done)
{
    run<QList<PageResultRow>>(
        searchJob<PageResultRow>(
            criteriaOf(request), &ls::pageSearch,
            [](const QSqlQuery &q) { return pageOf(localPageRow(q)); }, "Query2.txt"),
        std::move(done));
}

void LocalQueryBackend::fetchPageArchive(int docImageId, Done<std::optional<QByteArray>> done)
{
    run<std::optional<QByteArray>>(
        [docImageId](LocalStoreWorker &w) {
            return firstArchive(w, ls::pageArchive(), docImageId, "Query4.txt");
        },
        std::move(done));
}

void LocalQueryBackend::fetchPageText(const PageTextRequest &request, Done<PageText> done)
{
    run<PageText>(
        [request](LocalStoreWorker &w) {
            // The text comes from column 0 as a string and is split into lines, with no archive to
            // open and no password to try.
            auto q = w.query(ls::pageText(), {request.docTextId}, "Query3.txt");
            if (!q)
                return q.as<PageText>();
            // No row gives a default PageText; a null text gives NoText.
            if (!q.value.next())
                return Result<PageText>::success({});
            const QVariant text = q.value.value(0);
            if (text.isNull())
                return Result<PageText>::success({PageText::Found::NoText, {}});
            return Result<PageText>::success(
                {PageText::Found::Lines, archive::splitTextLines(text.toString())});
        },
        std::move(done));
}

// Search-word marks
void LocalQueryBackend::fetchCharPositions(int docTextId, Done<std::optional<QByteArray>> done)
{
    run<std::optional<QByteArray>>(
        [docTextId](LocalStoreWorker &w) {
            return firstArchive(
                w, ls::charPositions(), docTextId, "QueryCharPos.txt", u"CharPosZipFile"_s);
        },
        std::move(done));
}
// (end search-word marks)

// Thumbnail strip
void LocalQueryBackend::fetchPageArchives(
    const QList<int> &docImageIds, Done<QHash<int, QByteArray>> done)
{
    using Fetched = Result<QHash<int, QByteArray>>;
    run<QHash<int, QByteArray>>(
        [docImageIds](LocalStoreWorker &w) {
            QHash<int, QByteArray> archives;
            // Rows from every statement merge into one hash, column 0 as the id and column 1 as
            // the bytes. A repeated id keeps its last bytes, and any failed statement discards the
            // whole hash.
            for (const ls::LocalStatement &statement : ls::thumbnailArchives(docImageIds)) {
                auto q = w.query(statement.text, statement.params, "Query5.txt");
                if (!q)
                    return Fetched::failure(q.text);
                while (q.value.next())
                    archives.insert(q.value.value(0).toInt(), q.value.value(1).toByteArray());
            }
            return Fetched::success(archives);
        },
        std::move(done));
}

// True when the note statement finds a row at all, whatever its text. No note is created.
void LocalQueryBackend::hasPageNote(int docImageId, Done<bool> done)
{
    run<bool>(
        [docImageId](LocalStoreWorker &w) {
            auto q = w.query(ls::pageNote(), {docImageId}, nullptr);
            if (!q)
                return q.as<bool>();
            return Result<bool>::success(q.value.next());
        },
        std::move(done));
}
// (end thumbnail strip)

} // namespace vellix::query

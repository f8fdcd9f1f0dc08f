/*
 * Writes a generated corpus either to a host through a master-catalog session or into a local
 * SQLite store, each in one transaction. On the host, hostDocuments() bulk-inserts manifest
 * headers and documents and returns one document id per corpus entry. hostPages() then builds the
 * archives when there is a password, writes the images, texts, notes and character positions, and
 * lines them up by the flattened page index. Locally, sqliteWrite() prepares every insert once and
 * runs it row by row, document after document. Every step reports failure as error text, where
 * empty means success, and any early return skips the commit.
 */
#include "tools/corpus/CorpusWriter.h"

#include "data/CorpusStatements.h"
#include "data/PageRows.h"
#include "data/ScanStatements.h"
#include "platform/sql/HostSession.h"
#include "platform/sql/SqliteConnection.h"
#include "tools/corpus/CorpusPages.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

using namespace Qt::StringLiterals;

namespace vellix::corpusgen {

namespace {

using Ids = Result<QList<qint64>>;

QDateTime corpusDate()
{
    // A fixed timestamp, so every write stamps the same DateCreated.
    return QDateTime(QDate(2024, 5, 1), QTime(8, 0));
}

// Pointers into corpus in document-then-page order, the same order hostPages() indexes with p.
// They stay valid only while corpus is alive and unchanged.
QList<const CorpusPage *> allPages(const QList<CorpusDocument> &corpus)
{
    QList<const CorpusPage *> pages;
    for (const CorpusDocument &document : corpus) {
        for (const CorpusPage &page : document.pages)
            pages << &page;
    }
    return pages;
}

// Stops at the first page that fails and returns its error text.
Result<QList<PageArchives>> buildArchives(
    const QList<const CorpusPage *> &pages, const QString &password)
{
    QList<PageArchives> archives;
    for (const CorpusPage *page : pages) {
        auto built = buildPageArchives(*page, password);
        if (!built)
            return Result<QList<PageArchives>>::failure(built.text);
        archives << std::move(built.value);
    }
    return Result<QList<PageArchives>>::success(std::move(archives));
}

// Inserts rows in bulk with statement, reading back their ids.
Ids insertAll(sql::HostSession &session, const std::optional<sql::HostStatement> &statement,
    const QList<QVariantList> &rows)
{
    // An empty statement is reported as a bad catalog name.
    if (!statement)
        return Ids::failure(u"not a valid catalog name"_s);
    using Row = sql::HostResult<std::optional<QVariantList>>;
    // The producer hands over rows[0], rows[1] and so on in turn, then nullopt once all are used,
    // which ends the insert.
    qsizetype next = 0;
    const auto ids = session.insertRows(
        *statement,
        [&]() -> Row {
            return next == rows.size() ? Row::success(std::nullopt) : Row::success(rows[next++]);
        },
        int(rows.size()));
    // Callers index the returned ids by row position.
    return ids.ok() ? Ids::success(ids.value) : Ids::failure(hostErrorText(ids.error));
}

// One bulk insert of rows into catalog's table, reading back idColumn.
Ids bulkInsert(sql::HostSession &session, const QString &catalog, const QString &table,
    const QStringList &columns, const QString &idColumn, const QList<QVariantList> &rows)
{
    return insertAll(session,
        statements::corpus::hostInsert(
            session.dialect(), session.catalog(), catalog, table, columns, idColumn),
        rows);
}

// The headers and documents; gives each document's ManifestDocsId in corpus order.
Ids hostDocuments(
    sql::HostSession &master, const QString &data, const QList<CorpusDocument> &corpus)
{
    QList<QVariantList> headers;
    for (const CorpusDocument &d : corpus) {
        // Adds one header per run of consecutive equal manifest numbers, e.g. manifests 2, 2, 3, 2
        // give the three headers 2, 3, 2.
        if (headers.isEmpty() || headers.last().first().toInt() != d.manifestNumber)
            headers << QVariantList {d.manifestNumber, corpusDate()};
    }
    const Ids headerIds = bulkInsert(master, data, u"ManifestHeader"_s,
        {u"ManifestNumber"_s, u"DateCreated"_s}, u"ManifestHeaderId"_s, headers);
    if (!headerIds)
        return headerIds;
    QList<QVariantList> documents;
    // Starts at -1 and advances by the same run rule as the headers, so the first document gets
    // index 0 and each document gets the id of its own header.
    qsizetype header = -1;
    for (qsizetype i = 0; i < corpus.size(); ++i) {
        const CorpusDocument &d = corpus[i];
        if (i == 0 || corpus[i - 1].manifestNumber != d.manifestNumber)
            ++header;
        documents << QVariantList {headerIds.value[header], d.documentNumber, d.fileDrawer,
            d.fileName, d.fileDocument, int(d.pages.size())};
    }
    return insertAll(
        master, statements::posting::insertManifestDocs(master.dialect(), data), documents);
}

// The page archives in DocImage, in page order; their ids, or the corpus's own without them.
Ids hostImages(sql::HostSession &master, const QString &imageCatalog,
    const QList<const CorpusPage *> &pages, const QList<PageArchives> &archives)
{
    // Without archives no DocImage rows are written, and the pages keep their own docImageId.
    if (archives.isEmpty()) {
        QList<qint64> own;
        for (const CorpusPage *page : pages)
            own << page->docImageId;
        return Ids::success(own);
    }
    qsizetype next = 0;
    // writeDocImages() pulls the page archives one at a time, and nullopt marks the end.
    return writeDocImages(
        master, imageCatalog, int(archives.size()), [&]() -> Result<std::optional<QByteArray>> {
            if (next == archives.size())
                return Result<std::optional<QByteArray>>::success(std::nullopt);
            return Result<std::optional<QByteArray>>::success(archives[next++].page);
        });
}

QString hostPages(sql::HostSession &master, const HostCorpusTarget &target,
    const QList<CorpusDocument> &corpus, const QList<qint64> &docIds)
{
    const QList<const CorpusPage *> pages = allPages(corpus);
    QList<PageArchives> archives;
    // An empty password leaves archives empty, and every later branch tests for that.
    if (!target.archivePassword.isEmpty()) {
        auto built = buildArchives(pages, target.archivePassword);
        if (!built)
            return built.text;
        archives = std::move(built.value);
    }
    const Ids imageIds = hostImages(master, target.imageCatalog, pages, archives);
    if (!imageIds)
        return imageIds.text;
    QList<DocTextRow> rows;
    // d walks the documents and p is the flattened page index, matching allPages(). This keeps
    // imageIds.value[p], archives[p] and the text ids aligned.
    for (qsizetype d = 0, p = 0; d < corpus.size(); ++d) {
        for (const CorpusPage &page : corpus[d].pages) {
            rows << DocTextRow {imageIds.value[p], docIds[d], page.pageNumber, page.tiffName,
                page.text, archives.isEmpty() ? QByteArray() : archives[p].text};
            ++p;
        }
    }
    const Ids textIds = writeDocTexts(master, target.dataCatalog, rows);
    if (!textIds)
        return textIds.text;
    QList<QVariantList> notes;
    QList<QVariantList> positions;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // A null note means the page has none, but an empty, non-null note is still written.
        if (!pages[p]->note.isNull())
            notes << QVariantList {imageIds.value[p], pages[p]->note};
        if (!archives.isEmpty())
            positions << QVariantList {textIds.value[p], 200, 200, archives[p].charPos};
    }
    if (const Ids n = bulkInsert(master, target.dataCatalog, u"DocNotes"_s,
            {u"Id"_s, u"NoteText"_s}, u"DocNotesId"_s, notes);
        !n)
        return n.text;
    const Ids c = bulkInsert(master, target.dataCatalog, u"CharPos"_s,
        {u"DocTextId"_s, u"ResolutionX"_s, u"ResolutionY"_s, u"CharPosZipFile"_s}, u"CharPosId"_s,
        positions);
    // An empty text means every table was written.
    return c ? QString() : c.text;
}

// A statement prepared once and run per row.
class SqliteInsert
{
public:
    // A failed prepare is remembered, so every later run() returns nullopt and error() gives the
    // query's last error.
    SqliteInsert(const sql::SqliteConnection &store, const QString &text)
        : m_query(store.query())
    {
        m_prepared = m_query.prepare(text);
    }

    // The new row's id; nothing after a failure (error() says why).
    std::optional<qint64> run(const QVariantList &values)
    {
        if (!m_prepared)
            return std::nullopt;
        // Values are bound by position, so they must follow the column order given to
        // localInsert().
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.bindValue(int(i), values[i]);
        if (!m_query.exec())
            return std::nullopt;
        return m_query.lastInsertId().toLongLong();
    }

    QString error() const { return m_query.lastError().text(); }

private:
    QSqlQuery m_query;
    bool m_prepared = false;
};

QString sqliteWrite(const sql::SqliteConnection &store, const QList<CorpusDocument> &corpus,
    const QString &password)
{
    using statements::corpus::localInsert;
    // All six statements are prepared once here and then reused for every row.
    SqliteInsert header(
        store, localInsert(u"ManifestHeader"_s, {u"ManifestNumber"_s, u"DateCreated"_s}));
    SqliteInsert document(store,
        localInsert(u"ManifestDocs"_s,
            {u"ManifestHeaderId"_s, u"DocumentNumber"_s, u"FileDrawer"_s, u"FileName"_s,
                u"FileDocument"_s, u"Pages"_s}));
    SqliteInsert text(store,
        localInsert(u"DocText"_s,
            {u"DocImageId"_s, u"ManifestDocsId"_s, u"PageNumber"_s, u"TiffName"_s, u"DocText"_s,
                u"ZipTextFile"_s}));
    SqliteInsert note(store, localInsert(u"DocNotes"_s, {u"Id"_s, u"NoteText"_s}));
    SqliteInsert image(store, localInsert(u"DocImage"_s, {u"DocImageId"_s, u"ImageFile"_s}));
    SqliteInsert position(store,
        localInsert(u"CharPos"_s,
            {u"DocTextId"_s, u"ResolutionX"_s, u"ResolutionY"_s, u"CharPosZipFile"_s}));
    std::optional<qint64> headerId;
    for (qsizetype i = 0; i < corpus.size(); ++i) {
        const CorpusDocument &d = corpus[i];
        // A header row is inserted at the start of each run of equal manifest numbers, including i
        // == 0, so headerId is always set before the first document uses it.
        if (i == 0 || corpus[i - 1].manifestNumber != d.manifestNumber) {
            if (!(headerId = header.run({d.manifestNumber, corpusDate()})))
                return header.error();
        }
        const auto docsId = document.run({*headerId, d.documentNumber, d.fileDrawer, d.fileName,
            d.fileDocument, int(d.pages.size())});
        if (!docsId)
            return document.error();
        for (const CorpusPage &page : d.pages) {
            PageArchives archives;
            // With a password the page's archives are built, and its image is stored under the
            // corpus's own docImageId.
            if (!password.isEmpty()) {
                auto built = buildPageArchives(page, password);
                if (!built)
                    return built.text;
                archives = std::move(built.value);
                if (!image.run({page.docImageId, archives.page}))
                    return image.error();
            }
            // Without a text archive the column is bound to a null of byte-array type.
            const QVariant zip = archives.text.isNull()
                ? QVariant(QMetaType::fromType<QByteArray>())
                : QVariant(archives.text);
            const auto textId = text.run(
                {page.docImageId, *docsId, page.pageNumber, page.tiffName, page.text, zip});
            if (!textId)
                return text.error();
            // A null note is skipped, and a failed insert returns that statement's error.
            if (!page.note.isNull() && !note.run({page.docImageId, page.note}))
                return note.error();
            // The CharPos row refers to the DocText row just inserted for this page.
            if (!password.isEmpty() && !position.run({*textId, 200, 200, archives.charPos}))
                return position.error();
        }
    }
    return {};
}

} // namespace

QString writeCorpus(
    sql::HostSession &master, const HostCorpusTarget &target, const QList<CorpusDocument> &corpus)
{
    // The transaction is committed only at the end, so every earlier return leaves it uncommitted.
    sql::HostTransaction transaction(master);
    if (!transaction.ok())
        return transaction.error().message();
    // One ManifestDocsId per corpus document, in corpus order, which hostPages() indexes by
    // document.
    const Ids docIds = hostDocuments(master, target.dataCatalog, corpus);
    if (!docIds)
        return docIds.text;
    if (QString error = hostPages(master, target, corpus, docIds.value); !error.isEmpty())
        return error;
    const sql::HostError committed = transaction.commit();
    return committed.ok() ? QString() : committed.message();
}

QString writeCorpus(const sql::SqliteConnection &store, const QList<CorpusDocument> &corpus,
    const QString &archivePassword)
{
    // An immediate SQLite transaction takes the write lock when it begins rather than at its first
    // write.
    sql::SqliteTransaction transaction(store, sql::SqliteTransaction::Kind::Immediate);
    if (!transaction.started().ok())
        return transaction.started().text;
    if (QString error = sqliteWrite(store, corpus, archivePassword); !error.isEmpty())
        return error;
    const auto committed = transaction.commit();
    return committed.ok() ? QString() : committed.text;
}

} // namespace vellix::corpusgen

/*
 * Builds a repeatable corpus of manifests, documents and pages from a seeded generator, and writes
 * it either to a PostgreSQL host session or to a SQLite store inside one transaction.
 * writeDocuments drives both writers: it walks the documents in order, inserts a header each time
 * the manifest number changes and hands its id to the document writer. In each writeCorpus the two
 * lambdas share one error string, which is what it returns. Any failure returns early, before the
 * commit.
 */
#include "tests/support/SearchCorpus.h"

#include "platform/sql/HostSession.h"
#include "platform/sql/SqliteConnection.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace vellix::test {

namespace {

const QStringList &textWords()
{
    // Beside plain words in mixed case, the list holds quotes, backslashes and the LIKE wildcards
    // % and _, each next to a word they would also match as a pattern: 50% and 500, file_name and
    // fileXname, a[b and ab, [draft] and draft.
    static const QStringList words {u"Invoice"_s, u"invoice"_s, u"RECEIPT"_s, u"Harbor"_s,
        u"ledger"_s, u"Lantern"_s, u"quarterly"_s, u"Tax"_s, u"payment"_s, u"Shipping"_s,
        u"O'Brien"_s, u"it's"_s, u"C:\\Temp\\scan"_s, u"back\\slash"_s, u"50%"_s, u"500"_s,
        u"50x"_s, u"file_name"_s, u"fileXname"_s, u"[draft]"_s, u"draft"_s, u"a[b"_s, u"ab"_s,
        u"6\"wide"_s, u"%"_s, u"_"_s, u"Total"_s, u"total"_s, u"AMOUNT"_s, u"due"_s};
    return words;
}

QString pageText(QRandomGenerator &random, int words)
{
    QStringList text;
    for (int i = 0; i < words; ++i) {
        // bounded(n) gives 0 to n-1, so any word of the list can come up.
        text << textWords().at(random.bounded(int(textWords().size())));
        // Line breaks as recognised text has them.
        if (i % 12 == 11)
            text.last() += u'\n';
    }
    return text.join(u' ');
}

QString noteText(QRandomGenerator &random)
{
    const QStringList &own = corpusNoteWords();
    // Notes look like "{\rtf1 Note: notewalrus marginalia}", sometimes with a page word in the
    // middle; none of the note words are in textWords, so a match on one comes only from a note.
    QStringList note {u"{\\rtf1 Note:"_s, own.at(random.bounded(int(own.size())))};
    if (random.bounded(2) == 0)
        note << textWords().at(random.bounded(int(textWords().size())));
    note << own.at(random.bounded(int(own.size()))) + u'}';
    return note.join(u' ');
}

// Inserts one row and reads back its identity value; 0 after a failure (error set).
qint64 hostInsert(sql::HostSession &data, const QString &insert, const QVariantList &values,
    const QString &idColumn, QString &error)
{
    const auto id = data.insertReturningId(insert, values, idColumn);
    if (!id.ok())
        error = id.error.message() + u'\n' + id.error.text;
    // 0 means failure to every caller.
    return id.ok() ? id.value : 0;
}

QString hostPages(sql::HostSession &data, qint64 docsId, const CorpusDocument &document)
{
    for (const CorpusPage &page : document.pages) {
        const auto text = data.execNonQuery(u"INSERT INTO DocText(DocImageId,ManifestDocsId,"
                                            "PageNumber,TiffName,DocText) VALUES(?,?,?,?,?)"_s,
            {page.docImageId, docsId, page.pageNumber, page.tiffName, page.text});
        if (!text.ok())
            return text.error.message() + u'\n' + text.error.text;
        // Only a null note means no note; an empty but non-null note would still get a row.
        if (page.note.isNull())
            continue;
        const auto note = data.execNonQuery(
            u"INSERT INTO DocNotes(Id,NoteText) VALUES(?,?)"_s, {page.docImageId, page.note});
        if (!note.ok())
            return note.error.message() + u'\n' + note.error.text;
    }
    return {};
}

bool sqliteRun(const sql::SqliteConnection &store, const QString &statement,
    const QVariantList &values, QString &error, qint64 *id = nullptr)
{
    QSqlQuery query = store.query();
    if (!query.prepare(statement)) {
        error = query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    if (id != nullptr)
        *id = query.lastInsertId().toLongLong();
    return true;
}

bool sqliteDocument(const sql::SqliteConnection &store, qint64 headerId,
    const CorpusDocument &document, QString &error)
{
    qint64 docsId = 0;
    if (!sqliteRun(store,
            u"INSERT INTO ManifestDocs(ManifestHeaderId,DocumentNumber,FileDrawer,FileName,"
            "FileDocument,Pages) VALUES(?,?,?,?,?,?)"_s,
            {headerId, document.documentNumber, document.fileDrawer, document.fileName,
                document.fileDocument, int(document.pages.size())},
            error, &docsId))
        return false;
    for (const CorpusPage &page : document.pages) {
        if (!sqliteRun(store,
                u"INSERT INTO DocText(DocImageId,ManifestDocsId,PageNumber,TiffName,DocText) "
                "VALUES(?,?,?,?,?)"_s,
                {page.docImageId, docsId, page.pageNumber, page.tiffName, page.text}, error))
            return false;
        if (!page.note.isNull()
            && !sqliteRun(store, u"INSERT INTO DocNotes(Id,NoteText) VALUES(?,?)"_s,
                {page.docImageId, page.note}, error))
            return false;
    }
    return true;
}

QDateTime corpusDate()
{
    // A fixed date keeps the written rows the same on every run.
    return QDateTime(QDate(2024, 5, 1), QTime(8, 0));
}

// Writes the documents in order, each manifest's header before its first document: header
// gives the new header's id (0 after a failure), document tells whether the document went in.
template<typename Header, typename Document>
bool writeDocuments(const QList<CorpusDocument> &corpus, Header header, Document document)
{
    int manifest = 0;
    qint64 headerId = 0;
    for (const CorpusDocument &d : corpus) {
        // manifest starts at 0, so a header is written before the first document whenever its
        // number is not 0; a manifest number that returns after another gets a second header.
        if (d.manifestNumber != manifest) {
            manifest = d.manifestNumber;
            headerId = header(manifest);
            if (headerId == 0)
                return false;
        }
        if (!document(headerId, d))
            return false;
    }
    return true;
}

} // namespace

QString CorpusDocument::key() const
{
    // Manifest 3, document 2 gives "3-2".
    return QString::number(manifestNumber) + u'-' + QString::number(documentNumber);
}

QStringList corpusNoteWords()
{
    return {u"notewalrus"_s, u"NoteZephyr"_s, u"Quokka's"_s, u"marginalia"_s};
}

QList<CorpusDocument> makeSearchCorpus(const CorpusOptions &options)
{
    static const QStringList drawers {
        u"Taxes"_s, u"Medical"_s, u"O'Neil Files"_s, u"Harbor Lease"_s};
    static const QStringList names {u"Letter"_s, u"Invoice"_s, u"Statement"_s};
    // The same seed gives the same corpus, text and notes included.
    QRandomGenerator random(options.seed);
    QList<CorpusDocument> corpus;
    int pageIndex = 0;
    for (int d = 0; d < options.documents; ++d) {
        CorpusDocument document;
        // documentsPerManifest must not be 0; with firstManifestNumber 1 and 4 per manifest, d = 5
        // gives manifest 2, document 2.
        document.manifestNumber = options.firstManifestNumber + d / options.documentsPerManifest;
        document.documentNumber = d % options.documentsPerManifest + 1;
        // The drawer cycles every document and the name every four: d = 5 gives "Medical" (5 % 4 =
        // 1) and "Invoice" (5 / 4 = 1, 1 % 3 = 1).
        document.fileDrawer = drawers.at(d % drawers.size());
        document.fileName = names.at(d / drawers.size() % names.size());
        document.fileDocument = u"Doc %1"_s.arg(d + 1);
        // With pagelessEvery 3, documents d = 1, 4, 7 and so on get no pages but still get a row.
        const bool pageless = options.pagelessEvery > 0 && d % options.pagelessEvery == 1;
        for (int p = 0; !pageless && p < options.pagesPerDocument; ++p) {
            CorpusPage page;
            page.pageNumber = p + 1;
            // pageIndex runs over the whole corpus, so page ids are unique and consecutive from 1,
            // and tiffName counts from P00000: id 1 is P00000.
            page.docImageId = pageIndex + 1;
            page.tiffName = u"P%1"_s.arg(pageIndex, 5, 10, QChar(u'0'));
            page.text = pageText(random, options.wordsPerPage);
            // With noteEvery 5, pages 0, 5, 10 get notes; noteText draws from the same generator,
            // so changing noteEvery also changes the text of later pages.
            if (options.noteEvery > 0 && pageIndex % options.noteEvery == 0)
                page.note = noteText(random);
            document.pages << page;
            ++pageIndex;
        }
        corpus << document;
    }
    return corpus;
}

QString writeCorpus(sql::HostSession &data, const QList<CorpusDocument> &corpus)
{
    // Every row goes in one transaction, committed only after all documents were written.
    sql::HostTransaction transaction(data);
    if (!transaction.ok())
        return transaction.error().message();
    QString error;
    const auto header = [&](int manifest) {
        return hostInsert(data,
            u"INSERT INTO ManifestHeader(ManifestNumber,DateCreated) VALUES(?,?)"_s,
            {manifest, corpusDate()}, u"ManifestHeaderId"_s, error);
    };
    const auto document = [&](qint64 headerId, const CorpusDocument &d) {
        const qint64 docsId = hostInsert(data,
            u"INSERT INTO ManifestDocs(ManifestHeaderId,DocumentNumber,FileDrawer,FileName,"
            "FileDocument,Pages) VALUES(?,?,?,?,?,?)"_s,
            {headerId, d.documentNumber, d.fileDrawer, d.fileName, d.fileDocument,
                int(d.pages.size())},
            u"ManifestDocsId"_s, error);
        // hostPages runs only after the document went in; otherwise error already holds
        // hostInsert's message.
        if (docsId != 0)
            error = hostPages(data, docsId, d);
        return docsId != 0 && error.isEmpty();
    };
    if (!writeDocuments(corpus, header, document))
        return error;
    const sql::HostError committed = transaction.commit();
    return committed.ok() ? QString() : committed.message();
}

QString writeCorpus(const sql::SqliteConnection &store, const QList<CorpusDocument> &corpus)
{
    sql::SqliteTransaction transaction(store, sql::SqliteTransaction::Kind::Immediate);
    // The error of starting the transaction is returned as its text.
    if (!transaction.started().ok())
        return transaction.started().text;
    QString error;
    const auto header = [&](int manifest) {
        qint64 headerId = 0;
        // The result is ignored: headerId stays 0 on failure, which writeDocuments treats as
        // failure, with error set by sqliteRun.
        sqliteRun(store, u"INSERT INTO ManifestHeader(ManifestNumber,DateCreated) VALUES(?,?)"_s,
            {manifest, corpusDate()}, error, &headerId);
        return headerId;
    };
    const auto document = [&](qint64 headerId, const CorpusDocument &d) {
        return sqliteDocument(store, headerId, d, error);
    };
    if (!writeDocuments(corpus, header, document))
        return error;
    const auto committed = transaction.commit();
    return committed.ok() ? QString() : committed.text;
}

} // namespace vellix::test

#pragma once

#include <QList>
#include <QString>

namespace vellix::sql {
class HostSession;
class SqliteConnection;
} // namespace vellix::sql

namespace vellix::test {

/// One page of the corpus. tiffName is unique across the corpus ("P" and five digits), so it
/// names the page on every store.
struct CorpusPage
{
    int pageNumber = 0;
    int docImageId = 0;
    QString tiffName;
    QString text;
    QString note; ///< null: the page has no note row
};

struct CorpusDocument
{
    int manifestNumber = 0;
    int documentNumber = 0;
    QString fileDrawer;
    QString fileName;
    QString fileDocument;
    QList<CorpusPage> pages; ///< empty for a document without pages

    /// "manifest-document", as the result rows show the document number.
    QString key() const;
};

struct CorpusOptions
{
    int documents = 24;
    int pagesPerDocument = 3;
    int documentsPerManifest = 8;
    int wordsPerPage = 40;
    /// Every how many documents one has no pages (0: none).
    int pagelessEvery = 11;
    /// Every how many pages one has a note (0: none).
    int noteEvery = 3;
    int firstManifestNumber = 501;
    unsigned seed = 12;
};

/// A generated corpus of documents with recognised text and page notes for searches: mixed-case
/// ASCII words, words with quotes, backslashes, "%", "_", "[" and double quotes, and decoys that
/// a wildcard left unescaped would also find ("50%" beside "500", "file_name" beside
/// "fileXname"). Notes use words of their own (noteWords()) and now and then a text word. The
/// same options always give the same corpus.
QList<CorpusDocument> makeSearchCorpus(const CorpusOptions &options = {});

/// Words that only notes use.
QStringList corpusNoteWords();

/// Writes the corpus into a customer data database (its tables and DocNotes must exist), in
/// one transaction; DocImageId values are the corpus's own, without image rows. Returns an
/// error text, empty when it worked.
QString writeCorpus(sql::HostSession &data, const QList<CorpusDocument> &corpus);
/// The same into a local store's tables.
QString writeCorpus(const sql::SqliteConnection &store, const QList<CorpusDocument> &corpus);

} // namespace vellix::test

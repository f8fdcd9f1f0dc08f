#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vellix::corpusgen {

/// One page of the corpus. tiffName is unique across the corpus (a letter and five digits), so
/// it names the page on every store.
struct CorpusPage
{
    int pageNumber = 0;
    int docImageId = 0;
    QString tiffName;
    QString text; ///< lines separated by "\n"
    QString note; ///< null: the page has no note row
    /// A page read by the OCR engine (recognisePage()): its image, a TIFF file, and the position
    /// of each character of text. Empty for a page drawn from its text.
    QByteArray tiff;
    QVector<int> positionsX;
    QVector<int> positionsY;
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
    /// The first page's index: its DocImageId is one more, its TiffName holds it.
    int firstPageIndex = 0;
    QChar tiffLetter = u'P';
    /// How many generated words (fillerWord()) the text mixes in beside the special words; with
    /// none, the text is made of the special words alone. With them, one word in twenty is a
    /// special one, so a filler word stands on few pages, as real words do.
    int fillerWords = 0;
    /// Every how many pages one ends in a line of accented words in either case (0: none), so
    /// that searches meet letters beyond ASCII. It draws nothing from the seed.
    int accentedEvery = 0;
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

/// The generated word number index: four to nine lower-case letters drawn about as often as
/// in English text; the same index always gives the same word.
QString fillerWord(int index);

} // namespace vellix::corpusgen

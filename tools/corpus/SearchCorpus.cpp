/*
 * Builds a repeatable search corpus from CorpusOptions. One QRandomGenerator seeded from the
 * options is drawn from in page order, first for each page's words and then for its note, so the
 * options that decide how many draws happen change every later page. Page text mixes a fixed list
 * of special words, among them wildcard and escape decoys, with words from fillerWord, whose own
 * generator depends on the index alone. Numbering, drawers, names and accented lines come from
 * counters, not from the seed.
 */
#include "tools/corpus/SearchCorpus.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace vellix::corpusgen {

namespace {

const QStringList &textWords()
{
    static const QStringList words {u"Invoice"_s, u"invoice"_s, u"RECEIPT"_s, u"Harbor"_s,
        u"ledger"_s, u"Lantern"_s, u"quarterly"_s, u"Tax"_s, u"payment"_s, u"Shipping"_s,
        u"O'Brien"_s, u"it's"_s, u"C:\\Temp\\scan"_s, u"back\\slash"_s, u"50%"_s, u"500"_s,
        u"50x"_s, u"file_name"_s, u"fileXname"_s, u"[draft]"_s, u"draft"_s, u"a[b"_s, u"ab"_s,
        u"6\"wide"_s, u"%"_s, u"_"_s, u"Total"_s, u"total"_s, u"AMOUNT"_s, u"due"_s};
    return words;
}

QString pageText(QRandomGenerator &random, int words, int fillerWords)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        // A newline goes before words 12, 24, 36 and so on, so 40 words give lines of 12, 12, 12
        // and 4.
        if (i > 0) // twelve words a line, as recognised text has them
            text += i % 12 == 0 ? u'\n' : u' ';
        // With fillers, bounded(20) picks a special word one time in twenty; with none, the
        // condition stops before drawing, so the draw sequence differs from the filler case.
        if (fillerWords > 0 && random.bounded(20) != 0)
            text += fillerWord(random.bounded(fillerWords));
        else
            text += textWords().at(random.bounded(int(textWords().size())));
    }
    return text;
}

// Accented letters in both cases, so that a store folding only ASCII and one folding every
// letter find different pages for them.
QString accentedLine(int pageIndex)
{
    static const QStringList words {u"M\u00fcller"_s, u"M\u00dcLLER"_s, u"caf\u00e9"_s,
        u"CAF\u00c9"_s, u"\u00c6r\u00f8"_s, u"\u00e6r\u00f8"_s, u"Stra\u00dfe"_s};
    // Seven words give 49 pairs: index 9 takes word 2 and then word 1, and a pair repeats only
    // after 49 indexes.
    return u'\n' + words.at(pageIndex % words.size()) + u' '
        + words.at(pageIndex / 7 % words.size());
}

QString noteText(QRandomGenerator &random)
{
    const QStringList &own = corpusNoteWords();
    // The note opens with the "{\rtf1 Note:" group and an own word, adds a text word one time in
    // two, and ends with an own word carrying the closing brace.
    QStringList note {u"{\\rtf1 Note:"_s, own.at(random.bounded(int(own.size())))};
    if (random.bounded(2) == 0)
        note << textWords().at(random.bounded(int(textWords().size())));
    note << own.at(random.bounded(int(own.size()))) + u'}';
    return note.join(u' ');
}

} // namespace

QString CorpusDocument::key() const
{
    return QString::number(manifestNumber) + u'-' + QString::number(documentNumber);
}

QString fillerWord(int index)
{
    // Letters about as often as in English text, so the words share their letter triples as
    // real words do, neither all alike nor all apart.
    static const QLatin1StringView letters(
        "eeeeeeeeeeeetttttttttaaaaaaaaooooooooiiiiiiinnnnnnn"
        "sssssshhhhhhrrrrrrddddlllluuuccccmmmwwffggyyppbbvkjxqz");
    // The seed depends on the index alone, so the word never depends on options.seed; the length 4
    // + bounded(6) runs from 4 to 9.
    QRandomGenerator random(quint32(index) * 2654435761U + 1);
    QString word;
    for (int i = 0, length = 4 + random.bounded(6); i < length; ++i)
        word += QChar(letters[random.bounded(int(letters.size()))]);
    return word;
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
    QRandomGenerator random(options.seed);
    QList<CorpusDocument> corpus;
    int pageIndex = options.firstPageIndex;
    for (int d = 0; d < options.documents; ++d) {
        CorpusDocument document;
        // With 8 documents a manifest and first number 501, d = 9 gives manifest 502, document 2,
        // key "502-2".
        document.manifestNumber = options.firstManifestNumber + d / options.documentsPerManifest;
        document.documentNumber = d % options.documentsPerManifest + 1;
        document.fileDrawer = drawers.at(d % drawers.size());
        document.fileName = names.at(d / drawers.size() % names.size());
        document.fileDocument = u"Doc %1"_s.arg(d + 1);
        // With pagelessEvery 11, documents 1, 12 and 23 get no pages; pageIndex advances only for
        // pages made, so TIFF names and DocImageIds have no gaps.
        const bool pageless = options.pagelessEvery > 0 && d % options.pagelessEvery == 1;
        for (int p = 0; !pageless && p < options.pagesPerDocument; ++p) {
            CorpusPage page;
            page.pageNumber = p + 1;
            page.docImageId = pageIndex + 1;
            // Page index 7 with letter P gives P00007 and DocImageId 8.
            page.tiffName = options.tiffLetter + u"%1"_s.arg(pageIndex, 5, 10, QChar(u'0'));
            page.text = pageText(random, options.wordsPerPage, options.fillerWords);
            if (options.accentedEvery > 0 && pageIndex % options.accentedEvery == 0)
                page.text += accentedLine(pageIndex / options.accentedEvery);
            if (options.noteEvery > 0 && pageIndex % options.noteEvery == 0)
                page.note = noteText(random);
            document.pages << page;
            ++pageIndex;
        }
        corpus << document;
    }
    return corpus;
}

} // namespace vellix::corpusgen

/*
 * Splits a line into words for spell checking and underlines the misspelt ones as a syntax
 * highlighter. wordsOf finds letter-and-digit runs joined by apostrophes, then drops words that
 * hold a digit or start inside a link from findLinks. SpellMarks asks its checker about each word
 * of each block Qt hands it, skipping words the user ignored. The dialog uses the same wordsOf and
 * isMisspelt, so the walk and the underlines agree.
 */
#include "SpellMarks.h"

#include "RichTextLinks.h"
#include "SpellChecker.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::ui {

QList<WordSpan> wordsOf(const QString &text)
{
    // Letters, combining marks and digits, with single straight or curly apostrophes inside:
    // "don't" is one word, and a trailing apostrophe is not taken.
    static const QRegularExpression word(u"[\\p{L}\\p{M}\\d]+(?:['\u2019][\\p{L}\\p{M}\\d]+)*"_s);
    static const QRegularExpression digit(u"\\d"_s);
    // The words of a web or mail address are not words of the text.
    const QList<LinkSpan> links = findLinks(text);
    const auto inLink = [&links](qsizetype at) {
        return std::any_of(links.begin(), links.end(), [at](const LinkSpan &link) {
            return at >= link.start && at < link.start + link.length;
        });
    };
    QList<WordSpan> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // "abc123" is dropped because of its digit; a word is also dropped when its first
        // character lies inside a link span.
        if (!match.captured().contains(digit) && !inLink(match.capturedStart()))
            words.append({match.capturedStart(), match.capturedLength()});
    }
    return words;
}

SpellMarks::SpellMarks(SpellChecker &checker, QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_checker(checker)
{ }

void SpellMarks::ignore(const QString &word)
{
    m_ignored.insert(word);
    // rehighlight reruns highlightBlock over the whole document, so the word's underlines go at
    // once.
    rehighlight();
}

bool SpellMarks::isMisspelt(const QString &word) const
{
    // The ignored set is checked first, which spares a dictionary lookup for ignored words.
    return !m_ignored.contains(word) && !m_checker.isCorrect(word);
}

QStringList SpellMarks::suggestions(const QString &word) const
{
    return m_checker.suggestions(word);
}

void SpellMarks::highlightBlock(const QString &text)
{
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.setUnderlineColor(Qt::red);
    for (const WordSpan &span : wordsOf(text)) {
        // Spans are relative to the block's text, which is what setFormat expects.
        if (isMisspelt(text.mid(span.start, span.length)))
            setFormat(int(span.start), int(span.length), mark);
    }
}

} // namespace vellix::ui

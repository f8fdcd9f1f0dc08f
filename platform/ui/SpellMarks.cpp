#include "SpellMarks.h"

#include "SpellChecker.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vellix::ui {

QList<WordSpan> wordsOf(const QString &text)
{
    static const QRegularExpression word(u"[\\p{L}\\p{M}\\d]+(?:['\u2019][\\p{L}\\p{M}\\d]+)*"_s);
    static const QRegularExpression digit(u"\\d"_s);
    QList<WordSpan> words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured().contains(digit))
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
    rehighlight();
}

bool SpellMarks::isMisspelt(const QString &word) const
{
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
        if (isMisspelt(text.mid(span.start, span.length)))
            setFormat(int(span.start), int(span.length), mark);
    }
}

} // namespace vellix::ui

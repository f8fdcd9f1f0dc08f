#pragma once

// Words of a note, and the marks under those the dictionary does not know.

#include <QList>
#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>

namespace vellix::ui {

class SpellChecker;

struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};

/// The words of one line: letters with inner apostrophes. Words holding digits and the words of
/// web and mail addresses are left out.
QList<WordSpan> wordsOf(const QString &text);

/// Underlines the misspelt words of a document with the style's spelling line. The marks are
/// drawn over the text, never stored in its formats.
class SpellMarks : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    SpellMarks(SpellChecker &checker, QTextDocument *document);

    /// Words the user chose to pass over in this document.
    void ignore(const QString &word);
    bool isIgnored(const QString &word) const { return m_ignored.contains(word); }
    /// True when `word` is neither known nor ignored.
    bool isMisspelt(const QString &word) const;
    /// The dictionary's proposals for `word`.
    QStringList suggestions(const QString &word) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    SpellChecker &m_checker;
    QSet<QString> m_ignored;
};

} // namespace vellix::ui

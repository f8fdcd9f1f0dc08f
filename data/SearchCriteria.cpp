/*
 * Maps the three index levels to their ManifestDocs columns and to the fields of a choice row, and
 * turns the word box's text into search terms and LIKE patterns. makeSearchCriteria pairs a choice
 * row with the terms from splitSearchWords. chosenLevels and hasSearchCriteria both judge
 * emptiness after trimming, while the stored values themselves stay untrimmed.
 */
#include "data/SearchCriteria.h"

#include "platform/sql/SqlDialect.h"

using namespace Qt::StringLiterals;

namespace vellix {

// Only Document breaks out of the switch, so it and any value outside the three cases both end at
// FileDocument.
QString indexColumn(IndexLevel level)
{
    switch (level) {
    case IndexLevel::Drawer:
        return u"FileDrawer"_s;
    case IndexLevel::File:
        return u"FileName"_s;
    case IndexLevel::Document:
        break;
    }
    return u"FileDocument"_s;
}

const QString &choiceValue(const ChoiceRow &choice, IndexLevel level)
{
    switch (level) {
    case IndexLevel::Drawer:
        return choice.FileDrawer;
    case IndexLevel::File:
        return choice.FileName;
    case IndexLevel::Document:
        break;
    }
    return choice.FileDocument;
}

// Reuses the const overload; casting the result back to non-const is sound because choice itself
// is non-const here.
QString &choiceValue(ChoiceRow &choice, IndexLevel level)
{
    return const_cast<QString &>(choiceValue(std::as_const(choice), level));
}

QList<IndexLevel> SearchCriteria::chosenLevels() const
{
    QList<IndexLevel> levels;
    for (IndexLevel level : {IndexLevel::Drawer, IndexLevel::File, IndexLevel::Document}) {
        if (!choiceValue(choice, level).trimmed().isEmpty())
            levels << level;
    }
    return levels;
}

bool hasSearchCriteria(const ChoiceRow &choice, const QString &wordBox)
{
    // Joining the four texts lets one trim cover them all: a single non-blank character in any
    // field makes the result true.
    return !(choice.FileDrawer + choice.FileName + choice.FileDocument + wordBox)
                .trimmed()
                .isEmpty();
}

QStringList splitSearchWords(const QString &wordBox)
{
    QStringList terms;
    QString rest = wordBox.trimmed();
    // Example: "[a b]c d" gives "a b", then "c", then "d". "[x" has no "]" and falls through to
    // plain splitting, giving the word "[x". "[]" has close 1, giving an empty term.
    while (!rest.isEmpty()) {
        const qsizetype close = rest.indexOf(u']');
        if (rest.startsWith(u'[') && close > 0) {
            terms << rest.mid(1, close - 1);
            // The character after "]" starts the rest: a word typed right after the phrase
            // keeps its first letter.
            rest = rest.mid(close + 1).trimmed();
            continue;
        }
        const qsizetype blank = rest.indexOf(u' ');
        if (blank < 0) {
            terms << rest;
            break;
        }
        terms << rest.left(blank);
        // Trimming after each cut swallows runs of blanks, so repeated blanks never produce an
        // empty term.
        rest = rest.mid(blank + 1).trimmed();
    }
    return terms;
}

SearchCriteria makeSearchCriteria(const ChoiceRow &choice, const QString &wordBox)
{
    return SearchCriteria {choice, splitSearchWords(wordBox)};
}

QString containsPattern(const QString &term)
{
    return u'%' + sql::SqlDialect::escapeLike(term) + u'%';
}

} // namespace vellix

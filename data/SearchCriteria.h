#pragma once

#include <QString>
#include <QStringList>

namespace vellix {

/// The choice row `vtChoice`: the value chosen on each index level, empty for none.
struct ChoiceRow
{
    QString FileDrawer;
    QString FileName;
    QString FileDocument;

    bool operator==(const ChoiceRow &) const = default;
};

/// The three index levels, in the order of the lookups.
enum class IndexLevel { Drawer, File, Document };

/// The level's column in ManifestDocs and in its list: FileDrawer, FileName or FileDocument.
QString indexColumn(IndexLevel level);
/// The value chosen on level.
const QString &choiceValue(const ChoiceRow &choice, IndexLevel level);
QString &choiceValue(ChoiceRow &choice, IndexLevel level);

/// What one search looks for: the choice and the terms split from the word box.
struct SearchCriteria
{
    ChoiceRow choice;
    /// Empty when the word box is empty after trimming; otherwise at least one term (an
    /// empty term, from "[]", matches every text).
    QStringList terms;

    bool hasWords() const { return !terms.isEmpty(); }
    /// The index levels whose value is not empty after trimming, in level order. Their
    /// conditions compare with the untrimmed value.
    QList<IndexLevel> chosenLevels() const;
    /// Whether the search has any condition at all; a search without one is refused before
    /// it is built.
    bool isEmpty() const { return chosenLevels().isEmpty() && !hasWords(); }
};

/// The criteria check of the Search button: the three choices and the word box, joined and
/// trimmed, must leave something.
bool hasSearchCriteria(const ChoiceRow &choice, const QString &wordBox);

/// The terms of the word box: words separated by blanks, or phrases in "[" and "]" (blanks
/// kept, possibly empty). An unclosed "[" stays part of its word; several blanks give no empty
/// term. After a "]" the splitting goes on with the next character, whatever it is.
QStringList splitSearchWords(const QString &wordBox);

/// The criteria of a search from the choice and the word box's text.
SearchCriteria makeSearchCriteria(const ChoiceRow &choice, const QString &wordBox);

/// The LIKE pattern that finds term anywhere in a text: "%", the term with its wildcards and
/// the escape character escaped (ESCAPE '\'), "%".
QString containsPattern(const QString &term);

} // namespace vellix

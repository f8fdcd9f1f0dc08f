#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace vellix::ui {

/// Checks words against one Hunspell dictionary. Words are converted to the dictionary's own
/// encoding; a word that encoding cannot hold is not in the dictionary. Not thread-safe: use
/// one checker from one thread.
///
/// Hunspell comes with the spell module, vellix-spell.so beside the executable, loaded when a
/// checker first finds a dictionary. Without the module a checker is as without a dictionary.
class SpellChecker
{
public:
    /// The folders Debian installs dictionaries into.
    static QStringList standardFolders();

    /// Loads `language` (for example "en_US": the files en_US.aff and en_US.dic) from the first
    /// of `folders` that holds both. Without them the checker is not available.
    explicit SpellChecker(
        const QString &language = QStringLiteral("en_US"), const QStringList &folders = {});
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    /// Where the spell module is, for programs that do not sit beside it (the tests); checkers
    /// made later load it from there.
    static void setModulePath(const QString &path);

    /// The checker of the standard en_US dictionary, loaded once on first use.
    static SpellChecker &standard();

    /// True when a dictionary was loaded.
    bool isAvailable() const;
    /// The .dic file loaded, empty when none.
    QString dictionaryPath() const;

    /// True when the dictionary knows the word (always true without a dictionary, so nothing
    /// is marked).
    bool isCorrect(const QString &word) const;
    /// Replacement proposals for a misspelt word, best first.
    QStringList suggestions(const QString &word) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vellix::ui

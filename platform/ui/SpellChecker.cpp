/*
 * Opens one Hunspell dictionary through a separately loaded spell module and checks words against
 * it. A process-wide module record, guarded by its mutex, loads the library lazily and remembers
 * either the entry point or the failure. setModulePath resets that record so that the next lookup
 * loads from a new place. The constructor opens an engine from the first folder holding the
 * language's .aff and .dic pair and records the dictionary's encoding. isCorrect and suggestions
 * convert each word into that encoding first and decode the suggestions back.
 */
#include "SpellChecker.h"

#include "SpellEngine_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace vellix::ui {

namespace {

// The spell module, loaded once by the first checker that finds a dictionary and never
// unloaded: its engines may live as long as the program.
struct SpellModule
{
    // Guards the other fields, so the library is loaded at most once per path even when checkers
    // are made from several threads.
    QMutex mutex;
    // Empty means the file beside the executable.
    QString path;
    // Set as soon as loading has been tried, whether it worked or not, so a failed load is not
    // retried until setModulePath clears it.
    bool loaded = false;
    // Its destruction leaves the library loaded.
    std::unique_ptr<QLibrary> library;
    // Null when the library could not load or lacks the entry point.
    OpenSpellEngine open = nullptr;
};

SpellModule &spellModule()
{
    static SpellModule module;
    return module;
}

// The module's entry point; null when it cannot be loaded, which leaves checkers as they are
// without a dictionary.
OpenSpellEngine openSpellEngine()
{
    SpellModule &m = spellModule();
    const QMutexLocker lock(&m.mutex);
    if (!m.loaded) {
        // Marked before the attempt, so a failure is remembered as well.
        m.loaded = true;
        const QString path = !m.path.isEmpty()
            ? m.path
            : QDir(QCoreApplication::applicationDirPath()).filePath(u"vellix-spell.so"_s);
        m.library = std::make_unique<QLibrary>(path);
        // resolve loads the library if needed and gives null when the file or the symbol is
        // missing; that null is what every later caller gets.
        m.open = reinterpret_cast<OpenSpellEngine>(m.library->resolve(OpenSpellEngineName));
    }
    return m.open;
}

} // namespace

// A null engine means no dictionary, and every query then treats all words as correct.
struct SpellChecker::Impl
{
    std::unique_ptr<SpellEngine> hunspell;
    QString dicPath;
    // Never empty once an engine is open: the constructor sets ISO-8859-1 when the dictionary
    // names no encoding.
    QByteArray encoding;

    // Gives nullopt when Qt does not know the encoding, when encoding fails, or when the word does
    // not survive a round trip; callers count nullopt as misspelt.
    std::optional<std::string> encode(const QString &word) const
    {
        QStringEncoder encoder(encoding.constData());
        if (!encoder.isValid())
            return std::nullopt;
        const QByteArray bytes = encoder.encode(word);
        if (encoder.hasError())
            return std::nullopt;
        // A character the encoding lacks becomes a replacement mark rather than an error.
        QStringDecoder decoder(encoding.constData());
        // Decoding the bytes must give back the very same word, so a word holding a character the
        // encoding cannot represent is rejected.
        if (QString(decoder.decode(bytes)) != word)
            return std::nullopt;
        return bytes.toStdString();
    }

    QString decode(const std::string &text) const
    {
        QStringDecoder decoder(encoding.constData());
        // An encoding Qt does not know falls back to Latin-1, so suggestions still come back as
        // text.
        return decoder.isValid() ? QString(decoder.decode(QByteArrayView(text)))
                                 : QString::fromLatin1(text);
    }
};

QStringList SpellChecker::standardFolders()
{
    return {u"/usr/share/hunspell"_s, u"/usr/share/myspell/dicts"_s, u"/usr/share/myspell"_s};
}

SpellChecker::SpellChecker(const QString &language, const QStringList &folders)
    : d(std::make_unique<Impl>())
{
    // An empty folder list means the standard folders.
    for (const QString &folder : folders.isEmpty() ? standardFolders() : folders) {
        const QDir dir(folder);
        const QString aff = dir.filePath(language + u".aff"_s);
        const QString dic = dir.filePath(language + u".dic"_s);
        // Both files must be in the same folder; a folder with only one of them is passed over.
        if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
            continue;
        // The module is loaded only here, after a dictionary was found, so a machine without
        // dictionaries never loads it.
        const OpenSpellEngine open = openSpellEngine();
        // Without the module the checker stays unavailable; later folders are not tried, since any
        // dictionary there would need the module too.
        if (!open)
            return;
        d->hunspell.reset(
            open(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()));
        if (!d->hunspell)
            return;
        d->dicPath = dic;
        d->encoding = QByteArray::fromStdString(d->hunspell->encoding()).trimmed();
        if (d->encoding.isEmpty())
            d->encoding = "ISO-8859-1";
        return;
    }
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::setModulePath(const QString &path)
{
    SpellModule &m = spellModule();
    const QMutexLocker lock(&m.mutex);
    m.path = path;
    // Clearing loaded makes the next openSpellEngine call load from the new path; checkers already
    // made keep the engines they opened.
    m.loaded = false;
    m.open = nullptr;
}

SpellChecker &SpellChecker::standard()
{
    // Built on the first call with en_US and the standard folders, so a module path must be set
    // before that first call to apply to it.
    static SpellChecker checker;
    return checker;
}

bool SpellChecker::isAvailable() const
{
    return d->hunspell != nullptr;
}

QString SpellChecker::dictionaryPath() const
{
    return d->dicPath;
}

bool SpellChecker::isCorrect(const QString &word) const
{
    if (!d->hunspell || word.isEmpty())
        return true;
    const std::optional<std::string> encoded = d->encode(word);
    // A word the dictionary's encoding cannot hold counts as misspelt.
    return encoded && d->hunspell->spell(*encoded);
}

QStringList SpellChecker::suggestions(const QString &word) const
{
    QStringList result;
    if (!d->hunspell || word.isEmpty())
        return result;
    const std::optional<std::string> encoded = d->encode(word);
    if (!encoded)
        return result;
    // Each suggestion is decoded from the dictionary's encoding, and the engine's order is kept.
    for (const std::string &s : d->hunspell->suggest(*encoded))
        result.append(d->decode(s));
    return result;
}

} // namespace vellix::ui

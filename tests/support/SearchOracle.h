#pragma once

#include "data/QueryLocalStatements.h"
#include "data/QueryRows.h"
#include "data/SearchCriteria.h"
#include "platform/sql/SqliteConnection.h"
#include "tests/support/SearchCorpus.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <QSet>
#include <QString>

namespace vellix::test {

/// What a search over a corpus finds, worked out from the corpus itself: the documents (by
/// key) and the pages (by TiffName).
struct SearchFinds
{
    QSet<QString> documents;
    QSet<QString> pages;

    bool operator==(const SearchFinds &) const = default;
};

/// Where the words are looked for: online in the page text or the page's note (any term),
/// locally in the page text only (every term).
enum class SearchStore { Online, Local };

/// Only A-Z lower-cased, as SQLite's LIKE and NOCASE compare.
inline QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

/// The finds of criteria over corpus, comparing as the stores do: index values and words
/// without case (every letter online, where citext lower-cases under the database's UTF-8
/// collation; ASCII letters only locally), words anywhere in the text. Without words every page
/// of a matching document is found, and documents without pages are found too.
inline SearchFinds expectedFinds(
    const QList<CorpusDocument> &corpus, const SearchCriteria &criteria, SearchStore store)
{
    const auto has = [store](const QString &text, const QString &term) {
        if (text.isNull())
            return false;
        return store == SearchStore::Online ? text.contains(term, Qt::CaseInsensitive)
                                            : asciiLower(text).contains(asciiLower(term));
    };
    SearchFinds finds;
    for (const CorpusDocument &document : corpus) {
        const ChoiceRow values {document.fileDrawer, document.fileName, document.fileDocument};
        bool chosen = true;
        for (IndexLevel level : criteria.chosenLevels()) {
            chosen = chosen
                && choiceValue(values, level)
                        .compare(choiceValue(criteria.choice, level), Qt::CaseInsensitive)
                    == 0;
        }
        if (!chosen)
            continue;
        if (!criteria.hasWords())
            finds.documents << document.key();
        for (const CorpusPage &page : document.pages) {
            bool found = !criteria.hasWords();
            if (criteria.hasWords() && store == SearchStore::Online) {
                for (const QString &term : criteria.terms)
                    found = found || has(page.text, term) || has(page.note, term);
            } else if (criteria.hasWords()) {
                found = true;
                for (const QString &term : criteria.terms)
                    found = found && has(page.text, term);
            }
            if (found) {
                finds.pages << page.tiffName;
                finds.documents << document.key();
            }
        }
    }
    return finds;
}

/// What the local search's two statements find on store, with or without the word index.
inline SearchFinds localSearch(
    const sql::SqliteConnection &store, const SearchCriteria &criteria, bool wordIndex)
{
    namespace local = statements::query::local;
    const auto run = [&](const local::LocalStatement &statement, auto &&take) {
        QSqlQuery query = store.query();
        EXPECT_TRUE(query.prepare(statement.text)) << qPrintable(query.lastError().text());
        for (const QVariant &value : statement.params)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << qPrintable(query.lastError().text());
        while (query.next())
            take(query);
    };
    SearchFinds finds;
    int pageRows = 0;
    run(*local::documentSearch(criteria, wordIndex),
        [&](const QSqlQuery &q) { finds.documents << localDocumentRow(q).DocumentNumber; });
    run(*local::pageSearch(criteria, wordIndex), [&](const QSqlQuery &q) {
        finds.pages << localPageRow(q).TiffName;
        ++pageRows;
    });
    EXPECT_EQ(pageRows, finds.pages.size()) << "a page listed twice";
    return finds;
}

/// The searches the word-search tests run on both stores: index values only, words, drawer and
/// words, a bracketed phrase, short terms, "[]", the characters a LIKE treats specially, and
/// words only notes hold.
struct SearchCase
{
    const char *name;
    ChoiceRow choice;
    QString words;
};

inline QList<SearchCase> wordSearchCases()
{
    using namespace Qt::StringLiterals;
    return {
        {"index values only", {u"Taxes"_s, QString(), QString()}, QString()},
        {"two index values", {u"O'Neil Files"_s, u"Letter"_s, QString()}, u" "_s},
        {"one word", {}, u"ledger"_s},
        {"one word in capitals", {}, u"INVOICE"_s},
        {"drawer and words", {u"O'Neil Files"_s, QString(), QString()}, u"Harbor quarterly"_s},
        {"bracketed phrase", {}, u"[Tax payment]"_s},
        {"phrase and a word", {}, u"[due Total] AMOUNT"_s},
        {"two-character term", {}, u"ab"_s},
        {"empty phrase", {u"Medical"_s, QString(), QString()}, u"[]"_s},
        {"percent", {}, u"50%"_s},
        {"lone percent", {}, u"%"_s},
        {"underscore", {}, u"file_name"_s},
        {"lone underscore", {}, u"_"_s},
        {"quote", {}, u"O'Brien"_s},
        {"backslashes", {}, u"C:\\Temp\\scan"_s},
        {"bracket", {}, u"a[b"_s},
        {"bracketed word", {}, u"[[draft]"_s},
        {"double quote", {}, u"6\"wide"_s},
        {"note word", {}, u"notewalrus"_s},
        {"note word and drawer", {u"Taxes"_s, QString(), QString()}, u"NoteZephyr"_s},
        {"note word with a quote", {}, u"quokka's"_s},
        {"accented word", {}, u"m\u00fcller"_s},
        {"accented capitals", {}, u"CAF\u00c9"_s},
        {"no ASCII letter", {}, u"\u00e6r\u00f8"_s},
        {"nothing found", {}, u"absentword"_s},
    };
}

} // namespace vellix::test

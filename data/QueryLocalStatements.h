#pragma once

#include "data/SearchCriteria.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

/// The local query window's statements on a local store (SQLite), with "?" for each value: the
/// index lookups, the document and page statements of the local search, the page side and the
/// manifest totals of the File Info tab; and the store's word index.
namespace vellix::statements::query::local {

/// A local statement and its values in order.
struct LocalStatement
{
    QString text;
    QVariantList params;

    bool operator==(const LocalStatement &) const = default;
};

/// ---- Index lookups

/// The distinct values of one level (one column, named like the level, NULL read as empty
/// text) among the documents whose two other levels match the choice; a choice takes part
/// only when it sorts after a single blank, byte by byte (so neither "" nor " " filters).
LocalStatement indexList(IndexLevel level, const ChoiceRow &choice);

/// ---- Local search

/// The filter after "WHERE ": the index conditions, then one condition per term, all joined by
/// " AND ", so one page must hold every term; notes are not searched. With wordIndex, a term
/// of three characters or more is first narrowed through the store's word index; the LIKE
/// decides either way. Empty for empty criteria.
LocalStatement localFilter(const SearchCriteria &criteria, bool wordIndex);

/// The documents that match, pages or not: ManifestHeaderId, DocumentNumber, ManifestNumber,
/// ManDocNum, FileDrawer, FileName, FileDocument, PageCount (NULL without pages),
/// ManifestDocsId, Selected; unordered. Nothing for empty criteria.
std::optional<LocalStatement> documentSearch(const SearchCriteria &criteria, bool wordIndex);
/// The pages that match, one row each: ManifestDocsId, DocTextId, DocImageId, PageNumber,
/// TiffName, Selected, NoteText; ordered by document and page number. Nothing for empty
/// criteria.
std::optional<LocalStatement> pageSearch(const SearchCriteria &criteria, bool wordIndex);

/// ---- The page side

/// Values: DocImageId. The page's archive, ImageFile.
QString pageArchive();
/// Values: DocTextId. The page's plain text, DocText.
QString pageText();
/// Values: DocTextId. The page's character positions (CharPosZipFile among all columns).
QString charPositions();
/// Values: DocImageId. The page's note rows.
QString pageNote();
/// Values: DocImageId twice. The page's first note row, inserted only while it has none.
QString insertPageNote();
/// The note text of the page's row while its stored text is still readText (null: no text),
/// with its values: the new text (none when it is null), DocImageId, readText (none when null).
LocalStatement updatePageNote(int docImageId, const QString &readText, const QString &newText);
/// DocImageId, ImageFile of the pages docImageIds, at most 1,000 ids per statement; none for
/// no id.
QList<LocalStatement> thumbnailArchives(const QList<int> &docImageIds);
/// The page rows of each manifest that has any: ManifestNumber, TotalDocs.
QString manifestTotals();

/// ---- The store itself

/// A table the statements above read, with every column they read from it.
struct StoreTable
{
    QString name;
    QStringList columns;
};

/// Every table and column that the lookups, the search, the page side and the notes read: a
/// store (or an offline file) without one of them cannot serve the local window. The word
/// index is not among them: a store without it is searched with the LIKE alone.
const QList<StoreTable> &storeTables();
/// Values: the table's name. The table's columns, one row each (column "name"); no row when
/// the store has no such table.
QString tableColumns();

/// ---- The word index

/// Values: none. A row when the store has the word index.
QString wordIndexExists();
/// The statements that make the word index of DocText (an FTS5 trigram index over its text,
/// kept in step by triggers), the index of DocText's pages by document and that of the notes
/// by page, after dropping an older word index. Run after DocText and DocNotes are made, in the
/// same transaction.
QStringList wordIndexStatements();

} // namespace vellix::statements::query::local

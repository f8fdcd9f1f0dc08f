#pragma once

#include "data/SearchCriteria.h"
#include "platform/sql/HostStatement.h"
#include "platform/sql/SqlDialect.h"

#include <QList>
#include <QString>

#include <optional>

/// The host statements of the query windows: the index lookups, the document and page batches
/// of the online search, the page side (page archive, recognised text, character positions,
/// the page's note, thumbnail archives) and the objects the online window adds to a customer's
/// data database. Each function gives the statement in the words of the dialect with its values
/// in order and the columns its caller reads; the SQL Server text is what the production host
/// receives. dataDb and imageDb are the customer's catalogs.
namespace vellix::statements::query {

using sql::HostStatement;
using sql::SqlDialect;

/// The part of a search statement after "WHERE ", with its values in order.
struct SqlFilter
{
    QString text;
    QVariantList params;

    bool operator==(const SqlFilter &) const = default;
};

/// ---- Index lookups (data catalog)

/// The list of one level (`FileDrawer`, `FileName` or `FileDocument` procedure) for the values
/// chosen on the two other levels, in the procedure's argument order (drawers: file name,
/// document; file names: drawer, document; documents: drawer, file name). Empty choices are
/// sent as empty text. One column, named like the level.
HostStatement indexList(
    const SqlDialect &dialect, const QString &dataDb, IndexLevel level, const ChoiceRow &choice);

/// ---- Online search (data catalog)

/// The search's filter over ManifestDocs, DocText and DocNotes joined, as the SQL Server
/// statements send it: the index conditions joined by " AND ", then the words, found in the
/// page text or in the page's note: "index and ((text terms) or (note terms))", each group
/// joined by " or ". The PostgreSQL statements find the same pages in the host's search copy.
/// Empty for empty criteria.
SqlFilter onlineFilter(const SearchCriteria &criteria);

/// The documents that match: ManifestHeaderId, DocumentNumber, ManifestNumber, ManDocNum,
/// FileDrawer, FileName, FileDocument, PageCount (all pages with a TiffName), ManifestDocsId,
/// Selected; ordered by drawer, file name and document. Nothing for empty criteria.
std::optional<HostStatement> documentSearch(
    const SqlDialect &dialect, const QString &dataDb, const SearchCriteria &criteria);
/// The pages that match, one row each: ManifestDocsId, DocTextId, DocImageId, PageNumber,
/// TiffName, Selected, Note (the page has a note with text); ordered by document and page
/// number. Nothing for empty criteria.
std::optional<HostStatement> pageSearch(
    const SqlDialect &dialect, const QString &dataDb, const SearchCriteria &criteria);

/// ---- The page side

/// The page's archive, ImageFile, read from the image database through the data catalog's
/// session. Nothing when imageDb is not a valid name.
std::optional<HostStatement> pageArchive(
    const SqlDialect &dialect, const QString &dataDb, const QString &imageDb, int docImageId);
/// The page's text archive, ZipTextFile.
HostStatement pageTextArchive(const SqlDialect &dialect, const QString &dataDb, int docTextId);
/// The page's character positions, CharPosZipFile among all CharPos columns.
HostStatement charPositions(const SqlDialect &dialect, const QString &dataDb, int docTextId);
/// The page's note rows: DocNotesId, Id, NoteText.
HostStatement pageNote(const SqlDialect &dialect, const QString &dataDb, int docImageId);
/// The page's first note row, without text, inserted only while the page has none; one
/// statement, so two sessions never make two rows of one page.
HostStatement insertPageNote(const SqlDialect &dialect, const QString &dataDb, int docImageId);
/// Writes newText (null: no text) into the page's note row, but only while the stored text is
/// still readText (null: no text), compared exactly. No row changed means the note was changed
/// by someone else since it was read.
HostStatement updatePageNote(const SqlDialect &dialect, const QString &dataDb, int docImageId,
    const QString &readText, const QString &newText);

/// The most ids one statement sends in an IN list.
inline constexpr int MaxIdsPerStatement = 1000;
/// The archives of the pages docImageIds (image catalog): DocImageId, ImageFile; one statement
/// per MaxIdsPerStatement ids, none for no id.
QList<HostStatement> thumbnailArchives(
    const SqlDialect &dialect, const QString &imageDb, const QList<int> &docImageIds);

/// ---- Objects of the online window in the data database

/// The two tables the online window makes when they are missing: DocNotes (with the
/// procedure PageNotes) and LastUpdate (with its one row and the trigger LastUpdateDate on
/// DocNotes).
enum class QueryHostTable { DocNotes, LastUpdate };

QString queryHostTableName(QueryHostTable table);
/// A row when the table exists in the data database.
HostStatement queryHostTableExists(
    const SqlDialect &dialect, const QString &dataDb, QueryHostTable table);
/// The statements that make the table and what goes with it, in their order.
QList<HostStatement> createQueryHostTable(
    const SqlDialect &dialect, const QString &dataDb, QueryHostTable table);

} // namespace vellix::statements::query

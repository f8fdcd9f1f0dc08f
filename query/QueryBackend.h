#pragma once

#include "common/Result.h"
#include "data/ResultRows.h"
#include "query/LookupCascade.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace vellix::query {

class NoteStore;

/// What one search looks for: the current choice and the word box's text as typed (the
/// backend splits it into terms and builds its store's statements).
struct SearchRequest
{
    ChoiceRow choice;
    QString words;
};

/// The criteria of a request: its choice and the terms split from its words.
SearchCriteria criteriaOf(const SearchRequest &request);

/// The page whose recognised text is wanted.
struct PageTextRequest
{
    int docTextId = 0;
    QString tiffName; ///< as the page row holds it; the text entry is this name + ".txt"
};

/// A page's recognised text as its store keeps it.
struct PageText
{
    enum class Found {
        NoRow, ///< the store has no text row for the page
        NoText, ///< a row without text (a NULL text archive or text column)
        Lines,
    };
    Found found = Found::NoRow;
    QStringList lines;
};

/// The store a query window reads: the host sessions of the logged-in customer (online) or a
/// local store (local). The window talks to it alone and never runs a statement itself.
///
/// Every call returns at once; the statements run off the caller's thread. `done` runs later
/// on the thread this object lives on (the window's), from its event loop, never inside the
/// call, exactly once; it does not run when the backend is destroyed first. Calls of one kind
/// answer in the order they were made; a page or text fetch may answer before a search or a
/// list made earlier. A failure's text is the store's error, ready for a message box.
class QueryBackend : public QObject
{
    Q_OBJECT
public:
    template<class T>
    using Done = std::function<void(Result<T>)>;

    using QObject::QObject;
    ~QueryBackend() override = default;

    /// Makes what the store needs before its first list: the online window's host objects.
    /// By default there is nothing to make.
    virtual void prepare(Done<None> done);

    /// The store's page notes, owned by the backend; none when the store keeps no notes.
    virtual NoteStore *notes() { return nullptr; }

    /// The values of one index level that occur with the request's two values (empty values
    /// do not narrow), one per row in the order the list shows them.
    virtual void fillList(const ListRequest &request, Done<QStringList> done) = 0;

    /// The documents that match, every row the statement returns: documents without pages
    /// included, so that the caller counts them for the 100-document notice before it hides
    /// them. Online they come ordered by drawer, file name and document; the local store
    /// gives its own order.
    virtual void findDocuments(const SearchRequest &request, Done<QList<DocumentRow>> done) = 0;
    /// The matching pages of the matching documents, one row per page, ordered by document and
    /// page number. Locally Note is false and the notes are not searched.
    virtual void findPages(const SearchRequest &request, Done<QList<PageResultRow>> done) = 0;

    /// The page's archive (`ImageFile`), byte for byte; nothing when the store has no row for
    /// docImageId.
    virtual void fetchPageArchive(int docImageId, Done<std::optional<QByteArray>> done) = 0;
    /// The page's recognised text: online from its text archive, opened with the archive
    /// password; locally from the text column.
    virtual void fetchPageText(const PageTextRequest &request, Done<PageText> done) = 0;

    /// The page's character-position archive (`CharPosZipFile` of its CharPos row), byte for
    /// byte; nothing when the store has no row for docTextId.
    virtual void fetchCharPositions(int docTextId, Done<std::optional<QByteArray>> done) = 0;
    /// The archives (`ImageFile`) of the given pages, by DocImageId; ids the store has no row
    /// for are missing from the answer. The ids go in statements of at most 1,000 each.
    virtual void fetchPageArchives(const QList<int> &docImageIds, Done<QHash<int, QByteArray>> done)
        = 0;
};

} // namespace vellix::query

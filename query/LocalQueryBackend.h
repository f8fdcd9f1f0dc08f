#pragma once

#include "query/QueryBackend.h"

#include <QPointer>

class QThread;

namespace vellix::query {

class LocalStoreWorker;

/// The page rows of one manifest (the File Info tab).
struct ManifestTotal
{
    int manifestNumber = 0;
    qint64 totalDocs = 0;
    bool operator==(const ManifestTotal &) const = default;
};

/// The local window's store: a local database's store file, or an offline database file
/// opened read-only. Its statements run on a worker object on a thread of its own, which owns
/// the store's connection; they run in the order they were asked for. When the program folder
/// is writable each search and page statement is also written to its statement file there.
class LocalQueryBackend : public QueryBackend
{
    Q_OBJECT
public:
    LocalQueryBackend(QString programFolder, bool programFolderWritable, QObject *parent = nullptr);
    ~LocalQueryBackend() override;

    /// Uses another store file: read-only for an offline file (it is never written). A file
    /// that is not a store with the document tables is refused and the store in use stays.
    void openStore(const QString &path, bool readOnly, Done<None> done);

    /// The page rows of each manifest that has any.
    void manifestTotals(Done<QList<ManifestTotal>> done);

    void fillList(const ListRequest &request, Done<QStringList> done) override;
    void findDocuments(const SearchRequest &request, Done<QList<DocumentRow>> done) override;
    void findPages(const SearchRequest &request, Done<QList<PageResultRow>> done) override;
    void fetchPageArchive(int docImageId, Done<std::optional<QByteArray>> done) override;
    void fetchPageText(const PageTextRequest &request, Done<PageText> done) override;
    void fetchCharPositions(int docTextId, Done<std::optional<QByteArray>> done) override;
    void fetchPageArchives(
        const QList<int> &docImageIds, Done<QHash<int, QByteArray>> done) override;

    // Thumbnail strip
    /// Whether the store holds a note row for the page.
    void hasPageNote(int docImageId, Done<bool> done);
    // (end thumbnail strip)

private:
    template<class T>
    void run(std::function<Result<T>(LocalStoreWorker &)> job, Done<T> done);

    QThread *m_thread;
    LocalStoreWorker *m_worker;
};

} // namespace vellix::query

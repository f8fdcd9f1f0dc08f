#pragma once

#include "data/HostWorker.h"
#include "query/QueryBackend.h"

#include <deque>

namespace vellix::query {

/// The online window's store: the logged-in customer's host databases. Lookups and searches
/// run on one host worker, page and text fetches on a page-fetch worker of their own, so a
/// page shows while a list is still being asked for. Calls of one kind wait their turn.
class HostQueryBackend : public QueryBackend
{
    Q_OBJECT
public:
    /// passwords: the archive passwords tried in turn on a page's text archive.
    HostQueryBackend(std::optional<sql::HostServer> server, QString dataDb, QString imageDb,
        std::function<QStringList()> passwords, QObject *parent = nullptr);
    ~HostQueryBackend() override;

    void prepare(Done<None> done) override;
    void fillList(const ListRequest &request, Done<QStringList> done) override;
    void findDocuments(const SearchRequest &request, Done<QList<DocumentRow>> done) override;
    void findPages(const SearchRequest &request, Done<QList<PageResultRow>> done) override;
    void fetchPageArchive(int docImageId, Done<std::optional<QByteArray>> done) override;
    void fetchPageText(const PageTextRequest &request, Done<PageText> done) override;
    void fetchCharPositions(int docTextId, Done<std::optional<QByteArray>> done) override;
    void fetchPageArchives(
        const QList<int> &docImageIds, Done<QHash<int, QByteArray>> done) override;
    NoteStore *notes() override { return m_notes; }

private:
    friend class HostNotes;

    struct Queue
    {
        HostWorker::Handle worker;
        std::deque<std::function<bool()>> pending;
    };
    template<class T, class Job>
    void run(Queue &queue, Job job, Done<T> done);
    void pump(Queue &queue);

    QString m_dataDb;
    QString m_imageDb;
    std::function<QStringList()> m_passwords;
    Queue m_lookups;
    Queue m_pages;
    NoteStore *m_notes = nullptr;
};

} // namespace vellix::query

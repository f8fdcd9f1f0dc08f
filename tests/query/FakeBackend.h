#pragma once

#include "query/QueryBackend.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace vellix::query::test {

using namespace Qt::StringLiterals;

// A store for the query rules' tests. Lists come from a table of index rows (drawer, file,
// document), as the host procedures and the local statements give them: the distinct values
// of the level among the rows matching every non-empty value. Page archives come from a map
// by DocImageId. Every answer comes later, from the event loop.
class FakeBackend : public QueryBackend
{
public:
    struct Row
    {
        QString drawer, file, document;
    };
    QList<Row> rows;
    QList<ListRequest> asked;
    std::optional<IndexLevel> failOn;
    QMap<int, QByteArray> archives;
    QList<int> fetched;
    QString fetchError; // when set, every page fetch fails with it
    QList<QList<int>> idLists; // the id lists of the thumbnail fetches, in order
    QString archivesError; // when set, every thumbnail fetch fails with it
    QList<DocumentRow> documents;
    QList<PageResultRow> pages;
    QString searchError; // when set, the document search fails with it
    QStringList textLines;
    int searches = 0;
    // While set, search answers wait for release(), as a long statement would.
    bool hold = false;
    // While set, thumbnail fetches wait for release() (hold leaves them alone).
    bool holdArchives = false;
    QList<std::function<void()>> held;

    void release()
    {
        hold = false;
        holdArchives = false;
        for (const auto &answer : std::exchange(held, {}))
            QTimer::singleShot(0, this, answer);
    }

    void fillList(const ListRequest &request, Done<QStringList> done) override
    {
        asked << request;
        Result<QStringList> answer = failOn == request.level
            ? Result<QStringList>::failure(u"Could not find stored procedure 'FileName'."_s)
            : Result<QStringList>::success(listFor(request));
        QTimer::singleShot(0, this, [done, answer] { done(answer); });
    }
    void fetchPageArchive(int docImageId, Done<std::optional<QByteArray>> done) override
    {
        fetched << docImageId;
        using Fetched = Result<std::optional<QByteArray>>;
        Fetched answer = !fetchError.isEmpty() ? Fetched::failure(fetchError)
            : archives.contains(docImageId)    ? Fetched::success(archives.value(docImageId))
                                               : Fetched::success(std::nullopt);
        QTimer::singleShot(0, this, [done, answer] { done(answer); });
    }
    void findDocuments(const SearchRequest &, Done<QList<DocumentRow>> done) override
    {
        ++searches;
        using Found = Result<QList<DocumentRow>>;
        answer([done,
                   a = searchError.isEmpty() ? Found::success(documents)
                                             : Found::failure(searchError)] { done(a); });
    }
    void findPages(const SearchRequest &, Done<QList<PageResultRow>> done) override
    {
        answer([done, a = pages] { done(Result<QList<PageResultRow>>::success(a)); });
    }
    void fetchPageText(const PageTextRequest &, Done<PageText> done) override
    {
        ++textFetches;
        PageText text {
            textLines.isEmpty() ? PageText::Found::NoRow : PageText::Found::Lines, textLines};
        answer([done, text] { done(Result<PageText>::success(text)); });
    }
    // Position archives by DocTextId; every CharPos statement and text fetch is counted.
    QMap<int, QByteArray> charPositions;
    QList<int> charPosFetched;
    int textFetches = 0;
    void fetchCharPositions(int docTextId, Done<std::optional<QByteArray>> done) override
    {
        charPosFetched << docTextId;
        using Fetched = Result<std::optional<QByteArray>>;
        Fetched a = charPositions.contains(docTextId)
            ? Fetched::success(charPositions.value(docTextId))
            : Fetched::success(std::nullopt);
        answer([done, a] { done(a); });
    }
    void fetchPageArchives(const QList<int> &ids, Done<QHash<int, QByteArray>> done) override
    {
        idLists << ids;
        using Fetched = Result<QHash<int, QByteArray>>;
        QHash<int, QByteArray> found;
        for (int id : ids) {
            if (archives.contains(id))
                found.insert(id, archives.value(id));
        }
        auto call = [done,
                        a = archivesError.isEmpty() ? Fetched::success(found)
                                                    : Fetched::failure(archivesError)] { done(a); };
        if (holdArchives)
            held << std::move(call);
        else
            QTimer::singleShot(0, this, std::move(call));
    }

private:
    void answer(std::function<void()> call)
    {
        if (hold)
            held << std::move(call);
        else
            QTimer::singleShot(0, this, std::move(call));
    }

    QStringList listFor(const ListRequest &r) const
    {
        QStringList values;
        for (const Row &row : rows) {
            const ChoiceRow c {row.drawer, row.file, row.document};
            const QList<IndexLevel> others = listsAfterCloseUp(r.level);
            const auto matches = [&](IndexLevel level, const QString &wanted) {
                return wanted.isEmpty()
                    || choiceValue(c, level).compare(wanted, Qt::CaseInsensitive) == 0;
            };
            if (matches(others[0], r.first) && matches(others[1], r.second)
                && !values.contains(choiceValue(c, r.level)))
                values << choiceValue(c, r.level);
        }
        values.sort();
        return values;
    }
};

// Starts an asynchronous call and turns the event loop until its answer came; the answer must
// not come inside the call.
template<class R>
R runToEnd(const std::function<void(std::function<void(R)>)> &start)
{
    std::optional<R> result;
    start([&](R r) { result = std::move(r); });
    EXPECT_FALSE(result.has_value()) << "answered inside the call";
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::move(*result);
}

} // namespace vellix::query::test

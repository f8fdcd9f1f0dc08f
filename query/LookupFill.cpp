/*
 * Fills index lookup lists through the backend one level at a time, feeding each answer into the
 * cascade before the next request is built, so a choice dropped by one list is not sent with the
 * next. A shared FillRun holds the remaining levels and the final callback. Each pending answer
 * keeps the run alive through its captured pointer, and the run is released once the last answer
 * arrives without asking again.
 */
#include "query/LookupFill.h"

#include "query/QueryBackend.h"

#include <memory>

namespace vellix::query {

namespace {

// One list at a time: the next request depends on the choice the previous list left.
struct FillRun : std::enable_shared_from_this<FillRun>
{
    LookupCascade &cascade;
    QList<IndexLevel> levels;
    QueryBackend &backend;
    std::function<void(Result<>)> done;

    FillRun(LookupCascade &c, QList<IndexLevel> l, QueryBackend &b, std::function<void(Result<>)> d)
        : cascade(c)
        , levels(std::move(l))
        , backend(b)
        , done(std::move(d))
    { }

    void next()
    {
        if (levels.isEmpty()) {
            done(Result<>::success());
            return;
        }
        const IndexLevel level = levels.takeFirst();
        backend.fillList(
            cascade.request(level), [self = shared_from_this(), level](Result<QStringList> list) {
                if (!list) {
                    // A failure ends the run: done gets the failure and the remaining levels are
                    // never requested.
                    self->done(list.as<None>());
                    return;
                }
                // applyList's result is not needed here; the next request reads the possibly
                // cleared choice anyway.
                self->cascade.applyList(level, std::move(list.value));
                self->next();
            });
    }
};

} // namespace

void fillLists(LookupCascade &cascade, QList<IndexLevel> levels, QueryBackend &backend,
    std::function<void(Result<>)> done)
{
    std::make_shared<FillRun>(cascade, std::move(levels), backend, std::move(done))->next();
}

void resetLists(LookupCascade &cascade, QueryBackend &backend, std::function<void(Result<>)> done)
{
    // Clearing first makes the Drawer request carry two empty values, and each later request
    // carries what the previous list left.
    cascade.clear();
    fillLists(
        cascade, QList<IndexLevel>(kAllLevels.begin(), kAllLevels.end()), backend, std::move(done));
}

void fillAfterCloseUp(LookupCascade &cascade, IndexLevel closed, QueryBackend &backend,
    std::function<void(Result<>)> done)
{
    fillLists(cascade, listsAfterCloseUp(closed), backend, std::move(done));
}

} // namespace vellix::query

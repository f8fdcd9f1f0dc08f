/*
 * Builds search criteria from a request and supplies the default prepare, which reports success
 * from the next event-loop pass and never inside the call.
 */
#include "query/QueryBackend.h"

#include <QTimer>

namespace vellix::query {

SearchCriteria criteriaOf(const SearchRequest &request)
{
    return makeSearchCriteria(request.choice, request.words);
}

void QueryBackend::prepare(Done<None> done)
{
    QTimer::singleShot(0, this, [done] { done(Result<>::success()); });
}

} // namespace vellix::query

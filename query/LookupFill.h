#pragma once

#include "common/Result.h"
#include "query/LookupCascade.h"

#include <QList>

#include <functional>

namespace vellix::query {

class QueryBackend;

/// Fills the lists of levels from backend one after the other, each request taken from the
/// choice as the list before it left it. done gets Ok, or the first failure's text; the lists
/// after a failed one are not asked for and keep their rows. The cascade must outlive the
/// backend's answers (the window owns both).
void fillLists(LookupCascade &cascade, QList<IndexLevel> levels, QueryBackend &backend,
    std::function<void(Result<>)> done);

/// Reset ("All"): the choice cleared, then the three lists filled in level order.
void resetLists(LookupCascade &cascade, QueryBackend &backend, std::function<void(Result<>)> done);

/// A drop-down closed on level: the two other lists filled again, in order.
void fillAfterCloseUp(LookupCascade &cascade, IndexLevel closed, QueryBackend &backend,
    std::function<void(Result<>)> done);

} // namespace vellix::query

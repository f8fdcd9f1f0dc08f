/*
 * Builds a query window's shared session from its dependencies and the edition's rules, taking
 * ownership of the backend and setting up the two single-shot row-change timers.
 */
#include "query/QuerySession.h"

namespace vellix::query {

QuerySession::QuerySession(QueryDeps deps, Edition edition, Rules rules)
    : state(deps.state)
    , windows(deps.windows)
    , prompter(deps.prompter)
    , statusBar(deps.statusBar)
    , choice(deps.choice)
    , selected(deps.selected)
    , passwords(std::move(deps.passwords))
    , edition(edition)
    , results(std::move(rules.showsDocument), std::move(rules.showsPage))
    , backend(std::move(deps.backend))
    , m_cacheFolder(std::move(rules.cacheFolder))
{
    // Clearing the Qt parent leaves the unique_ptr as the backend's only owner, so no parent
    // object deletes it a second time.
    backend->setParent(nullptr);
    Timer1.setSingleShot(true);
    Timer2.setSingleShot(true);
    // Online waits 200 ms, local 300 ms.
    const int interval = edition == Edition::Online ? 200 : 300;
    Timer1.setInterval(interval);
    Timer2.setInterval(interval);
}

// The backend goes first, so no answer arrives at a session being taken apart.
QuerySession::~QuerySession()
{
    backend.reset();
}

} // namespace vellix::query

#pragma once

// A seam for tests only: no production code includes this header.

#include "platform/sql/HostSession.h"

namespace vellix::sql {

struct HostSessionTesting
{
    /// Makes the k-th statement from now (1: the next one) fail as if the server refused it,
    /// without sending it; bulk rows and commits count one statement each. 0 turns it off.
    static void failStatement(HostSession &session, int k);
    /// Statements, bulk rows and commits the session has run (or refused through the seam).
    static int statementsRun(const HostSession &session);
};

} // namespace vellix::sql

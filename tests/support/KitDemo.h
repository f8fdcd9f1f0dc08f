#pragma once

#include <QString>

#include "platform/sql/HostServer.h"

namespace vellix::test {

/// Runs the host kit's demo files (demo/*.sql, in name order) into server's database with psql,
/// as the kit's loader does with --demo. Returns an error text, empty when it worked.
QString loadKitDemo(const sql::HostServer &server);

} // namespace vellix::test

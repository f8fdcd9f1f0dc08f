#pragma once

#include <QString>

#include "platform/sql/HostServer.h"

namespace vellix::test {

/// Runs the host kit's demo files (demo/*.sql, in name order) into server's database with psql,
/// as the kit's loader does with --demo. Returns an error text, empty when it worked.
QString loadKitDemo(const sql::HostServer &server);

/// Gives a customer of the kit its data and image catalogs (Cust<id>a, Cust<id>IMGa) from the
/// kit's own table statements, as a first login does; what exists already is kept. Returns an
/// error text, empty when it worked.
QString provisionCatalogs(const sql::HostServer &server, int customerId);

} // namespace vellix::test

#pragma once

#include "common/Result.h"
#include "platform/sql/HostSession.h"

#include <QString>

namespace vellix {

/// The next manifest number of a customer: 1 + the greater of the largest number in the master
/// catalog (by CustomerId) and in the customer's data catalog, never below 1. It first takes the
/// customer's manifest lock (PostgreSQL: an advisory lock; SQL Server: an application lock in
/// the master catalog), owned by the caller's transaction, so whoever inserts the header with
/// this number in that transaction is the only one to get it. Runs only inside a transaction
/// on master, the session of the master catalog; keep the rest of the transaction short, the
/// lock is held until it ends. A lock wait ends at the session's statement time-out with a
/// message.
Result<int> nextManifestNumber(
    sql::HostSession &master, qint64 customerId, const QString &customerCatalog);

/// The message when another posting or manifest of the customer held the lock too long.
QString manifestLockBusyText();

} // namespace vellix

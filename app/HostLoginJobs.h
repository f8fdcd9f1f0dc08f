#pragma once

// The host login's statements as worker jobs: each runs on the host worker's thread and hands
// back plain values for the login's next step on the GUI thread.

#include "app/HostLoginRules.h"
#include "data/LoginRecord.h"
#include "platform/sql/HostError.h"
#include "platform/sql/HostRows.h"

#include <QString>

namespace vellix {

class HostJobContext;

namespace loginjobs {

/// The customer login, the support line and the lookup of the typed name or the address.
struct FirstAnswer
{
    sql::HostError error;
    sql::HostRows login;
    sql::HostRows support; ///< empty when it was not read
    sql::HostRows lookup;
};

FirstAnswer askLogin(HostJobContext &job, const QString &userName, const QString &password,
    const QString &computerName, const QString &windowsUser);

/// What the login learns of the customer's databases.
struct CustomerAnswer
{
    sql::HostError error;
    bool checkRefused = false; ///< the database check gave nothing usable
    bool needsSetUp = false; ///< no databases yet: provisioning comes next
    std::optional<DatabaseCheckRow> check;
    HistoryLists history;
};

/// The history and the database check; when the customer has databases, the manifest-table
/// upgrade and a first answer of both databases too.
CustomerAnswer askCustomer(HostJobContext &job, int customerId);

/// Sets up the databases the check found missing, checks again, then as askCustomer.
CustomerAnswer setUpCustomer(HostJobContext &job, int customerId, const DatabaseCheckRow &check);

} // namespace loginjobs
} // namespace vellix

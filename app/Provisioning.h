#pragma once

#include "data/LoginStatements.h"
#include "platform/sql/HostError.h"
#include "platform/sql/HostRows.h"
#include "platform/sql/HostServer.h"

#include <QString>

#include <functional>
#include <optional>

namespace vellix {

class HostJobContext;
class HostSessions;
namespace sql {
class HostSession;
}

/// What the database check told of a customer that has no databases yet.
struct ProvisioningRequest
{
    int customerId = 0; ///< the login row's id, recorded with the databases
    QString customerIdText; ///< the check row's id, which the names are made of
    int databaseCount = 0;
    QString loginPassword; ///< password of the customer's own server login
    QString fileLocation; ///< server folder of the database files, ending with a separator
};

/// Sets up a customer's data and image databases on the host, and upgrades an older manifest
/// table. Each object is made only when it is missing and the databases' row in the master
/// catalog is written last, so a set-up that broke half way is completed by the next one.
class Provisioning
{
public:
    /// sessions: the host sessions to use, one per catalog, on the server they point at.
    explicit Provisioning(HostSessions &sessions);
    /// On a host worker's thread: the job's sessions.
    explicit Provisioning(HostJobContext &job);

    /// Makes the databases, the login, the tables and procedures of the structure rows, the
    /// database users with owner rights, and then the CustomerDB row, which records the
    /// server's address. Returns the names made.
    sql::HostResult<statements::CustomerDbNames> provision(const ProvisioningRequest &request);

    /// Adds whichever of the five batch columns and the posting key the data database's
    /// manifest table lacks (names compared without case). Returns the columns it added.
    sql::HostResult<QStringList> upgradeManifestHeader(const QString &dataDb);

    /// Runs one statement on the session of its catalog.
    sql::HostResult<sql::HostRows> run(const sql::HostStatement &statement);

private:
    const sql::SqlDialect *dialect(sql::HostError &error) const;
    sql::HostError ensure(const std::optional<sql::HostStatement> &exists,
        const std::optional<sql::HostStatement> &create);
    sql::HostError runStructures(
        const sql::SqlDialect &dialect, const statements::CustomerDbNames &names);
    sql::HostError runRows(const sql::SqlDialect &dialect, const sql::HostRows &rows,
        const QString &database,
        const std::function<bool(const QString &table, bool isProcedure)> &wanted);

    std::function<sql::HostSession &(const QString &catalog)> m_session;
    std::optional<sql::HostServer> m_server;
};

} // namespace vellix

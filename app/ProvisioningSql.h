#pragma once

#include "platform/sql/HostServer.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace vellix {

/// One statement of the set-up of a customer's databases: the catalog whose session runs it,
/// its text with "?" where values go, and the values.
struct HostStatement
{
    QString catalog;
    QString text;
    QVariantList params;
    /// The server cannot take parameters in this statement (CREATE DATABASE, CREATE LOGIN): the
    /// values are quoted into the text on the server, never in the client.
    bool spliced = false;

    bool operator==(const HostStatement &) const = default;
};

/// The names of a customer's databases and login, formed from the database check.
struct CustomerDbNames
{
    QString data; ///< "Cust" + id + letter
    QString image; ///< "Cust" + id + "IMG" + letter
    QString login; ///< "Cust" + id

    /// Nothing when customerId is not all digits or a name would not be a valid identifier.
    /// The letter is the one after the databases the customer has ("a" for none).
    static std::optional<CustomerDbNames> forCustomer(const QString &customerId, int databaseCount);
};

/// The columns that the upgrade adds to an older manifest table, in their order.
const QStringList &manifestHeaderUpgradeColumns();

/// The statements of provisioning and of the manifest-table upgrade for one kind of server, in
/// one place. Statements whose exists-check is nothing may run again on an object that exists.
/// Every function taking a name from data returns nothing when the name is not valid.
class ProvisioningSql
{
public:
    virtual ~ProvisioningSql() = default;

    static const ProvisioningSql &forKind(sql::HostKind kind);

    /// A query that returns a row when the database exists.
    virtual std::optional<HostStatement> databaseExists(const QString &database) const = 0;
    /// The database with its data and log files in fileLocation (ends with a separator).
    virtual std::optional<HostStatement> createDatabase(
        const QString &database, const QString &fileLocation) const = 0;
    virtual std::optional<HostStatement> loginExists(const QString &login) const = 0;
    virtual std::optional<HostStatement> createLogin(
        const QString &login, const QString &password) const = 0;
    virtual std::optional<HostStatement> userExists(
        const QString &database, const QString &login) const = 0;
    virtual std::optional<HostStatement> createUser(
        const QString &database, const QString &login) const = 0;
    /// A query that returns a row when the login owns the database.
    virtual std::optional<HostStatement> isOwner(
        const QString &database, const QString &login) const = 0;
    virtual std::optional<HostStatement> addOwner(
        const QString &database, const QString &login) const = 0;
    /// A query that returns one row with a non-null first value when the object exists; nothing
    /// when the host's structure statements can run again on objects that exist.
    virtual std::optional<HostStatement> objectExists(
        const QString &database, const QString &object) const = 0;

    /// The structure rows, in their order of execution (master catalog).
    HostStatement structureRows() const;
    /// The row that records the customer's data database (master catalog).
    HostStatement insertCustomerDb(int customerId, const QString &dataDb,
        const QString &fileLocation, const QString &serverAddress) const;
    /// A few rows of the manifest table, for its column names.
    virtual std::optional<HostStatement> manifestHeaderProbe(const QString &dataDb) const = 0;
    /// Adds the columns of manifestHeaderUpgradeColumns() named in missing (any case).
    virtual std::optional<HostStatement> upgradeManifestHeader(
        const QString &dataDb, const QStringList &missing) const = 0;

    /// The batch that runs a spliced statement: the values are quoted into the text on the
    /// server, the statement then runs there. Its values are the text followed by the values.
    virtual HostStatement spliceOnServer(const HostStatement &statement) const = 0;
};

} // namespace vellix

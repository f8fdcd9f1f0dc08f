#pragma once

#include "platform/sql/HostStatement.h"
#include "platform/sql/SqlDialect.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

/// The host statements of login and accounts: the host login, the database check, provisioning
/// and the manifest-table upgrade, the first-run setup's host date, sign-up, additional users
/// and the host's time. Each function gives the statement in the words of the dialect, with its
/// values in order and the columns its caller reads; the SQL Server text is what the production
/// host receives. Functions taking a name from data give nothing when the name is not valid.
namespace vellix::statements {

using sql::HostStatement;
using sql::SqlDialect;

/// Widths of the host's text columns that the client writes, in characters. Longer values are
/// refused before they are sent, never cut.
namespace width {
inline constexpr int BusinessName = 80;
inline constexpr int FirstName = 30;
inline constexpr int LastName = 30;
inline constexpr int Address = 50;
inline constexpr int City = 30;
inline constexpr int State = 2;
inline constexpr int ZipCode = 13;
inline constexpr int Phone = 25;
inline constexpr int EMail = 100;
inline constexpr int ExtraUserName = 50;
inline constexpr int ExtraUserPWord = 12;
} // namespace width

/// ---- Host login (master catalog)

/// `CustomerLogin` with the typed user name and password, the fixed client level "5" and the
/// machine's names: one row for a matching user, none otherwise.
HostStatement customerLogin(const SqlDialect &dialect, const QString &userName,
    const QString &password, const QString &computerName, const QString &windowsUser);
/// `ExtIpAddress`: the support telephone number and the client's address as the host sees it.
HostStatement extIpAddress(const SqlDialect &dialect);
/// The customer with the typed e-mail or the client's address, for the refusal roads.
HostStatement customerLookup(
    const SqlDialect &dialect, const QString &email, const QString &ipAddress);
/// The customer's earlier index values by type.
HostStatement manifestHistory(const SqlDialect &dialect, int customerId);
/// The customer's data database, their count, the archive password's first part, the SQL
/// login's password and the server folder for database files.
HostStatement databaseCheck(const SqlDialect &dialect, int customerId);

/// ---- The host's time (master catalog)

/// `CustomerExtIP`: the client's address and the host's date, for the first-run setup.
HostStatement customerExtIp(const SqlDialect &dialect);
/// The server's current date and time (`AdoTime`), column ServerDate.
HostStatement serverTime(const SqlDialect &dialect);

/// ---- Sign-up (master catalog)

/// A new account as typed in the sign-up window.
struct NewAccount
{
    QString businessName;
    QString firstName;
    QString lastName;
    QString address;
    QString city;
    QString state;
    QString zipCode;
    QString phone;
    QString email;
    QString password;
};

/// The new account's Customer row: the shipping address is the billing address, both address
/// columns hold ipAddress (the client's address as the host sees it), the account starts
/// active; empty boxes are written as empty text, never NULL.
HostStatement signUpInsert(
    const SqlDialect &dialect, const NewAccount &account, const QString &ipAddress);
/// The account whose e-mail is email (compared as the host compares it), to tell a refused
/// sign-up's reason.
HostStatement customerByEmail(const SqlDialect &dialect, const QString &email);

/// ---- Additional users (master catalog)

/// The account's additional users, deleted ones included, in the order they were added.
HostStatement extraUsersOf(const SqlDialect &dialect, int customerId);
/// Every additional user, of any account, whose name is name.
HostStatement extraUserIdsByName(const SqlDialect &dialect, const QString &name);
/// Every additional user, of any account, whose password is password.
HostStatement extraUserIdsByPassword(const SqlDialect &dialect, const QString &password);

/// An additional user's values as the edit dialog leaves them, checked.
struct ExtraUserValues
{
    QString name;
    QString password;
    QString note;
    int securityLevel = 3;
};

/// The new user's row, reading back its ExtraUsersId.
HostStatement insertExtraUser(const SqlDialect &dialect, int customerId,
    const ExtraUserValues &user, const QDateTime &dateAdded);
/// An edit of one of the account's users; keyed by the account too.
HostStatement updateExtraUser(const SqlDialect &dialect, int extraUsersId, int customerId,
    const ExtraUserValues &user, const QDateTime &dateEdited);
/// Marks one of the account's users deleted; rows are never removed.
HostStatement deleteExtraUser(
    const SqlDialect &dialect, int extraUsersId, int customerId, const QDateTime &dateDeleted);

/// ---- Provisioning and the manifest-table upgrade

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

/// A query (server catalog) that returns a row when the database exists.
std::optional<HostStatement> databaseExists(const SqlDialect &dialect, const QString &database);
/// The database with its data and log files in fileLocation (ends with a separator).
std::optional<HostStatement> createDatabase(
    const SqlDialect &dialect, const QString &database, const QString &fileLocation);
/// A query (server catalog) that returns a row when the server login exists.
std::optional<HostStatement> loginExists(const SqlDialect &dialect, const QString &login);
/// The customer's server login with its password (quoted on the server, never in the client).
std::optional<HostStatement> createLogin(
    const SqlDialect &dialect, const QString &login, const QString &password);
/// A query (the database's catalog) that returns a row when the login has a user there.
std::optional<HostStatement> userExists(
    const SqlDialect &dialect, const QString &database, const QString &login);
/// The login's user in the database.
std::optional<HostStatement> createUser(
    const SqlDialect &dialect, const QString &database, const QString &login);
/// A query that returns a row when the login owns the database; nothing (with a valid name)
/// where the grant may simply run again.
std::optional<HostStatement> isOwner(
    const SqlDialect &dialect, const QString &database, const QString &login);
/// Owner rights in the database for the login's user.
std::optional<HostStatement> addOwner(
    const SqlDialect &dialect, const QString &database, const QString &login);
/// A query that returns one row with a non-null first value when the object exists; nothing
/// where the host's structure statements can run again on objects that exist.
std::optional<HostStatement> objectExists(
    const SqlDialect &dialect, const QString &database, const QString &object);
/// The structure rows, in their order of execution (master catalog).
HostStatement structureRows(const SqlDialect &dialect);
/// The row that records the customer's data database (master catalog); serverAddress is the
/// server's address, not the connection setting.
HostStatement insertCustomerDb(const SqlDialect &dialect, int customerId, const QString &dataDb,
    const QString &fileLocation, const QString &serverAddress);

/// The columns that the upgrade adds to an older manifest table, in their order.
const QStringList &manifestHeaderUpgradeColumns();
/// A few rows of the manifest table, for its column names.
std::optional<HostStatement> manifestHeaderProbe(const SqlDialect &dialect, const QString &dataDb);
/// Adds the columns of manifestHeaderUpgradeColumns() named in missing (any case); nothing
/// when none is missing.
std::optional<HostStatement> upgradeManifestHeader(
    const SqlDialect &dialect, const QString &dataDb, const QStringList &missing);
/// "PostingKey": the manifest table's column of the posting key of a posted batch.
const QString &postingKeyColumn();
/// Adds postingKeyColumn() and its unique index (keys given, each at most once) to the
/// manifest table, together; either that exists is left alone, so it can run again.
std::optional<HostStatement> addPostingKey(const SqlDialect &dialect, const QString &dataDb);

/// ---- Local edition (SQLite store of a local database folder)

/// The number of documents' text rows, column RecCount.
QString localDocumentCount();

} // namespace vellix::statements

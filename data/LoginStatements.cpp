/*
 * Builds the host statements for login, customer lookup, sign-up and additional users as
 * HostStatement values, each with its catalog, SQL text, bound values in placeholder order and the
 * column names the caller reads. Stored-procedure statements go through call with the procedure
 * name, arguments and result columns. The rest write their SQL directly and take the server-time
 * expression, the top-one select and the id read-back from the dialect, so the text matches the
 * server. Nothing runs here; callers execute the statements.
 */
#include "data/LoginStatements.h"

#include "data/HostStatementParts_p.h"

using namespace Qt::StringLiterals;

namespace vellix::statements {

namespace {

using detail::call;
using detail::dateValue;
using detail::master;
using detail::text;

// Names the columns read from extraUsersOf's SELECT *; each must exist in ExtraUsers for the
// caller's lookups by name to find it.
QStringList extraUserColumns()
{
    return {u"ExtraUsersId"_s, u"CustomerId"_s, u"Name"_s, u"PWord"_s, u"SecurityLevel"_s,
        u"DateAdded"_s, u"DateEdited"_s, u"DateDeleted"_s, u"Note"_s};
}

} // namespace

HostStatement customerLogin(const SqlDialect &dialect, const QString &userName,
    const QString &password, const QString &computerName, const QString &windowsUser)
{
    // Arguments go to the procedure in this order, with the client level passed as the text "5".
    return call(dialect, u"CustomerLogin"_s,
        {userName, password, u"5"_s, computerName, windowsUser},
        {u"CustomerId"_s, u"BusinessName"_s, u"FirstName"_s, u"LastName"_s, u"BillingAddress"_s,
            u"BillingCity"_s, u"BillingState"_s, u"BillingZip"_s, u"UseBillingAddress"_s,
            u"ShippingAddress"_s, u"ShippingCity"_s, u"ShippingState"_s, u"ShippingZip"_s,
            u"Phone"_s, u"Fax"_s, u"EMail"_s, u"ReturnDocs"_s, u"OtherUser"_s, u"FileDrawer"_s,
            u"FileName"_s, u"DocName"_s, u"ManifestVersion"_s, u"SecurityLevel"_s, u"Active"_s,
            u"DateDeleted"_s});
}

HostStatement extIpAddress(const SqlDialect &dialect)
{
    return call(dialect, u"ExtIpAddress"_s, {}, {u"bkvPhone"_s, u"ExtIpAddress"_s});
}

HostStatement customerLookup(
    const SqlDialect &dialect, const QString &email, const QString &ipAddress)
{
    // The e-mail binds to the first placeholder and the address to the second; either match
    // returns the row, limited to one by selectTop.
    return HostStatement {master(),
        dialect.selectTop(1,
            u"EMail,IpAddress,"_s + dialect.serverTime()
                + u" FROM Customer\nWHERE EMail=? or \nIpAddress=?"_s),
        {email, ipAddress}, {u"EMail"_s, u"IpAddress"_s}};
}

HostStatement manifestHistory(const SqlDialect &dialect, int customerId)
{
    return call(dialect, u"ManifestHistory"_s, {customerId}, {u"HistoryType"_s, u"History"_s});
}

HostStatement databaseCheck(const SqlDialect &dialect, int customerId)
{
    return call(dialect, u"DatabaseCheck"_s, {customerId},
        {u"CustomerDBName"_s, u"DatabaseCount"_s, u"CustomerId"_s, u"ZipPassword"_s, u"Login"_s,
            u"DbFileLocation"_s});
}

HostStatement customerExtIp(const SqlDialect &dialect)
{
    return call(dialect, u"CustomerExtIP"_s, {}, {u"SysDate"_s});
}

HostStatement serverTime(const SqlDialect &dialect)
{
    // The alias gives the dialect's time expression the name ServerDate, which is the column the
    // caller reads.
    return HostStatement {
        master(), u"SELECT "_s + dialect.serverTime() + u" ServerDate"_s, {}, {u"ServerDate"_s}};
}

HostStatement signUpInsert(const SqlDialect &dialect, const NewAccount &a, const QString &ipAddress)
{
    // The 18 values follow the column list, except DateCreated, which takes the server's own time
    // through %1 instead of a placeholder. The billing address values are bound a second time for
    // the shipping columns.
    return HostStatement {master(),
        u"INSERT INTO Customer(BusinessName,Login,FirstName,LastName,BillingAddress,"
        "BillingCity,BillingState,BillingZip,UseBillingAddress,ShippingAddress,"
        "ShippingCity,ShippingState,ShippingZip,Phone,EMail,DateCreated,SignUpIpAddress,"
        "IpAddress,Active) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,%1,?,?,?)"_s.arg(
            dialect.serverTime()),
        {text(a.businessName), text(a.password), text(a.firstName), text(a.lastName),
            text(a.address), text(a.city), text(a.state), text(a.zipCode), dialect.boolValue(true),
            text(a.address), text(a.city), text(a.state), text(a.zipCode), text(a.phone),
            text(a.email), text(ipAddress), text(ipAddress), dialect.boolValue(true)},
        {}};
}

HostStatement customerByEmail(const SqlDialect &dialect, const QString &email)
{
    // Limited to one row, so the caller gets at most one CustomerId even if several accounts share
    // the e-mail.
    return HostStatement {master(),
        dialect.selectTop(1, u"CustomerId FROM Customer WHERE EMail=?"_s), {email},
        {u"CustomerId"_s}};
}

HostStatement extraUsersOf(const SqlDialect &, int customerId)
{
    // Ordered by id so the list keeps its order after edits on every server.
    return HostStatement {master(),
        u"SELECT * FROM ExtraUsers WHERE CustomerId=? ORDER BY ExtraUsersId"_s, {customerId},
        extraUserColumns()};
}

// Not limited to one account, so the caller sees a name already used anywhere.
HostStatement extraUserIdsByName(const SqlDialect &, const QString &name)
{
    return HostStatement {master(), u"SELECT ExtraUsersId FROM ExtraUsers WHERE Name=?"_s, {name},
        {u"ExtraUsersId"_s}};
}

HostStatement extraUserIdsByPassword(const SqlDialect &, const QString &password)
{
    return HostStatement {master(), u"SELECT ExtraUsersId FROM ExtraUsers WHERE PWord=?"_s,
        {password}, {u"ExtraUsersId"_s}};
}

HostStatement insertExtraUser(const SqlDialect &dialect, int customerId,
    const ExtraUserValues &user, const QDateTime &dateAdded)
{
    const QString insert = u"INSERT INTO ExtraUsers(CustomerId,DateAdded,Name,PWord,Note,"
                           "SecurityLevel) VALUES(?,?,?,?,?,?)"_s;
    // The values follow the column list: customerId, dateAdded, then the user's four fields. The
    // dialect's insert form reads back the new ExtraUsersId.
    return HostStatement {master(), *dialect.insertReturningId(insert, u"ExtraUsersId"_s),
        {customerId, dateValue(dateAdded), user.name, user.password, user.note, user.securityLevel},
        {u"ExtraUsersId"_s}};
}

HostStatement updateExtraUser(const SqlDialect &, int extraUsersId, int customerId,
    const ExtraUserValues &user, const QDateTime &dateEdited)
{
    // CustomerId in the WHERE means an ExtraUsersId of another account matches no row. DateAdded
    // and DateDeleted are left unchanged.
    return HostStatement {master(),
        u"UPDATE ExtraUsers SET Name=?,PWord=?,Note=?,SecurityLevel=?,"
        "DateEdited=? WHERE ExtraUsersId=? AND CustomerId=?"_s,
        {user.name, user.password, user.note, user.securityLevel, dateValue(dateEdited),
            extraUsersId, customerId},
        {}};
}

HostStatement deleteExtraUser(
    const SqlDialect &, int extraUsersId, int customerId, const QDateTime &dateDeleted)
{
    // Only DateDeleted is set, keyed by account as in the update; the row stays and extraUsersOf
    // still lists it.
    return HostStatement {master(),
        u"UPDATE ExtraUsers SET DateDeleted=? WHERE ExtraUsersId=? AND CustomerId=?"_s,
        {dateValue(dateDeleted), extraUsersId, customerId}, {}};
}

QString localDocumentCount()
{
    // Plain SQLite text for the local store, run by countLocalRecords; it always yields one row, 0
    // for an empty DocText.
    return u"SELECT COUNT(*) AS RecCount FROM DocText"_s;
}

} // namespace vellix::statements

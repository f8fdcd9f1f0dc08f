/*
 * Pure rules of the host login: they turn host rows into checked values and build the logged-in
 * caption. readDatabaseCheck and imageDbName work together, since a check row is accepted only
 * when the data database name and its derived image name are both valid identifiers. Support codes
 * are checked in shape before any entered text is compared with them.
 */
#include "app/HostLoginRules.h"

#include "platform/sql/SqlDialect.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix {

QString imageDbName(const QString &dataDbName)
{
    // Guards back(), which needs a non-empty string.
    if (dataDbName.isEmpty())
        return {};
    // Drops the last character and puts it after "IMG": Cust10011a gives Cust10011 + IMG + a; a
    // one-character name "a" gives "IMGa".
    return dataDbName.chopped(1) + u"IMG"_s + dataDbName.back();
}

HistoryLists groupHistory(const sql::HostRows &rows)
{
    HistoryLists lists;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString type = rows.value(i, u"HistoryType").toString();
        const QString value = rows.value(i, u"History").toString();
        // Types compare exactly and by case, so "c" or "CX" rows are skipped.
        if (type == u"C")
            lists.mdCompletedBy << value;
        else if (type == u"D")
            lists.mdDocument << value;
        else if (type == u"F")
            lists.mdDrawer << value;
        else if (type == u"N")
            lists.mdName << value;
    }
    return lists;
}

bool isDeletedDate(const QVariant &dateDeleted)
{
    // A null date means the account was never deleted.
    if (dateDeleted.isNull())
        return false;
    const QDate date = dateDeleted.toDateTime().date();
    // Only the day counts, so 1 January 1900 at any time is not deleted; any other date, such as 2
    // January 1900, is.
    return date != QDate(1900, 1, 1);
}

LoginRecord loginRecordFrom(const sql::HostRows &rows)
{
    // Both helpers read row 0 only; further rows are ignored.
    const auto text
        = [&](const char16_t *column) { return rows.value(0, QStringView(column)).toString(); };
    const auto flag
        = [&](const char16_t *column) { return rows.value(0, QStringView(column)).toBool(); };
    LoginRecord r;
    r.BusinessName = text(u"BusinessName");
    r.FirstName = text(u"FirstName");
    r.LastName = text(u"LastName");
    r.BillingAddress = text(u"BillingAddress");
    r.BillingCity = text(u"BillingCity");
    r.BillingState = text(u"BillingState");
    r.BillingZip = text(u"BillingZip");
    r.UseBillingAddress = flag(u"UseBillingAddress");
    r.ShippingAddress = text(u"ShippingAddress");
    r.ShippingCity = text(u"ShippingCity");
    r.ShippingState = text(u"ShippingState");
    r.ShippingZip = text(u"ShippingZip");
    r.Phone = text(u"Phone");
    r.Fax = text(u"Fax");
    r.EMail = text(u"EMail");
    r.ReturnDocs = flag(u"ReturnDocs");
    r.OtherUser = flag(u"OtherUser");
    r.FileDrawer = text(u"FileDrawer");
    r.FileName = text(u"FileName");
    r.DocName = text(u"DocName");
    r.ManifestVersion = text(u"ManifestVersion");
    return r;
}

QString loggedInCaption(const QString &appTitle, const LoginRecord &record, const QString &userName)
{
    // With an empty business name the person's names are joined: first name "A" and last name "B"
    // give "Title (Logged In: A B User: name Primary)" for a primary user.
    const QString name = record.BusinessName.isEmpty() ? record.FirstName + u' ' + record.LastName
                                                       : record.BusinessName;
    return appTitle + u" (Logged In: "_s + name + u" User: "_s + userName
        + (record.OtherUser ? u" Non-Primary)"_s : u" Primary)"_s);
}

bool isSupportCode(const QString &code)
{
    // Only ASCII capitals and digits pass: "B123" is valid, "b123", "B12" and "B1234" are not.
    return code.size() == 4 && code[0] >= u'A' && code[0] <= u'Z'
        && std::all_of(
            code.begin() + 1, code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool supportCodeMatches(const QString &entered, const QString &code)
{
    // The installation's code must itself be valid, so an unset code matches nothing, not even
    // empty input; "b123" entered matches "B123".
    return isSupportCode(code) && entered.toUpper() == code;
}

std::optional<DatabaseCheckRow> readDatabaseCheck(const sql::HostRows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    DatabaseCheckRow row;
    row.customerDbName = rows.value(0, u"CustomerDBName").toString();
    bool countOk = false;
    // countOk stays false when the column is missing or not a number, and the row is then refused.
    row.databaseCount = rows.value(0, u"DatabaseCount").toInt(&countOk);
    // The id is trimmed before the digit test, so " 42 " is accepted as "42".
    row.customerId = rows.value(0, u"CustomerId").toString().trimmed();
    row.zipPassword = rows.value(0, u"ZipPassword").toString();
    row.login = rows.value(0, u"Login").toString();
    row.dbFileLocation = rows.value(0, u"DbFileLocation").toString();
    const bool digits = !row.customerId.isEmpty()
        && std::all_of(row.customerId.begin(), row.customerId.end(),
            [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits || !countOk || row.databaseCount < 0)
        return std::nullopt;
    // Names are checked only when databases exist, since a customer awaiting a set-up has an empty
    // name.
    if (row.databaseCount > 0
        && (!sql::SqlDialect::isValidIdentifier(row.customerDbName)
            || !sql::SqlDialect::isValidIdentifier(imageDbName(row.customerDbName))))
        return std::nullopt;
    return row;
}

} // namespace vellix

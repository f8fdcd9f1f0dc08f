#pragma once

#include "data/LoginRecord.h"
#include "platform/sql/HostRows.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace vellix {

/// The image database of a data database: its name without the last character, "IMG", and the
/// last character (Cust10011a gives Cust10011IMGa). Empty for an empty name.
QString imageDbName(const QString &dataDbName);

/// The history rows sorted into the four lists by their type ("C", "D", "F", "N"), each list in
/// the order its rows came, whatever the order of the types. Rows of other types are skipped.
HistoryLists groupHistory(const sql::HostRows &rows);

/// A deleted date that means deleted: not null, and not 1 January 1900.
bool isDeletedDate(const QVariant &dateDeleted);

/// The login row's columns copied into the login record (row 0 of rows).
LoginRecord loginRecordFrom(const sql::HostRows &rows);

/// The caption after a host login.
QString loggedInCaption(
    const QString &appTitle, const LoginRecord &record, const QString &userName);

/// A support code as the installation sets it: a capital letter and three digits.
bool isSupportCode(const QString &code);
/// The entered text matches a valid support code once upper-cased.
bool supportCodeMatches(const QString &entered, const QString &code);

/// The database check's row, checked.
struct DatabaseCheckRow
{
    QString customerDbName; ///< empty while the customer has no databases
    int databaseCount = 0;
    QString customerId; ///< digits only
    QString zipPassword;
    QString login;
    QString dbFileLocation;
};

/// Nothing when there is no row, the id is not all digits, the count is missing or negative, or
/// a customer with databases has no valid data database name.
std::optional<DatabaseCheckRow> readDatabaseCheck(const sql::HostRows &rows);

} // namespace vellix

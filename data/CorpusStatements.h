#pragma once

#include "platform/sql/HostStatement.h"
#include "platform/sql/SqlDialect.h"

#include <QString>
#include <QStringList>

#include <optional>

/// The statements that fill a customer's document store the way the service fills it
/// (documents with their text, notes and archives). The generated corpus of the tests, the
/// benchmarks and the demo writes with them; the client itself never runs them.
namespace vellix::statements::corpus {

/// An insert into table of the host catalog with one placeholder per column, reading back
/// idColumn, for insertRows on a session of sessionCatalog. Nothing when catalog is not a
/// valid name.
std::optional<sql::HostStatement> hostInsert(const sql::SqlDialect &dialect,
    const QString &sessionCatalog, const QString &catalog, const QString &table,
    const QStringList &columns, const QString &idColumn);

/// An insert into table of a local store with one placeholder per column.
QString localInsert(const QString &table, const QStringList &columns);

} // namespace vellix::statements::corpus

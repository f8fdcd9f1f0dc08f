#pragma once

#include "platform/sql/SqliteConnection.h"
#include "scan/BatchStore.h"

#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// What the two halves of the batch store (batches, lines) share.
namespace vellix::scan::detail {

using namespace Qt::StringLiterals;

// Never null: a NULL would slip past the unique key, which treats NULLs as all different.
QString rightTrimmed(const QString &text);
// Width as SQLite counts it: code points.
qsizetype codePoints(const QString &text);
QVariant dateValue(const QDateTime &value);
QDateTime readDate(const QVariant &value);
BatchStoreResult failed(const QSqlError &error);
BatchStoreResult failed(const sql::SqliteResult<> &result);
BatchStoreResult notOpen();
BatchStoreResult notFound();
// Runs an UPDATE or DELETE of one row by its key: no row changed means the row is gone.
BatchStoreResult execChangingOneRow(QSqlQuery &query);
BatchStoreResult tooLong(const QString &column, const QString &value, int limit);
BatchStoreResult checkWidth(const QString &column, const QString &value, int limit);

} // namespace vellix::scan::detail

namespace vellix::scan {

using namespace Qt::StringLiterals;

struct BatchStore::Private
{
    std::unique_ptr<QLockFile> lock; // released after the connection is closed
    sql::SqliteConnection connection {u"vellix-batches"_s};
    bool open = false;

    QSqlDatabase db() const { return connection.database(); }
};

} // namespace vellix::scan

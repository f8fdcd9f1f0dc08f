#pragma once

#include <QSqlQuery>

#include "scan/BatchStore.h"

#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>

// What the two halves of the batch store (batches, lines) share.
namespace vellix::scan::detail {

// Never null: a NULL would slip past the unique key, which treats NULLs as all different.
QString rightTrimmed(const QString &text);
// Width as SQLite counts it: code points.
qsizetype codePoints(const QString &text);
QVariant dateValue(const QDateTime &value);
QDateTime readDate(const QVariant &value);
BatchStoreResult failed(const QSqlError &error);
BatchStoreResult notOpen();
BatchStoreResult notFound();
// Runs an UPDATE or DELETE of one row by its key: no row changed means the row is gone.
BatchStoreResult execChangingOneRow(QSqlQuery &query);
BatchStoreResult tooLong(const QString &column, const QString &value, int limit);
BatchStoreResult checkWidth(const QString &column, const QString &value, int limit);

// Rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db)
        : m_db(std::move(db))
    {
        m_active = m_db.transaction();
    }
    ~Transaction()
    {
        if (m_active)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool active() const { return m_active; }
    QSqlError error() const { return m_db.lastError(); }
    bool commit()
    {
        if (!m_db.commit())
            return false;
        m_active = false;
        return true;
    }

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace vellix::scan::detail

namespace vellix::scan {

struct BatchStore::Private
{
    QString connection;
    std::unique_ptr<QLockFile> lock;
    bool open = false;

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
};

} // namespace vellix::scan

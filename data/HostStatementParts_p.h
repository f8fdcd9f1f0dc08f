#pragma once

#include "platform/sql/HostSession.h"
#include "platform/sql/HostStatement.h"
#include "platform/sql/SqlDialect.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

// Pieces the host statements units share.
namespace vellix::statements::detail {

using namespace Qt::StringLiterals;

/// The master catalog, whose session runs the statements of these units.
inline const QString &master()
{
    static const QString name = sql::HostSession::masterCatalog();
    return name;
}

/// A statement's lines as the host receives them.
inline QString lines(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'\n');
}

/// A call of one of the master catalog's procedures; their names are the host's, always valid.
inline sql::HostStatement call(const sql::SqlDialect &dialect, const QString &procedure,
    QVariantList args, QStringList columns)
{
    return sql::HostStatement {master(), *dialect.procedureCall(procedure, int(args.size())),
        std::move(args), std::move(columns)};
}

/// An empty box is written as empty text, never as NULL.
inline QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(u""_s) : QVariant(value);
}

/// A missing date is written as NULL.
inline QVariant dateValue(const QDateTime &value)
{
    return value.isValid() ? QVariant(value) : QVariant(QMetaType(QMetaType::QDateTime));
}

} // namespace vellix::statements::detail

#pragma once

// The two dialects and statement lines, for the statements units' golden tests.

#include "platform/sql/SqlDialect.h"

#include <QStringList>

#include <initializer_list>

namespace vellix::test {

inline const sql::SqlDialect &sqlServer()
{
    return sql::SqlDialect::forKind(sql::HostKind::SqlServer);
}

inline const sql::SqlDialect &postgres()
{
    return sql::SqlDialect::forKind(sql::HostKind::PostgreSql);
}

/// A statement's expected lines, joined as the host receives them.
inline QString lines(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'\n');
}

} // namespace vellix::test

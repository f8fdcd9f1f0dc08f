#pragma once

#include <QStringView>

namespace vellix::sql::detail {

// How many statements a text holds: semicolons inside quotes, quoted identifiers, dollar
// quotes and comments do not separate, and empty statements do not count.
int statementCount(QStringView sql);

} // namespace vellix::sql::detail

#pragma once

#include <QSqlError>

#include "platform/sql/HostError.h"
#include "platform/sql/HostServer.h"

namespace vellix::sql::detail {

/// Whether the error happened while logging in (open) or while running a statement.
enum class ErrorStage { Open, Statement };

/// The one mapping from a Qt SQL error of either server kind to a HostError. The password is
/// removed from the text whatever the driver put there.
HostError classifySqlError(
    HostKind kind, ErrorStage stage, const QSqlError &error, const QString &password);

/// text with every occurrence of password (plain or as quoted for ODBC) replaced by asterisks.
QString withoutSecret(QString text, const QString &password);

} // namespace vellix::sql::detail

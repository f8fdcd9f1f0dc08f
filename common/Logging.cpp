/*
 * Defines the logging categories the header declares; each shows warnings and above by default,
 * and lower levels only when logging rules turn them on.
 */
#include "common/Logging.h"

namespace vellix {

Q_LOGGING_CATEGORY(lcIni, "vellix.ini", QtWarningMsg)
Q_LOGGING_CATEGORY(lcArchive, "vellix.archive", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVellixSql, "vellix.sql", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScanner, "vellix.scan", QtWarningMsg)
Q_LOGGING_CATEGORY(lcHandlerGuard, "vellix.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVellixLogin, "vellix.login", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSetup, "vellix.local.setup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScanRun, "vellix.scan.run", QtWarningMsg)

} // namespace vellix

#pragma once

#include <QLoggingCategory>

// Every logging category of the program, one per layer or task. One threshold for all: warnings
// and above show, info and debug lines only when QT_LOGGING_RULES turns them on (for example
// "vellix.sql.debug=true"). No password, connection string or bound value is ever logged.
namespace vellix {

Q_DECLARE_LOGGING_CATEGORY(lcIni) // vellix.ini: settings-file writes that failed
Q_DECLARE_LOGGING_CATEGORY(lcArchive) // vellix.archive: page archives
Q_DECLARE_LOGGING_CATEGORY(lcVellixSql) // vellix.sql: sessions and statements, without values
Q_DECLARE_LOGGING_CATEGORY(lcScanner) // vellix.scan: the scanner and its options
Q_DECLARE_LOGGING_CATEGORY(lcHandlerGuard) // vellix.ui: faults caught at an event handler
Q_DECLARE_LOGGING_CATEGORY(lcVellixLogin) // vellix.login: the host login
Q_DECLARE_LOGGING_CATEGORY(lcSetup) // vellix.local.setup: the local edition's first-run setup
Q_DECLARE_LOGGING_CATEGORY(lcScanRun) // vellix.scan.run: the batch window's scanner run

} // namespace vellix

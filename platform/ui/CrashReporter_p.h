#pragma once

#include <QByteArray>

namespace vellix::detail {

// Installs the fatal-signal handlers (or moves them to a new file). The handlers only use
// the copies made here, since a signal handler may not allocate or lock.
void installFatalSignalHandlers(const QByteArray &reportFile, const QByteArray &application);

// Appends all bytes to the file with one O_APPEND open; async-signal-safe. False on failure.
bool appendToFile(const char *path, const char *data, long size);

} // namespace vellix::detail

#pragma once

#include <QString>

namespace vellix {

/// What became of one report.
enum class ReportResult {
    Written,
    NotInstalled, ///< install() was never called
    Failed, ///< the report file could not be opened or written
};

/// Appends unexpected faults to the report file in the program folder ("ExceptionReport.txt").
/// Every text written passes scrub(), so no password or connection string reaches the file.
/// Appending never throws, never recurses and never rewrites earlier reports.
class CrashReporter
{
public:
    /// Sets the report file, and installs handlers for SIGSEGV, SIGABRT, SIGFPE, SIGILL and
    /// SIGBUS that append a report with a backtrace and then let the signal take its default
    /// action, and a terminate handler that reports an uncaught exception. Call again to move
    /// the file.
    static void install(const QString &reportPath);
    static QString reportPath();

    /// Appends a report of an unexpected exception: time, application and version, where it
    /// was caught and its text.
    static ReportResult report(const QString &where, const QString &what);

    /// Registers a text that must never be written, such as the server password once read.
    static void addSecret(const QString &secret);
    /// Masks `Password=...`/`PWD=...` parts (up to ";" or the line end, or a quoted or braced
    /// value) and every registered secret with "****".
    static QString scrub(const QString &text);
};

} // namespace vellix

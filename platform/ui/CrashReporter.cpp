/*
 * Appends exception reports to one file, with secrets masked. install stores the path in the
 * mutex-guarded shared state and hands byte copies to the fatal-signal handlers. report formats an
 * entry, passes it through scrub and appends it with appendToFile. addSecret extends the list that
 * scrub masks, along with password key-value parts.
 */
#include "platform/ui/CrashReporter.h"

#include "platform/ui/CrashReporter_p.h"
#include "platform/ui/HandlerGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

const QString kMask = u"****"_s;

struct ReporterState
{
    QMutex mutex;
    QString path;
    QByteArray encodedPath;
    QStringList secrets; // longest first, so a secret holding another is masked whole
};

ReporterState &state()
{
    // As a function-local static, the state is built on first use, by whichever of install, report
    // or scrub runs first.
    static ReporterState s;
    return s;
}

// A report written while writing a report (a fault in the scrubber, a throwing allocator)
// is dropped instead of recursing.
thread_local bool t_reporting = false;

QString applicationLine()
{
    const QString version = QCoreApplication::applicationVersion();
    return u"%1 %2"_s.arg(
        QGuiApplication::applicationDisplayName(), version.isEmpty() ? u"(no version)"_s : version);
}

[[noreturn]] void onTerminate()
{
    // A terminate is reported only when an exception is in flight. std::abort then raises SIGABRT,
    // and once install has run, that handler appends a signal report with a backtrace as well.
    if (const std::exception_ptr current = std::current_exception())
        (void)CrashReporter::report(u"uncaught exception"_s, exceptionText(current));
    std::abort();
}

} // namespace

void CrashReporter::install(const QString &reportPath)
{
    const QByteArray encoded = QFile::encodeName(reportPath);
    {
        QMutexLocker lock(&state().mutex);
        state().path = reportPath;
        state().encodedPath = encoded;
    }
    detail::installFatalSignalHandlers(encoded, applicationLine().toUtf8());
    std::set_terminate(onTerminate);
}

QString CrashReporter::reportPath()
{
    QMutexLocker lock(&state().mutex);
    return state().path;
}

ReportResult CrashReporter::report(const QString &where, const QString &what)
{
    if (t_reporting)
        return ReportResult::Failed;
    t_reporting = true;
    // The guard clears the flag on every return, including the early ones and the catch.
    const auto done = qScopeGuard([] { t_reporting = false; });
    try {
        QByteArray path;
        {
            // The path is copied and the lock released here, because scrub below takes the same
            // non-recursive mutex.
            QMutexLocker lock(&state().mutex);
            path = state().encodedPath;
        }
        if (path.isEmpty())
            return ReportResult::NotInstalled;
        const QString time = QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd hh:mm:ss"_s);
        const QString entry = u"==== exception report ====\n"
                              "time        : %1 UTC\n"
                              "application : %2\n"
                              "where       : %3\n"
                              "exception   : %4\n\n"_s.arg(time, applicationLine(), where, what);
        const QByteArray bytes = scrub(entry).toUtf8();
        // The lock is held across the append, so entries from threads of this process follow one
        // another whole.
        QMutexLocker lock(&state().mutex);
        return detail::appendToFile(path.constData(), bytes.constData(), bytes.size())
            ? ReportResult::Written
            : ReportResult::Failed;
    } catch (...) {
        return ReportResult::Failed;
    }
}

void CrashReporter::addSecret(const QString &secret)
{
    if (secret.isEmpty())
        return;
    QMutexLocker lock(&state().mutex);
    QStringList &secrets = state().secrets;
    if (secrets.contains(secret))
        return;
    secrets.append(secret);
    // Longest first matters: with the secrets pass and pass99, masking pass first would leave
    // ****99 in the text.
    std::stable_sort(secrets.begin(), secrets.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

QString CrashReporter::scrub(const QString &text)
{
    // key, separator, value: a quoted SQL string (N'..' too, '' escaped), a braced ODBC value
    // (}} escaped) or anything up to ";" or the line end. SQL's PASSWORD 'x' needs no "=".
    static const QRegularExpression keyValue(
        uR"((password|passwd|pwd)(\s*=\s*|\s+(?=N?['"]))()"
        R"(N?'(?:[^']|'')*'|"(?:[^"]|"")*"|\{(?:[^}]|\}\})*\}|[^;\r\n]*))"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    // Groups 1 and 2 keep the key and separator. So PWD={a;b}};c};Uid=u becomes PWD=****;Uid=u,
    // and PASSWORD 'x' becomes PASSWORD ****.
    result.replace(keyValue, u"\\1\\2"_s + kMask);
    QStringList secrets;
    {
        QMutexLocker lock(&state().mutex);
        // The list is copied so that the replacements run without holding the lock.
        secrets = state().secrets;
    }
    for (const QString &secret : std::as_const(secrets))
        result.replace(secret, kMask);
    return result;
}

} // namespace vellix

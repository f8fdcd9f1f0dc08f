#include "platform/ui/HandlerGuard.h"

#include "common/Logging.h"
#include "platform/ui/CrashReporter.h"
#include "platform/ui/Prompter.h"

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// Per thread, although prompts belong to the GUI thread, so a worker cannot race on it.
thread_local bool g_warningOpen = false;

} // namespace

QString exceptionText(const std::exception_ptr &exception)
{
    if (!exception)
        return u"no exception"_s;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown exception"_s;
    }
}

HandlerOutcome handleCurrentException(Prompter &prompter, const QString &where) noexcept
{
    try {
        const std::exception_ptr current = std::current_exception();
        const QString text = CrashReporter::scrub(exceptionText(current));
        const ReportResult reported = CrashReporter::report(where, text);
        if (reported != ReportResult::Written) {
            qCWarning(lcHandlerGuard).noquote()
                << u"Unexpected error (no report written) in %1: %2"_s.arg(
                       CrashReporter::scrub(where), text);
        }
        if (!g_warningOpen) {
            g_warningOpen = true;
            try {
                prompter.warning(text);
            } catch (...) {
                qCWarning(lcHandlerGuard).noquote() << u"Could not show the error: %1"_s.arg(text);
            }
            g_warningOpen = false;
        }
    } catch (...) {
        // Out of memory while reporting: nothing more can be done safely.
    }
    return HandlerOutcome::Failed;
}

} // namespace vellix

#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace vellix {

class Prompter;

/// How a guarded handler ended.
enum class HandlerOutcome {
    Completed,
    Failed, ///< an exception: reported and shown
};

/// The text of an exception: what() of a std::exception, else a fixed text.
QString exceptionText(const std::exception_ptr &exception);

/// Call inside a catch block only. The exception is reported to the crash reporter and shown
/// through the prompter as a warning with its (scrubbed) text.
/// While one such warning is open, further faults are reported but not shown, so a fault that
/// repeats on every repaint cannot stack up boxes. Never throws.
HandlerOutcome handleCurrentException(Prompter &prompter, const QString &where) noexcept;

/// Runs a handler under handleCurrentException.
template<typename Handler>
HandlerOutcome runGuarded(Prompter &prompter, const QString &where, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
        return HandlerOutcome::Completed;
    } catch (...) {
        return handleCurrentException(prompter, where);
    }
}

} // namespace vellix

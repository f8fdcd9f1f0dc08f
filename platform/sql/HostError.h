#pragma once

#include <QString>

#include <utility>

namespace vellix::sql {

/// What went wrong with the host database, in the categories callers act on.
enum class HostErrorKind {
    None, ///< no error
    Config, ///< the server setting or an identifier from data is unusable; nothing was sent
    Driver, ///< the Qt SQL driver (QPSQL, QODBC) or the ODBC driver is not installed
    Connect, ///< the server cannot be reached, or the connection was lost
    Login, ///< the server refused the login name or password
    Timeout, ///< the login ran out of time
    StatementTimeout, ///< a statement ran out of its time-out and was cancelled
    Statement, ///< the server refused a statement (syntax, missing object, wrong type, ...)
    Constraint, ///< a unique, foreign-key or not-null rule refused a row
    Transaction, ///< begin/commit used out of order, or commit after a failed statement
    Interrupted, ///< the session was interrupted (its worker is stopping); nothing more runs
};

/// A host database error: its category and a text, either the client's own or the server's or
/// driver's. The text never holds the password, the connection string or the values of a row:
/// the server's details (the failing row, the duplicate key) are dropped.
struct HostError
{
    HostError() = default;
    HostError(HostErrorKind kind, QString text, QString code = {})
        : kind(kind)
        , text(std::move(text))
        , code(std::move(code))
    { }

    HostErrorKind kind = HostErrorKind::None;
    QString text; ///< the client's explanation, or the server's or driver's text (may be empty)
    QString code; ///< SQLSTATE (PostgreSQL) or native error number (SQL Server), when known
    bool fromServer = false; ///< text holds the server's or driver's words

    bool ok() const { return kind == HostErrorKind::None; }

    /// The text to show the user: a sentence naming the category, then the text. The server's
    /// words about a refused statement or row stay out: they name tables and rules, not what
    /// the user can do; a statement time-out or an interruption shows the sentence alone.
    QString message() const;
};

/// The user-facing sentence of a category; the one place these texts live.
QString hostErrorKindText(HostErrorKind kind);

/// The outcome of a host operation: a value when it worked, else an error.
template<typename T>
struct [[nodiscard]] HostResult
{
    T value {};
    HostError error;

    bool ok() const { return error.ok(); }

    static HostResult success(T v) { return HostResult {std::move(v), HostError {}}; }
    static HostResult failure(HostError e) { return HostResult {T {}, std::move(e)}; }
};

} // namespace vellix::sql

/*
 * Turns a Qt SQL error from either host kind into a HostError, and a HostError into the text a
 * user sees. classifySqlError reads the native code first and hands it, with the stage, to the
 * PostgreSQL or SQL Server classifier. It then passes the server's text through errorText,
 * withoutRowData and withoutSecret in that order, so the password is masked after the row values
 * are gone. message() joins the category's fixed sentence from hostErrorKindText with that text,
 * or leaves the text out.
 */
#include "platform/sql/HostError.h"
#include "platform/sql/HostError_p.h"

#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace vellix::sql {

QString hostErrorKindText(HostErrorKind kind)
{
    // Every enumerator has a case, so the return after the switch is reached only by a value cast
    // in from outside the enum.
    switch (kind) {
    case HostErrorKind::None:
        return {};
    case HostErrorKind::Config:
        return u"The host database settings cannot be used."_s;
    case HostErrorKind::Driver:
        return u"The database driver for the host is not installed."_s;
    case HostErrorKind::Connect:
        return u"The host database server cannot be reached."_s;
    case HostErrorKind::Login:
        return u"The host database server refused the login."_s;
    case HostErrorKind::Timeout:
        return u"The host database server did not answer in time."_s;
    case HostErrorKind::StatementTimeout:
        return u"The host database server took too long to answer, so the request "
               "was cancelled. Please try again later."_s;
    case HostErrorKind::Statement:
        return u"The host database server refused a statement."_s;
    case HostErrorKind::Constraint:
        return u"The host database server refused a row that breaks one of its rules."_s;
    case HostErrorKind::Transaction:
        return u"The host database transaction could not be completed."_s;
    case HostErrorKind::Interrupted:
        return u"The host database work was stopped before it finished."_s;
    }
    return u"The host database reported an unknown error."_s;
}

QString HostError::message() const
{
    const QString head = hostErrorKindText(kind);
    // The server's words on a cancelled statement ("canceling statement due to statement
    // timeout", "HYT00") add nothing a user can act on.
    if (text.isEmpty() || kind == HostErrorKind::None || kind == HostErrorKind::StatementTimeout
        || kind == HostErrorKind::Interrupted)
        return head;
    // For these kinds the server's text names tables and rules; a client-written text (fromServer
    // false), such as the missing-column text, is still shown.
    const bool shortText = kind == HostErrorKind::Statement || kind == HostErrorKind::Constraint
        || kind == HostErrorKind::Transaction;
    if (fromServer && shortText)
        return head;
    // For example a Connect error with text "could not connect" gives "The host database server
    // cannot be reached." with that text on the next line.
    return head + u'\n' + text;
}

namespace detail {

namespace {

bool containsAny(const QString &text, std::initializer_list<const char *> needles)
{
    return std::any_of(needles.begin(), needles.end(), [&](const char *needle) {
        return text.contains(QLatin1String(needle), Qt::CaseInsensitive);
    });
}

// PostgreSQL's fields after the message: the failing row or key (DETAIL), the statement text
// (LINE, QUERY, STATEMENT) and where it ran (CONTEXT, WHERE).
bool isDetailLine(QStringView line)
{
    static const QLatin1String labels[] = {QLatin1String("DETAIL:"), QLatin1String("HINT:"),
        QLatin1String("CONTEXT:"), QLatin1String("QUERY:"), QLatin1String("WHERE:"),
        QLatin1String("STATEMENT:"), QLatin1String("LINE ")};
    return std::any_of(std::begin(labels), std::end(labels),
        [&](QLatin1String label) { return line.startsWith(label); });
}

// The server's message without the values it quotes: PostgreSQL puts rows and keys on the
// lines after the message, SQL Server appends the duplicate key to the message itself.
QString withoutRowData(HostKind kind, const QString &text)
{
    if (kind == HostKind::SqlServer) {
        // For example "... Cannot insert duplicate key in object 'dbo.t'. The duplicate key value
        // is (42)." keeps only the text before the phrase; a message without the phrase is kept
        // whole.
        const qsizetype key = text.indexOf(QLatin1String("The duplicate key value is"));
        return key < 0 ? text : text.left(key).trimmed();
    }
    // Splitting an empty text yields one empty line, so first() always exists; copying stops at
    // the first detail label, which drops every line after it too.
    const QStringList lines = text.split(u'\n');
    QStringList kept {lines.first()};
    for (qsizetype i = 1; i < lines.size() && !isDetailLine(lines[i]); ++i)
        kept << lines[i];
    return kept.join(u'\n').trimmed();
}

// The server's own text; Qt's driver text ("QPSQL: Unable to create query") only when the
// server said nothing. The PostgreSQL driver appends "(SQLSTATE)", which the code holds already.
QString errorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    // With code "42P01", a text ending "does not exist(42P01)" loses its "(42P01)"; an empty code
    // makes the suffix "()".
    const QString suffix = u'(' + error.nativeErrorCode().trimmed() + u')';
    if (text.endsWith(suffix))
        text = text.chopped(suffix.size()).trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

HostErrorKind classifyPostgres(ErrorStage stage, const QSqlError &error, const QString &code)
{
    // SQLSTATE classes decide first: 28 authorisation, 08 connection, 57P operator intervention
    // such as a shutdown, 3D000 an unknown database, 23 an integrity rule, 25P02 a statement in an
    // already-failed transaction; any other code is a Statement error.
    if (!code.isEmpty()) {
        if (code == QLatin1String("57014"))
            return HostErrorKind::StatementTimeout; // statement_timeout or a cancel
        if (code.startsWith(QLatin1String("28")))
            return HostErrorKind::Login;
        if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"))
            || code == QLatin1String("3D000"))
            return HostErrorKind::Connect;
        if (code.startsWith(QLatin1String("23")))
            return HostErrorKind::Constraint;
        if (code == QLatin1String("25P02"))
            return HostErrorKind::Transaction;
        return HostErrorKind::Statement;
    }
    // libpq reports a failed or lost connection without a SQLSTATE; only its text tells why.
    const QString text = error.databaseText();
    // These phrases are checked at any stage, so a connection lost in the middle of a statement
    // counts as Connect, not Statement.
    if (containsAny(text,
            {"server closed the connection", "terminating connection",
                "no connection to the server", "connection to server was lost",
                "could not send data to server", "could not receive data from server"}))
        return HostErrorKind::Connect;
    if (stage == ErrorStage::Open || error.type() == QSqlError::ConnectionError) {
        if (containsAny(text,
                {"password authentication failed", "authentication failed", "no password supplied",
                    "role \""}))
            return HostErrorKind::Login;
        if (containsAny(text, {"timeout expired"}))
            return HostErrorKind::Timeout;
        return HostErrorKind::Connect;
    }
    return HostErrorKind::Statement;
}

HostErrorKind classifySqlServer(ErrorStage stage, const QSqlError &error, const QString &code)
{
    // Both texts are searched together, since the marker may sit in the server's text or in the
    // ODBC driver's.
    const QString text = error.databaseText() + u' ' + error.driverText();
    // A code that is not a number converts to 0, and in() refuses 0, so such a code matches no
    // list.
    const int native = code.toInt();
    static constexpr std::array loginCodes {18456, 18452, 18470, 18486, 18487, 18488, 4060};
    static constexpr std::array timeoutCodes {20003, -2};
    static constexpr std::array connectCodes {20009, 20004, 20006, 20017, 20020, 10054, 233, 53};
    static constexpr std::array constraintCodes {2627, 2601, 547, 515};
    const auto in = [native](const auto &codes) {
        return native != 0 && std::find(codes.begin(), codes.end(), native) != codes.end();
    };

    // Driver problems are checked first, because at open every unmatched error would otherwise
    // become Connect.
    if (containsAny(text, {"Can't open lib", "Data source name not found", "IM002", "IM003"}))
        return HostErrorKind::Driver;
    if (in(loginCodes) || containsAny(text, {"Login failed"}))
        return HostErrorKind::Login;
    // FreeTDS's query time-out (the connection's "Timeout") answers HYT00, as the login's does.
    if (in(timeoutCodes)
        || containsAny(text, {"HYT00", "HYT01", "timeout expired", "Timeout expired"}))
        return stage == ErrorStage::Open ? HostErrorKind::Timeout : HostErrorKind::StatementTimeout;
    if (in(constraintCodes))
        return HostErrorKind::Constraint;
    // Any unrecognised error at open, or one Qt flags as a connection error, is Connect; only a
    // failure during a statement falls through to Statement.
    if (in(connectCodes) || containsAny(text, {"08001", "08S01", "Unable to connect"})
        || stage == ErrorStage::Open || error.type() == QSqlError::ConnectionError)
        return HostErrorKind::Connect;
    return HostErrorKind::Statement;
}

} // namespace

QString withoutSecret(QString text, const QString &password)
{
    if (password.isEmpty())
        return text;
    static const QString mask = u"********"_s;
    QString quoted = password;
    // ODBC quoting doubles "}", so password "a}b" appears in a connection string as "a}}b"; that
    // form is masked first, as a whole, since a password such as "}x}" sits inside its own quoted
    // form "}}x}}".
    quoted.replace(u'}', u"}}"_s);
    if (quoted != password)
        text.replace(quoted, mask);
    text.replace(password, mask);
    return text;
}

HostError classifySqlError(
    HostKind kind, ErrorStage stage, const QSqlError &error, const QString &password)
{
    HostError result;
    result.code = error.nativeErrorCode().trimmed();
    result.kind = kind == HostKind::PostgreSql ? classifyPostgres(stage, error, result.code)
                                               : classifySqlServer(stage, error, result.code);
    result.text = withoutSecret(withoutRowData(kind, errorText(error)), password);
    // fromServer is set even when errorText fell back to the driver's text, so message() treats
    // both alike.
    result.fromServer = true;
    return result;
}

} // namespace detail

} // namespace vellix::sql

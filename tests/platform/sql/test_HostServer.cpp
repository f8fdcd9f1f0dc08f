/*
 * Tests turning a data-source string and password into a HostServer, writing its FreeTDS ODBC
 * connection string, and sorting driver errors into HostErrorKind categories with password- and
 * row-free texts. The local parseOdbc reads a connection string back the way the driver would, so
 * the tests can check that each attribute keeps its own value. Most tests need no database. The
 * two HostSession tests at the end open sessions that fail before or during the connection, and
 * check the error category, the message and that no connection is left registered.
 */
#include <gtest/gtest.h>

#include "platform/sql/HostConnection_p.h"
#include "platform/sql/HostError_p.h"
#include "platform/sql/HostServer.h"
#include "platform/sql/HostSession.h"

#include <QMap>
#include <QSqlDatabase>

using namespace Qt::StringLiterals;

using namespace vellix::sql;

namespace {

// Splits an ODBC connection string the way the driver manager and FreeTDS do: values in
// braces run to the first "}" that is not doubled. Keys in upper case; a repeated key fails.
std::optional<QMap<QString, QString>> parseOdbc(const QString &text)
{
    QMap<QString, QString> pairs;
    // i is the scan position; each pass of the loop reads one key=value pair that starts at i.
    qsizetype i = 0;
    while (i < text.size()) {
        // Empty segments such as ";;" or a trailing ";" are skipped rather than read as pairs.
        if (text.at(i) == u';') {
            ++i;
            continue;
        }
        // A segment with no "=" anywhere after it leaves the text unreadable, so the whole parse
        // fails.
        const qsizetype eq = text.indexOf(u'=', i);
        if (eq < 0)
            return std::nullopt;
        // Keys are trimmed and upper-cased, so "Pwd" and "PWD" collide at the duplicate check, and
        // callers look keys up in upper case.
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        QString value;
        i = eq + 1;
        // A braced value ends at the first single "}"; a doubled "}}" adds one "}". Example:
        // "{x}}y}" gives "x}y".
        if (i < text.size() && text.at(i) == u'{') {
            ++i;
            for (;;) {
                // Text ending before the closing brace is an unterminated value and fails.
                if (i >= text.size())
                    return std::nullopt;
                if (text.at(i) == u'}') {
                    if (i + 1 < text.size() && text.at(i + 1) == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            // Only ";" or the end of text may follow a closing brace, so "PWD={a}b" fails here and
            // any text escaping a brace is caught.
            if (i < text.size() && text.at(i) != u';')
                return std::nullopt;
        } else {
            // An unbraced value runs to the next ";" or, when there is none, to the end; mid with
            // -1 takes the rest.
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? text.size() : end;
        }
        // A repeated key fails instead of overwriting, so a second UID or SERVER slipped into a
        // value shows up as a failed parse.
        if (pairs.contains(key))
            return std::nullopt;
        pairs.insert(key, value);
    }
    return pairs;
}

// Parses with a login time-out setting of 20 and records a non-fatal failure naming the source and
// the error text; the value is returned either way.
HostServer parsed(const QString &source, const QString &password = u"pw"_s)
{
    const auto result = parseHostServer(source, password, 20);
    EXPECT_TRUE(result.ok()) << qPrintable(source) << ": " << qPrintable(result.error.text);
    return result.value;
}

} // namespace

// The address is the host plus "\instance" when there is one, without protocol, port or database.
// "(local)" and "." both become "localhost". "pg:" selects PostgreSQL, with port 5432 and database
// "vellixhost" when none is given, while SQL Server keeps port 0 and an empty database.
TEST(HostServer, ReadsEveryDataSourceForm)
{
    struct Case
    {
        const char *source;
        HostKind kind;
        const char *host;
        const char *instance;
        int port;
        const char *database;
        const char *address; // as the host records it: no protocol, port or database
    };
    const Case cases[] = {
        {"dbhost", HostKind::SqlServer, "dbhost", "", 0, "", "dbhost"},
        {"  dbhost.example.com  ", HostKind::SqlServer, "dbhost.example.com", "", 0, "",
            "dbhost.example.com"},
        {"dbhost\\SQLEXPRESS", HostKind::SqlServer, "dbhost", "SQLEXPRESS", 0, "",
            "dbhost\\SQLEXPRESS"},
        {"dbhost,1533", HostKind::SqlServer, "dbhost", "", 1533, "", "dbhost"},
        {"tcp:10.0.0.5,1433", HostKind::SqlServer, "10.0.0.5", "", 1433, "", "10.0.0.5"},
        {"TCP:dbhost\\INST,1444", HostKind::SqlServer, "dbhost", "INST", 1444, "", "dbhost\\INST"},
        {"(local)", HostKind::SqlServer, "localhost", "", 0, "", "localhost"},
        {"(LOCAL)\\SQLEXPRESS", HostKind::SqlServer, "localhost", "SQLEXPRESS", 0, "",
            "localhost\\SQLEXPRESS"},
        {".", HostKind::SqlServer, "localhost", "", 0, "", "localhost"},
        {".\\SQLEXPRESS", HostKind::SqlServer, "localhost", "SQLEXPRESS", 0, "",
            "localhost\\SQLEXPRESS"},
        {"pg:127.0.0.1,5433", HostKind::PostgreSql, "127.0.0.1", "", 5433, "vellixhost",
            "127.0.0.1"},
        {"PG:dbhost,6000/vtest_1", HostKind::PostgreSql, "dbhost", "", 6000, "vtest_1", "dbhost"},
        {"pg:dbhost", HostKind::PostgreSql, "dbhost", "", 5432, "vellixhost", "dbhost"},
    };
    for (const auto &c : cases) {
        const HostServer s = parsed(QString::fromUtf8(c.source));
        EXPECT_EQ(s.address(), QString::fromUtf8(c.address)) << c.source;
        EXPECT_EQ(s.kind, c.kind) << c.source;
        EXPECT_EQ(s.host, QString::fromUtf8(c.host)) << c.source;
        EXPECT_EQ(s.instance, QString::fromUtf8(c.instance)) << c.source;
        EXPECT_EQ(s.port, c.port) << c.source;
        EXPECT_EQ(s.database, QString::fromUtf8(c.database)) << c.source;
        // The login is not part of the source, so every case expects "sa"; the password passes
        // through unchanged.
        EXPECT_EQ(s.login, u"sa"_s) << c.source;
        EXPECT_EQ(s.password, u"pw"_s) << c.source;
    }
}

// Each source must fail as a Config error with a text. They cover unsupported protocols, ports
// outside 1 to 65535 or not numeric, a blank inside the name, ";" or "}" in the host or instance,
// an empty instance or host, and a PostgreSQL database that is empty or holds "-".
TEST(HostServer, RefusesDataSourcesThatDoNotFit)
{
    const char *sources[] = {"", "   ", "np:dbhost", "lpc:dbhost", "dbhost,0", "dbhost,65536",
        "dbhost,abc", "dbhost,", "db host", "dbhost;Server=evil", "dbhost}", "dbhost\\",
        "dbhost\\in;st", "\\INST", "pg:", "pg:,5432", "pg:dbhost,0", "pg:dbhost,5432/bad-name",
        "pg:dbhost,5432/", "pg:db;host"};
    for (const char *source : sources) {
        const auto result = parseHostServer(QString::fromUtf8(source), u"pw"_s, 20);
        EXPECT_FALSE(result.ok()) << source;
        EXPECT_EQ(result.error.kind, HostErrorKind::Config) << source;
        EXPECT_FALSE(result.error.text.isEmpty()) << source;
    }
    // A NUL character in the password is refused as a Config error even though the source itself
    // is valid.
    const auto nul = parseHostServer(u"dbhost"_s, u"a"_s + QChar(u'\0'), 20);
    EXPECT_EQ(nul.error.kind, HostErrorKind::Config);
}

// The third argument sets the login time-out: 7 is kept, while 0 and -5 both give 20.
TEST(HostServer, LoginTimeoutComesFromTheSettingWithASaneFloor)
{
    EXPECT_EQ(parseHostServer(u"dbhost"_s, {}, 7).value.loginTimeoutSeconds, 7);
    EXPECT_EQ(parseHostServer(u"dbhost"_s, {}, 0).value.loginTimeoutSeconds, 20);
    EXPECT_EQ(parseHostServer(u"dbhost"_s, {}, -5).value.loginTimeoutSeconds, 20);
}

TEST(HostServer, OdbcConnectionStringNamesFreeTdsAndTheCatalog)
{
    // Every value that comes from input is braced (Server, Database, UID, PWD), the numeric port
    // is not, and the fixed driver attributes follow. A server parsed without a statement time-out
    // writes Timeout=300.
    const QString text = detail::odbcConnectionString(parsed(u"tcp:dbhost,1533"_s), u"bkvMaster"_s);
    EXPECT_EQ(text,
        u"Driver={FreeTDS};Server={dbhost};Port=1533;Database={bkvMaster};UID={sa};PWD={pw};"
        "TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request;Timeout=300"_s);

    // With an instance the Server value carries "host\instance", and no Port attribute is written
    // because the port stayed 0.
    const auto instance
        = parseOdbc(detail::odbcConnectionString(parsed(u"dbhost\\SQLEXPRESS"_s), u"master"_s));
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->value(u"SERVER"_s), u"dbhost\\SQLEXPRESS"_s);
    EXPECT_FALSE(instance->contains(u"PORT"_s));

    // FreeTDS's query time-out follows the server's statement time-out; 0 sends none.
    HostServer server = parsed(u"dbhost"_s);
    // The statement time-out is copied into the Timeout attribute as it stands, 45 giving "45".
    server.statementTimeoutSeconds = 45;
    EXPECT_EQ(
        parseOdbc(detail::odbcConnectionString(server, u"master"_s))->value(u"TIMEOUT"_s), u"45"_s);
    server.statementTimeoutSeconds = 0;
    EXPECT_FALSE(
        parseOdbc(detail::odbcConnectionString(server, u"master"_s))->contains(u"TIMEOUT"_s));
}

// Whatever the password holds, it stays one value: no attribute can be added or replaced.
TEST(HostServer, HostilePasswordsStayInsideTheirValue)
{
    // The passwords hold ";", "=", single and doubled braces, attempts to close the brace and
    // start new attributes, surrounding blanks and non-ASCII letters.
    const QString passwords[] = {u"a;b"_s, u"x}y"_s, u"k=v"_s, u"}"_s, u"{"_s, u"p;w}d=x{"_s,
        u"x};UID={evil};Server={other"_s, u"x}}};Driver={evil}"_s, u" spaced "_s,
        u"\u00fcml\u00e4ut"_s};
    for (const QString &password : passwords) {
        const QString text
            = detail::odbcConnectionString(parsed(u"dbhost,1433"_s, password), u"Cust10011a"_s);
        const auto pairs = parseOdbc(text);
        ASSERT_TRUE(pairs) << qPrintable(text);
        EXPECT_EQ(pairs->value(u"PWD"_s), password) << qPrintable(text);
        EXPECT_EQ(pairs->value(u"UID"_s), u"sa"_s);
        EXPECT_EQ(pairs->value(u"SERVER"_s), u"dbhost"_s);
        EXPECT_EQ(pairs->value(u"DRIVER"_s), u"FreeTDS"_s);
        // The exact string checked earlier has ten attributes, so an added attribute would raise
        // the count and a replaced one would fail parseOdbc's duplicate-key check.
        EXPECT_EQ(pairs->size(), 10);
    }
}

// Each case pairs the server kind, the stage (opening or a statement), the driver's code and its
// text with the expected category. The same "Timeout expired" text counts as StatementTimeout
// during a statement and as Timeout while opening. The PostgreSQL codes here are five-character
// SQLSTATE values, and the SQL Server ones are numbers.
TEST(HostServer, ErrorsAreSortedIntoCategoriesInOnePlace)
{
    using detail::ErrorStage;
    struct Case
    {
        HostKind kind;
        ErrorStage stage;
        const char *code;
        const char *text;
        HostErrorKind expected;
    };
    const Case cases[] = {
        {HostKind::PostgreSql, ErrorStage::Open, "",
            "connection to server failed: FATAL:  password authentication failed for user \"sa\"",
            HostErrorKind::Login},
        {HostKind::PostgreSql, ErrorStage::Open, "", "FATAL:  role \"bob\" does not exist",
            HostErrorKind::Login},
        {HostKind::PostgreSql, ErrorStage::Open, "",
            "connection to server failed: Connection refused", HostErrorKind::Connect},
        {HostKind::PostgreSql, ErrorStage::Open, "", "timeout expired", HostErrorKind::Timeout},
        {HostKind::PostgreSql, ErrorStage::Statement, "57014",
            "canceling statement due to statement timeout", HostErrorKind::StatementTimeout},
        {HostKind::PostgreSql, ErrorStage::Statement, "23505", "duplicate key value",
            HostErrorKind::Constraint},
        {HostKind::PostgreSql, ErrorStage::Statement, "42P01", "relation \"x\" does not exist",
            HostErrorKind::Statement},
        {HostKind::PostgreSql, ErrorStage::Statement, "08006", "server closed the connection",
            HostErrorKind::Connect},
        {HostKind::PostgreSql, ErrorStage::Statement, "25P02", "current transaction is aborted",
            HostErrorKind::Transaction},
        {HostKind::SqlServer, ErrorStage::Open, "18456", "Login failed for user 'sa'.",
            HostErrorKind::Login},
        {HostKind::SqlServer, ErrorStage::Open, "4060",
            "Cannot open database \"Cust1a\" requested by the login.", HostErrorKind::Login},
        {HostKind::SqlServer, ErrorStage::Open, "20009",
            "Unable to connect: Adaptive Server is unavailable", HostErrorKind::Connect},
        {HostKind::SqlServer, ErrorStage::Open, "0",
            "[unixODBC][Driver Manager]Can't open lib 'FreeTDS'", HostErrorKind::Driver},
        {HostKind::SqlServer, ErrorStage::Statement, "20003",
            "Adaptive Server connection timed out", HostErrorKind::StatementTimeout},
        {HostKind::SqlServer, ErrorStage::Statement, "0",
            "[FreeTDS][SQL Server]Timeout expired (HYT00)", HostErrorKind::StatementTimeout},
        {HostKind::SqlServer, ErrorStage::Open, "0", "[FreeTDS][SQL Server]Timeout expired",
            HostErrorKind::Timeout},
        {HostKind::SqlServer, ErrorStage::Statement, "2627", "Violation of UNIQUE KEY constraint",
            HostErrorKind::Constraint},
        {HostKind::SqlServer, ErrorStage::Statement, "208", "Invalid object name 'x'.",
            HostErrorKind::Statement},
    };
    for (const auto &c : cases) {
        const QSqlError error(u"driver"_s, QString::fromUtf8(c.text), QSqlError::StatementError,
            QString::fromUtf8(c.code));
        // The last argument is a password to keep out. "secret" occurs in none of these texts, so
        // each text must come back unchanged.
        const HostError mapped = detail::classifySqlError(c.kind, c.stage, error, u"secret"_s);
        EXPECT_EQ(mapped.kind, c.expected) << c.text;
        EXPECT_EQ(mapped.text, QString::fromUtf8(c.text)) << c.text;
        // message() always starts with the category's own text, and for a statement time-out that
        // text is all it holds.
        EXPECT_TRUE(mapped.message().startsWith(hostErrorKindText(c.expected))) << c.text;
        // A cancelled statement is told in the client's words only, never the server's.
        if (c.expected == HostErrorKind::StatementTimeout) {
            EXPECT_EQ(mapped.message(), hostErrorKindText(c.expected)) << c.text;
        }
    }
}

// The servers quote the refused row or key with the error; it may hold a password or its
// hash, so it never reaches a message or a log.
TEST(HostServer, ErrorTextsDropTheRowTheServerQuotes)
{
    // The kept text stops before the part that quotes values: PostgreSQL's DETAIL line and what
    // follows it, and SQL Server's "The duplicate key value is" sentence.
    struct Case
    {
        HostKind kind;
        const char *code;
        const char *text;
        const char *kept;
    };
    const Case cases[] = {
        {HostKind::PostgreSql, "23514",
            "ERROR:  new row for relation \"customer\" violates check constraint \"c\"\nDETAIL:  "
            "Failing row contains (10102, x, $2a$06$hash).\n(23514)",
            "ERROR:  new row for relation \"customer\" violates check constraint \"c\""},
        {HostKind::PostgreSql, "23505",
            "ERROR:  duplicate key value violates unique constraint \"uq\"\nDETAIL:  Key "
            "(email)=(pat@example.com) already exists.",
            "ERROR:  duplicate key value violates unique constraint \"uq\""},
        {HostKind::SqlServer, "2627",
            "Violation of UNIQUE KEY constraint 'UQ'. Cannot insert duplicate key in object "
            "'dbo.Customer'. The duplicate key value is (pat@example.com).",
            "Violation of UNIQUE KEY constraint 'UQ'. Cannot insert duplicate key in object "
            "'dbo.Customer'."},
    };
    for (const auto &c : cases) {
        const QSqlError error(u"driver"_s, QString::fromUtf8(c.text), QSqlError::StatementError,
            QString::fromUtf8(c.code));
        const HostError mapped
            = detail::classifySqlError(c.kind, detail::ErrorStage::Statement, error, {});
        EXPECT_EQ(mapped.kind, HostErrorKind::Constraint) << c.text;
        EXPECT_EQ(mapped.text, QString::fromUtf8(c.kept));
        EXPECT_EQ(mapped.message(), hostErrorKindText(HostErrorKind::Constraint));
    }
    // The client's own explanations are shown with their category.
    const HostError own {HostErrorKind::Statement, u"The host did not answer."_s};
    EXPECT_EQ(own.message(),
        hostErrorKindText(HostErrorKind::Statement) + u"\nThe host did not answer."_s);
}

TEST(HostServer, ErrorTextsNeverCarryThePassword)
{
    // The password holds ";", "}" and "=", and the echoed text carries it twice: braced with "}"
    // doubled, as in the ODBC string, and raw. Both forms must be gone from the text and the
    // message.
    const QString password = u"S3cr;e}t="_s;
    const QSqlError echoed(u"QODBC: Unable to connect"_s,
        u"bad string PWD={S3cr;e}}t=} and again S3cr;e}t="_s, QSqlError::ConnectionError, u"0"_s);
    const HostError error
        = detail::classifySqlError(HostKind::SqlServer, detail::ErrorStage::Open, echoed, password);
    EXPECT_FALSE(error.text.contains(u"S3cr"_s)) << qPrintable(error.text);
    EXPECT_FALSE(error.message().contains(u"S3cr"_s));
}

// No SQL Server runs here, so this drives FreeTDS against a port nobody listens on: the
// attempt fails as a connection error, the password stays out of it, and the session's
// connection is gone again.
TEST(HostSession, FailedSqlServerConnectionKeepsThePasswordOut)
{
    // Port 1 (tcpmux) is closed on any machine that runs these tests.
    const QString password = u"Hunter2;}=Pw"_s;
    // A login time-out of 3 keeps the failed attempt short.
    auto server = parseHostServer(u"tcp:127.0.0.1,1"_s, password, 3);
    ASSERT_TRUE(server.ok());
    // Counting the named Qt connections before the scope shows that the session removes its own
    // connection when destroyed.
    const int connectionsBefore = int(QSqlDatabase::connectionNames().size());
    {
        HostSession session(server.value, HostSession::masterCatalog());
        const HostError error = session.open();
        // Either Connect or Timeout is accepted for the closed port.
        EXPECT_TRUE(error.kind == HostErrorKind::Connect || error.kind == HostErrorKind::Timeout)
            << int(error.kind) << " " << qPrintable(error.text);
        EXPECT_FALSE(error.message().contains(u"Hunter2"_s));
        EXPECT_FALSE(session.isOpen());
        // After a failed open, exec still answers with a failure instead of running anything.
        const auto rows = session.exec(u"SELECT 1"_s);
        EXPECT_FALSE(rows.ok());
    }
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connectionsBefore);
}

TEST(HostSession, RefusesSettingsTheOdbcDriverWouldMisread)
{
    // This password parses without complaint, yet open refuses it as Config before connecting, and
    // the message leaves it out.
    auto server = parseHostServer(u"dbhost"_s, u"my.dsnpass"_s, 3);
    ASSERT_TRUE(server.ok());
    HostSession session(server.value, HostSession::masterCatalog());
    const HostError error = session.open();
    EXPECT_EQ(error.kind, HostErrorKind::Config);
    EXPECT_FALSE(error.message().contains(u"my.dsnpass"_s));

    // A catalog name holding ";" is refused at open as a Config error as well.
    HostSession badCatalog(server.value, u"Cust;DROP"_s);
    EXPECT_EQ(badCatalog.open().kind, HostErrorKind::Config);
}

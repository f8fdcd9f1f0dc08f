/*
 * Tests CrashReporter's report file and secret scrubbing, the runGuarded wrapper for event
 * handlers, and the fatal-signal reports that a separate helper program writes. In-process tests
 * call install with a fresh path first, because install sets the path that reportPath and later
 * reports use. Signal and application cases run the helper as its own process, since they end by a
 * signal or run an event loop, and then read the file it left behind. An unwritable path is made
 * by putting the report under a plain file, which holds even for root.
 */
#include "platform/ui/CrashReporter.h"
#include "platform/ui/HandlerGuard.h"
#include "tests/platform/ui/QtPrint.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

using namespace Qt::StringLiterals;

// Declared for posix_spawn, which hands the test's environment to the helper.
extern char **environ;

using namespace vellix;
using vellix::test::TempHome;

namespace {

// Returns an empty string when the file cannot be opened, so a missing file and an empty one read
// alike.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The ASSERTs return only from this helper, so callers go on after a failed write.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Root may write anywhere, so an unwritable report file is one whose folder cannot exist.
QString unwritablePath(const TempHome &home)
{
    // A plain file stands where the folder should be, so the report path under it can never be
    // created.
    writeFile(home.file(u"plainfile"_s), "x");
    return home.file(u"plainfile/ExceptionReport.txt"_s);
}

// How a helper process ended: signal is set only when it was signalled, and exitCode only on a
// normal exit, otherwise it stays -1.
struct Ended
{
    bool signalled = false;
    int signal = 0;
    int exitCode = -1;
};

// Runs the helper and reports how it ended; a helper that hangs is killed (SIGKILL).
Ended runHelper(const QStringList &args)
{
    // argv[0] is the helper's path; argv points into the byte arrays in storage, so storage must
    // outlive the spawn.
    QList<QByteArray> storage {QByteArrayLiteral(UI_TEST_HELPER)};
    for (const QString &arg : args)
        storage.append(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    Ended ended;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << UI_TEST_HELPER;
        return ended;
    }
    int status = 0;
    // Polls without blocking every 10 ms; after 3000 polls, about 30 seconds, the helper is killed
    // and reaped, so its status then reports SIGKILL.
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        QThread::msleep(10);
    }
    ended.signalled = WIFSIGNALED(status);
    ended.signal = ended.signalled ? WTERMSIG(status) : 0;
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ended;
}

} // namespace

TEST(CrashReporter, AppendsEachReportAndKeepsEarlierOnes)
{
    TempHome home;
    const QString path = home.file(u"ExceptionReport.txt"_s);
    // The file already holds text, so the reports must be appended rather than overwrite it.
    writeFile(path, "earlier report\n");
    CrashReporter::install(path);
    EXPECT_EQ(CrashReporter::reportPath(), path);

    EXPECT_EQ(CrashReporter::report(u"bLoginClick"_s, u"table locked"_s), ReportResult::Written);
    EXPECT_EQ(CrashReporter::report(u"FormCreate"_s, u"disk full"_s), ReportResult::Written);

    const QString text = readAll(path);
    EXPECT_TRUE(text.startsWith(u"earlier report\n"_s)) << qPrintable(text);
    // Each report begins with its own header line, and the second must follow the first in the
    // file.
    EXPECT_EQ(text.count(u"==== exception report ====\n"_s), 2);
    const qsizetype first = text.indexOf(u"where       : bLoginClick\n"
                                         "exception   : table locked\n"_s);
    const qsizetype second = text.indexOf(u"where       : FormCreate\n"
                                          "exception   : disk full\n"_s);
    EXPECT_GE(first, 0) << qPrintable(text);
    EXPECT_GT(second, first) << qPrintable(text);
    EXPECT_TRUE(
        text.contains(u"application : %1 "_s.arg(QGuiApplication::applicationDisplayName())));
    EXPECT_TRUE(text.contains(u" UTC\n"_s));
}

// Both key=value passwords and SQL PASSWORD clauses become ****, with the key matched in any case
// and spaces allowed around the equals sign. The mask ends at a semicolon, a newline or the end,
// but inside braces or quotes a doubled closing character stays part of the value, as in {a;b}}c
// and 'it''s;me'. Every occurrence of a registered secret is masked, anywhere in the text.
TEST(CrashReporter, ScrubMasksPasswordsAndRegisteredSecrets)
{
    CrashReporter::addSecret(u"Tr0ub4dor"_s);
    CrashReporter::addSecret(QString()); // ignored, masks nothing
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Password=abc;User ID=sa",
            "Provider=SQLOLEDB.1;Password=****;User ID=sa"},
        {"DRIVER=FreeTDS;UID=sa;PWD=x y z", "DRIVER=FreeTDS;UID=sa;PWD=****"},
        {"pwd = s3;cret", "pwd = ****;cret"},
        {"PWD={a;b}}c};Server=h", "PWD=****;Server=h"},
        {"CREATE LOGIN c10011 WITH PASSWORD = N'it''s;me', CHECK_POLICY = OFF",
            "CREATE LOGIN c10011 WITH PASSWORD = ****, CHECK_POLICY = OFF"},
        {"ALTER ROLE c10011 PASSWORD 'pg secret'", "ALTER ROLE c10011 PASSWORD ****"},
        {"Password=first line\nnext line", "Password=****\nnext line"},
        {"login failed for Tr0ub4dor at Tr0ub4dor", "login failed for **** at ****"},
        {"nothing secret here", "nothing secret here"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CrashReporter::scrub(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(CrashReporter, ReportsNeverCarrySecrets)
{
    TempHome home;
    const QString path = home.file(u"ExceptionReport.txt"_s);
    CrashReporter::install(path);
    CrashReporter::addSecret(u"hunter2!"_s);
    // Both the where text and the exception text hold secrets here, and both must be scrubbed
    // before writing.
    ASSERT_EQ(CrashReporter::report(u"open Server=h;PWD=hunter2!"_s,
                  u"login hunter2! failed\nPassword=other;Database=bkvMaster"_s),
        ReportResult::Written);
    const QString text = readAll(path);
    EXPECT_FALSE(text.contains(u"hunter2"_s)) << qPrintable(text);
    EXPECT_FALSE(text.contains(u"other"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"login **** failed\nPassword=****;Database=bkvMaster"_s))
        << qPrintable(text);
}

TEST(CrashReporter, UnwritableFileFailsQuietly)
{
    TempHome home;
    const QString path = unwritablePath(home);
    CrashReporter::install(path);
    // A failed write is reported as Failed rather than thrown, and the file is never created.
    EXPECT_EQ(CrashReporter::report(u"here"_s, u"what"_s), ReportResult::Failed);

    // The fault is still shown.
    ScriptedPrompter prompter;
    // runGuarded still shows the exception's message and returns Failed when no report can be
    // written.
    EXPECT_EQ(runGuarded(prompter, u"here"_s, [] { throw std::runtime_error("cannot write"); }),
        HandlerOutcome::Failed);
    EXPECT_EQ(prompter.texts(), QStringList {u"cannot write"_s});
    EXPECT_FALSE(QFile::exists(path));
}

// warnings lists the texts the prompter must show, in order; reported is the exception text
// expected in the file, already masked.
struct GuardCase
{
    const char *name;
    std::function<void()> handler;
    HandlerOutcome outcome;
    QStringList warnings;
    const char *reported; // nullptr: no report
};

// Prints only the case name, so gtest does not dump the std::function.
void PrintTo(const GuardCase &c, std::ostream *os)
{
    *os << c.name;
}

class Guard : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P(Guard, FaultsAreReportedAndShown)
{
    const GuardCase &c = GetParam();
    TempHome home;
    const QString path = home.file(u"ExceptionReport.txt"_s);
    CrashReporter::install(path);
    ScriptedPrompter prompter;

    EXPECT_EQ(runGuarded(prompter, u"bPostClick"_s, c.handler), c.outcome);
    EXPECT_EQ(prompter.texts(), c.warnings);
    // Every prompt shown must be a warning, whatever the case.
    for (const ShownPrompt &shown : prompter.shown())
        EXPECT_EQ(shown.kind, PromptKind::Warning);
    const QString text = readAll(path);
    if (c.reported) {
        EXPECT_TRUE(text.contains(
            u"where       : bPostClick\nexception   : %1\n"_s.arg(QString::fromUtf8(c.reported))))
            << qPrintable(text);
    } else {
        // A handler that completes must leave no report at all.
        EXPECT_TRUE(text.isEmpty()) << qPrintable(text);
    }
}

// Covers the three outcomes: a normal return, a std::exception whose message is scrubbed both on
// screen and in the file, and a throw of a non-exception, shown as "unknown exception".
INSTANTIATE_TEST_SUITE_P(All, Guard,
    ::testing::Values(GuardCase {"Completed", [] {}, HandlerOutcome::Completed, {}, nullptr},
        GuardCase {"StdException",
            [] { throw std::runtime_error("Connection failed: Server=h;Password=pw1;"); },
            HandlerOutcome::Failed, {u"Connection failed: Server=h;Password=****;"_s},
            "Connection failed: Server=h;Password=****;"},
        GuardCase {"Unknown", [] { throw 42; }, HandlerOutcome::Failed, {u"unknown exception"_s},
            "unknown exception"}),
    [](const auto &info) { return std::string(info.param.name); });

// signalLine is the exact signal field expected in the report, with name and number; alsoReported
// is an extra exception report expected beside it.
struct SignalCase
{
    const char *how;
    int signal;
    const char *signalLine;
    const char *alsoReported; // nullptr when only the signal report is expected
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.how;
}

class FatalSignal : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P(FatalSignal, AppendsAReportAndDiesByTheSignal)
{
    const SignalCase &c = GetParam();
    TempHome home;
    const QString path = home.file(u"ExceptionReport.txt"_s);
    writeFile(path, "earlier report\n");

    // The helper is given the report path and the fault to cause; it runs as its own process so
    // this test process survives.
    const Ended ended = runHelper({u"signal"_s, path, QString::fromUtf8(c.how)});
    // The process must die by the original signal, not exit with a code.
    EXPECT_TRUE(ended.signalled) << "exit code " << ended.exitCode;
    EXPECT_EQ(ended.signal, c.signal);

    const QString text = readAll(path);
    EXPECT_TRUE(text.startsWith(u"earlier report\n"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"==== fatal signal report ====\n"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(u"application : helper 9.8.7\n"_s)) << qPrintable(text);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.signalLine))) << qPrintable(text);
    // The time field has the form YYYY-MM-DD hh:mm:ss followed by UTC.
    EXPECT_TRUE(text.contains(
        QRegularExpression(uR"(time        : \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC\n)"_s)))
        << qPrintable(text);
    // At least one frame follows the backtrace line.
    EXPECT_TRUE(text.contains(QRegularExpression(uR"(backtrace   :\n.*\[0x[0-9a-f]+\]\n)"_s)))
        << qPrintable(text);
    if (c.alsoReported) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.alsoReported))) << qPrintable(text);
    }
    // This marker string must never reach the report.
    EXPECT_FALSE(text.contains(u"Hidden7"_s));
}

// "segv" and "fault" are two ways to reach SIGSEGV; "throw" is an uncaught exception that ends in
// SIGABRT and adds a scrubbed exception report to the signal report.
INSTANTIATE_TEST_SUITE_P(All, FatalSignal,
    ::testing::Values(SignalCase {"segv", SIGSEGV, "signal      : SIGSEGV (11)\n", nullptr},
        SignalCase {"fault", SIGSEGV, "signal      : SIGSEGV (11)\n", nullptr},
        SignalCase {"abort", SIGABRT, "signal      : SIGABRT (6)\n", nullptr},
        SignalCase {"fpe", SIGFPE, "signal      : SIGFPE (8)\n", nullptr},
        SignalCase {"ill", SIGILL, "signal      : SIGILL (4)\n", nullptr},
        SignalCase {"bus", SIGBUS, "signal      : SIGBUS (7)\n", nullptr},
        SignalCase {"throw", SIGABRT, "signal      : SIGABRT (6)\n",
            "where       : uncaught exception\n"
            "exception   : nobody caught this; Password=****\n"}),
    [](const auto &info) { return std::string(info.param.how); });

// With no file to write, the process must still end by the same signal.
TEST(FatalSignalUnwritable, StillDiesByTheSignal)
{
    TempHome home;
    const QString path = unwritablePath(home);
    const Ended ended = runHelper({u"signal"_s, path, u"fault"_s});
    EXPECT_TRUE(ended.signalled);
    EXPECT_EQ(ended.signal, SIGSEGV);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReportingApplication, FaultsInHandlersAreReportedAndShownAndTheProgramGoesOn)
{
    // Runs the helper program twice, once with a writable report path and once with one that
    // cannot exist, and expects the same screen output both times.
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable report file" : "unwritable report file");
        TempHome home;
        const QString path = writable ? home.file(u"ExceptionReport.txt"_s) : unwritablePath(home);
        QString out, err;
        const int code = vellix::test::runProgram(
            QStringLiteral(UI_TEST_HELPER), {u"app"_s, path}, &out, &err);
        EXPECT_EQ(code, 0) << qPrintable(err);
        // Each line of stdout records a warning box or a handler's return; "alive" and "exit 0"
        // show the event loop kept running after every fault.
        EXPECT_EQ(out,
            u"box warning|helper|first fault: Server=db;PWD=****; user typed ****\n"
            "nested returned false\n"
            "error returned false\n"
            "box warning|helper|unknown exception\n"
            "int returned false\n"
            "box warning|helper|timer slot failed\n"
            "alive\n"
            "exit 0\n"_s)
            << qPrintable(err);

        const QString text = readAll(path);
        // The unwritable run has no file to inspect, only the check that none was created.
        if (!writable) {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        // Four reports for three distinct messages, because the first fault is reported twice with
        // the same text.
        EXPECT_EQ(text.count(u"==== exception report ====\n"_s), 4) << qPrintable(text);
        EXPECT_EQ(text.count(u"where       : User event to QObject\n"
                             "exception   : first fault: Server=db;PWD=****; "
                             "user typed ****\n"_s),
            2)
            << qPrintable(text);
        EXPECT_TRUE(text.contains(u"exception   : unknown exception\n"_s));
        EXPECT_TRUE(text.contains(u"exception   : timer slot failed\n"_s));
        // This string must be masked both in the file and on screen.
        EXPECT_FALSE(text.contains(u"Sesame42"_s));
        EXPECT_FALSE(out.contains(u"Sesame42"_s));
    }
}

// Runs what cannot run inside the test process: a process that dies by a fatal signal, and a
// ReportingApplication (the test process already has its QApplication).
//   ui_test_helper signal <report file> segv|fault|abort|fpe|ill|bus|throw
//   ui_test_helper app <report file>
// The app mode prints each message box it closes as "box <icon>|<title>|<text>".
#include "platform/ui/CrashReporter.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/ReportingApplication.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

QString yesNo(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

void say(const QString &line)
{
    // Flushing after every line keeps output that is already printed from being lost in the buffer
    // when the process dies right after.
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int crash(const QString &how)
{
    // No core file in whatever folder the test runs from.
    prctl(PR_SET_DUMPABLE, 0);
    if (how == QLatin1String("segv"))
        raise(SIGSEGV);
    else if (how == QLatin1String("fault")) {
        // Writing to this anonymous read-only page raises a real memory fault instead of a signal
        // sent by raise().
        void *page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char *>(page) = 1;
    } else if (how == QLatin1String("abort"))
        std::abort();
    else if (how == QLatin1String("fpe"))
        raise(SIGFPE);
    else if (how == QLatin1String("ill"))
        raise(SIGILL);
    else if (how == QLatin1String("bus"))
        raise(SIGBUS);
    else if (how == QLatin1String("throw"))
        throw std::runtime_error("nobody caught this; Password=Hidden7");
    // Reached only when the name matches no way of dying, or the chosen one did not end the
    // process; 2 is the same code as the usage error.
    return 2;
}

// Event types from QEvent::User up, which Thrower turns into thrown exceptions; any other event
// goes on to QObject.
enum FaultEvent { ThrowError = QEvent::User, ThrowInt };

class Thrower : public QObject
{
public:
    bool event(QEvent *event) override
    {
        switch (int(event->type())) {
        case ThrowError:
            throw std::runtime_error("first fault: Server=db;PWD=Sesame42; user typed Sesame42");
        case ThrowInt:
            throw 42;
        }
        return QObject::event(event);
    }
};

bool send(QObject *receiver, FaultEvent type)
{
    QEvent event(static_cast<QEvent::Type>(type));
    // sendEvent delivers synchronously through the application's notify, so the exception passes
    // through it, and the printed return value shows what notify gives back after a fault.
    return QCoreApplication::sendEvent(receiver, &event);
}

const char *iconName(QMessageBox::Icon icon)
{
    return icon == QMessageBox::Warning    ? "warning"
        : icon == QMessageBox::Information ? "information"
                                           : "other";
}

int runApp(int argc, char **argv, const QString &reportFile)
{
    ReportingApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"helper"_s);
    QCoreApplication::setApplicationVersion(u"9.8.7"_s);
    CrashReporter::install(reportFile);
    // The registered string also appears in the first thrown message, so the printed box text
    // shows how the reporter treats it.
    CrashReporter::addSecret(u"Sesame42"_s);

    Thrower thrower;
    bool firstBox = true;
    QTimer clicker;
    // A timer keeps firing inside a modal box's own event loop, so this poll every 5 ms can print
    // and then close each box that opens.
    clicker.setInterval(5);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QString text = box->text();
        say(u"box %1|%2|%3"_s.arg(QLatin1String(iconName(box->icon())), box->windowTitle(),
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"))));
        if (firstBox) {
            firstBox = false;
            // A fault while the warning is open is reported but adds no second box.
            say(u"nested returned %1"_s.arg(yesNo(send(&thrower, ThrowError))));
        }
        if (box->text() == QLatin1String("timer slot failed"))
            QTimer::singleShot(0, &app, [] {
                say(u"alive"_s);
                QCoreApplication::quit();
            });
        box->button(QMessageBox::Ok)->click();
    });
    clicker.start();

    say(u"error returned %1"_s.arg(yesNo(send(&thrower, ThrowError))));
    say(u"int returned %1"_s.arg(yesNo(send(&thrower, ThrowInt))));
    // This throw happens inside exec(), to test a fault in an ordinary queued slot.
    QTimer::singleShot(0, &app, [] { throw std::runtime_error("timer slot failed"); });
    const int code = QCoreApplication::exec();
    say(u"exit %1"_s.arg(code));
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    // App mode needs a report file; signal mode also needs a way of dying. Any other arguments
    // print the usage.
    if (argc >= 3 && qstrcmp(argv[1], "app") == 0)
        return runApp(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && qstrcmp(argv[1], "signal") == 0) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"helper"_s);
        QCoreApplication::setApplicationVersion(u"9.8.7"_s);
        CrashReporter::install(QString::fromLocal8Bit(argv[2]));
        // Normally the process dies here and never returns.
        return crash(QString::fromLocal8Bit(argv[3]));
    }
    std::fprintf(stderr, "usage: ui_test_helper signal FILE HOW | app FILE\n");
    return 2;
}

/*
 * Gives desktop benchmarks a virtual X display and a client program folder, each set up once per
 * program. xvfbDisplay() starts one Xvfb server and keeps its display name. clientHome() needs
 * that display: it makes the settings tables, runs the client headless with --screenshot, and
 * keeps the first window's picture and size. desktopHome() chains the two for a benchmark and
 * skips the benchmark with the reason when either fails. runToEnd() runs any program on the
 * display and counts only a clean exit as success.
 */
#include "bench/DesktopRun.h"

#include "data/SettingsTables.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace vellix::bench {

namespace {

// Owns the Xvfb process; the destructor terminates a running server and waits up to 5 s for it.
class XvfbServer
{
public:
    ~XvfbServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

    bool start(QString *why)
    {
        // -displayfd: the server picks a free display and writes its number there when ready.
        m_process.start(u"Xvfb"_s,
            {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-nolisten"_s,
                u"tcp"_s});
        QByteArray number;
        // Reads until a newline, each wait up to 20 s; "99\n" becomes ":99", while silence or
        // anything else fails toInt.
        while (!number.contains('\n') && m_process.waitForReadyRead(20000))
            number += m_process.readAllStandardOutput();
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (!ok) {
            *why = u"Xvfb did not start (apt install xvfb)"_s;
            return false;
        }
        m_display = u':' + QString::number(display);
        return true;
    }

    const QString &display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

} // namespace

// Only the first call starts the server; its failure reason is kept and given to every later call,
// which then also gets null.
const QString *xvfbDisplay(QString *why)
{
    static std::unique_ptr<XvfbServer> server;
    static QString error;
    static bool tried = false;
    if (!tried) {
        tried = true;
        server = std::make_unique<XvfbServer>();
        if (!server->start(&error))
            server.reset();
    }
    *why = error;
    return server ? &server->display() : nullptr;
}

QProcessEnvironment desktopEnvironment(const QString &display)
{
    // The system environment is kept, with the display and xcb platform set and AddressSanitizer
    // leak checks off for the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
    return env;
}

bool runToEnd(const QString &display, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(desktopEnvironment(display));
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // Success needs a normal exit with code 0 within 60 s; otherwise the child's stderr is copied
    // to ours, since its stdout is discarded.
    const bool ok
        = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::fputs(p.readAllStandardError().constData(), stderr);
    return ok;
}

QStringList clientScreenshotArgs(const ClientHome &home, const QString &shot)
{
    return {u"--home"_s, home.dir.path(), u"--screenshot"_s, shot};
}

// The kept BMP comes first, followed by the shot path only when one is given.
QStringList emptyWindowArgs(const ClientHome &home, const QString &shot)
{
    QStringList args {home.picture};
    if (!shot.isEmpty())
        args << shot;
    return args;
}

ClientHome *clientHome(const QString &display, QString *why)
{
    static std::optional<ClientHome> home;
    // A made home is reused; each failure below resets it, so a later call tries again, unlike
    // xvfbDisplay().
    if (home)
        return &*home;
    home.emplace();
    if (!home->dir.isValid() || !createSettingsTables(home->dir.path()).ok()) {
        *why = u"cannot make the program folder"_s;
        home.reset();
        return nullptr;
    }
    const QString shot = home->dir.filePath(u"first.png"_s);
    if (!runToEnd(display, QStringLiteral(VELLIX_EXE), clientScreenshotArgs(*home, shot))) {
        *why = u"the client did not start"_s;
        home.reset();
        return nullptr;
    }
    // The window size comes from the client's own screenshot, which is kept again as BMP.
    const QImage picture(shot);
    home->windowSize = picture.size();
    home->picture = home->dir.filePath(u"first.bmp"_s);
    if (picture.isNull() || !picture.save(home->picture, "BMP")) {
        *why = u"cannot keep the client's picture"_s;
        home.reset();
        return nullptr;
    }
    return &*home;
}

ClientHome *desktopHome(benchmark::State &state, QString *display)
{
    QString why;
    const QString *server = xvfbDisplay(&why);
    ClientHome *home = server ? clientHome(*server, &why) : nullptr;
    if (!home) {
        state.SkipWithError(why.toUtf8().constData());
        return nullptr;
    }
    *display = *server;
    return home;
}

// No ratios are printed and unrecognised arguments are not reported; the exit code is always 0.
int runDesktopBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    // Sorts its own copy: {3,1,2,4} gives (2+3)/2 = 2.5; empty gives 0.
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values.at(mid) : (values.at(mid - 1) + values.at(mid)) / 2;
}

} // namespace vellix::bench

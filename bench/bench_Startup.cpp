// Start-up of the client as a whole process: launch, settings file and table, data modules, the
// main window shown with its login panel, its picture saved (--screenshot), exit. Against a bare
// Qt main window of the same size doing the same launch, show, picture and exit. The ratio is
// what the client's own start costs on top of Qt's.
//
// Both run on Qt's offscreen platform, so no display is needed and none interferes.

#include "data/SettingsTables.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

using namespace vellix;

namespace {

QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A sanitizer build's leak report at exit would be timed too.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

// Runs a program to its end; false when it failed or did not end in time.
bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(childEnvironment());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    const bool ok
        = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::fputs(p.readAllStandardError().constData(), stderr);
    return ok;
}

// A central-edition program folder as an installation leaves it (the first start's defaults
// written), and the size the client's window takes on the offscreen screen.
struct Prepared
{
    QTemporaryDir home;
    QSize windowSize;
};

Prepared *prepared(QString *why)
{
    static std::optional<Prepared> p;
    if (p)
        return &*p;
    p.emplace();
    if (!p->home.isValid() || !createSettingsTables(p->home.path()).ok()) {
        *why = QStringLiteral("cannot make the program folder");
        p.reset();
        return nullptr;
    }
    const QString shot = p->home.filePath(QStringLiteral("first.png"));
    if (!run(QStringLiteral(VELLIX_EXE),
            {QStringLiteral("--home"), p->home.path(), QStringLiteral("--screenshot"), shot})) {
        *why = QStringLiteral("the client did not start");
        p.reset();
        return nullptr;
    }
    p->windowSize = QImage(shot).size();
    return &*p;
}

void BM_VellixStartup(benchmark::State &state)
{
    QString why;
    Prepared *p = prepared(&why);
    if (!p) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    const QStringList args {QStringLiteral("--home"), p->home.path(),
        QStringLiteral("--screenshot"), p->home.filePath(QStringLiteral("shot.png"))};
    for (auto _ : state) {
        if (!run(QStringLiteral(VELLIX_EXE), args)) {
            state.SkipWithError("the client did not start");
            return;
        }
    }
}

void BM_EmptyQtMainWindow(benchmark::State &state)
{
    QString why;
    Prepared *p = prepared(&why);
    if (!p) {
        state.SkipWithError(why.toUtf8().constData());
        return;
    }
    const QStringList args {QString::number(p->windowSize.width()),
        QString::number(p->windowSize.height()), p->home.filePath(QStringLiteral("empty.png"))};
    for (auto _ : state) {
        if (!run(QStringLiteral(VELLIX_EMPTY_WINDOW_EXE), args)) {
            state.SkipWithError("the empty window did not show");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_VellixStartup)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EmptyQtMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

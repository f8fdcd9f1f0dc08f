#pragma once

// What the whole-process benchmarks share: one Xvfb display for every program they start, the
// client's program folder, and the yardstick, a plain Qt main window showing the client's own
// picture of its first window.

#include <benchmark/benchmark.h>

#include <QList>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace vellix::bench {

/// One Xvfb server for the whole benchmark program, started at the first call and stopped at
/// its end; nullptr (and why) when it cannot be started.
const QString *xvfbDisplay(QString *why);

/// The environment of a program started on the display: Qt's X11 platform, no leak report
/// (a sanitizer build's would be timed too).
QProcessEnvironment desktopEnvironment(const QString &display);

/// A central-edition program folder as an installation leaves it (the first start's defaults
/// written), the size the client's main window takes on the display, and the client's first
/// picture of it, which the yardstick shows (an uncompressed file, quick to read).
struct ClientHome
{
    QTemporaryDir dir;
    QSize windowSize;
    QString picture;
};
ClientHome *clientHome(const QString &display, QString *why);

/// The display and the client's program folder for a benchmark; nullptr when the benchmark was
/// skipped (with the reason) because either cannot be had.
ClientHome *desktopHome(benchmark::State &state, QString *display);

/// The main of a whole-process benchmark program.
int runDesktopBenchmarks(int argc, char **argv);

/// Runs a program on the display to its end; false when it failed or did not end in time.
bool runToEnd(const QString &display, const QString &program, const QStringList &args);

/// The client's and the yardstick's command lines; the yardstick shows the client's picture.
QStringList clientScreenshotArgs(const ClientHome &home, const QString &shot);
QStringList emptyWindowArgs(const ClientHome &home, const QString &shot = {});

/// The median of values (the mean of the middle two for an even count); 0 for none.
double median(QList<double> values);

} // namespace vellix::bench

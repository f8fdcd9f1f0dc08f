/*
 * Gives each test a throwaway folder made from a unique temporary-path template. Runs a built
 * program to completion and collects its output as UTF-8 text.
 */
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vellix::test {

TempHome::TempHome()
    : m_dir(QDir::tempPath() + u"/vellix-test-XXXXXX"_s)
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

int runProgram(
    const QString &program, const QStringList &args, QString *out, QString *err, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    // A program still running at the deadline is killed and waited for, so no child outlives the
    // call; this counts as -1, the same code a crash gets below.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace vellix::test

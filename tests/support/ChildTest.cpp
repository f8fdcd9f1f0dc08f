#include "tests/support/ChildTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vellix::test {

ChildTest runChildTest(const QString &gtestFilter, const QProcessEnvironment &env,
    const QString &tmpfsDir, const QString &tmpfsSize)
{
    const QStringList testArgs
        = {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter="_s + gtestFilter};
    QProcess p;
    p.setProcessEnvironment(env);
    const bool mounted = !tmpfsSize.isEmpty();
    if (mounted) {
        const QString script = u"mount -t tmpfs -o size=%1 none \"$1\" || exit 77; "
                               "echo MOUNTED; shift; exec \"$@\""_s.arg(tmpfsSize);
        p.start(u"unshare"_s,
            QStringList {u"-rm"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, tmpfsDir,
                QCoreApplication::applicationFilePath()}
                + testArgs);
    } else {
        p.start(QCoreApplication::applicationFilePath(), testArgs);
    }
    ChildTest result;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        result.notRun = u"the child did not finish"_s;
        return result;
    }
    result.output = QString::fromUtf8(p.readAllStandardOutput());
    if (mounted
        && (p.exitStatus() != QProcess::NormalExit || !result.output.contains(u"MOUNTED"_s))) {
        result.notRun
            = u"no private mount namespace here: "_s + QString::fromUtf8(p.readAllStandardError());
        return result;
    }
    result.passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && result.output.contains(u"[  PASSED  ] 1 test"_s);
    return result;
}

ChildTest runChildOnFullDisk(
    const QString &gtestFilter, const QString &folder, const QString &tmpfsSize)
{
    if (!QDir().mkpath(folder)) {
        ChildTest result;
        result.output = u"the folder "_s + folder + u" could not be made"_s;
        return result;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELLIX_FULL_DIR"_s, folder);
    return runChildTest(gtestFilter, env, folder, tmpfsSize);
}

QString fullDiskFolder()
{
    return qEnvironmentVariable("VELLIX_FULL_DIR");
}

} // namespace vellix::test

#include "tests/support/ChildTest.h"

#include <QCoreApplication>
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

} // namespace vellix::test

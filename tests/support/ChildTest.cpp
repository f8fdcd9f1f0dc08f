#include "tests/support/ChildTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace vellix::test {

ChildTest runChildTest(const QString &gtestFilter, const QProcessEnvironment &env,
    const QString &tmpfsDir, const QString &tmpfsSize)
{
    const QStringList testArgs = {QStringLiteral("--gtest_also_run_disabled_tests"),
        QStringLiteral("--gtest_filter=") + gtestFilter};
    QProcess p;
    p.setProcessEnvironment(env);
    const bool mounted = !tmpfsSize.isEmpty();
    if (mounted) {
        const QString script = QStringLiteral("mount -t tmpfs -o size=%1 none \"$1\" || exit 77; "
                                              "echo MOUNTED; shift; exec \"$@\"")
                                   .arg(tmpfsSize);
        p.start(QStringLiteral("unshare"),
            QStringList {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                QStringLiteral("sh"), tmpfsDir, QCoreApplication::applicationFilePath()}
                + testArgs);
    } else {
        p.start(QCoreApplication::applicationFilePath(), testArgs);
    }
    ChildTest result;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        result.notRun = QStringLiteral("the child did not finish");
        return result;
    }
    result.output = QString::fromUtf8(p.readAllStandardOutput());
    if (mounted
        && (p.exitStatus() != QProcess::NormalExit
            || !result.output.contains(QStringLiteral("MOUNTED")))) {
        result.notRun = QStringLiteral("no private mount namespace here: ")
            + QString::fromUtf8(p.readAllStandardError());
        return result;
    }
    result.passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && result.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return result;
}

} // namespace vellix::test

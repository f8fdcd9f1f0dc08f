/*
 * Runs one test of this same binary again as a child process, optionally inside a private user and
 * mount namespace made by unshare, where a shell script first mounts a tmpfs over a folder, either
 * small enough to fill up or seeded and then made read-only. The parent passes the folder to the
 * child through an environment variable, which the child reads back with the matching getter.
 * notRun tells why the child could not run, while passed needs a normal exit, code 0 and gtest's
 * passed line.
 */
#include "tests/support/ChildTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace vellix::test {

namespace {

// Runs the selected test in a child; with a mount script, first in a private mount namespace
// where the script gets the folder as $1 and the extra argument as $2.
ChildTest runChild(const QString &gtestFilter, const QProcessEnvironment &env,
    const QString &mountScript = {}, const QString &folder = {}, const QString &extra = {})
{
    // The child test is a DISABLED_ one, so it runs only because of
    // --gtest_also_run_disabled_tests.
    const QStringList testArgs
        = {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter="_s + gtestFilter};
    QProcess p;
    p.setProcessEnvironment(env);
    const bool mounted = !mountScript.isEmpty();
    if (mounted) {
        // MOUNTED is printed only after the mount works, so its absence tells a missing namespace
        // from a failing test. shift 2 drops folder and extra, leaving the binary and its
        // arguments in "$@".
        const QString script = mountScript + u" || exit 77; echo MOUNTED; shift 2; exec \"$@\""_s;
        // -r maps the caller to root in a new user namespace, so the mount needs no real root and
        // stays private to the child.
        p.start(u"unshare"_s,
            QStringList {u"-rm"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, folder, extra,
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
    // Requiring "1 test" makes a filter that matches no test count as a failure.
    result.passed = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && result.output.contains(u"[  PASSED  ] 1 test"_s);
    return result;
}

// Nothing runs when the folder to mount over cannot be made.
std::optional<ChildTest> folderNotMade(const QString &folder)
{
    // mkpath also succeeds for an existing folder; only a failure yields a result.
    if (QDir().mkpath(folder))
        return std::nullopt;
    ChildTest result;
    result.output = u"the folder "_s + folder + u" could not be made"_s;
    return result;
}

} // namespace

ChildTest runChildTest(const QString &gtestFilter, const QProcessEnvironment &env,
    const QString &tmpfsDir, const QString &tmpfsSize)
{
    if (tmpfsSize.isEmpty())
        return runChild(gtestFilter, env);
    return runChild(
        gtestFilter, env, u"mount -t tmpfs -o size=%1 none \"$1\""_s.arg(tmpfsSize), tmpfsDir);
}

ChildTest runChildOnFullDisk(
    const QString &gtestFilter, const QString &folder, const QString &tmpfsSize)
{
    if (auto notMade = folderNotMade(folder))
        return *notMade;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELLIX_FULL_DIR"_s, folder);
    return runChildTest(gtestFilter, env, folder, tmpfsSize);
}

QString fullDiskFolder()
{
    return qEnvironmentVariable("VELLIX_FULL_DIR");
}

ChildTest runChildOnReadOnlyMount(const QString &gtestFilter, QProcessEnvironment env,
    const QString &folder, const QString &seedFolder)
{
    if (auto notMade = folderNotMade(folder))
        return *notMade;
    env.insert(u"VELLIX_RO_DIR"_s, folder);
    // The seed's contents, hidden files included through "/.", are copied in before the remount to
    // read-only.
    return runChild(gtestFilter, env,
        u"mount -t tmpfs none \"$1\" && cp -a \"$2\"/. \"$1\"/ "
        "&& mount -o remount,ro \"$1\""_s,
        folder, seedFolder);
}

QString readOnlyFolder()
{
    return qEnvironmentVariable("VELLIX_RO_DIR");
}

} // namespace vellix::test

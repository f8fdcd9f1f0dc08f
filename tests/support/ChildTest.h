#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace vellix::test {

/// How one test of this program, run again in a child process, ended.
struct ChildTest
{
    /// Why the child could not be run here (no private mount namespace, say); empty when it ran.
    QString notRun;
    bool passed = false; ///< the one selected test ran and passed
    QString output;
};

/// Runs the test named by gtestFilter (usually a DISABLED_ one) of this program in a child
/// process with the environment given. With tmpfsSize set ("64k"), a tmpfs of that size is
/// mounted over tmpfsDir first, in a private mount namespace only the child sees.
ChildTest runChildTest(const QString &gtestFilter, const QProcessEnvironment &env,
    const QString &tmpfsDir = {}, const QString &tmpfsSize = {});

/// The same on a full disk: the folder is made, a tmpfs of tmpfsSize is mounted over it, and
/// the child finds it through fullDiskFolder().
ChildTest runChildOnFullDisk(
    const QString &gtestFilter, const QString &folder, const QString &tmpfsSize);
/// In a child of runChildOnFullDisk(): the folder on the small disk.
QString fullDiskFolder();

/// The same on a read-only disk: a tmpfs is mounted over folder, the files of seedFolder are
/// copied onto it, and it is remounted read-only; the child finds it through readOnlyFolder().
ChildTest runChildOnReadOnlyMount(const QString &gtestFilter, QProcessEnvironment env,
    const QString &folder, const QString &seedFolder);
/// In a child of runChildOnReadOnlyMount(): the read-only folder.
QString readOnlyFolder();

} // namespace vellix::test

/*
 * Tests the shared helpers: cent rounding, zero padding, e-mail checks, drive free space and
 * read-only probing, host name, user name, local address, and moving files to the trash. Most
 * checks are tables of input and expected output, and file-system tests work inside a TempHome.
 * The read-only mount case starts the disabled child test by name through runChildOnReadOnlyMount
 * with a prepared environment and skips when the child could not run. The trash fixture points
 * HOME and XDG_DATA_HOME into the temporary home for each test and puts them back in TearDown, so
 * trashed names can be read from data/Trash/files.
 */
#include "common/Utils.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

using namespace vellix;
using vellix::test::TempHome;

namespace {

// Literals are read as UTF-8, so the non-ASCII rows reach the functions as the real characters.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Succeeds only when exactly one byte is written; the link test relies on the target being one
// byte long.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

TEST(RoundCents, CutsToCentsAfterAddingSixThousandths)
{
    struct Case
    {
        double in;
        double out;
    };
    // The last rows sit on the 0.4-cent boundary, where extended and double arithmetic part
    // ways (double would give 2.00, 20.00, 1.00, 10.01, 1.1500000000000001).
    const Case cases[]
        = {{2.5, 2.50}, {3, 3.00}, {1.2345, 1.24}, {1.2335, 1.23}, {-1.2345, -1.22}, {0, 0},
            {0.004, 0.01}, {0.0039, 0.00}, {-0.004, 0.00}, {-2.004, -1.99}, {123456.785, 123456.79},
            {2.004, 2.01}, {19.994, 19.99}, {0.994, 0.99}, {10.004, 10.00}, {1.15, 1.15}};
    // Each row follows "add 0.006, then cut toward zero to cents". For example, 1.2345 becomes
    // 1.2405 and then 1.24, while 1.2335 becomes 1.2395 and then 1.23. On the negative side,
    // -1.2345 becomes -1.2285 and then -1.22, and -2.004 becomes -1.998 and then -1.99. Near zero,
    // 0.0039 becomes 0.0099 and then 0.00.
    for (const Case &c : cases)
        EXPECT_EQ(RoundCents(c.in), c.out) << "RoundCents(" << c.in << ")";
}

TEST(PadLeftZeros, FillsToLength)
{
    struct Case
    {
        const char *in;
        int length;
        const char *out;
    };
    // Zeros are added on the left only up to the length. A text that is already as long or longer,
    // or a zero or negative length, comes back unchanged, and an empty text padded to 2 becomes
    // "00".
    const Case cases[] = {{"7", 4, "0007"}, {"12345", 4, "12345"}, {"", 2, "00"},
        {"1234", 4, "1234"}, {"42", 5, "00042"}, {"9", 0, "9"}, {"9", -3, "9"}};
    for (const Case &c : cases)
        EXPECT_EQ(PadLeftZeros(s(c.in), c.length), s(c.out)) << c.in << "," << c.length;
}

TEST(IsValidEmail, PlainAddressCheck)
{
    struct Case
    {
        const char *in;
        bool valid;
    };
    // Taken together, the rows ask for exactly one at sign, parts made only of ASCII letters,
    // digits, "-", "." and "_", a dot in the domain, and at least two characters after the
    // domain's first dot, dots included. That is why "a@b..c" passes and "a@b.." fails.
    const Case cases[] = {
        {"john.doe-1_x@mail.example.com", true},
        {"a@b.cc", true},
        {"a@b.c", false}, // one character after the domain's first dot
        {"a@b.cc.d", true}, // counted from the first dot, not the last
        {"a@bc", false}, // no dot in the domain
        {"@b.com", false},
        {"a@", false},
        {"", false},
        {"ab.com", false},
        {"a b@c.com", false},
        {"ab@c.com ", false},
        {" ab@c.com", false},
        {"a@b@c.com", false}, // the second at sign falls into the domain part
        {"a+tag@c.com", false},
        {"jos\xC3\xA9@c.com", false}, // letters are ASCII only
        {"a@.com", true}, // the plain check does not look at where the dot is
        {"a@b..c", true},
        {"a@b..", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidEmail(s(c.in)), c.valid) << '"' << c.in << '"';
}

TEST(IsEmailPartValid, AllowedCharacters)
{
    // An empty part counts as valid here; "@b.com" and "a@" are refused by the whole-address check
    // instead.
    EXPECT_TRUE(IsEmailPartValid(QString()));
    EXPECT_TRUE(IsEmailPartValid(s("AZaz09-._")));
    for (const char *bad :
        {"@", " ", "+", "a,b", "\xC3\xA9", "a/b", "\xEF\xBC\xA1" /* fullwidth A */})
        EXPECT_FALSE(IsEmailPartValid(s(bad))) << bad;
}

// The current folder is compared before and after, so the measurement must not leave the process
// in another folder.
TEST(DriveFreeSpace, MeasuresAFolderWithoutMovingTheCurrentFolder)
{
    TempHome home;
    const QString cwd = QDir::currentPath();
    qint64 freeBytes = 0, totalBytes = 0;
    ASSERT_TRUE(DriveFreeSpace(home.path(), freeBytes, totalBytes));
    EXPECT_GT(totalBytes, 0);
    EXPECT_GE(freeBytes, 0);
    EXPECT_LE(freeBytes, totalBytes);
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST(DriveFreeSpace, FailureGivesMinusOne)
{
    TempHome home;
    ASSERT_TRUE(touch(home.file(s("file"))));
    // A missing folder, an empty path and a regular file all fail. Both outputs start at 7 and
    // must be overwritten with -1.
    for (const QString &folder : {home.file(s("missing")), QString(), home.file(s("file"))}) {
        qint64 freeBytes = 7, totalBytes = 7;
        EXPECT_FALSE(DriveFreeSpace(folder, freeBytes, totalBytes)) << qPrintable(folder);
        EXPECT_EQ(freeBytes, -1);
        EXPECT_EQ(totalBytes, -1);
    }
}

// The probe is written under the name "_$.$$$" in the folder and must be gone afterwards, so a
// writable folder ends up empty.
TEST(DriveIsReadOnly, WritableFolderLeavesNoProbe)
{
    TempHome home;
    EXPECT_FALSE(DriveIsReadOnly(home.path()));
    EXPECT_TRUE(
        QDir(home.path())
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    // A probe left behind by an earlier run is overwritten and removed.
    ASSERT_TRUE(touch(home.file(s("_$.$$$"))));
    EXPECT_FALSE(DriveIsReadOnly(home.path()));
    EXPECT_FALSE(QFile::exists(home.file(s("_$.$$$"))));
}

// Anything that cannot take the probe (a missing folder, a nested missing folder, a plain file or
// an empty path) counts as read-only.
TEST(DriveIsReadOnly, UnusableFolderCountsAsReadOnly)
{
    TempHome home;
    ASSERT_TRUE(touch(home.file(s("file"))));
    EXPECT_TRUE(DriveIsReadOnly(home.file(s("missing"))));
    EXPECT_TRUE(DriveIsReadOnly(home.file(s("missing/deeper"))));
    EXPECT_TRUE(DriveIsReadOnly(home.file(s("file"))));
    EXPECT_TRUE(DriveIsReadOnly(QString()));
}

// A link planted under the probe's name must not let the probe truncate the file it points to.
TEST(DriveIsReadOnly, ProbeNeverFollowsALink)
{
    TempHome home;
    const QString target = home.file(s("precious"));
    ASSERT_TRUE(touch(target));
    ASSERT_TRUE(QFile::link(target, home.file(s("_$.$$$"))));
    // The result is not checked; only the target's size of one byte matters.
    DriveIsReadOnly(home.path());
    EXPECT_EQ(QFileInfo(target).size(), 1);
}

// Child half of the read-only mount test; runs only inside the private namespace below.
TEST(ReadOnlyMount, DISABLED_Child)
{
    // An empty folder name fails the child at once. On the mount the probe reports read-only, free
    // space can still be read, and trashing a file there fails and leaves it in place.
    const QString ro = test::readOnlyFolder();
    ASSERT_FALSE(ro.isEmpty());
    EXPECT_TRUE(DriveIsReadOnly(ro));
    qint64 freeBytes = 0, totalBytes = 0;
    EXPECT_TRUE(DriveFreeSpace(ro, freeBytes, totalBytes));
    EXPECT_FALSE(DeleteToRecycleBin(QDir(ro).filePath(s("keep.txt"))));
    EXPECT_TRUE(QFile::exists(QDir(ro).filePath(s("keep.txt"))));
}

TEST(ReadOnlyMount, ProbeReportsReadOnly)
{
    TempHome home;
    const QString seed = home.file(s("seed"));
    ASSERT_TRUE(QDir().mkpath(seed));
    ASSERT_TRUE(touch(QDir(seed).filePath(s("keep.txt"))));
    // The child gets HOME and XDG_DATA_HOME inside the temporary home, so any trash it touches
    // stays there.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("HOME"), home.path());
    env.insert(s("XDG_DATA_HOME"), home.file(s("data")));
    const test::ChildTest child = test::runChildOnReadOnlyMount(
        s("ReadOnlyMount.DISABLED_Child"), env, home.file(s("ro")), seed);
    // A reason for not running turns into a skip instead of a failure.
    if (!child.notRun.isEmpty())
        GTEST_SKIP() << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

TEST(LocalComputerName, IsTheHostName)
{
    QString out;
    // The program's output ends with a newline, hence the trim before comparing.
    ASSERT_EQ(test::runProgram(s("hostname"), {}, &out), 0);
    EXPECT_EQ(LocalComputerName(), out.trimmed());
}

TEST(CurrentWindowsUser, IsTheUserWeRunAs)
{
    QString out;
    // Compared with the name printed by "id -un", trimmed of its newline.
    ASSERT_EQ(test::runProgram(s("id"), {s("-un")}, &out), 0);
    EXPECT_EQ(CurrentWindowsUser(), out.trimmed());
}

TEST(LocalIpAddress, IsAnOwnNonLoopbackIpv4AddressOrEmpty)
{
    const QString ip = LocalIpAddress();
    bool haveOther = false;
    // Without any non-loopback IPv4 address on the machine, the result must be empty. Otherwise it
    // must parse as IPv4, not be loopback, belong to one of the machine's own addresses and
    // round-trip through toString unchanged.
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        haveOther |= a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback();
    if (!haveOther) {
        EXPECT_TRUE(ip.isEmpty()) << ip.toStdString();
        return;
    }
    const QHostAddress parsed(ip);
    EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol) << ip.toStdString();
    EXPECT_FALSE(parsed.isLoopback());
    EXPECT_TRUE(QNetworkInterface::allAddresses().contains(parsed));
    EXPECT_EQ(parsed.toString(), ip) << "dotted form";
}

// Trash goes into the test's own folder, never the real user's.
class DeleteToRecycleBinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv gives a null array for an unset variable, which is how TearDown tells "unset"
        // apart from "set to empty" for XDG_DATA_HOME.
        m_oldHome = qgetenv("HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.file(s("data"))));
        // Every test starts with an empty "db" folder inside the temporary home.
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        if (m_oldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldData);
    }

    // Names are sorted with the default case-sensitive order, so ".hidden" and upper-case names
    // come before lower-case ones.
    QStringList trashed() const
    {
        QStringList names;
        QDirIterator it(home.file(s("data/Trash/files")),
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        while (it.hasNext())
            names << QFileInfo(it.next()).fileName();
        names.sort();
        return names;
    }
    QStringList left(const QString &dir) const
    {
        // Hidden entries are listed too, so a hidden file left behind would fail the comparison.
        return QDir(dir).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // home is declared before folder, and members are built in declaration order, so folder's
    // initializer can use home.
    TempHome home;
    QString folder = home.file(s("db"));

private:
    QByteArray m_oldHome, m_oldData;
};

// "*.*" takes every file, including ones with no dot and hidden ones. The subfolder and its
// contents stay.
TEST_F(DeleteToRecycleBinTest, StarDotStarTakesEveryFileButNoFolder)
{
    for (const char *name : {"a.dbf", "README", ".hidden", "B.TIF"})
        ASSERT_TRUE(touch(QDir(folder).filePath(s(name))));
    ASSERT_TRUE(QDir(folder).mkdir(s("sub.d")));
    ASSERT_TRUE(touch(QDir(folder).filePath(s("sub.d/inner.txt"))));

    EXPECT_TRUE(DeleteToRecycleBin(QDir(folder).filePath(s("*.*"))));
    EXPECT_EQ(left(folder), QStringList {s("sub.d")});
    EXPECT_EQ(left(QDir(folder).filePath(s("sub.d"))), QStringList {s("inner.txt")});
    EXPECT_EQ(trashed(), (QStringList {s(".hidden"), s("B.TIF"), s("README"), s("a.dbf")}));
}

// "?" stands for exactly one character and the match ignores case: P2.TIF goes, while p10.tif,
// p1.txt and "tif" stay.
TEST_F(DeleteToRecycleBinTest, PatternsMatchOnlyTheirFiles)
{
    for (const char *name : {"p1.tif", "P2.TIF", "p10.tif", "p1.txt", "tif"})
        ASSERT_TRUE(touch(QDir(folder).filePath(s(name))));
    EXPECT_TRUE(DeleteToRecycleBin(QDir(folder).filePath(s("p?.tif"))));
    EXPECT_EQ(left(folder), (QStringList {s("p1.txt"), s("p10.tif"), s("tif")}));
}

TEST_F(DeleteToRecycleBinTest, SingleFileAndLongPath)
{
    // Folder names are appended until the path is at least 400 characters long.
    QString deep = folder;
    while (deep.size() < 400)
        deep += s("/a-rather-long-folder-name-to-pass-the-old-limit");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString file = deep + s("/page00001.tif");
    ASSERT_TRUE(touch(file));
    EXPECT_TRUE(DeleteToRecycleBin(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(trashed(), QStringList {s("page00001.tif")});
}

// Without a usable trash Qt 6.4 moves the file below the current folder and reports success;
// the file must stay where it was and the call must fail.
TEST_F(DeleteToRecycleBinTest, NoUsableTrashKeepsTheFile)
{
    // XDG_DATA_HOME is pointed at a plain file so the trash cannot be used. The current folder is
    // moved to an empty scratch folder so that any move below it would show up.
    const QString notAFolder = home.file(s("data-is-a-file"));
    ASSERT_TRUE(touch(notAFolder));
    qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder));
    const QString cwd = QDir::currentPath();
    const QString scratch = home.file(s("cwd"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    ASSERT_TRUE(QDir::setCurrent(scratch));
    const QString file = QDir(folder).filePath(s("keep.dbf"));
    ASSERT_TRUE(touch(file));

    const bool moved = DeleteToRecycleBin(file);
    // The current folder is restored before the expectations, so a failing check does not leave
    // the process elsewhere.
    QDir::setCurrent(cwd);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(left(scratch), QStringList());
}

TEST_F(DeleteToRecycleBinTest, FailuresAndEmptyMatches)
{
    // A pattern that matches nothing succeeds. A missing single file, a pattern in a missing
    // folder and an empty path all fail.
    EXPECT_TRUE(DeleteToRecycleBin(QDir(folder).filePath(s("*.*")))) << "nothing to do is success";
    EXPECT_FALSE(DeleteToRecycleBin(QDir(folder).filePath(s("missing.txt"))));
    EXPECT_FALSE(DeleteToRecycleBin(home.file(s("nofolder/*.*"))));
    EXPECT_FALSE(DeleteToRecycleBin(QString()));
}

} // namespace

/*
 * Tests atomic file writing in three parts: writeFileAtomically replacing a file under the mode
 * rules, PendingFile writing bytes into a folder and then publishing them under a name that must
 * still be free, and FolderSync syncing an opened folder. Each PendingFile test runs once per
 * entry of writers(), so the unnamed and the named way of writing must meet the same expectations.
 * A publish that hits a taken name leaves the file pending for a later name. A successful publish
 * ends the pending state, and a pending file that is dropped leaves no entry in its folder.
 */
#include "common/AtomicFile.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::test::TempHome;

namespace {

// Hidden and system entries are included and sorted by name, so a leftover hidden temporary shows
// up in the comparison.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // Returns a marker rather than an empty array, so an unreadable file never compares equal to
    // empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

using Writer = std::function<Result<PendingFile>(const QString &, const QByteArray &)>;

// Both ways of writing: unnamed where the file system has them, a hidden temporary elsewhere.
const QList<std::pair<const char *, Writer>> &writers()
{
    // Built once on first use; both members convert to Writer, taking the folder and the bytes and
    // returning a Result<PendingFile>.
    static const QList<std::pair<const char *, Writer>> all {
        {"unnamed", &PendingFile::write},
        {"named", &PendingFile::writeNamed},
    };
    return all;
}

int modeOf(const QString &path)
{
    struct stat st
    {
    };
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits. A failed stat gives -1, which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

TEST(AtomicFile, OwnerOnlyNarrowsTheModeAndUsualKeepsIt)
{
    struct Case
    {
        const char *what;
        int before; // -1: no file yet
        FileAccess access;
        int after;
    };
    // The umask is 022, so a new Usual file gets 0666 & ~022 = 0644 and OwnerOnly gives 0600. A
    // replaced file written with Usual keeps whatever mode it had, while OwnerOnly cuts 0666 down
    // to 0600.
    const Case cases[] = {
        {"new file", -1, FileAccess::Usual, 0644},
        {"new secret", -1, FileAccess::OwnerOnly, 0600},
        {"replaced file keeps its mode", 0640, FileAccess::Usual, 0640},
        {"replaced secret keeps its mode", 0600, FileAccess::Usual, 0600},
        {"opened-up file narrowed", 0666, FileAccess::OwnerOnly, 0600},
    };
    // Fixing the mask makes the 0644 expectation independent of the runner's own umask; the saved
    // mask is set back after the loop.
    const mode_t savedMask = ::umask(022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString path = home.file(u"f"_s);
        // The old file is first written with the default access and then chmod'ed, so the starting
        // mode comes only from c.before.
        if (c.before >= 0) {
            ASSERT_TRUE(writeFileAtomically(path, "old").ok());
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        }
        const Result<> written = writeFileAtomically(path, "new bytes", c.access);
        ASSERT_TRUE(written.ok()) << written.text.toStdString();
        EXPECT_EQ(modeOf(path), c.after);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "new bytes");
    }
    ::umask(savedMask);

    // A path whose folder does not exist must fail and carry a non-empty message.
    const Result<> refused = writeFileAtomically(u"/nonexistent-folder/f"_s, "x");
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.text.isEmpty());
}

TEST(PendingFile, TakesItsNameOnlyWhenFreeAndLeavesNothingWhenDropped)
{
    for (const auto &[kind, write] : writers()) {
        SCOPED_TRACE(kind);
        QTemporaryDir dir;
        // The taken name holds "older", so a refused publish can be shown to leave the existing
        // file's bytes alone.
        const QString taken = dir.filePath(u"D00001.tif"_s);
        QFile older(taken);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly) && older.write("older") == 5);
        older.close();
        // An empty file made with QFile gives the reference permissions that a newly published
        // file is compared against.
        QFile plain(dir.filePath(u"plain"_s));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();

        Result<PendingFile> page = write(dir.path(), QByteArray("page bytes"));
        ASSERT_TRUE(page.ok()) << page.text.toStdString();
        EXPECT_TRUE(page.value.isPending());

        // An existing name is never replaced; the file stays pending for the next name.
        const PendingFile::Published refused = page.value.publish(taken);
        EXPECT_EQ(refused.status, PendingFile::Status::NameTaken);
        EXPECT_FALSE(refused.text.isEmpty());
        EXPECT_EQ(contents(taken), QByteArray("older"));
        EXPECT_TRUE(page.value.isPending());

        const QString next = dir.filePath(u"D00002.tif"_s);
        ASSERT_TRUE(page.value.publish(next).ok());
        EXPECT_FALSE(page.value.isPending());
        EXPECT_EQ(contents(next), QByteArray("page bytes"));
        // A new file gets the mode any new file in the folder gets.
        EXPECT_EQ(QFile::permissions(next), QFile::permissions(plain.fileName()));
        // Once published nothing is pending, so a second publish reports Failed rather than
        // NameTaken.
        EXPECT_EQ(page.value.publish(dir.filePath(u"again"_s)).status, PendingFile::Status::Failed);

        // Written and never named: nothing is left, hidden or not.
        {
            // 100000 bytes are moved into a second Result; both go out of scope at the block's
            // end, and the entries check shows that neither left a file.
            Result<PendingFile> dropped = write(dir.path(), QByteArray(100000, 'x'));
            ASSERT_TRUE(dropped.ok());
            Result<PendingFile> moved = std::move(dropped);
            EXPECT_TRUE(moved.value.isPending());
        }
        EXPECT_EQ(entries(dir.path()), QStringList({u"D00001.tif"_s, u"D00002.tif"_s, u"plain"_s}));
    }
}

TEST(PendingFile, FailuresCarryTheSystemsText)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"missing"_s);
    for (const auto &[kind, write] : writers()) {
        SCOPED_TRACE(kind);
        // Writing into a folder that does not exist must give exactly the system's text for
        // ENOENT.
        const Result<PendingFile> nowhere = write(missing, QByteArray("x"));
        EXPECT_FALSE(nowhere.ok());
        EXPECT_EQ(nowhere.text, qt_error_string(ENOENT));

        // The folder to publish in went away after the write.
        const QString gone = dir.filePath(u"gone"_s);
        ASSERT_TRUE(QDir().mkpath(gone));
        Result<PendingFile> page = write(gone, QByteArray("x"));
        ASSERT_TRUE(page.ok());
        // The folder is moved after the write, so the publish target's folder path no longer
        // exists.
        ASSERT_TRUE(QDir().rename(gone, dir.filePath(u"elsewhere"_s)));
        const PendingFile::Published published
            = page.value.publish(QDir(gone).filePath(u"D00001.tif"_s));
        EXPECT_EQ(published.status, PendingFile::Status::Failed);
        EXPECT_EQ(published.text, qt_error_string(ENOENT));
        // Assigning a failure drops the pending file. The renamed folder must then be empty, and
        // removing it lets the next writer create "gone" again.
        page = Result<PendingFile>::failure(QString()); // dropped here
        EXPECT_TRUE(entries(dir.filePath(u"elsewhere"_s)).isEmpty());
        ASSERT_TRUE(QDir(dir.filePath(u"elsewhere"_s)).removeRecursively());
    }
}

// Open fails for a missing path and for a regular file, and a default-constructed FolderSync fails
// to sync. A sync keeps succeeding after its folder is renamed, so it works on the folder it
// opened rather than on the path.
TEST(FolderSync, SyncsTheFolderItOpenedEvenAfterARename)
{
    QTemporaryDir dir;
    EXPECT_FALSE(FolderSync::open(dir.filePath(u"missing"_s)).ok());
    QFile file(dir.filePath(u"file"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(FolderSync::open(file.fileName()).ok()); // not a folder
    EXPECT_FALSE(FolderSync().sync().ok());

    const QString folder = dir.filePath(u"batch"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    Result<FolderSync> sync = FolderSync::open(folder);
    ASSERT_TRUE(sync.ok()) << sync.text.toStdString();
    EXPECT_TRUE(sync.value.sync().ok());
    ASSERT_TRUE(QDir().rename(folder, dir.filePath(u"moved"_s)));
    EXPECT_TRUE(sync.value.sync().ok());
}

/*
 * Tests the page cache: the file names built from a page key, the folder each local store gets,
 * whether store writes a file, reading a stored archive back into an image, and deleting cache
 * files that do not open. Whether store writes depends on the free space and on whether the
 * program folder is writable. Each case gets a fresh CacheHome, a temporary program folder with
 * the cache folder already made. Its PageCache asks a probe for free space; the probe records the
 * folder it was given and returns the freeBytes field, so a test can change the free space between
 * two writes on one cache. A full-disk case runs in a child process on a small filesystem and
 * reports back to its parent test.
 */
#include "platform/archive/PageArchive.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "query/PageCache.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::query;
using vellix::test::TempHome;

namespace {

// Every archive in these tests is built with this password, so a read or holds call opens the
// entry only when it is among the passwords passed.
const QString kPassword = u"Zx9Password10012"_s;
// The page key most cases store and read; the naming test shows its file is M0012D0003P0001.zip.
const PageKey kPage {12, 3, 1};

// A small black-and-white page with a mark that tells pages apart.
QImage pageImage(int mark)
{
    // Colour index 0 is white and 1 is black, so fill(0) leaves a blank white page.
    QImage image(64, 48, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    // Blackens 8 pixels of row 10 from x = mark; pageImage(40) marks x 40 to 47, so any mark up to
    // 56 stays inside the 64-pixel width.
    for (int x = mark; x < mark + 8; ++x)
        image.setPixel(x, 10, 1);
    return image;
}

QByteArray tiffOf(const QImage &image)
{
    QByteArray tiff;
    // ASSERT_* cannot be used in a function that returns a value, so a failed encode is only
    // reported and the caller gets whatever bytes tiff holds.
    EXPECT_TRUE(
        vellix::scankit::encodeG4Tiff(vellix::scankit::Bitmap::fromImage(image), tiff).ok());
    return tiff;
}

// The archive posting sends for a page.
QByteArray archiveOf(const QImage &image, const QString &tiffName = u"D00001"_s)
{
    // The default entry name D00001 is the one the read and holds calls below pass, so the entry
    // is found by name.
    const auto built = vellix::archive::buildPageArchive(tiffOf(image), tiffName, kPassword);
    EXPECT_TRUE(built.ok());
    return built.value;
}

bool samePixels(const QImage &a, const QImage &b)
{
    // Both sides are converted to one format, so a Mono original and a decoded image of another
    // format compare by their pixels alone.
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // An ASSERT_* here ends only this helper; the failure is recorded and the calling test goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A program folder with the customer's cache folder; free bytes as the test sets them.
struct CacheHome
{
    TempHome home;
    // home is declared before folder, so it already exists when this initializer runs; members are
    // initialized in declaration order.
    QString folder = home.file(u"QueryCache/10012"_s);
    // Well above the 20,000,000 bytes at which writes are skipped, so store writes unless a case
    // lowers it.
    qint64 freeBytes = 1'000'000'000;
    QStringList probed;

    // The folder must exist before any write: MissingFolderIsReported shows that store fails on a
    // missing folder rather than making it.
    CacheHome() { QDir().mkpath(folder); }
    PageCache cache(bool writable = true)
    {
        // The probe captures this and reads freeBytes at each call, so a change to freeBytes after
        // the cache is made still decides the next write; the cache must not outlive its
        // CacheHome.
        return PageCache(folder, home.path(), writable, [this](const QString &measured) {
            probed << measured;
            return freeBytes;
        });
    }
    QStringList files() const
    {
        // Hidden and system entries are listed too, so a leftover temporary file would also make
        // the folder non-empty.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

} // namespace

// Each number is padded to at least four digits and never cut: 12 becomes 0012, while 12345 and
// 123456 keep all their digits.
TEST(PageCacheNames, FourDigitsAtLeastNeverCut)
{
    const struct
    {
        PageKey key;
        QString name;
    } cases[] = {
        {{12, 3, 1}, u"M0012D0003P0001.zip"_s},
        {{3, 15, 7}, u"M0003D0015P0007.zip"_s},
        {{12345, 3, 1}, u"M12345D0003P0001.zip"_s},
        {{1, 10000, 123456}, u"M0001D10000P123456.zip"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cacheFileName(c.key), c.name) << c.name.toStdString();
    EXPECT_EQ(cacheBaseName(kPage), u"M0012D0003P0001"_s);
    // pathOf joins the cache folder given at construction and the page's file name; this cache is
    // made without a probe.
    EXPECT_EQ(PageCache(u"/p/QueryCache/7"_s, u"/p"_s, true).pathOf(kPage),
        u"/p/QueryCache/7/M0012D0003P0001.zip"_s);
}

TEST(PageCacheNames, EachLocalStoreHasItsOwnFolder)
{
    // The folder under QueryCache/Offline is named after the store file's name without its
    // extension, so two files in one folder get two cache folders.
    EXPECT_EQ(offlineFileCacheFolder(u"/p"_s, u"/media/C10036AsOf20261201.mdb"_s),
        u"/p/QueryCache/Offline/C10036AsOf20261201"_s);
    EXPECT_NE(offlineFileCacheFolder(u"/p"_s, u"/x/C10036.mdb"_s),
        offlineFileCacheFolder(u"/p"_s, u"/x/C10036AsOf20261201.mdb"_s));
}

// The free bytes are measured on the program folder before each write.
TEST(PageCacheWrite, FreeBytesDecideEachWrite)
{
    // The cases place the rule at 20,000,000 bytes: exactly that much free is skipped, one byte
    // more writes. A negative count is skipped, and a cache made not writable never writes,
    // however much space the probe reports.
    const struct
    {
        bool writable;
        qint64 freeBytes;
        PageCache::WriteStatus status;
    } cases[] = {
        {true, 20'000'000, PageCache::WriteStatus::Skipped},
        {true, 20'000'001, PageCache::WriteStatus::Ok},
        {true, -1, PageCache::WriteStatus::Skipped},
        {false, 20'000'001, PageCache::WriteStatus::Skipped},
        {false, 1'000'000'000'000, PageCache::WriteStatus::Skipped},
    };
    const QByteArray archive = archiveOf(pageImage(4));
    for (const auto &c : cases) {
        CacheHome h;
        h.freeBytes = c.freeBytes;
        const auto stored = h.cache(c.writable).store(kPage, archive);
        EXPECT_EQ(stored.status, c.status) << c.freeBytes << " writable " << c.writable;
        // A skip is quiet and a good write tells nothing, so the text stays empty in every one of
        // these cases.
        EXPECT_TRUE(stored.text.isEmpty());
        if (c.status == PageCache::WriteStatus::Ok)
            EXPECT_EQ(h.files(), QStringList {cacheFileName(kPage)});
        else
            EXPECT_TRUE(h.files().isEmpty()) << c.freeBytes;
    }

    // One cache, two writes: the first has the default free space and the second is cut to the
    // limit, so the skip shows that the space is measured again on each write.
    CacheHome h;
    const PageCache cache = h.cache();
    ASSERT_TRUE(cache.store({1, 1, 1}, archive).ok());
    h.freeBytes = 20'000'000;
    EXPECT_EQ(cache.store({1, 1, 2}, archive).status, PageCache::WriteStatus::Skipped);
    // The probe runs once per store, each time on the program folder (home.path()), not on the
    // cache folder.
    EXPECT_EQ(h.probed, (QStringList {h.home.path(), h.home.path()}));
}

// What posting sends is kept byte for byte and shows the page again, under any of the
// passwords tried; a page not cached is no error.
TEST(PageCacheRead, StoredArchiveShowsThePage)
{
    CacheHome h;
    const PageCache cache = h.cache();
    const QImage image = pageImage(20);
    const QByteArray archive = archiveOf(image);
    // A page not yet cached gives no value, and nothing here counts as a failure.
    EXPECT_FALSE(cache.read(kPage, {kPassword}, u"D00001"_s).has_value());

    ASSERT_TRUE(cache.store(kPage, archive).ok());
    QFile file(cache.pathOf(kPage));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes passed to store.
    EXPECT_EQ(file.readAll(), archive);

    // Read tries each password: the second list starts with a wrong one and still shows the page.
    for (const QStringList &passwords :
        {QStringList {kPassword}, QStringList {u"Other10036"_s, kPassword}}) {
        const std::optional<QImage> shown = cache.read(kPage, passwords, u"D00001"_s);
        ASSERT_TRUE(shown.has_value()) << passwords.join(u',').toStdString();
        EXPECT_TRUE(samePixels(*shown, image));
    }
}

// A cut, damaged or foreign-keyed cache file is deleted so the page is fetched again; with a
// read-only program folder it stays as it is. The check before a fetch (no image decoded)
// deletes the same files, and keeps one whose archive opens: the database holds those bytes.
TEST(PageCacheRead, UnreadableFileIsDeleted)
{
    // opens tells whether the archive opens with the case's password, whatever its entry holds.
    // The "not an image" archive opens but holds no TIFF, so read deletes it while holds keeps it.
    const QByteArray archive = archiveOf(pageImage(8));
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString password;
        bool opens;
    } cases[] = {
        {"truncated", archive.left(archive.size() / 2), kPassword, false},
        {"empty", QByteArray(), kPassword, false},
        {"not an archive", QByteArray("II*\0 not a zip", 14), kPassword, false},
        {"other password", archive, u"Wrong10012"_s, false},
        {"not an image", vellix::archive::buildPageArchive("no tiff", u"D00001"_s, kPassword).value,
            kPassword, true},
        {"sound", archive, kPassword, true},
    };
    for (const auto &c : cases) {
        for (bool writable : {true, false}) {
            CacheHome h;
            const PageCache cache = h.cache(writable);
            writeBytes(cache.pathOf(kPage), c.bytes);
            // Only the sound archive decodes to an image.
            const bool shows = qstrcmp(c.what, "sound") == 0;
            EXPECT_EQ(cache.read(kPage, {c.password}, u"D00001"_s).has_value(), shows) << c.what;
            // Read deletes a file it cannot show, unless the cache is read-only.
            EXPECT_EQ(QFile::exists(cache.pathOf(kPage)), !writable || shows) << c.what;

            // Written again because the read above may have deleted it.
            writeBytes(cache.pathOf(kPage), c.bytes);
            EXPECT_EQ(cache.holds(kPage, {c.password}, u"D00001"_s), c.opens) << c.what;
            EXPECT_EQ(QFile::exists(cache.pathOf(kPage)), !writable || c.opens) << c.what;
        }
    }
    CacheHome h;
    // With no file, holds is false and nothing is deleted.
    EXPECT_FALSE(h.cache().holds(kPage, {kPassword}, u"D00001"_s));
}

// Archives made by the standard tool: an entry that is not named TiffName + ".tif" exactly
// (letter case counts) gives way to the first entry; blanks around TiffName do not matter.
TEST(PageCacheRead, FirstEntryWhenTheNameDiffers)
{
    // The marks sit at x 2 and x 40, so samePixels tells which entry read decoded.
    const QImage first = pageImage(2);
    const QImage second = pageImage(40);
    const struct
    {
        const char *what;
        QStringList entries; // the first holds `first`, the others `second`
        QString tiffName;
    } cases[] = {
        {"case differs", {u"d00001.tif"_s, u"D00001.tif"_s}, u"D00001"_s},
        {"other name", {u"scan.tif"_s}, u"D00001"_s},
        {"blanks around the name", {u"D00001.tif"_s}, u" D00001   "_s},
    };
    int n = 0;
    for (const auto &c : cases) {
        CacheHome h;
        const PageCache cache = h.cache();
        // zip's -q is quiet, -j stores entries without their folders, and -P sets the password.
        // The archive is written straight to the path read looks at.
        QStringList args {u"-q"_s, u"-j"_s, u"-P"_s, kPassword, cache.pathOf(kPage)};
        for (int i = 0; i < c.entries.size(); ++i) {
            // Each entry gets its own folder, so d00001.tif and D00001.tif cannot clash on a file
            // system that ignores letter case; -j then drops the folders inside the archive.
            const QString dir = h.home.file(u"src%1_%2"_s.arg(++n).arg(i));
            QDir().mkpath(dir);
            const QString path = QDir(dir).filePath(c.entries[i]);
            writeBytes(path, tiffOf(i == 0 ? first : second));
            args << path;
        }
        // runProgram's result is compared to 0, the zip tool's exit code on success.
        ASSERT_EQ(vellix::test::runProgram(u"zip"_s, args), 0) << c.what;
        const std::optional<QImage> shown = cache.read(kPage, {kPassword}, c.tiffName);
        ASSERT_TRUE(shown.has_value()) << c.what;
        // Every case expects the image of the first entry.
        EXPECT_TRUE(samePixels(*shown, first)) << c.what;
    }
}

// Every password is tried; the first one's failure is the one told.
TEST(PageArchiveDecode, PasswordsInTurn)
{
    const QByteArray archive = archiveOf(pageImage(8));
    // The first password fails and the second opens the entry, so the result is good.
    EXPECT_TRUE(decodePageArchive(archive, {u"Wrong1"_s, kPassword}, u"D00001"_s).ok());
    const auto wrong = decodePageArchive(archive, {u"Wrong1"_s, u"Wrong2"_s}, u"D00001"_s);
    // With both passwords wrong, the text is the wrong-password text from the first failure.
    EXPECT_EQ(wrong.status, PageStatus::ArchiveFailed);
    EXPECT_EQ(
        wrong.text, vellix::archive::zipStatusText(vellix::archive::ZipStatus::WrongPassword));
    // An empty password list opens nothing and gives ArchiveFailed.
    EXPECT_EQ(decodePageArchive(archive, {}, u"D00001"_s).status, PageStatus::ArchiveFailed);
}

// Child half: the cache folder is a tmpfs too small for the archive.
TEST(PageCacheFullDisk, DISABLED_Child)
{
    // The DISABLED_ prefix keeps gtest from running this by default; FailedWriteLeavesNoFile
    // starts it in a child by name.
    const QString folder = vellix::test::fullDiskFolder();
    // The probe reports 30,000,000 bytes, more than the skip limit, so the write goes ahead and
    // fails only on the real disk.
    const PageCache cache(folder, folder, true, [](const QString &) { return 30'000'000; });
    // 256 KiB is more than the 64k filesystem the parent asks for, so the write cannot fit.
    QByteArray archive(256 * 1024, Qt::Uninitialized);
    // fillRange writes size / 4 words of 32 bits; 262,144 is divisible by 4, so every byte is
    // filled.
    QRandomGenerator::global()->fillRange(
        reinterpret_cast<quint32 *>(archive.data()), archive.size() / 4);

    const auto stored = cache.store(kPage, archive);
    EXPECT_EQ(stored.status, PageCache::WriteStatus::Failed);
    EXPECT_TRUE(stored.text.startsWith(u"The page was not kept in the page cache: "_s))
        << stored.text.toStdString();
    // The failure text stays on one line.
    EXPECT_FALSE(stored.text.contains(u'\n'));
    // The failed write leaves no partial or temporary file behind.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

TEST(PageCacheFullDisk, FailedWriteLeavesNoFile)
{
    TempHome home;
    const auto child = vellix::test::runChildOnFullDisk(
        u"PageCacheFullDisk.DISABLED_Child"_s, home.file(u"full"_s), u"64k"_s);
    // The child could not be run here, so the test is skipped with the reason given rather than
    // failed.
    if (!child.notRun.isEmpty())
        GTEST_SKIP() << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

TEST(PageCacheWrite, MissingFolderIsReported)
{
    CacheHome h;
    // This folder is never made; the probe allows the write, so only the missing folder can make
    // store fail.
    const PageCache cache(h.home.file(u"QueryCache/none"_s), h.home.path(), true,
        [](const QString &) { return 30'000'000; });
    const auto stored = cache.store(kPage, archiveOf(pageImage(1)));
    EXPECT_EQ(stored.status, PageCache::WriteStatus::Failed);
    EXPECT_FALSE(stored.text.isEmpty());
    // store reports the failure and does not make the missing folder.
    EXPECT_FALSE(QDir(h.home.file(u"QueryCache/none"_s)).exists());
}

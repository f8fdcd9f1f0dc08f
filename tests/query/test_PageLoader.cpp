/*
 * Tests loadPage, which brings one page through a PageCache and a FakeBackend. The first view
 * fetches the archive by its id, shows it and stores it in the cache; a later view reads the cache
 * and asks the backend nothing. A cut cache file is fetched again and replaced. A page that cannot
 * be cached still shows, with one status line in notCached. A page that is missing, damaged or
 * fails to fetch leaves the cache folder empty. Each case uses a fresh Loader, a temporary program
 * folder with its cache folder, whose probe reports the freeBytes field.
 */
#include "FakeBackend.h"
#include "platform/archive/PageArchive.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "query/PageLoader.h"
#include "query/QueryTexts.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::query;
using namespace vellix::query::test;
using vellix::test::TempHome;

namespace {

const QString kPassword = u"Zx9Password10012"_s;
using Loaded = vellix::Result<ShownPage, PageStatus>;

QByteArray pageArchive()
{
    // A 40 by 30 page with one black pixel; the first test checks that the loaded image has this
    // size.
    QImage image(40, 30, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    image.setPixel(5, 5, 1);
    QByteArray tiff;
    EXPECT_TRUE(
        vellix::scankit::encodeG4Tiff(vellix::scankit::Bitmap::fromImage(image), tiff).ok());
    return vellix::archive::buildPageArchive(tiff, u"D00001"_s, kPassword).value;
}

struct Loader
{
    TempHome home;
    QString folder = home.file(u"QueryCache/10012"_s);
    // Above the 20,000,000 bytes at which the cache skips writes, so a fetched page is stored
    // unless a test lowers it.
    qint64 freeBytes = 30'000'000;
    // Declared after folder and freeBytes, which its initializer uses; the probe reads freeBytes
    // at each call, so a change made after construction still counts.
    PageCache cache {folder, home.path(), true, [this](const QString &) { return freeBytes; }};
    FakeBackend backend;

    Loader() { QDir().mkpath(folder); }
    Loaded load(const PageRequest &request)
    {
        return runToEnd<Loaded>(
            [&](auto done) { loadPage(cache, backend, request, {kPassword}, done); });
    }
};

// Page key {3, 15, 7}, named M0003D0015P0007.zip in the cache, fetched by id 41. The trailing
// blank in the entry name does not stop the archive's D00001 entry from being found.
const PageRequest kPage {{3, 15, 7}, 41, u"D00001 "_s};

} // namespace

// Fetched once, the page is cached as fetched; the second view reads the cache and asks the
// store nothing.
TEST(PageLoader, SecondViewComesFromTheCache)
{
    Loader l;
    l.backend.archives[41] = pageArchive();
    const Loaded first = l.load(kPage);
    ASSERT_TRUE(first.ok()) << first.text.toStdString();
    // The first view came from the store.
    EXPECT_FALSE(first.value.fromCache);
    EXPECT_EQ(first.value.image.size(), QSize(40, 30));
    EXPECT_TRUE(first.value.notCached.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(l.folder).filePath(u"M0003D0015P0007.zip"_s)));

    const Loaded second = l.load(kPage);
    ASSERT_TRUE(second.ok());
    EXPECT_TRUE(second.value.fromCache);
    EXPECT_EQ(second.value.image, first.value.image);
    // Only one fetch: the second view took nothing from the backend.
    EXPECT_EQ(l.backend.fetched, QList<int> {41});

    // A cut cache file gives way to the store's archive, cached anew.
    const QString path = QDir(l.folder).filePath(u"M0003D0015P0007.zip"_s);
    // Cutting the file to 50 bytes makes the cached archive unreadable, so the next load deletes
    // it and fetches again.
    ASSERT_TRUE(QFile::resize(path, 50));
    const Loaded third = l.load(kPage);
    ASSERT_TRUE(third.ok());
    EXPECT_FALSE(third.value.fromCache);
    EXPECT_EQ(l.backend.fetched, (QList<int> {41, 41}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The new cache file holds exactly the bytes fetched.
    EXPECT_EQ(file.readAll(), l.backend.archives[41]);
}

// A page that cannot be cached is shown all the same; the status bar gets one line.
TEST(PageLoader, UncachedPageStillShows)
{
    Loader l;
    l.backend.archives[41] = pageArchive();
    // Exactly 20,000,000 free bytes is the skip limit, so the page is not stored and no status
    // text is given.
    l.freeBytes = 20'000'000;
    const Loaded tight = l.load(kPage);
    ASSERT_TRUE(tight.ok());
    EXPECT_TRUE(tight.value.notCached.isEmpty()) << "the rule skips quietly";

    // With the cache folder gone, store fails rather than making it, so notCached carries the
    // failure line.
    ASSERT_TRUE(QDir(l.folder).removeRecursively());
    l.freeBytes = 30'000'000;
    const Loaded failed = l.load(kPage);
    ASSERT_TRUE(failed.ok());
    EXPECT_FALSE(failed.value.image.isNull());
    EXPECT_TRUE(failed.value.notCached.startsWith(u"The page was not kept in the page cache: "_s));
    // Both loads fetched, since neither could leave the page in the cache.
    EXPECT_EQ(l.backend.fetched, (QList<int> {41, 41}));
}

TEST(PageLoader, FailuresTellWhatToShowAndCacheNothing)
{
    // Each case takes a path through the loader that shows no page: no row for the id, an archive
    // with no entries, a cut archive, or a fetch that reports an error. Each gives its own status
    // and text.
    const struct
    {
        const char *what;
        std::optional<QByteArray> archive; // none: no row
        QString fetchError;
        PageStatus status;
        QString text;
    } cases[] = {
        {"no row", std::nullopt, {}, PageStatus::NotFound, texts::imageNotFound()},
        {"no entries", QByteArray("PK\x05\x06" + QByteArray(18, '\0')), {}, PageStatus::NotFound,
            texts::imageNotFound()},
        {"damaged", pageArchive().left(60), {}, PageStatus::ArchiveFailed,
            vellix::archive::zipStatusText(vellix::archive::ZipStatus::Damaged)},
        {"statement failed", std::nullopt, u"Query timeout expired"_s, PageStatus::Failed,
            u"Query timeout expired"_s},
    };
    for (const auto &c : cases) {
        Loader l;
        if (c.archive)
            l.backend.archives[41] = *c.archive;
        l.backend.fetchError = c.fetchError;
        const Loaded loaded = l.load(kPage);
        EXPECT_EQ(loaded.status, c.status) << c.what;
        EXPECT_EQ(loaded.text, c.text) << c.what;
        // Whatever failed, the cache folder stays empty.
        EXPECT_TRUE(QDir(l.folder).isEmpty()) << c.what;
    }
}

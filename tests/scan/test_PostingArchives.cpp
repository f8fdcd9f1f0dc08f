#include "platform/archive/PageArchive.h"
#include "scan/PostingArchives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::scan;

namespace {

const QString kPassword = u"harbor773110012"_s;

QByteArray pageBytes(int i)
{
    // Pages of different sizes, so a mix-up of two cannot go unseen.
    return QByteArray::number(i).repeated(100 + 37 * i);
}

// Built on several threads, handed out in page order, each archive holding its own page; a
// page that cannot be read gives its failure in its turn, after the pages before it.
TEST(PostingArchives, ArchivesComeInPageOrderAndAFailureInItsTurn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QList<ArchivePage> pages;
    for (int i = 0; i < 40; ++i) {
        const QString name = u"D%1"_s.arg(i + 1, 5, 10, QChar(u'0'));
        const QString path = folder.filePath(name + u".tif"_s);
        if (i != 30) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(pageBytes(i));
        }
        pages.append({path, name});
    }

    PageArchiveFeed feed(pages, kPassword, 3);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const auto archive = feed.next();
        ASSERT_TRUE(archive && archive.value) << qPrintable(archive.text);
        const auto page = archive::extractPage(
            *archive.value, kPassword, pages[i].tiffName, archive::FirstEntryFallback::No);
        ASSERT_TRUE(page.ok());
        EXPECT_EQ(page.value.name, pages[i].tiffName + u".tif"_s);
        EXPECT_TRUE(page.value.data == pageBytes(i));
    }
    const auto missing = feed.next();
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.text.startsWith(
        u"The page file %1 cannot be read"_s.arg(QDir::toNativeSeparators(pages[30].path))))
        << qPrintable(missing.text);
    // The feed is dropped with builders still at work: they stop.
}

TEST(PostingArchives, AnEmptyFeedEndsAtOnce)
{
    PageArchiveFeed feed({}, kPassword);
    const auto none = feed.next();
    ASSERT_TRUE(none);
    EXPECT_FALSE(none.value);
}

} // namespace

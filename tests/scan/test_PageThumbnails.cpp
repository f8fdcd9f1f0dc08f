// The listed folder's pages on the thumbnail strip: made off the window's thread, made again
// when a page file changes, refilled with the list, ticks kept in step with the file list.

#include "scan/PageThumbnails.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "platform/ui/ThumbnailStrip.h"
#include "scan/BatchStore.h"
#include "scan/FilingController.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix::scan;
using vellix::ui::ThumbnailStrip;

namespace {

// A 1-bit page with a black bar across its top or its bottom.
void writePage(const QString &path, bool barAtTop)
{
    QImage image(170, 220, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(20, barAtTop ? 20 : 170, 130, 30, Qt::black);
    painter.end();
    const vellix::scankit::ImageResult written
        = vellix::scankit::writeG4Tiff(vellix::scankit::Bitmap::fromImage(image), path);
    ASSERT_TRUE(written.ok()) << written.text.toStdString();
}

bool darkAt(const QImage &image, int y)
{
    return qGray(image.pixel(image.width() / 2, y)) < 128;
}

QImage shown(const ThumbnailStrip &strip, int index)
{
    return strip.model()->index(index, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
}

class PageThumbnailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.open().ok());
        folder = home.file(u"pages"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override
    {
        prompter.verifyDone();
        store.close();
    }

    vellix::test::TempHome home;
    BatchStore store {home.path()};
    vellix::ScriptedPrompter prompter;
    FilingController filing {store, prompter};
    QString folder;
};

} // namespace

// A page file rewritten under its name gets a new thumbnail: the cache goes by the file's
// modification time, not by its name alone.
TEST_F(PageThumbnailsTest, AChangedPageFileIsMadeAgain)
{
    const QString page = QDir(folder).filePath(u"D00001.tif"_s);
    writePage(page, true);
    ASSERT_TRUE(filing.fill(folder));

    ThumbnailStrip strip;
    PageThumbnails thumbnails(filing, strip, nullptr);
    ASSERT_EQ(strip.count(), 1);
    const QImage placeholder = shown(strip, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.idle(); }, 60000));
    const QImage first = shown(strip, 0);
    ASSERT_NE(first, placeholder);
    EXPECT_EQ(first.size(), PageThumbnails::kThumbnailSize);
    EXPECT_TRUE(darkAt(first, 30));
    EXPECT_FALSE(darkAt(first, 165));

    // The same name, another page, a later time (set, so a coarse file-system clock tells too).
    const QDateTime before = QFileInfo(page).lastModified();
    writePage(page, false);
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(before.addSecs(10), QFileDevice::FileModificationTime));
    file.close();

    EXPECT_EQ(shown(strip, 0), placeholder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.idle(); }, 60000));
    const QImage second = shown(strip, 0);
    EXPECT_FALSE(darkAt(second, 30));
    EXPECT_TRUE(darkAt(second, 165));
}

TEST_F(PageThumbnailsTest, FollowsTheFileListAndItsTicks)
{
    for (const QString &name : {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s})
        writePage(QDir(folder).filePath(name), true);
    int batchId = 0;
    ASSERT_TRUE(store.createBatch(u"Batch"_s, QDateTime::currentDateTime(), batchId).ok());
    ASSERT_TRUE(store.setBatchFolder(batchId, folder).ok());
    BatchRow batch;
    ASSERT_TRUE(store.batch(batchId, batch).ok());
    filing.setBatch(batch);
    ASSERT_TRUE(filing.fill(folder));

    ThumbnailStrip strip;
    PageThumbnails thumbnails(filing, strip, nullptr);
    auto captions = [&] {
        QStringList texts;
        for (int i = 0; i < strip.count(); ++i)
            texts << strip.caption(i);
        return texts;
    };
    auto ticks = [&] {
        QList<bool> marks;
        for (int i = 0; i < strip.count(); ++i)
            marks << strip.isChecked(i).value_or(true);
        return marks;
    };
    EXPECT_EQ(captions(), (QStringList {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s}));
    EXPECT_EQ(ticks(), (QList<bool> {false, false, false}));

    // The user ticks on the strip: the file list holds it.
    QAbstractItemModel &model = *strip.model();
    ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(filing.selectedFiles(), QStringList {u"D00001.tif"_s});
    // The file list ticks: the strip shows it.
    filing.selectAll(true);
    EXPECT_EQ(ticks(), (QList<bool> {true, true, true}));

    // A posted file cannot be ticked: the strip's box goes back.
    prompter.answerOk();
    filing.selectAll(false);
    ASSERT_TRUE(filing.setSelected(1, true));
    ASSERT_EQ(filing.postSelected({u"Tax"_s, u"Letters"_s, {}}, {}).status, FilingStatus::Filed);
    ASSERT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(prompter.texts().last(), u"This record is already Posted..."_s);
    EXPECT_EQ(ticks(), (QList<bool> {false, false, false}));
    EXPECT_TRUE(filing.selectedFiles().isEmpty());

    // Another folder listed: the strip holds its pages only.
    const QString other = home.file(u"other"_s);
    ASSERT_TRUE(QDir().mkpath(other));
    writePage(QDir(other).filePath(u"E00001.tif"_s), false);
    ASSERT_TRUE(filing.fill(other));
    EXPECT_EQ(captions(), QStringList {u"E00001.tif"_s});
    (void)shown(strip, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.idle(); }, 60000));
    EXPECT_TRUE(darkAt(shown(strip, 0), 165));
}

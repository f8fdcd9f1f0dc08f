// Thumbnails of the listed folder's pages, made off the window's thread and kept per file.

#include "scan/ThumbnailModel.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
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
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix::scan;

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

} // namespace

// A page file rewritten under its name gets a new thumbnail: the cache goes by the file's
// modification time, not by its name alone.
TEST(ThumbnailModelTest, AChangedPageFileIsMadeAgain)
{
    vellix::test::TempHome home;
    BatchStore store(home.path());
    ASSERT_TRUE(store.open().ok());
    vellix::ScriptedPrompter prompter;
    FilingController filing(store, prompter);
    const QString folder = home.file(u"pages"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString page = QDir(folder).filePath(u"D00001.tif"_s);
    writePage(page, true);
    ASSERT_TRUE(filing.fill(folder));

    ThumbnailModel model(filing);
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex at = model.index(0);
    const QImage placeholder = at.data(Qt::DecorationRole).value<QPixmap>().toImage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.idle(); }, 60000));
    const QImage first = at.data(Qt::DecorationRole).value<QPixmap>().toImage();
    ASSERT_NE(first, placeholder);
    EXPECT_TRUE(darkAt(first, 30));
    EXPECT_FALSE(darkAt(first, 165));

    // The same name, another page, a later time (set, so a coarse file-system clock tells too).
    const QDateTime before = QFileInfo(page).lastModified();
    writePage(page, false);
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(before.addSecs(10), QFileDevice::FileModificationTime));
    file.close();

    EXPECT_EQ(at.data(Qt::DecorationRole).value<QPixmap>().toImage(), placeholder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.idle(); }, 60000));
    const QImage second = at.data(Qt::DecorationRole).value<QPixmap>().toImage();
    EXPECT_FALSE(darkAt(second, 30));
    EXPECT_TRUE(darkAt(second, 165));
    store.close();
}

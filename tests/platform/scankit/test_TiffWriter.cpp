/*
 * Tests writing pages as CCITT Group 4 TIFF, to a file with writeG4Tiff and to memory with
 * encodeG4Tiff. Pages are built as QImages, wrapped in Bitmap, written, then checked with the
 * tiffinfo program and by loading them back and counting differing pixels. Further tests cover
 * gray input thresholded to one bit, failures that must leave no file or stale data behind, and
 * rewriting a turned page over its own file.
 */
#include "PageDrawing.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

// Starts from a white 1-bit page and blackens w*h/20 random pixels (repeats may hit the same
// pixel) plus a solid band 30 rows tall from row h/4, inset 10 pixels from each side; for 1700 x
// 2200 that is 187000 random hits and rows 550 to 579.
QImage scatteredPage(int w, int h, int dpi)
{
    QImage page = whiteMonoPage(w, h, dpi);
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < w * h / 20; ++i)
        setBlack(page, random->bounded(w), random->bounded(h));
    for (int y = h / 4; y < h / 4 + 30; ++y)
        for (int x = 10; x < w - 10; ++x)
            setBlack(page, x, y);
    return page;
}

// Returns an empty array when the file cannot be opened, which then fails any comparison with real
// TIFF data.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TiffWriter, WritesOneG4StripAtThePageResolution)
{
    TempHome home;
    const QImage image = scatteredPage(1700, 2200, 200);
    const Bitmap page = Bitmap::fromImage(image);
    const QString path = home.file(u"D00001.tif"_s);
    const ImageResult written = writeG4Tiff(page, path);
    ASSERT_TRUE(written.ok()) << written.text.toStdString();

    QString info;
    // tiffinfo must exit with 0; its text is then searched for each expected field, including one
    // strip holding all 2200 rows.
    ASSERT_EQ(runProgram(u"tiffinfo"_s, {path}, &info), 0);
    for (const char *expected :
        {"Image Width: 1700 Image Length: 2200", "Resolution: 200, 200 pixels/inch",
            "Bits/Sample: 1", "Compression Scheme: CCITT Group 4",
            "Photometric Interpretation: min-is-white", "Rows/Strip: 2200", "Samples/Pixel: 1"})
        EXPECT_TRUE(info.contains(QLatin1String(expected))) << expected << "\n"
                                                            << info.toStdString();

    Bitmap back;
    ASSERT_TRUE(back.load(path).ok());
    EXPECT_EQ(back.depth(), 1);
    EXPECT_EQ(back.resolutionX(), 200);
    EXPECT_EQ(back.resolutionY(), 200);
    // Zero differing pixels after reloading shows the G4 round trip loses nothing.
    EXPECT_EQ(differingPixels(back.toImage(), image), 0);

    // Memory gives the file's bytes, and nothing but the file is left in the folder.
    QByteArray inMemory;
    ASSERT_TRUE(encodeG4Tiff(page, inMemory).ok());
    EXPECT_EQ(inMemory, readAll(path));
    // Only the written file remains, so writing leaves no temporary or hidden files beside it.
    EXPECT_EQ(
        QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"D00001.tif"_s});
}

TEST(TiffWriter, GrayPagesAreThresholdedToOneBit)
{
    const QImage gray = barTextPage(400, 300, 200, 0);
    QByteArray tiff;
    ASSERT_TRUE(encodeG4Tiff(Bitmap::fromImage(gray), tiff).ok());
    Bitmap back;
    ASSERT_TRUE(back.loadFromData(tiff).ok());
    EXPECT_EQ(back.depth(), 1);
    EXPECT_EQ(back.resolutionX(), 200);
    // Compared with the gray original no pixel differs, so this page survives thresholding
    // unchanged.
    EXPECT_EQ(differingPixels(back.toImage(), gray), 0);
}

TEST(TiffWriter, FailuresLeaveNoFile)
{
    TempHome home;
    const Bitmap page = Bitmap::fromImage(scatteredPage(100, 100, 200));
    const QString missingFolder = home.file(u"no-such-folder/D00001.tif"_s);
    const ImageResult noFolder = writeG4Tiff(page, missingFolder);
    EXPECT_EQ(noFolder.status, ImageStatus::WriteFailed);
    EXPECT_TRUE(noFolder.text.contains(missingFolder));
    // A missing folder fails with WriteFailed, names the path in the text and creates nothing.
    EXPECT_FALSE(QFile::exists(missingFolder));

    const QString path = home.file(u"D00002.tif"_s);
    EXPECT_EQ(writeG4Tiff(Bitmap(), path).status, ImageStatus::NoImage);
    EXPECT_FALSE(QFile::exists(path));
    QByteArray tiff("old");
    EXPECT_EQ(encodeG4Tiff(Bitmap(), tiff).status, ImageStatus::NoImage);
    // A failed encode empties the buffer instead of keeping its old contents.
    EXPECT_TRUE(tiff.isEmpty());
}

TEST(TiffWriter, RewritingAPageReplacesTheFile)
{
    // The page tools write a turned page over its own file.
    TempHome home;
    const QString path = home.file(u"D00003.tif"_s);
    const QImage image = scatteredPage(300, 200, 200);
    ASSERT_TRUE(writeG4Tiff(Bitmap::fromImage(image), path).ok());
    Bitmap page;
    ASSERT_TRUE(page.load(path).ok());
    // The loaded page is turned and written over the same path it was read from.
    ASSERT_TRUE(writeG4Tiff(page.rotatedRight(), path).ok());
    Bitmap turned;
    ASSERT_TRUE(turned.load(path).ok());
    EXPECT_EQ(turned.width(), 200);
    EXPECT_EQ(turned.height(), 300);
    // Turning left undoes the right turn, so the pixels must match the original image, and the
    // folder still holds a single file.
    EXPECT_EQ(differingPixels(turned.rotatedLeft().toImage(), image), 0);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

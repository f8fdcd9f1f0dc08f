#include "PageDrawing.h"
#include "SkewMeasure.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/Bitmap_p.h"
#include "platform/scankit/ScanSession.h"
#include "platform/scankit/TiffWriter.h"
#include "tests/support/TempHome.h"

#include <allheaders.h>
#include <tiffio.h>

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

Bitmap monoPageWithBlackPixels(int w, int h, qint64 blackCount)
{
    QImage page = whiteMonoPage(w, h, 200);
    for (qint64 i = 0; i < blackCount; ++i)
        setBlack(page, int(i % w), int(i / w));
    return Bitmap::fromImage(page);
}

} // namespace

// The blank-page rule compares BlackLevel x 0.001 with the darkness, so darkness must be the
// exact fraction of black pixels, whatever the page width's padding bits hold.
TEST(BitmapDarkness, IsTheFractionOfBlackPixels)
{
    struct Case
    {
        int w, h;
        qint64 black;
        long double expected;
    };
    const Case cases[] = {
        {1000, 1000, 0, 0.0},
        {1000, 1000, 1500, 0.0015L}, // rejected with the default level 2
        {1000, 1000, 2000, 0.002L}, // the limit itself: rejected
        {1000, 1000, 2500, 0.0025L}, // kept
        {1001, 999, 1001 * 999 / 2, (1001 * 999 / 2) / (1001.0L * 999)},
        {33, 7, 33 * 7, 1.0L},
    };
    for (const Case &c : cases) {
        const Bitmap page = monoPageWithBlackPixels(c.w, c.h, c.black);
        SCOPED_TRACE(c.black);
        EXPECT_EQ(page.blackPixelCount(), c.black);
        EXPECT_EQ(page.darkness(), c.expected);
    }
    // The rule as the scanner run applies it, with the default level 2, in extended precision:
    // a page exactly at the limit is blank.
    const long double limit = 2 * 0.001L;
    EXPECT_TRUE(limit >= monoPageWithBlackPixels(1000, 1000, 1500).darkness());
    EXPECT_TRUE(limit >= monoPageWithBlackPixels(1000, 1000, 2000).darkness());
    EXPECT_FALSE(limit >= monoPageWithBlackPixels(1000, 1000, 2500).darkness());
    EXPECT_EQ(Bitmap().darkness(), 0.0L);
}

TEST(BitmapDarkness, AllBlackPageIgnoresRowPadding)
{
    // fill() sets the padding bits at the end of each row as well.
    QImage page(1001, 20, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(1);
    EXPECT_EQ(Bitmap::fromImage(page).darkness(), 1.0L);
    page.fill(0);
    EXPECT_EQ(Bitmap::fromImage(page).darkness(), 0.0L);
}

TEST(BitmapDarkness, GrayPagesCountPixelsBelowTheThreshold)
{
    QImage gray(100, 10, QImage::Format_Grayscale8);
    gray.fill(255);
    for (int x = 0; x < 100; ++x)
        gray.setPixel(x, 0, qRgb(127, 127, 127)); // black: below 128
    for (int x = 0; x < 100; ++x)
        gray.setPixel(x, 1, qRgb(128, 128, 128)); // white
    const Bitmap page = Bitmap::fromImage(gray);
    EXPECT_EQ(page.depth(), 8);
    EXPECT_EQ(page.blackPixelCount(), 100);
    const Bitmap mono = page.toBlackWhite();
    EXPECT_EQ(mono.depth(), 1);
    EXPECT_EQ(mono.blackPixelCount(), 100);
}

TEST(Bitmap, QImageRoundTripKeepsPixelsAndResolution)
{
    QImage mono = whiteMonoPage(301, 203, 200);
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < 5000; ++i)
        setBlack(mono, random->bounded(301), random->bounded(203));
    const Bitmap page = Bitmap::fromImage(mono);
    ASSERT_EQ(page.depth(), 1);
    EXPECT_EQ(page.width(), 301);
    EXPECT_EQ(page.height(), 203);
    EXPECT_EQ(page.resolutionX(), 200);
    EXPECT_EQ(page.resolutionY(), 200);
    const QImage back = page.toImage();
    EXPECT_EQ(back.format(), QImage::Format_Mono);
    EXPECT_EQ(differingPixels(back, mono), 0);
    EXPECT_EQ(qRound(back.dotsPerMeterX() * 0.0254), 200);

    // A two-colour image whose index 0 is black still gives black as black.
    QImage inverted = mono;
    inverted.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    EXPECT_EQ(differingPixels(Bitmap::fromImage(inverted).toImage(), inverted), 0);

    const QImage gray = barTextPage(257, 131, 300, 0);
    const Bitmap grayPage = Bitmap::fromImage(gray);
    ASSERT_EQ(grayPage.depth(), 8);
    EXPECT_EQ(grayPage.toImage(), gray);
}

TEST(Bitmap, RotationsMovePixelsAndSwapResolutions)
{
    QImage mono = whiteMonoPage(40, 30, 200);
    setBlack(mono, 3, 5);
    Bitmap page = Bitmap::fromImage(mono);
    page.setResolution(200, 300);

    const QImage right = page.rotatedRight().toImage();
    ASSERT_EQ(right.size(), QSize(30, 40));
    EXPECT_EQ(right.pixelIndex(30 - 1 - 5, 3), 1);
    EXPECT_EQ(blackPixels(right), 1);
    EXPECT_EQ(page.rotatedRight().resolutionX(), 300);
    EXPECT_EQ(page.rotatedRight().resolutionY(), 200);

    const QImage left = page.rotatedLeft().toImage();
    ASSERT_EQ(left.size(), QSize(30, 40));
    EXPECT_EQ(left.pixelIndex(5, 40 - 1 - 3), 1);
    EXPECT_EQ(blackPixels(left), 1);

    // Right twice then left twice gives the first orientation back.
    const Bitmap turned = page.rotatedRight().rotatedRight().rotatedLeft().rotatedLeft();
    EXPECT_EQ(differingPixels(turned.toImage(), mono), 0);
    EXPECT_EQ(page.toImage().pixelIndex(3, 5), 1) << "the source stays as it was";
    EXPECT_TRUE(Bitmap().rotatedRight().isNull());
}

TEST(Bitmap, DeskewStraightensAPageTurnedByAFewDegrees)
{
    // Either way, from just above the smallest angle turned to near the largest searched.
    for (double drawn : {3.0, -2.5, 0.4, -1.3, 5.0}) {
        SCOPED_TRACE(drawn);
        const Bitmap page = Bitmap::fromImage(barTextPage(1700, 2200, 200, drawn)).toBlackWhite();
        const double before = measuredSkew(page);
        EXPECT_NEAR(std::abs(before), std::abs(drawn), 0.3);
        double turnedBy = 0;
        const Bitmap straight = page.deskewed(&turnedBy);
        EXPECT_EQ(straight.depth(), 1);
        EXPECT_EQ(straight.resolutionX(), 200);
        EXPECT_NEAR(std::abs(turnedBy), std::abs(drawn), 0.3);
        EXPECT_LT(std::abs(measuredSkew(straight)), 0.2);
    }
    // A straight page is left as it is.
    const Bitmap straight = Bitmap::fromImage(barTextPage(850, 1100, 100, 0)).toBlackWhite();
    double turnedBy = 1;
    const Bitmap same = straight.deskewed(&turnedBy);
    EXPECT_EQ(turnedBy, 0.0);
    EXPECT_EQ(differingPixels(same.toImage(), straight.toImage()), 0);
}

// A letter page of 10-point print at 200 dpi, as a scanner run gives it (letters of x-height 14
// pixels, 3 apart, in words on lines 33 pixels apart), turned by a known angle: the skew is found
// on reduced copies of the page, and this is the finest print it must hold.
TEST(Bitmap, DeskewStraightensScannedTextOfKnownSkew)
{
    const auto turned = [](double degrees) {
        QImage page(1700, 2200, QImage::Format_Grayscale8);
        page.fill(Qt::white);
        page.setDotsPerMeterX(7874); // 200 dpi
        page.setDotsPerMeterY(7874);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(page.width() / 2.0, page.height() / 2.0);
        painter.rotate(degrees);
        painter.translate(-page.width() / 2.0, -page.height() / 2.0);
        int letter = 0;
        for (int y = 200; y < 2000; y += 33) {
            for (int x = 200; x < 1500; x += 12) {
                ++letter;
                if (letter % 7 == 0)
                    continue; // a space between words
                // Now and then an ascender or a descender, as letters have.
                const int top = letter % 5 == 0 ? y - 6 : y;
                const int height = letter % 11 == 0 ? 20 : 14 + (y - top);
                painter.fillRect(QRectF(x, top, 9, height), Qt::black);
            }
        }
        painter.end();
        return Bitmap::fromImage(page).toBlackWhite();
    };
    for (double drawn : {0.0, 0.3, -0.7, 1.6, -3.4, 5.5}) {
        SCOPED_TRACE(drawn);
        const Bitmap page = turned(drawn);
        double turnedBy = 0;
        const Bitmap result = page.deskewed(&turnedBy);
        if (drawn == 0.0) {
            EXPECT_EQ(turnedBy, 0.0);
            continue;
        }
        EXPECT_NEAR(std::abs(turnedBy), std::abs(drawn), 0.15);
        EXPECT_LT(std::abs(measuredSkew(result)), 0.15);
    }
}

// Binary PNM files whose raster starts with a whitespace byte value (9-13, 32) were refused by
// Leptonica's reader, now and then, when a page had a speck at the wrong place.
TEST(Bitmap, ReadsBinaryPnmWhateverItsFirstRasterByte)
{
    struct Case
    {
        QByteArray header;
        QList<uchar> raster;
        QPoint black; // one black pixel expected; (-1, -1) for none
        QPoint white;
    };
    const QList<Case> cases {
        {"P4\n16 2\n", {0x20, 0x00, 0x00, 0x00}, {2, 0}, {0, 0}},
        {"P4\n16 2\n", {0x09, 0x00, 0x00, 0x00}, {4, 0}, {5, 0}},
        {"P4\n16 2\n", {0x0d, 0x00, 0x00, 0x80}, {8, 1}, {6, 0}},
        {"P4\n16 2\n", {0x00, 0x00, 0x80, 0x00}, {0, 1}, {0, 0}},
        {"P5\n4 1\n255\n", {32, 255, 255, 255}, {0, 0}, {1, 0}},
        {"P5\n4 1\n255\n", {11, 255, 0, 255}, {2, 0}, {3, 0}},
    };
    for (const Case &c : cases) {
        QByteArray bytes = c.header;
        for (const uchar byte : c.raster)
            bytes.append(char(byte));
        SCOPED_TRACE(bytes.toHex().toStdString());
        Bitmap page;
        const ImageResult loaded = page.loadFromData(bytes);
        ASSERT_TRUE(loaded.ok()) << loaded.text.toStdString();
        const QImage mono = page.toBlackWhite().toImage();
        EXPECT_EQ(mono.pixelIndex(c.black), 1);
        EXPECT_EQ(mono.pixelIndex(c.white), 0);
        EXPECT_EQ(page.resolutionX(), 0);
    }
    // Bytes no reader takes are refused, PNM or not; nothing stands in for a refused TIFF.
    for (const QByteArray &bad :
        {QByteArray("P4\n16 2\n"), QByteArray("II*\0garbage"), QByteArray("not an image")}) {
        Bitmap page;
        EXPECT_EQ(page.loadFromData(bad).status, ImageStatus::ReadFailed) << bad.constData();
        EXPECT_TRUE(page.isNull());
    }
}

// What a scanner run hands its page handler: deskewed only when the run's settings ask.
TEST(Bitmap, ScanRunsDeskewPagesWhenTheSettingsAsk)
{
    const QImage turned
        = Bitmap::fromImage(barTextPage(1700, 2200, 200, 3.0)).toBlackWhite().toImage();
    ScanSettings settings;
    EXPECT_EQ(preparePage(turned, settings), turned);
    settings.autoDeskew = true;
    const QImage prepared = preparePage(turned, settings);
    EXPECT_EQ(prepared.format(), QImage::Format_Mono);
    EXPECT_EQ(prepared.dotsPerMeterX(), turned.dotsPerMeterX());
    EXPECT_LT(std::abs(measuredSkew(Bitmap::fromImage(prepared))), 0.2);
    // A straight page is handed on as it came, not copied.
    const QImage straight
        = Bitmap::fromImage(barTextPage(850, 1100, 100, 0)).toBlackWhite().toImage();
    EXPECT_EQ(preparePage(straight, settings).constBits(), straight.constBits());

    // Page stages get the same as a bitmap; a straight one is not copied on its way.
    const Bitmap preparedBitmap = preparePageBitmap(turned, settings);
    EXPECT_EQ(preparedBitmap.depth(), 1);
    EXPECT_EQ(preparedBitmap.resolutionX(), 200);
    EXPECT_LT(std::abs(measuredSkew(preparedBitmap)), 0.2);
    Bitmap straightBitmap = Bitmap::fromImage(straight);
    PIX *const before = BitmapAccess::pix(straightBitmap);
    double angle = -1;
    const Bitmap same = std::move(straightBitmap).deskewed(&angle);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(BitmapAccess::pix(same), before);
    settings.autoDeskew = false;
    EXPECT_GT(std::abs(measuredSkew(preparePageBitmap(turned, settings))), 2.0);
}

TEST(Bitmap, SpeckRemovalTakesSmallGroupsAndKeepsStrokes)
{
    QImage mono = whiteMonoPage(200, 100, 200);
    const QList<QPoint> specks = {{10, 10}, {30, 10}, {31, 10}, {50, 10}, {51, 10}, {50, 11},
        {51, 11}, {70, 10}, {71, 11}}; // 1, 2, 4 pixels and a diagonal pair (8-connected)
    for (const QPoint &p : specks)
        setBlack(mono, p.x(), p.y());
    // Five pixels: more than the limit of 4.
    for (int x = 90; x < 95; ++x)
        setBlack(mono, x, 10);
    // Text strokes 3 pixels wide.
    for (int y = 40; y < 80; ++y)
        for (int x = 100; x < 103; ++x)
            setBlack(mono, x, y);
    for (int x = 100; x < 160; ++x)
        for (int y = 60; y < 63; ++y)
            setBlack(mono, x, y);
    const Bitmap page = Bitmap::fromImage(mono);
    const QImage cleaned = page.withoutSpecks(4).toImage();
    for (const QPoint &p : specks)
        EXPECT_EQ(cleaned.pixelIndex(p), 0) << p.x() << "," << p.y();
    for (int x = 90; x < 95; ++x)
        EXPECT_EQ(cleaned.pixelIndex(x, 10), 1);
    EXPECT_EQ(blackPixels(cleaned), blackPixels(mono) - specks.size());
    EXPECT_EQ(differingPixels(page.toImage(), mono), 0) << "the source keeps its specks";
}

TEST(Bitmap, LoadRefusesWhatIsNotAnImage)
{
    TempHome home;
    Bitmap page = Bitmap::fromImage(whiteMonoPage(10, 10, 200));
    ImageResult missing = page.load(home.file(u"none.tif"_s));
    EXPECT_EQ(missing.status, ImageStatus::ReadFailed);
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(missing.text.contains(u"none.tif"_s));
    EXPECT_EQ(page.loadFromData(QByteArray("II*\0 not really a tiff", 22)).status,
        ImageStatus::ReadFailed);
    EXPECT_EQ(page.loadFromData({}).status, ImageStatus::ReadFailed);
    EXPECT_TRUE(page.isNull());
}

TEST(Bitmap, LoadTakesTheFirstImageOfAMultiImageTiff)
{
    TempHome home;
    const QString path = home.file(u"two.tif"_s);
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(t, nullptr);
    for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
        const uint32_t w = 16, h = 4;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
        // First page: the left byte of each row black; second: the right byte.
        unsigned char rows[8];
        for (int y = 0; y < 4; ++y) {
            rows[2 * y] = pageNumber == 0 ? 0xff : 0x00;
            rows[2 * y + 1] = pageNumber == 0 ? 0x00 : 0xff;
        }
        ASSERT_GE(TIFFWriteEncodedStrip(t, 0, rows, sizeof rows), 0);
        ASSERT_TRUE(TIFFWriteDirectory(t));
    }
    TIFFClose(t);

    Bitmap fromFile;
    ASSERT_TRUE(fromFile.load(path).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Bitmap fromMemory;
    ASSERT_TRUE(fromMemory.loadFromData(file.readAll()).ok());
    for (const Bitmap *page : {&fromFile, &fromMemory}) {
        const QImage image = page->toImage();
        ASSERT_EQ(image.size(), QSize(16, 4));
        EXPECT_EQ(image.pixelIndex(0, 0), 1);
        EXPECT_EQ(image.pixelIndex(15, 0), 0);
        EXPECT_EQ(blackPixels(image), 32);
    }
}

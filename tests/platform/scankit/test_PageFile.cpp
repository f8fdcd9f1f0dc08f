/*
 * Checks how page files are read, turned, deskewed and written back. Fixture TIFFs are written
 * directly through libtiff in several layouts, varying depth, samples, photometric, compression
 * and page count. They are fed to pageKindOf, transformPageFile, loadPageFile and decodePageImage.
 * blackAt, grayAt and colourAt define both the bytes written (fixtureRow) and the picture expected
 * (expectedPage), so every layout should read back as the same page. Results are checked through
 * the tiffinfo program, Bitmap loads, pixel comparisons and byte-for-byte file comparisons.
 * Refused or failed files must stay unchanged, with no extra file left in the folder.
 */
#include "PageDrawing.h"
#include "SkewMeasure.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PageFile.h"
#include "platform/scankit/TiffWriter.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempHome.h"

#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

using vellix::Result;
using namespace vellix::scankit;
using namespace vellix::test;

namespace {

constexpr int kWidth = 123; // not a whole number of bytes in 1 bit
constexpr int kHeight = 80;

// The page every fixture holds, as a reader is to see it.
bool blackAt(int x, int y)
{
    // Diagonal bands 3 pixels wide and 5 tall, with every fourth band black: (0,0) and (12,0) are
    // black, while (3,0) and (0,5) are white.
    return (x / 3 + y / 5) % 4 == 0;
}
int grayAt(int x, int y)
{
    // The value steps by 7 along x and by 13 along y, so a turn or a swap of the axes changes the
    // picture. For example, (1,1) gives 20.
    return (x * 7 + y * 13) % 256;
}
QRgb colourAt(int x, int y)
{
    return qRgb((x * 5) % 256, (y * 3) % 256, (x * y) % 256);
}

// The libtiff tag values for one fixture. If pages is above 1, the same page is written into that
// many directories.
struct Layout
{
    const char *name;
    uint16_t bits;
    uint16_t samples;
    uint16_t photometric;
    uint16_t compression;
    int pages = 1;
};

// One row of the fixture in the file's own layout.
std::vector<unsigned char> fixtureRow(const Layout &layout, int y)
{
    // Rounds each row up to whole bytes. For 1 bit, (123 + 7) / 8 = 16 bytes, so the last 5 bits
    // are padding. For 16-bit gray the row is 246 bytes, and for 3 samples of 8 bits it is 369
    // bytes.
    const size_t rowBytes = (size_t(kWidth) * layout.bits * layout.samples + 7) / 8;
    std::vector<unsigned char> row(rowBytes, 0);
    for (int x = 0; x < kWidth; ++x) {
        if (layout.bits == 1) {
            // min-is-white stores black as 1, min-is-black as 0.
            const bool set = blackAt(x, y) == (layout.photometric == PHOTOMETRIC_MINISWHITE);
            if (set)
                row[size_t(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        } else if (layout.bits == 16) {
            // Multiplying by 257 spreads 0..255 over the full 16-bit range, since 255 * 257 =
            // 65535. memcpy stores the value in host byte order.
            const uint16_t v = uint16_t(grayAt(x, y) * 257);
            std::memcpy(&row[size_t(2 * x)], &v, 2);
        } else if (layout.samples >= 3) {
            const QRgb c = colourAt(x, y);
            unsigned char *px = &row[size_t(layout.samples * x)];
            px[0] = uchar(qRed(c));
            px[1] = uchar(qGreen(c));
            px[2] = uchar(qBlue(c));
            // The fourth sample is written fully opaque.
            if (layout.samples == 4)
                px[3] = 255;
        } else {
            const int v = grayAt(x, y);
            // Min-is-white stores 255 - v, so a reader that honours the photometric tag still sees
            // grayAt.
            row[size_t(x)] = uchar(layout.photometric == PHOTOMETRIC_MINISWHITE ? 255 - v : v);
        }
    }
    return row;
}

// A TIFF file of the fixture page at 200 x 100 dpi, written by libtiff alone.
bool writeFixture(const QString &path, const Layout &layout)
{
    // Writes one directory per page and stops at the first failed scanline or directory. TIFFClose
    // runs on every path after a successful open.
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (t == nullptr)
        return false;
    bool ok = true;
    for (int page = 0; page < layout.pages && ok; ++page) {
        // Tags are set again for each page because each TIFFWriteDirectory starts a fresh
        // directory.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, layout.bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, layout.photometric);
        TIFFSetField(t, TIFFTAG_COMPRESSION, layout.compression);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // All 80 rows go in one strip, and scanlines are written in row order.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(kHeight));
        // The two resolutions differ, so a quarter turn that swaps them shows up in tiffinfo as
        // "100, 200".
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0f);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 100.0f);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (layout.samples == 4) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        // For palette layouts the colormap is an identity gray ramp: entry i is i * 257 in red,
        // green and blue.
        std::vector<uint16_t> map(256);
        if (layout.photometric == PHOTOMETRIC_PALETTE) {
            for (int i = 0; i < 256; ++i)
                map[size_t(i)] = uint16_t(i * 257);
            TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
        }
        for (int y = 0; y < kHeight && ok; ++y) {
            std::vector<unsigned char> row = fixtureRow(layout, y);
            // TIFFWriteScanline returns -1 on failure.
            ok = TIFFWriteScanline(t, row.data(), uint32_t(y), 0) >= 0;
        }
        ok = ok && TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return ok;
}

// The fixture page as seen, turned right `turns` times.
QImage expectedPage(PageKind kind, int turns)
{
    // Builds the picture in RGB32, the same format seenPage converts to, so QImage equality
    // compares pixels directly. A turn count of 0 leaves the page as drawn, and 2 turns it upside
    // down.
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int g = grayAt(x, y);
            page.setPixel(x, y,
                kind == PageKind::Colour     ? colourAt(x, y)
                    : kind == PageKind::Gray ? qRgb(g, g, g)
                    : blackAt(x, y)          ? qRgb(0, 0, 0)
                                             : qRgb(255, 255, 255));
        }
    }
    return page.transformed(QTransform().rotate(90.0 * turns));
}

QImage seenPage(const QString &path)
{
    Bitmap page;
    EXPECT_TRUE(page.load(path).ok());
    // The page is converted to RGB32 whatever format Bitmap produced, so 1-bit, gray and colour
    // pages can be compared with expectedPage.
    return page.toImage().convertToFormat(QImage::Format_RGB32);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, including one that does not exist, yields empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString tiffInfo(const QString &path)
{
    QString info;
    // Expects tiffinfo to exit with 0 and returns its text output.
    EXPECT_EQ(runProgram(u"tiffinfo"_s, {path}, &info), 0);
    return info;
}

} // namespace

// Each kind is turned and written back as itself with its resolution swapped; every other file
// is refused and left as it was.
TEST(PageToolFiles, KindsAreKeptOrRefusedUntouched)
{
    struct Case
    {
        Layout layout;
        std::optional<PageKind> kind; // none: refused
        QStringList written; // tiffinfo lines of the written file
    };
    // After one right turn the 123 x 80 page becomes 80 wide and 123 long.
    const QString turned = u"Image Width: %1 Image Length: %2"_s.arg(kHeight).arg(kWidth);
    const QString swapped = u"Resolution: 100, 200 pixels/inch"_s;
    // The written lines show what the writer does with each kind. Both 1-bit inputs come back as
    // CCITT Group 4, and the LZW and uncompressed gray and colour inputs come back as
    // AdobeDeflate. The last four layouts (two pages, 16 bits, palette and alpha) are refused.
    const Case cases[] = {
        {{"G4 min-is-white", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4},
            PageKind::BlackWhite,
            {u"Bits/Sample: 1"_s, u"Compression Scheme: CCITT Group 4"_s,
                u"Photometric Interpretation: min-is-white"_s}},
        {{"1-bit min-is-black, uncompressed", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE},
            PageKind::BlackWhite, {u"Bits/Sample: 1"_s, u"Compression Scheme: CCITT Group 4"_s}},
        {{"8-bit gray", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW}, PageKind::Gray,
            {u"Bits/Sample: 8"_s, u"Samples/Pixel: 1"_s, u"Compression Scheme: AdobeDeflate"_s,
                u"Photometric Interpretation: min-is-black"_s}},
        {{"8-bit gray min-is-white", 8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE},
            PageKind::Gray, {u"Bits/Sample: 8"_s, u"Compression Scheme: AdobeDeflate"_s}},
        {{"24-bit colour", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE}, PageKind::Colour,
            {u"Bits/Sample: 8"_s, u"Samples/Pixel: 3"_s, u"Compression Scheme: AdobeDeflate"_s,
                u"Photometric Interpretation: RGB color"_s}},
        {{"two images", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 2}, {}, {}},
        {{"16-bit gray", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE}, {}, {}},
        {{"palette", 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE}, {}, {}},
        {{"colour with alpha", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout.name);
        TempHome home;
        const QString path = home.file(u"D00001.tif"_s);
        ASSERT_TRUE(writeFixture(path, c.layout));
        const QByteArray before = bytesOf(path);

        // The kind is taken from the bytes before the transform rewrites the file.
        const Result<PageKind, ImageStatus> kind = pageKindOf(before);
        const Result<Bitmap, ImageStatus> result
            = transformPageFile(path, PageTransform::RotateRight);
        // For a refused file, both calls must report Unsupported and the message must name the
        // path. The bytes must be unchanged, and the folder, counted with hidden files, must hold
        // only this one file.
        if (!c.kind) {
            EXPECT_EQ(kind.status, ImageStatus::Unsupported);
            EXPECT_EQ(result.status, ImageStatus::Unsupported);
            EXPECT_TRUE(result.text.contains(path)) << result.text.toStdString();
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
            continue;
        }
        ASSERT_TRUE(kind.ok()) << kind.text.toStdString();
        EXPECT_EQ(kind.value, *c.kind);
        ASSERT_TRUE(result.ok()) << result.text.toStdString();
        const QString info = tiffInfo(path);
        for (const QString &line : QStringList {turned, swapped} + c.written)
            EXPECT_TRUE(info.contains(line)) << line.toStdString() << "\n" << info.toStdString();
        // The rewritten file must read back as the fixture after exactly one right turn.
        EXPECT_EQ(seenPage(path), expectedPage(*c.kind, 1));
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// Three inputs are tried with each of the three transforms. A PNG named .tif is Unsupported. A
// TIFF cut to its first 12 bytes, which keep the 8-byte header but lose the image, is ReadFailed.
// A path with no file at all is also ReadFailed.
TEST(PageToolFiles, WhatIsNoTiffOrBrokenIsLeftByteForByte)
{
    TempHome home;
    const QString png = home.file(u"D00001.tif"_s);
    ASSERT_TRUE(expectedPage(PageKind::Gray, 0).save(png, "PNG"));
    const QString broken = home.file(u"D00002.tif"_s);
    {
        const QString whole = home.file(u"whole.tif"_s);
        ASSERT_TRUE(writeFixture(whole, {"gray", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE}));
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytesOf(whole).left(12));
        // The whole file is removed so the folder holds only the two test files.
        QFile::remove(whole);
    }
    struct Case
    {
        QString path;
        ImageStatus status;
    };
    for (const Case &c :
        {Case {png, ImageStatus::Unsupported}, Case {broken, ImageStatus::ReadFailed},
            Case {home.file(u"D00003.tif"_s), ImageStatus::ReadFailed}}) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = bytesOf(c.path);
        for (PageTransform transform :
            {PageTransform::RotateRight, PageTransform::RotateLeft, PageTransform::Deskew}) {
            const Result<Bitmap, ImageStatus> result = transformPageFile(c.path, transform);
            EXPECT_EQ(result.status, c.status) << result.text.toStdString();
            EXPECT_TRUE(result.text.contains(c.path)) << result.text.toStdString();
        }
        EXPECT_EQ(bytesOf(c.path), before);
    }
    // Two files remain, the PNG and the cut TIFF. This also shows that D00003.tif was never
    // created, which the empty before and after bytes alone would not prove.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(PageToolFiles, RightTwiceThenLeftTwiceGivesTheFirstPixels)
{
    TempHome home;
    const QString path = home.file(u"D00001.tif"_s);
    ASSERT_TRUE(writeFixture(path, {"G4", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4}));
    const QImage first = seenPage(path);
    const PageTransform steps[] = {PageTransform::RotateRight, PageTransform::RotateRight,
        PageTransform::RotateLeft, PageTransform::RotateLeft};
    // The running number of right turns after each step: 1, 2, then back to 1 and 0.
    const int turns[] = {1, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each step rewrites the file.
        ASSERT_TRUE(transformPageFile(path, steps[i]).ok());
        EXPECT_EQ(seenPage(path), expectedPage(PageKind::BlackWhite, turns[i]));
    }
    EXPECT_EQ(seenPage(path), first);
    // The resolution is swapped four times, so it ends as written: 200 by 100.
    EXPECT_TRUE(tiffInfo(path).contains(u"Resolution: 200, 100 pixels/inch"_s));
}

TEST(PageToolFiles, APageTurnedThreeDegreesDeskewsStraight)
{
    TempHome home;
    const Bitmap gray = Bitmap::fromImage(barTextPage(1275, 1650, 150, 3.0));
    struct Case
    {
        const char *name;
        Bitmap page;
        PageKind kind;
    };
    Case cases[] = {{"black and white", gray.toBlackWhite(), PageKind::BlackWhite},
        {"gray", gray.clone(), PageKind::Gray}};
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.file(QString::fromLatin1(c.name) + u".tif"_s);
        ASSERT_TRUE(writePageFile(c.page, c.kind, path).ok());
        // measuredSkew first confirms the written page leans about 3 degrees, within 0.3. The sign
        // is ignored.
        EXPECT_NEAR(std::abs(measuredSkew(c.page)), 3.0, 0.3);
        const Result<Bitmap, ImageStatus> straight = transformPageFile(path, PageTransform::Deskew);
        ASSERT_TRUE(straight.ok()) << straight.text.toStdString();
        Result<PageFile, ImageStatus> back = loadPageFile(path);
        ASSERT_TRUE(back.ok()) << back.text.toStdString();
        EXPECT_EQ(back.value.kind, c.kind);
        EXPECT_EQ(back.value.page.resolutionX(), 150);
        // After Deskew the page keeps its kind and its 150 dpi, and its skew falls below 0.2
        // degrees.
        EXPECT_LT(std::abs(measuredSkew(back.value.page)), 0.2);
    }
}

// Child half of the full-disk test: a page file on a tmpfs with no room left for its new copy.
TEST(PageToolFiles, DISABLED_FullDiskChild)
{
    // gtest skips DISABLED_ tests in a normal run. AFailedWriteKeepsTheOldFile asks for this one
    // by name.
    const QDir full(fullDiskFolder());
    ASSERT_TRUE(full.exists());
    QImage page = whiteMonoPage(300, 300, 200);
    auto *random = QRandomGenerator::global();
    // The 5000 random black dots make the G4 data larger than it would be for a blank page.
    for (int i = 0; i < 5000; ++i)
        setBlack(page, random->bounded(300), random->bounded(300));
    const QString path = full.filePath(u"D00001.tif"_s);
    ASSERT_TRUE(writeG4Tiff(Bitmap::fromImage(page), path).ok());
    const QByteArray before = bytesOf(path);
    // The rest of the disk taken by another file.
    {
        QFile filler(full.filePath(u"filler"_s));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(512, 'x');
        // Writes 512-byte blocks until a write or a flush falls short, which leaves no free space
        // on the disk.
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    const Result<Bitmap, ImageStatus> result = transformPageFile(path, PageTransform::RotateRight);
    EXPECT_EQ(result.status, ImageStatus::WriteFailed);
    EXPECT_TRUE(result.text.contains(path)) << result.text.toStdString();
    EXPECT_EQ(bytesOf(path), before);
    // Only the original file and the filler may remain, so no partial new copy is left behind.
    EXPECT_EQ(full.entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({u"D00001.tif"_s, u"filler"_s}));
}

TEST(PageToolFiles, AFailedWriteKeepsTheOldFile)
{
    TempHome home;
    // Runs the disabled child test above on a disk of 48k made at the given folder.
    const ChildTest child = runChildOnFullDisk(
        u"PageToolFiles.DISABLED_FullDiskChild"_s, home.file(u"full"_s), u"48k"_s);
    // When notRun holds a reason the child was not run, the test is skipped with that reason
    // instead of failing.
    if (!child.notRun.isEmpty())
        GTEST_SKIP() << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

// A page shown from its bytes looks as the kit's reader sees it, 1-bit pages staying 1-bit
// with their resolution; a cut or foreign file is refused.
TEST(PageImage, DecodesAsTheKitSeesIt)
{
    // The two-image layout is decoded here, although transformPageFile refuses it.
    const Layout layouts[] = {
        {"G4 min-is-white", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4},
        {"1-bit min-is-black, uncompressed", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE},
        {"two images", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 2},
        {"8-bit gray", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW},
        {"24-bit colour", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        TempHome home;
        const QString path = home.file(u"D00001.tif"_s);
        ASSERT_TRUE(writeFixture(path, layout));
        const Result<QImage, ImageStatus> image = decodePageImage(bytesOf(path));
        ASSERT_TRUE(image.ok()) << image.text.toStdString();
        EXPECT_TRUE(samePixels(image.value, seenPage(path)));
        if (layout.bits == 1) {
            EXPECT_EQ(image.value.format(), QImage::Format_Mono);
            // dotsPerMeter * 0.0254 gives dots per inch. 200 dpi is stored as about 7874 dots per
            // metre.
            EXPECT_EQ(std::lround(image.value.dotsPerMeterX() * 0.0254), 200);
            EXPECT_EQ(std::lround(image.value.dotsPerMeterY() * 0.0254), 100);
        }
    }

    TempHome home;
    const QString path = home.file(u"D00001.tif"_s);
    ASSERT_TRUE(writeFixture(path, {"G4", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4}));
    const QByteArray g4 = bytesOf(path);
    // The bad inputs are the first third of a G4 file, a bare little-endian TIFF signature with no
    // directory offset, and no bytes at all. The size is printed to tell which one failed.
    for (const QByteArray &bad : {g4.left(g4.size() / 3), QByteArray("II*\0", 4), QByteArray()})
        EXPECT_EQ(decodePageImage(bad).status, ImageStatus::ReadFailed) << bad.size();
}

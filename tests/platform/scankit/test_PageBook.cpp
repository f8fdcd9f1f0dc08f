#include "PageDrawing.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PageBook.h"
#include "platform/scankit/PdfBook.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

// How a page file is laid out, as page caches and archives from several sources hold them.
struct Layout
{
    uint16_t compression = COMPRESSION_CCITTFAX4;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    uint32_t rowsPerStrip = 0; // 0: one strip
    uint32_t tile = 0; // tile side; 0: strips
};

// A 1-bit page with a frame, a cross and a few bars, so that a page turned, inverted or cut
// shows.
QImage monoPage(int variant)
{
    QImage page = whiteMonoPage(400, 300, 100);
    for (int x = 10; x < 390; ++x) {
        setBlack(page, x, 10);
        setBlack(page, x, 289);
        setBlack(page, x, 20 + (x * 260) / 400);
    }
    for (int bar = 0; bar <= variant; ++bar)
        for (int y = 40 + bar * 30; y < 50 + bar * 30; ++y)
            for (int x = 40; x < 120 + 40 * bar; ++x)
                setBlack(page, x, y);
    return page;
}

// The page as a single-image TIFF file of that layout, written by libtiff itself.
QByteArray tiffOf(const QImage &image, const Layout &layout, const QString &folder)
{
    const bool mono = image.depth() == 1;
    const bool colour = !mono && !image.isGrayscale();
    QImage rows = mono ? image.convertToFormat(QImage::Format_Mono)
        : colour       ? image.convertToFormat(QImage::Format_RGB888)
                       : image.convertToFormat(QImage::Format_Grayscale8);
    // The mono image is white on index 0: a set bit is black, which MinIsBlack stores inverted.
    if (mono && layout.photometric == PHOTOMETRIC_MINISBLACK)
        rows.invertPixels();
    const QString path = QDir(folder).filePath(u"layout.tif"_s);
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (t == nullptr)
        return {};
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(rows.width()))
        && TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(rows.height()))
        && TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(mono ? 1 : 8))
        && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(colour ? 3 : 1))
        && TIFFSetField(
            t, TIFFTAG_PHOTOMETRIC, colour ? uint16_t(PHOTOMETRIC_RGB) : layout.photometric)
        && TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG))
        && TIFFSetField(t, TIFFTAG_COMPRESSION, layout.compression)
        && TIFFSetField(t, TIFFTAG_FILLORDER, layout.fillOrder)
        && TIFFSetField(t, TIFFTAG_XRESOLUTION, 100.0f)
        && TIFFSetField(t, TIFFTAG_YRESOLUTION, 100.0f)
        && TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH))
        && TIFFSetField(t, TIFFTAG_SOFTWARE, "page writer");
    if (layout.compression == COMPRESSION_ADOBE_DEFLATE || layout.compression == COMPRESSION_LZW)
        ok = ok && TIFFSetField(t, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL));
    if (layout.tile > 0) {
        ok = ok && TIFFSetField(t, TIFFTAG_TILEWIDTH, layout.tile)
            && TIFFSetField(t, TIFFTAG_TILELENGTH, layout.tile);
        const tmsize_t pixelBytes = colour ? 3 : 1;
        std::vector<uchar> tile(size_t(layout.tile * layout.tile * pixelBytes));
        for (uint32_t ty = 0; ok && ty < uint32_t(rows.height()); ty += layout.tile)
            for (uint32_t tx = 0; ok && tx < uint32_t(rows.width()); tx += layout.tile) {
                std::fill(tile.begin(), tile.end(), uchar(0));
                for (uint32_t y = 0; y < layout.tile && ty + y < uint32_t(rows.height()); ++y)
                    for (uint32_t x = 0; x < layout.tile && tx + x < uint32_t(rows.width()); ++x)
                        std::copy_n(rows.constScanLine(int(ty + y)) + (tx + x) * pixelBytes,
                            pixelBytes, tile.begin() + (y * layout.tile + x) * pixelBytes);
                ok = TIFFWriteTile(t, tile.data(), tx, ty, 0, 0) > 0;
            }
    } else {
        ok = ok
            && TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
                layout.rowsPerStrip > 0 ? layout.rowsPerStrip : uint32_t(rows.height()));
        for (int y = 0; ok && y < rows.height(); ++y)
            // scanLine(): a predictor changes the row in place, which must not reach `image`.
            ok = TIFFWriteScanline(t, rows.scanLine(y), uint32_t(y)) == 1;
    }
    TIFFClose(t);
    const QByteArray bytes = ok ? fileBytes(path) : QByteArray();
    QFile::remove(path);
    return bytes;
}

// The raw (still compressed) strips or tiles of every image of a TIFF file.
QList<QList<QByteArray>> rawChunks(const QString &path)
{
    QList<QList<QByteArray>> images;
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (t == nullptr)
        return images;
    do {
        const bool tiled = TIFFIsTiled(t);
        const uint32_t count = tiled ? TIFFNumberOfTiles(t) : TIFFNumberOfStrips(t);
        uint64_t *sizes = nullptr;
        TIFFGetField(t, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes);
        QList<QByteArray> chunks;
        for (uint32_t i = 0; i < count; ++i) {
            QByteArray chunk(qsizetype(sizes[i]), '\0');
            if (tiled)
                TIFFReadRawTile(t, i, chunk.data(), tmsize_t(chunk.size()));
            else
                TIFFReadRawStrip(t, i, chunk.data(), tmsize_t(chunk.size()));
            chunks << chunk;
        }
        images << chunks;
    } while (TIFFReadDirectory(t));
    TIFFClose(t);
    return images;
}

// The file with its strip's byte count made larger than the file: a damaged page file.
QByteArray withOversizedStrip(QByteArray tiff)
{
    const auto at = [&](qsizetype offset, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | uchar(tiff.at(offset + i));
        return value;
    };
    const qsizetype directory = at(4, 4); // little-endian, as libtiff writes here
    for (quint32 entry = 0; entry < at(directory, 2); ++entry) {
        const qsizetype field = directory + 2 + 12 * entry;
        if (at(field, 2) == TIFFTAG_STRIPBYTECOUNTS)
            tiff.replace(field + 8, 4, QByteArray("\xff\xff\xff\x0f", 4));
    }
    return tiff;
}

QString writeTemp(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

struct Page
{
    QImage image;
    Layout layout;
};

QList<Page> mixedPages()
{
    return {
        {monoPage(0), {}},
        {shadedPage(400, 300, 100, false), {COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_MINISBLACK}},
        {shadedPage(400, 300, 100, true), {COMPRESSION_LZW, PHOTOMETRIC_RGB}},
        {monoPage(1), {COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISBLACK, FILLORDER_LSB2MSB, 64}},
        {shadedPage(400, 300, 100, false),
            {COMPRESSION_NONE, PHOTOMETRIC_MINISBLACK, FILLORDER_MSB2LSB, 0, 128}},
    };
}

} // namespace

// Each page goes in as it stands: the same tags and the same compressed bytes, 1-bit pages
// still Group 4, gray and colour in their depth, whether the pages come as bytes or files.
TEST(PageBook, MultipageTiffCopiesEachPageAsItStands)
{
    TempHome home;
    const QList<Page> pages = mixedPages();
    QList<QByteArray> bytes;
    QStringList files;
    for (const Page &page : pages) {
        bytes << tiffOf(page.image, page.layout, home.path());
        ASSERT_FALSE(bytes.constLast().isEmpty());
        files << writeTemp(home.path(), u"page%1.tif"_s.arg(files.size()), bytes.constLast());
    }
    const QString path = home.file(u"saved.tif"_s);
    const ImageResult saved = savePages(BookFormat::Tiff, bytes, path);
    ASSERT_TRUE(saved.ok()) << saved.text.toStdString();
    const QString fromFiles = home.file(u"from-files.tif"_s);
    ASSERT_TRUE(savePageFiles(BookFormat::Tiff, files, fromFiles).ok());
    EXPECT_EQ(fileBytes(fromFiles), fileBytes(path));

    QString info;
    ASSERT_EQ(runProgram(u"tiffinfo"_s, {path}, &info), 0) << info.toStdString();
    const QStringList directories
        = info.split(QRegularExpression(u"=== TIFF directory \\d+ ==="_s), Qt::SkipEmptyParts);
    ASSERT_EQ(directories.size(), pages.size()) << info.toStdString();
    const QStringList expected
        = {u"CCITT Group 4"_s, u"AdobeDeflate"_s, u"LZW"_s, u"CCITT Group 4"_s, u"None"_s};
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QString &page = directories[i];
        EXPECT_TRUE(page.contains(u"Compression Scheme: "_s + expected[i])) << page.toStdString();
        EXPECT_TRUE(
            page.contains(pages[i].image.depth() == 1 ? u"Bits/Sample: 1"_s : u"Bits/Sample: 8"_s));
        EXPECT_TRUE(page.contains(u"Resolution: 100, 100 pixels/inch"_s));
        EXPECT_TRUE(page.contains(u"Software: page writer"_s));
    }
    EXPECT_TRUE(directories[3].contains(u"FillOrder: lsb-to-msb"_s));
    EXPECT_TRUE(directories[3].contains(u"min-is-black"_s));
    EXPECT_TRUE(directories[4].contains(u"Tile Width: 128"_s));

    const QList<QList<QByteArray>> written = rawChunks(path);
    ASSERT_EQ(written.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QList<QList<QByteArray>> source = rawChunks(files[i]);
        ASSERT_EQ(source.size(), 1);
        EXPECT_EQ(written[i], source[0]) << "page " << i;
    }
    // The pages read back as they were drawn (in strips: the bitmap reader takes no tiles).
    for (int i = 0; i < pages.size(); ++i) {
        Bitmap page;
        const QString single = home.file(u"single%1.tif"_s.arg(i));
        ASSERT_EQ(runProgram(u"tiffcp"_s, {u"-s"_s, path + u',' + QString::number(i), single}), 0);
        ASSERT_TRUE(page.load(single).ok());
        EXPECT_TRUE(samePixels(page.toImage(), pages[i].image)) << "page " << i;
    }
}

// Single-strip Group 4 pages keep their codes byte for byte (only bit-reversed when the file
// keeps them lowest bit first), black and white the right way round whatever the photometric;
// a Group 4 page in several strips is decoded and coded afresh; gray and colour keep their depth.
TEST(PageBook, PdfPassesGroup4DataThrough)
{
    TempHome home;
    const QImage mono = monoPage(2);
    const QList<Page> pages = {
        {mono, {}},
        {mono, {COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, FILLORDER_LSB2MSB}},
        {mono, {COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISBLACK}},
        {mono, {COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, FILLORDER_MSB2LSB, 50}},
        {shadedPage(400, 300, 100, false), {COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_MINISBLACK}},
        {shadedPage(400, 300, 100, true), {COMPRESSION_LZW, PHOTOMETRIC_RGB}},
    };
    QList<QByteArray> bytes;
    for (const Page &page : pages)
        bytes << tiffOf(page.image, page.layout, home.path());
    const QString path = home.file(u"saved.pdf"_s);
    const ImageResult saved = savePages(BookFormat::Pdf, bytes, path);
    ASSERT_TRUE(saved.ok()) << saved.text.toStdString();

    QString info;
    ASSERT_EQ(runProgram(u"pdfinfo"_s, {path}, &info), 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+6\\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(u"288 x 216 pts"_s)) << "100 dots per inch kept";

    const QList<QStringList> rows = pdfImageRows(path);
    ASSERT_EQ(rows.size(), pages.size());
    const QStringList colours = {u"gray"_s, u"gray"_s, u"gray"_s, u"gray"_s, u"gray"_s, u"rgb"_s};
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(rows[i].size(), 14);
        EXPECT_EQ(rows[i][5], colours[i]);
        EXPECT_EQ(rows[i][7], i < 4 ? u"1"_s : u"8"_s);
        EXPECT_EQ(rows[i][8], i < 4 ? u"ccitt"_s : u"image"_s);
    }

    // The codes of the first page as the source file holds them, in the other pages' PDF too:
    // libtiff codes the same rows alike, only bit-reversed for the second page's file.
    const QByteArray codes = rawChunks(writeTemp(home.path(), u"p0.tif"_s, bytes[0]))[0][0];
    const QString stored = home.file(u"codes"_s);
    ASSERT_EQ(runProgram(u"pdfimages"_s, {u"-ccitt"_s, path, stored}), 0);
    const auto ccitt
        = [&](int i) { return fileBytes(stored + u"-%1.ccitt"_s.arg(i, 3, 10, QLatin1Char('0'))); };
    EXPECT_EQ(ccitt(0), codes);
    EXPECT_EQ(ccitt(1), codes);
    const QByteArray inverted = rawChunks(writeTemp(home.path(), u"p2.tif"_s, bytes[2]))[0][0];
    EXPECT_EQ(ccitt(2), inverted);
    // -B: a decoded 0 is black; -W: a decoded 0 is white (BlackIs1).
    EXPECT_TRUE(fileBytes(stored + u"-000.params"_s).contains(" -B "));
    EXPECT_TRUE(fileBytes(stored + u"-002.params"_s).contains(" -W "));

    // A reader draws every 1-bit page as it was drawn (its scaling moves a few edge pixels;
    // drawn inverted nearly all would differ); gray and colour come out pixel for pixel.
    const QString drawn = home.file(u"drawn"_s);
    ASSERT_EQ(runProgram(u"pdftoppm"_s, {u"-gray"_s, u"-r"_s, u"100"_s, path, drawn}), 0);
    for (int i = 0; i < 4; ++i) {
        const QImage page(drawn + u"-%1.pgm"_s.arg(i + 1));
        ASSERT_EQ(page.size(), mono.size()) << "page " << i;
        EXPECT_LT(differingPixels(page, mono), mono.width() * mono.height() / 100) << "page " << i;
    }
    ASSERT_EQ(runProgram(u"pdfimages"_s, {path, stored}), 0);
    for (int i = 4; i < 6; ++i) {
        const QImage image(stored + u"-%1.ppm"_s.arg(i, 3, 10, QLatin1Char('0')));
        EXPECT_TRUE(samePixels(image, pages[i].image)) << "page " << i;
        image.save(u"/tmp/pb-%1.png"_s.arg(i));
        pages[i].image.save(u"/tmp/pb-src-%1.png"_s.arg(i));
    }
}

// A save that fails on any page, or cannot write, leaves no file and an older file as it was.
TEST(PageBook, FailedSavesLeaveNoFileAndKeepAnOlderOne)
{
    TempHome home;
    const QByteArray good = tiffOf(monoPage(0), {}, home.path());
    const QString target = home.file(u"out/saved"_s);
    ASSERT_TRUE(QDir().mkpath(home.file(u"out"_s)));
    const QString aFile = writeTemp(home.path(), u"plain.txt"_s, "text");
    struct Case
    {
        const char *name;
        QList<QByteArray> pages;
        QString path;
        ImageStatus status;
        QString text;
        ImageStatus pdfStatus = status;
    };
    const QList<Case> cases = {
        {"no pages", {}, target, ImageStatus::WriteFailed, {}, ImageStatus::PdfFailed},
        {"a page that is not a TIFF", {good, "%PDF-1.4 not an image", good}, target,
            ImageStatus::ReadFailed, u"Page 2: "_s},
        {"an empty page", {good, QByteArray()}, target, ImageStatus::ReadFailed, u"Page 2: "_s},
        {"a strip beyond the end of its file", {withOversizedStrip(good)}, target,
            ImageStatus::ReadFailed, u"Page 1: "_s},
        {"no such folder", {good}, home.file(u"missing/saved"_s), ImageStatus::WriteFailed, {}},
        {"a file where the folder should be", {good}, aFile + u"/saved"_s, ImageStatus::WriteFailed,
            {}},
        {"the target is a folder", {good}, home.file(u"out"_s), ImageStatus::WriteFailed, {}},
    };
    for (const BookFormat format : {BookFormat::Tiff, BookFormat::Pdf}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(format == BookFormat::Tiff ? "TIFF" : "PDF");
            writeTemp(home.file(u"out"_s), u"saved"_s, "older file");
            const ImageResult saved = savePages(format, c.pages, c.path);
            EXPECT_EQ(saved.status, format == BookFormat::Tiff ? c.status : c.pdfStatus)
                << saved.text.toStdString();
            EXPECT_TRUE(saved.text.startsWith(c.text)) << saved.text.toStdString();
            EXPECT_EQ(fileBytes(target), QByteArray("older file"));
            EXPECT_EQ(QDir(home.file(u"out"_s)).entryList(QDir::Files | QDir::Hidden),
                QStringList {u"saved"_s});
        }
        const ImageResult missing = savePageFiles(format, {home.file(u"gone.tif"_s)}, target);
        EXPECT_EQ(missing.status, ImageStatus::ReadFailed);
        EXPECT_TRUE(missing.text.contains(u"gone.tif"_s)) << missing.text.toStdString();
        EXPECT_EQ(fileBytes(target), QByteArray("older file"));
    }
    EXPECT_EQ(
        QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"plain.txt"_s});
}

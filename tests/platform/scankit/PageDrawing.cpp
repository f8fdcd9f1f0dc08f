/*
 * Builds synthetic test pages as QImages with their resolution stored as dots per metre: blank
 * 1-bit pages, rotated rows of black bars, real text and shade ramps. It compares images by
 * thresholded black-or-white pixels or by exact RGB values. writePlainTiff stores an image as an
 * uncompressed TIFF, and writeBookOfImages sends each image through such a file and the kit's
 * Bitmap loader before adding it to a PdfBook. pdfImageRows reads back the PDF's images by running
 * pdfimages -list.
 */
#include "PageDrawing.h"

#include "platform/scankit/Bitmap.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vellix::test {

namespace {

constexpr double kMetresPerInch = 0.0254;

void setDpi(QImage &image, int dpi)
{
    // Dots per metre are rounded from dpi: 200 dpi gives 200 / 0.0254 = 7874.01, stored as 7874.
    image.setDotsPerMeterX(int(std::lround(dpi / kMetresPerInch)));
    image.setDotsPerMeterY(int(std::lround(dpi / kMetresPerInch)));
}

} // namespace

QImage whiteMonoPage(int w, int h, int dpi)
{
    QImage page(w, h, QImage::Format_Mono);
    // Index 0 is white and index 1 black, so fill(0) blanks the page and setBlack writes index 1;
    // writePlainTiff's MinIsWhite tag depends on this order.
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    setDpi(page, dpi);
    return page;
}

void setBlack(QImage &mono, int x, int y)
{
    mono.setPixel(x, y, 1);
}

QImage barTextPage(int w, int h, int dpi, double angleDegrees)
{
    QImage page(w, h, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    setDpi(page, dpi);
    QPainter painter(&page);
    // Translating to the centre, rotating, then translating back turns the drawing about the page
    // centre rather than its top-left corner.
    painter.translate(w / 2.0, h / 2.0);
    painter.rotate(angleDegrees);
    painter.translate(-w / 2.0, -h / 2.0);
    const int margin = w / 8;
    // Rows are rowHeight tall and step by twice that, leaving one row of white between bar rows,
    // from h/8 down to h/8 above the bottom.
    const int rowHeight = h / 50;
    int word = 0;
    for (int y = h / 8; y < h - h / 8; y += 2 * rowHeight) {
        for (int x = margin; x < w - margin;) {
            // Word lengths vary so the rows look like text, not a grid.
            const int length = rowHeight * (2 + (word * 7) % 5);
            // (word * 7) % 5 cycles 0, 2, 4, 1, 3, so bars are 2, 4, 6, 3 and 5 row heights long;
            // at h = 2200 (rowHeight 44) that is 88, 176, 264, 132, 220 pixels, each followed by a
            // 44-pixel gap, and the last bar is cut at the right margin.
            painter.fillRect(QRect(x, y, qMin(length, w - margin - x), rowHeight), Qt::black);
            x += length + rowHeight;
            ++word;
        }
    }
    return page;
}

QImage textPage(const QStringList &lines, int w, int h, int dpi, int pointSize)
{
    QImage page(w, h, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    setDpi(page, dpi);
    QPainter painter(&page);
    QFont font(u"Liberation Sans"_s);
    // Points become pixels by integer division: 12 pt at 300 dpi gives 12 * 300 / 72 = 50 pixels.
    font.setPixelSize(pointSize * dpi / 72);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = font.pixelSize() * 3 / 2;
    // Text starts half an inch from the left and the top, the first baseline one font height below
    // that, and lines are 1.5 font heights apart.
    int baseline = dpi / 2 + font.pixelSize();
    for (const QString &line : lines) {
        painter.drawText(dpi / 2, baseline, line);
        baseline += lineHeight;
    }
    return page;
}

QImage shadedPage(int w, int h, int dpi, bool colour)
{
    // The page is not filled first because the loop writes every pixel.
    QImage page(w, h, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    setDpi(page, dpi);
    for (int y = 0; y < h; ++y) {
        uchar *row = page.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // The gray ramp goes 0 to 254 across the width, shifted by y and wrapped at 256; in
            // colour red follows it, blue is its inverse and green rises down the page.
            const int shade = (x * 255 / w + y) % 256;
            if (colour)
                reinterpret_cast<QRgb *>(row)[x] = qRgb(shade, (y * 255 / h) % 256, 255 - shade);
            else
                row[x] = uchar(shade);
        }
    }
    return page;
}

qint64 differingPixels(const QImage &a, const QImage &b)
{
    // A size mismatch returns -1 before any conversion is made.
    if (a.size() != b.size())
        return -1;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 count = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar *la = ga.constScanLine(y);
        const uchar *lb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x) {
            // Only the side of the 128 threshold is compared, so gray 127 against 128 counts as
            // differing while 0 against 127 does not.
            if ((la[x] < 128) != (lb[x] < 128))
                ++count;
        }
    }
    return count;
}

qint64 blackPixels(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 count = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (line[x] < 128)
                ++count;
        }
    }
    return count;
}

bool samePixels(const QImage &a, const QImage &b)
{
    // Both images are converted to RGB32 so differing formats with the same colours compare equal.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    if (left.size() != right.size())
        return false;
    for (int y = 0; y < left.height(); ++y) {
        // Only width * 4 bytes of each row are compared, so any padding past the last pixel is
        // ignored.
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y), size_t(left.width()) * 4)
            != 0)
            return false;
    }
    return true;
}

bool writePlainTiff(const QImage &image, const QString &path)
{
    // Depth 1 means mono, anything else not grayscale is colour, and the rest is written as 8-bit
    // gray.
    const bool mono = image.depth() == 1;
    const bool colour = !mono && !image.isGrayscale();
    // Rows are converted so their scanline bytes match the tags below: packed bits, three bytes of
    // RGB, or one gray byte per pixel.
    const QImage rows = mono ? image.convertToFormat(QImage::Format_Mono)
        : colour             ? image.convertToFormat(QImage::Format_RGB888)
                             : image.convertToFormat(QImage::Format_Grayscale8);
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (t == nullptr)
        return false;
    // Only the horizontal resolution is read, rounded to whole dpi, and written for both axes.
    const float dpi = float(std::lround(image.dotsPerMeterX() * kMetresPerInch));
    // Mono images here are white on index 0, so a set bit is black: MinIsWhite.
    bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(rows.width()))
        && TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(rows.height()))
        && TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(mono ? 1 : 8))
        && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(colour ? 3 : 1))
        && TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
            uint16_t(mono    ? PHOTOMETRIC_MINISWHITE
                    : colour ? PHOTOMETRIC_RGB
                             : PHOTOMETRIC_MINISBLACK))
        && TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG))
        && TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE))
        && TIFFSetField(t, TIFFTAG_XRESOLUTION, dpi) && TIFFSetField(t, TIFFTAG_YRESOLUTION, dpi)
        && TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    // Writing stops at the first failed row, and none are written if a tag failed; the file is
    // closed either way and the result reports any failure.
    for (int y = 0; ok && y < rows.height(); ++y)
        ok = TIFFWriteScanline(t, const_cast<uchar *>(rows.constScanLine(y)), uint32_t(y)) == 1;
    TIFFClose(t);
    return ok;
}

QList<int> writeBookOfImages(scankit::PdfBook::Kind kind, const QString &path,
    const QList<QImage> &images, int dpi, const QString &folder)
{
    scankit::PdfBook book(kind);
    if (const scankit::ImageResult begun = book.begin(path); !begun.ok()) {
        ADD_FAILURE() << begun.text.toStdString();
        return {};
    }
    QList<int> depths;
    for (qsizetype i = 0; i < images.size(); ++i) {
        // Page files are named page0.tif, page1.tif and so on in folder, so a later call with the
        // same folder writes over them.
        const QString file = QDir(folder).filePath(u"page%1.tif"_s.arg(i));
        scankit::Bitmap page;
        if (!writePlainTiff(images[i], file) || !page.load(file).ok()) {
            ADD_FAILURE() << "page " << i << " not saved and read back";
            return {};
        }
        // The dpi argument replaces whatever resolution the loaded file carried.
        page.setResolution(dpi, dpi);
        if (const scankit::ImageResult added = book.addPage(page); !added.ok()) {
            ADD_FAILURE() << added.text.toStdString();
            return {};
        }
        // The depth is taken from the loaded Bitmap, which shows what the kit made of each image
        // rather than the QImage's own format.
        depths << page.depth();
    }
    if (const scankit::ImageResult ended = book.end(); !ended.ok()) {
        ADD_FAILURE() << ended.text.toStdString();
        return {};
    }
    return depths;
}

QList<QStringList> pdfImageRows(const QString &pdf)
{
    QString list;
    // A non-zero exit of pdfimages is reported as a test failure and yields no rows.
    if (runProgram(u"pdfimages"_s, {u"-list"_s, pdf}, &list) != 0) {
        ADD_FAILURE() << "pdfimages -list failed";
        return {};
    }
    QList<QStringList> rows;
    // Two lines of heading first.
    for (const QString &line : list.split(u'\n', Qt::SkipEmptyParts).mid(2))
        rows << line.split(u' ', Qt::SkipEmptyParts);
    // Empty parts are skipped when splitting, so runs of spaces between columns do not shift the
    // fields.
    return rows;
}

} // namespace vellix::test

/*
 * Reads, classifies, decodes, encodes and rewrites page files that are single-image TIFFs.
 * pageKindOf sorts bytes into black-and-white, gray or colour by their tags. loadPageFile reads a
 * file once, classifies it and decodes it into a Bitmap whose depth must match the kind.
 * encodePageTiff uses Group 4 for black and white and Deflate scanlines for the rest, and
 * writePageFile stores the result atomically. transformPageFile chains load, transform and write,
 * so the kind found on reading is the kind written. decodePageImage, for display, first tries a
 * direct 1-bit libtiff decode and falls back to Bitmap.
 */
#include "platform/scankit/PageFile.h"
#include "platform/scankit/Bitmap_p.h"
#include "platform/scankit/TiffMemory_p.h"
#include "platform/scankit/TiffWriter.h"

#include "common/AtomicFile.h"

#include <QFile>

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

using KindResult = Result<PageKind, ImageStatus>;
using BytesResult = Result<QByteArray, ImageStatus>;

// Only the four-byte header is checked, so bytes that are plainly not TIFF never reach libtiff.
// They get Unsupported rather than ReadFailed.
bool looksLikeTiff(const QByteArray &bytes)
{
    // Classic TIFF (42) and BigTIFF (43), either byte order.
    return bytes.size() >= 4
        && ((bytes.startsWith("II") && bytes.at(2) >= 42 && bytes.at(2) <= 43 && bytes.at(3) == 0)
            || (bytes.startsWith("MM") && bytes.at(2) == 0 && bytes.at(3) >= 42
                && bytes.at(3) <= 43));
}

// TIFFGetFieldDefaulted supplies libtiff's default for a missing tag; fallback is used only when
// libtiff has neither a value nor a default.
template<typename T>
T tagOr(TIFF *t, ttag_t tag, T fallback)
{
    T value = fallback;
    return TIFFGetFieldDefaulted(t, tag, &value) == 1 ? value : fallback;
}

KindResult unsupported(const QString &detail)
{
    return KindResult::failure(
        ImageStatus::Unsupported, ImageResult::of(ImageStatus::Unsupported, detail).text);
}

// step names the stage that failed, and libtiff's message for this file follows in parentheses
// when there is one.
BytesResult encodeFailed(const TiffMemory &file, const char *step)
{
    QString detail = QString::fromLatin1(step);
    if (!file.error().isEmpty())
        detail += QLatin1String(" (") + file.error() + QLatin1Char(')');
    return BytesResult::failure(
        ImageStatus::EncodeFailed, ImageResult::of(ImageStatus::EncodeFailed, detail).text);
}

// One row of the page as TIFF wants it: gray bytes, or R, G, B bytes per pixel.
void fillRow(PIX *pix, int y, std::vector<unsigned char> &row)
{
    const int w = pixGetWidth(pix);
    // wpl is the row length in 32-bit words; the product is taken in 64 bits so a tall page's
    // offset cannot overflow an int.
    const l_uint32 *line = pixGetData(pix) + qint64(y) * pixGetWpl(pix);
    if (pixGetDepth(pix) == 8) {
        for (int x = 0; x < w; ++x)
            row[size_t(x)] = static_cast<unsigned char>(GET_DATA_BYTE(line, x));
        return;
    }
    // Leptonica keeps a colour pixel as 0xRRGGBBAA.
    for (int x = 0; x < w; ++x) {
        const l_uint32 pixel = line[x];
        row[size_t(3 * x)] = static_cast<unsigned char>(pixel >> 24);
        row[size_t(3 * x + 1)] = static_cast<unsigned char>(pixel >> 16);
        row[size_t(3 * x + 2)] = static_cast<unsigned char>(pixel >> 8);
    }
}

BytesResult encodeDeflateTiff(const Bitmap &page)
{
    PIX *pix = BitmapAccess::pix(page);
    // Depth 32 means three samples per pixel and depth 8 means one; the alpha byte is never
    // written.
    const bool colour = page.depth() == 32;
    const uint32_t width = uint32_t(page.width());
    const uint32_t height = uint32_t(page.height());
    QByteArray encoded;
    TiffMemory file(encoded, "w");
    TIFF *t = file.tiff();
    if (t == nullptr)
        return encodeFailed(file, "open");
    const uint16_t samples = colour ? 3 : 1;
    // Rows per strip comes last because TIFFDefaultStripSize works from the width, samples and
    // bits set before it.
    const bool fieldsSet = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width)
        && TIFFSetField(t, TIFFTAG_IMAGELENGTH, height)
        && TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8))
        && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples)
        && TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE))
        && TIFFSetField(t, TIFFTAG_PREDICTOR, uint16_t(PREDICTOR_HORIZONTAL))
        && TIFFSetField(
            t, TIFFTAG_PHOTOMETRIC, uint16_t(colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK))
        && TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG))
        && TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT))
        && TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    if (!fieldsSet)
        return encodeFailed(file, "tags");
    // Resolution is written only when both axes are positive, tagged in inches, so a page without
    // one gets no resolution tags.
    if (page.resolutionX() > 0 && page.resolutionY() > 0) {
        const bool resolutionSet = TIFFSetField(t, TIFFTAG_XRESOLUTION, float(page.resolutionX()))
            && TIFFSetField(t, TIFFTAG_YRESOLUTION, float(page.resolutionY()))
            && TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
        if (!resolutionSet)
            return encodeFailed(file, "resolution");
    }
    // One row buffer, width × samples bytes, is refilled for each scanline.
    std::vector<unsigned char> row(size_t(width) * samples);
    for (uint32_t y = 0; y < height; ++y) {
        fillRow(pix, int(y), row);
        // Rows are written strictly from top to bottom, which a compressed scanline writer needs.
        if (TIFFWriteScanline(t, row.data(), y, 0) < 0)
            return encodeFailed(file, "rows");
    }
    if (!TIFFWriteDirectory(t))
        return encodeFailed(file, "directory");
    // Closing flushes libtiff into encoded; before this the buffer is incomplete.
    if (!file.close())
        return encodeFailed(file, "close");
    return BytesResult::success(encoded);
}

// The Bitmap depth a kind must have. The 0 after the switch matches no page depth, so an
// out-of-range kind is refused.
int depthOf(PageKind kind)
{
    switch (kind) {
    case PageKind::BlackWhite:
        return 1;
    case PageKind::Gray:
        return 8;
    case PageKind::Colour:
        return 32;
    }
    return 0;
}

// An unknown transform gives a null Bitmap, which transformPageFile reports as EncodeFailed
// without writing.
Bitmap transformed(const Bitmap &page, PageTransform transform)
{
    switch (transform) {
    case PageTransform::RotateRight:
        return page.rotatedRight();
    case PageTransform::RotateLeft:
        return page.rotatedLeft();
    case PageTransform::Deskew:
        return page.deskewed();
    }
    return {};
}

using ImageDecoded = Result<QImage, ImageStatus>;

ImageDecoded readFailed(const QString &detail)
{
    return ImageDecoded::failure(
        ImageStatus::ReadFailed, ImageResult::of(ImageStatus::ReadFailed, detail).text);
}

// Example: 300 per inch gives 300 / 0.0254 ≈ 11,811.02, rounded to 11,811. 118 per centimetre
// gives 11,800. A missing, zero, negative or NaN value, or any other unit, gives 0.
int dotsPerMetre(TIFF *t, ttag_t tag)
{
    float resolution = 0;
    if (TIFFGetField(t, tag, &resolution) != 1 || !(resolution > 0))
        return 0;
    switch (tagOr<uint16_t>(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)) {
    case RESUNIT_INCH:
        return int(std::lround(resolution / 0.0254));
    case RESUNIT_CENTIMETER:
        return int(std::lround(resolution * 100));
    default:
        return 0;
    }
}

// A black-and-white page decoded by libtiff straight into the image's rows, which is most of
// what showing a stored page costs. Nothing for other pages: the general reader takes them.
std::optional<ImageDecoded> decodeBilevel(const QByteArray &bytes)
{
    // A modifiable copy, since TiffMemory takes its buffer by reference.
    QByteArray readable = bytes;
    TiffMemory file(readable, "r");
    TIFF *t = file.tiff();
    if (t == nullptr)
        return readFailed(file.error());
    // The fallback matches neither photometric value tested below, so a page without the tag goes
    // to the general reader.
    const auto photometric = tagOr<uint16_t>(t, TIFFTAG_PHOTOMETRIC, 0xffff);
    // Only untiled one-sample 1-bit gray pages are taken here; every other page returns nullopt
    // for Bitmap to read.
    if (tagOr<uint16_t>(t, TIFFTAG_SAMPLESPERPIXEL, 0) != 1
        || tagOr<uint16_t>(t, TIFFTAG_BITSPERSAMPLE, 0) != 1 || TIFFIsTiled(t)
        || (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK))
        return std::nullopt;
    const auto width = tagOr<uint32_t>(t, TIFFTAG_IMAGEWIDTH, 0);
    const auto height = tagOr<uint32_t>(t, TIFFTAG_IMAGELENGTH, 0);
    // QImage sizes are int, so larger dimensions, like zero ones, are refused rather than
    // truncated.
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return readFailed(u"%1 x %2 pixels"_s.arg(width).arg(height));
    QImage image(int(width), int(height), QImage::Format_Mono);
    // TIFFReadScanline writes TIFFScanlineSize bytes into each row, so a QImage row narrower than
    // that is refused.
    if (image.isNull() || TIFFScanlineSize(t) > image.bytesPerLine())
        return readFailed(u"%1 x %2 pixels"_s.arg(width).arg(height));
    // The colour table says which value is white, so the rows need no inverting.
    const QList<QRgb> whiteFirst {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    // For MINISWHITE a 0 bit is white, so index 0 is white; for MINISBLACK the table is reversed.
    image.setColorTable(photometric == PHOTOMETRIC_MINISWHITE
            ? whiteFirst
            : QList<QRgb> {whiteFirst.last(), whiteFirst.first()});
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(t, image.scanLine(int(y)), y, 0) < 0)
            return readFailed(file.error());
    }
    // A page without a usable resolution gets 0 dots per metre on both axes.
    image.setDotsPerMeterX(dotsPerMetre(t, TIFFTAG_XRESOLUTION));
    image.setDotsPerMeterY(dotsPerMetre(t, TIFFTAG_YRESOLUTION));
    return ImageDecoded::success(std::move(image));
}

} // namespace

Result<PageKind, ImageStatus> pageKindOf(const QByteArray &bytes)
{
    // The header check comes first, so non-TIFF bytes get Unsupported rather than a libtiff read
    // error.
    if (!looksLikeTiff(bytes))
        return unsupported(u"not a TIFF file"_s);
    QByteArray readable = bytes;
    TiffMemory file(readable, "r");
    TIFF *t = file.tiff();
    if (t == nullptr) {
        return KindResult::failure(
            ImageStatus::ReadFailed, ImageResult::of(ImageStatus::ReadFailed, file.error()).text);
    }
    // Every directory in the file counts, so a multipage TIFF is refused as a page file.
    if (TIFFNumberOfDirectories(t) != 1)
        return unsupported(u"more than one image"_s);
    const auto bits = tagOr<uint16_t>(t, TIFFTAG_BITSPERSAMPLE, 0);
    const auto samples = tagOr<uint16_t>(t, TIFFTAG_SAMPLESPERPIXEL, 0);
    const auto photometric = tagOr<uint16_t>(t, TIFFTAG_PHOTOMETRIC, 0xffff);
    const bool grayScale
        = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    // Example: 1 sample of 8 bits with MINISBLACK is Gray, and 3 samples of 8 bits in YCbCr is
    // Colour. A 16-bit gray page falls through to Unsupported, with a text naming 1, 16 and its
    // photometric value.
    if (samples == 1 && bits == 1 && grayScale)
        return KindResult::success(PageKind::BlackWhite);
    if (samples == 1 && bits == 8 && grayScale)
        return KindResult::success(PageKind::Gray);
    if (samples == 3 && bits == 8
        && (photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_YCBCR))
        return KindResult::success(PageKind::Colour);
    return unsupported(u"%1 x %2 bits, photometric %3"_s.arg(samples).arg(bits).arg(photometric));
}

Result<PageFile, ImageStatus> loadPageFile(const QString &path)
{
    using Loaded = Result<PageFile, ImageStatus>;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // This covers both a failed open and a read error after opening; either way the text names the
    // path.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        return Loaded::failure(ImageStatus::ReadFailed,
            ImageResult::of(ImageStatus::ReadFailed, path + u": "_s + file.errorString()).text);
    }
    const KindResult kind = pageKindOf(bytes);
    if (!kind)
        return Loaded::failure(kind.status, kind.text + u": "_s + path);
    PageFile loaded;
    loaded.kind = kind.value;
    const ImageResult read = loaded.page.loadFromData(bytes);
    // The decoded depth must match the kind, so the page can later be written back as that kind
    // without encodePageTiff refusing it.
    if (!read.ok() || loaded.page.depth() != depthOf(kind.value)) {
        return Loaded::failure(
            ImageStatus::ReadFailed, ImageResult::of(ImageStatus::ReadFailed, path).text);
    }
    return Loaded::success(std::move(loaded));
}

Result<QImage, ImageStatus> decodePageImage(const QByteArray &bytes)
{
    // Only TIFF headers try the 1-bit path. A bilevel page that fails there returns its failure
    // instead of falling back to Bitmap.
    if (looksLikeTiff(bytes)) {
        if (std::optional<ImageDecoded> bilevel = decodeBilevel(bytes))
            return std::move(*bilevel);
    }
    Bitmap page;
    const ImageResult read = page.loadFromData(bytes);
    if (!read.ok())
        return ImageDecoded::failure(read.status, read.text);
    QImage image = page.toImage();
    if (image.isNull())
        return readFailed({});
    return ImageDecoded::success(std::move(image));
}

Result<QByteArray, ImageStatus> encodePageTiff(const Bitmap &page, PageKind kind)
{
    if (page.isNull())
        return BytesResult::failure(
            ImageStatus::NoImage, ImageResult::of(ImageStatus::NoImage).text);
    // A mismatched depth is refused here rather than converted, so the kind recorded for a file
    // always matches its pixels.
    if (page.depth() != depthOf(kind)) {
        return BytesResult::failure(ImageStatus::EncodeFailed,
            ImageResult::of(ImageStatus::EncodeFailed, u"depth %1"_s.arg(page.depth())).text);
    }
    // Gray and colour go through the Deflate scanline encoder; only black and white uses
    // encodeG4Tiff.
    if (kind != PageKind::BlackWhite)
        return encodeDeflateTiff(page);
    QByteArray tiff;
    const ImageResult encoded = encodeG4Tiff(page, tiff);
    if (!encoded.ok())
        return BytesResult::failure(encoded.status, encoded.text);
    return BytesResult::success(tiff);
}

ImageResult writePageFile(const Bitmap &page, PageKind kind, const QString &path)
{
    const BytesResult tiff = encodePageTiff(page, kind);
    if (!tiff)
        return {tiff.status, tiff.text};
    // The atomic write leaves the old file untouched if it fails.
    if (const Result<> written = writeFileAtomically(path, tiff.value); !written)
        return ImageResult::of(ImageStatus::WriteFailed, path + u": "_s + written.text);
    return ImageResult::success();
}

Result<Bitmap, ImageStatus> transformPageFile(const QString &path, PageTransform transform)
{
    using Written = Result<Bitmap, ImageStatus>;
    Result<PageFile, ImageStatus> loaded = loadPageFile(path);
    // A load failure keeps its status and text, only retyped for the Bitmap result.
    if (!loaded)
        return loaded.as<Bitmap>();
    // The kind from loading is kept, so the page is written back in its original format. A
    // transform that changed the depth would be refused by encodePageTiff and leave the file as it
    // was.
    Bitmap changed = transformed(loaded.value.page, transform);
    if (changed.isNull()) {
        return Written::failure(
            ImageStatus::EncodeFailed, ImageResult::of(ImageStatus::EncodeFailed, path).text);
    }
    // The page goes back over the same path it was read from.
    const ImageResult written = writePageFile(changed, loaded.value.kind, path);
    if (!written.ok())
        return Written::failure(written.status, written.text);
    // The value returned is the transformed page exactly as it was encoded and written.
    return Written::success(std::move(changed));
}

} // namespace vellix::scankit

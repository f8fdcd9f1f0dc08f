/*
 * Encodes a Bitmap as a one-strip CCITT Group 4 TIFF in memory and stores it, either at a path or
 * as a pending file. encodeG4Tiff packs the 1-bit pixels into MSB-first byte rows, hands them to
 * libtiff through TiffMemory and copies the result out only on success. The two writers encode
 * first and turn a failed write into WriteFailed.
 */
#include "platform/scankit/TiffWriter.h"
#include "platform/scankit/Bitmap_p.h"
#include "platform/scankit/TiffMemory_p.h"

#include "common/AtomicFile.h"

#include <QtEndian>

#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

ImageResult encodeFailed(const TiffMemory &file, const char *step)
{
    QString detail = QString::fromLatin1(step);
    if (!file.error().isEmpty())
        detail += QLatin1String(" (") + file.error() + QLatin1Char(')');
    return ImageResult::of(ImageStatus::EncodeFailed, detail);
}

} // namespace

ImageResult encodeG4Tiff(const Bitmap &page, QByteArray &tiff)
{
    // Cleared first so that every failure path leaves it empty.
    tiff.clear();
    if (page.isNull())
        return ImageResult::of(ImageStatus::NoImage);
    Bitmap converted;
    const Bitmap *mono = &page;
    // Pages deeper than 1 bit are thresholded; the copy lives in converted, and mono points at
    // whichever bitmap is used.
    if (page.depth() != 1) {
        converted = page.toBlackWhite();
        if (converted.isNull())
            return ImageResult::of(ImageStatus::EncodeFailed, u"thresholding"_s);
        mono = &converted;
    }
    // TIFF rows are bytes, most significant bit first; Leptonica keeps native 32-bit words,
    // which are turned into bytes as they are copied.
    PIX *pix = BitmapAccess::pix(*mono);
    const uint32_t width = uint32_t(mono->width());
    const uint32_t height = uint32_t(mono->height());
    // For example, 1700 pixels need 213 bytes per row while Leptonica stores 54 words per line;
    // the padding is not copied.
    const size_t rowBytes = (width + 7) / 8;
    const size_t wpl = size_t(pixGetWpl(pix));
    std::vector<unsigned char> strip(rowBytes * height);
    for (uint32_t y = 0; y < height; ++y) {
        const l_uint32 *words = pixGetData(pix) + y * wpl;
        unsigned char *row = strip.data() + y * rowBytes;
        size_t at = 0;
        // Whole words are stored big-endian so the leftmost pixels' byte comes first: 213 bytes
        // take 53 whole words here, and the last byte comes from word 53.
        for (; at + 4 <= rowBytes; at += 4)
            qToBigEndian(words[at / 4], row + at);
        for (; at < rowBytes; ++at)
            row[at] = static_cast<unsigned char>(words[at / 4] >> (24 - 8 * (at % 4)));
    }

    QByteArray encoded;
    // On an early return, the TiffMemory destructor closes the unfinished file.
    TiffMemory file(encoded, "w");
    TIFF *t = file.tiff();
    if (t == nullptr)
        return encodeFailed(file, "open");
    // In MinIsWhite a set bit is black, as in the bitmap.
    const bool fieldsSet = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width)
        && TIFFSetField(t, TIFFTAG_IMAGELENGTH, height)
        && TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(1))
        && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1))
        && TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_CCITTFAX4))
        && TIFFSetField(t, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISWHITE))
        && TIFFSetField(t, TIFFTAG_FILLORDER, uint16_t(FILLORDER_MSB2LSB))
        && TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG))
        && TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT))
        && TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    // A failing tag stops the chain and the encode; rows per strip equal to the height make strip
    // 0 the whole page.
    if (!fieldsSet)
        return encodeFailed(file, "tags");
    // Resolution tags are written only when both directions are known.
    if (mono->resolutionX() > 0 && mono->resolutionY() > 0) {
        const bool resolutionSet = TIFFSetField(t, TIFFTAG_XRESOLUTION, float(mono->resolutionX()))
            && TIFFSetField(t, TIFFTAG_YRESOLUTION, float(mono->resolutionY()))
            && TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
        if (!resolutionSet)
            return encodeFailed(file, "resolution");
    }
    if (TIFFWriteEncodedStrip(t, 0, strip.data(), tmsize_t(strip.size())) < 0)
        return encodeFailed(file, "strip");
    if (!TIFFWriteDirectory(t))
        return encodeFailed(file, "directory");
    // close() flushes, so a write failure that only shows there still fails the encode.
    if (!file.close())
        return encodeFailed(file, "close");
    // tiff receives the bytes only after the file closed cleanly.
    tiff = encoded;
    return ImageResult::success();
}

ImageResult writeG4Tiff(const Bitmap &page, const QString &path)
{
    QByteArray tiff;
    ImageResult encoded = encodeG4Tiff(page, tiff);
    if (!encoded.ok())
        return encoded;
    // A failed write yields WriteFailed, with the path in front of the write's text.
    if (const Result<> written = writeFileAtomically(path, tiff); !written)
        return ImageResult::of(ImageStatus::WriteFailed, path + QLatin1String(": ") + written.text);
    return ImageResult::success();
}

Result<PendingFile, ImageStatus> writePendingG4Tiff(const Bitmap &page, const QString &folder)
{
    using Pending = Result<PendingFile, ImageStatus>;
    QByteArray tiff;
    const ImageResult encoded = encodeG4Tiff(page, tiff);
    if (!encoded.ok())
        return Pending::failure(encoded.status, encoded.text);
    Result<PendingFile> written = PendingFile::write(folder, tiff);
    if (!written.ok()) {
        return Pending::failure(ImageStatus::WriteFailed,
            ImageResult::of(ImageStatus::WriteFailed, folder + QLatin1String(": ") + written.text)
                .text);
    }
    return Pending::success(std::move(written.value));
}

} // namespace vellix::scankit

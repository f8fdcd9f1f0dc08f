#include "platform/scankit/TiffWriter.h"
#include "platform/scankit/Bitmap_p.h"
#include "platform/scankit/TiffMemory_p.h"

#include "common/AtomicFile.h"

#include <cstring>
#include <vector>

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
    tiff.clear();
    if (page.isNull())
        return ImageResult::of(ImageStatus::NoImage);
    Bitmap converted;
    const Bitmap *mono = &page;
    if (page.depth() != 1) {
        converted = page.toBlackWhite();
        if (converted.isNull())
            return ImageResult::of(ImageStatus::EncodeFailed, QStringLiteral("thresholding"));
        mono = &converted;
    }
    // TIFF rows are bytes, most significant bit first; Leptonica keeps native 32-bit words.
    PixPtr bytes(pixEndianByteSwapNew(BitmapAccess::pix(*mono)));
    if (!bytes)
        return ImageResult::of(ImageStatus::EncodeFailed, QStringLiteral("byte order"));
    const uint32_t width = uint32_t(mono->width());
    const uint32_t height = uint32_t(mono->height());
    const size_t rowBytes = (width + 7) / 8;
    const size_t pixRowBytes = 4 * size_t(pixGetWpl(bytes.get()));
    std::vector<unsigned char> strip(rowBytes * height);
    const auto *source = reinterpret_cast<const unsigned char *>(pixGetData(bytes.get()));
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(strip.data() + y * rowBytes, source + y * pixRowBytes, rowBytes);

    QByteArray encoded;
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
    if (!fieldsSet)
        return encodeFailed(file, "tags");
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
    if (!file.close())
        return encodeFailed(file, "close");
    tiff = encoded;
    return ImageResult::success();
}

ImageResult writeG4Tiff(const Bitmap &page, const QString &path)
{
    QByteArray tiff;
    ImageResult encoded = encodeG4Tiff(page, tiff);
    if (!encoded.ok())
        return encoded;
    if (const Result<> written = writeFileAtomically(path, tiff); !written)
        return ImageResult::of(ImageStatus::WriteFailed, path + QLatin1String(": ") + written.text);
    return ImageResult::success();
}

} // namespace vellix::scankit

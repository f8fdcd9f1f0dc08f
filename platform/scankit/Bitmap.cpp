#include "platform/scankit/Bitmap.h"
#include "platform/scankit/Bitmap_p.h"

#include <QFile>

#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

constexpr double kMetresPerInch = 0.0254;

// Leptonica hands back the same image (with one more reference) when an operation changes
// nothing. Bitmaps never share an image, so such a result becomes a copy.
PixPtr owned(PIX *result, PIX *source)
{
    if (result != nullptr && result == source) {
        pixDestroy(&result);
        return PixPtr(pixCopy(nullptr, source));
    }
    return PixPtr(result);
}

// Pixels darker than threshold in an 8-bit gray image.
qint64 countDarkBytes(PIX *gray, int threshold)
{
    const int w = pixGetWidth(gray);
    const int h = pixGetHeight(gray);
    const int wpl = pixGetWpl(gray);
    const l_uint32 *data = pixGetData(gray);
    qint64 count = 0;
    for (int y = 0; y < h; ++y) {
        const l_uint32 *line = data + qint64(y) * wpl;
        for (int x = 0; x < w; ++x) {
            if (int(GET_DATA_BYTE(line, x)) < threshold)
                ++count;
        }
    }
    return count;
}

// On x86 the baseline instruction set has no bit count instruction; the counter below is built
// twice and the processor's own instruction is chosen at load time where it has one.
#if defined(__x86_64__) || defined(__i386__)
#define VELLIX_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define VELLIX_POPCOUNT_CLONES
#endif

// Set pixels of a 1-bit image; the padding bits at the end of each row never count.
VELLIX_POPCOUNT_CLONES qint64 countSetBits(PIX *mono)
{
    const int w = pixGetWidth(mono);
    const int h = pixGetHeight(mono);
    const int wpl = pixGetWpl(mono);
    const int fullWords = w / 32;
    const int restBits = w % 32;
    // Pixel 0 of a word is its most significant bit.
    const l_uint32 restMask = restBits ? ~l_uint32(0) << (32 - restBits) : 0;
    const l_uint32 *data = pixGetData(mono);
    qint64 count = 0;
    for (int y = 0; y < h; ++y) {
        const l_uint32 *line = data + qint64(y) * wpl;
        for (int i = 0; i < fullWords; ++i)
            count += std::popcount(line[i]);
        if (restBits)
            count += std::popcount(line[fullWords] & restMask);
    }
    return count;
}

// Leptonica (1.82) reads the header of a binary PNM file with fscanf("%d %d\n"), and the
// "\n" skips every whitespace byte that follows: a raster whose first byte is 9-13 or 32 (a
// PBM row starting with one black pixel at the third place, say) loses it and the read
// fails. Qt's reader takes such files as they are.
bool isBinaryPnm(const QByteArray &bytes)
{
    return bytes.size() >= 2 && bytes.at(0) == 'P' && bytes.at(1) >= '4' && bytes.at(1) <= '6';
}

} // namespace

void quietLeptonica()
{
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

PIX *BitmapAccess::pix(const Bitmap &bitmap)
{
    return bitmap.d ? bitmap.d->pix.get() : nullptr;
}

Bitmap BitmapAccess::adopt(PixPtr pix)
{
    Bitmap bitmap;
    if (!pix)
        return bitmap;
    if (pixGetColormap(pix.get()) != nullptr) {
        pix = owned(pixRemoveColormap(pix.get(), REMOVE_CMAP_BASED_ON_SRC), pix.get());
        if (!pix)
            return bitmap;
    }
    const int depth = pixGetDepth(pix.get());
    if (depth == 24)
        pix = owned(pixConvert24To32(pix.get()), pix.get());
    else if (depth != 1 && depth != 8 && depth != 32)
        pix = owned(pixConvertTo8(pix.get(), 0), pix.get());
    if (!pix)
        return bitmap;
    if (pixGetDepth(pix.get()) == 1)
        pixSetPadBits(pix.get(), 0);
    bitmap.d = std::make_unique<Bitmap::Data>();
    bitmap.d->pix = std::move(pix);
    return bitmap;
}

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap &&other) noexcept = default;
Bitmap &Bitmap::operator=(Bitmap &&other) noexcept = default;

Bitmap Bitmap::clone() const
{
    if (isNull())
        return {};
    return BitmapAccess::adopt(PixPtr(pixCopy(nullptr, d->pix.get())));
}

bool Bitmap::isNull() const
{
    return !d || !d->pix;
}

int Bitmap::width() const
{
    return isNull() ? 0 : int(pixGetWidth(d->pix.get()));
}

int Bitmap::height() const
{
    return isNull() ? 0 : int(pixGetHeight(d->pix.get()));
}

int Bitmap::depth() const
{
    return isNull() ? 0 : int(pixGetDepth(d->pix.get()));
}

int Bitmap::resolutionX() const
{
    return isNull() ? 0 : int(pixGetXRes(d->pix.get()));
}

int Bitmap::resolutionY() const
{
    return isNull() ? 0 : int(pixGetYRes(d->pix.get()));
}

void Bitmap::setResolution(int dpiX, int dpiY)
{
    if (!isNull())
        pixSetResolution(d->pix.get(), dpiX, dpiY);
}

ImageResult Bitmap::load(const QString &path)
{
    d.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImageResult::of(
            ImageStatus::ReadFailed, path + QLatin1String(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImageResult::of(
            ImageStatus::ReadFailed, path + QLatin1String(": ") + file.errorString());
    ImageResult result = loadFromData(bytes);
    if (!result.ok())
        return ImageResult::of(result.status, path);
    return result;
}

ImageResult Bitmap::loadFromData(const QByteArray &bytes)
{
    d.reset();
    if (bytes.isEmpty())
        return ImageResult::of(ImageStatus::ReadFailed, u"no bytes"_s);
    if (isBinaryPnm(bytes)) {
        *this = fromImage(QImage::fromData(bytes));
        if (!isNull()) {
            // PNM states no resolution, and Qt's reader makes one up.
            pixSetXRes(d->pix.get(), 0);
            pixSetYRes(d->pix.get(), 0);
        }
        return isNull() ? ImageResult::of(ImageStatus::ReadFailed) : ImageResult::success();
    }
    quietLeptonica();
    // For a multi-image TIFF Leptonica reads the first image.
    PixPtr pix(
        pixReadMem(reinterpret_cast<const l_uint8 *>(bytes.constData()), size_t(bytes.size())));
    *this = BitmapAccess::adopt(std::move(pix));
    if (isNull())
        return ImageResult::of(ImageStatus::ReadFailed);
    return ImageResult::success();
}

Bitmap Bitmap::fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    quietLeptonica();
    const int w = image.width();
    const int h = image.height();
    const bool mono
        = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    PixPtr pix;
    if (mono) {
        const QImage source = image.convertToFormat(QImage::Format_Mono);
        pix.reset(pixCreate(w, h, 1));
        if (!pix)
            return {};
        const int rowBytes = (w + 7) / 8;
        auto *data = reinterpret_cast<uchar *>(pixGetData(pix.get()));
        const int pixRowBytes = 4 * pixGetWpl(pix.get());
        for (int y = 0; y < h; ++y)
            std::memcpy(data + qint64(y) * pixRowBytes, source.constScanLine(y), size_t(rowBytes));
        // Rows were copied most significant byte first; Leptonica keeps native 32-bit words.
        pixEndianByteSwap(pix.get());
        const QList<QRgb> colours = source.colorTable();
        const bool zeroIsDarker = colours.size() >= 2 && qGray(colours[0]) < qGray(colours[1]);
        if (zeroIsDarker)
            pixInvert(pix.get(), pix.get());
    } else {
        const QImage source = image.convertToFormat(QImage::Format_Grayscale8);
        pix.reset(pixCreate(w, h, 8));
        if (!pix)
            return {};
        auto *data = reinterpret_cast<uchar *>(pixGetData(pix.get()));
        const int pixRowBytes = 4 * pixGetWpl(pix.get());
        for (int y = 0; y < h; ++y)
            std::memcpy(data + qint64(y) * pixRowBytes, source.constScanLine(y), size_t(w));
        pixEndianByteSwap(pix.get());
    }
    pixSetResolution(pix.get(), int(std::lround(image.dotsPerMeterX() * kMetresPerInch)),
        int(std::lround(image.dotsPerMeterY() * kMetresPerInch)));
    return BitmapAccess::adopt(std::move(pix));
}

QImage Bitmap::toImage() const
{
    if (isNull())
        return {};
    PIX *pix = d->pix.get();
    const int w = width();
    const int h = height();
    QImage image;
    const int depth = pixGetDepth(pix);
    if (depth == 1 || depth == 8) {
        // Byte order as QImage keeps it: most significant byte first.
        PixPtr bytes(pixEndianByteSwapNew(pix));
        if (!bytes)
            return {};
        const auto *data = reinterpret_cast<const uchar *>(pixGetData(bytes.get()));
        const int pixRowBytes = 4 * pixGetWpl(bytes.get());
        if (depth == 1) {
            image = QImage(w, h, QImage::Format_Mono);
            image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        } else {
            image = QImage(w, h, QImage::Format_Grayscale8);
        }
        if (image.isNull())
            return {};
        const int rowBytes = depth == 1 ? (w + 7) / 8 : w;
        for (int y = 0; y < h; ++y)
            std::memcpy(image.scanLine(y), data + qint64(y) * pixRowBytes, size_t(rowBytes));
    } else {
        image = QImage(w, h, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        const int wpl = pixGetWpl(pix);
        const l_uint32 *data = pixGetData(pix);
        for (int y = 0; y < h; ++y) {
            const l_uint32 *line = data + qint64(y) * wpl;
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            // Leptonica keeps a colour pixel as 0xRRGGBBAA.
            for (int x = 0; x < w; ++x)
                out[x] = 0xff000000u | (line[x] >> 8);
        }
    }
    image.setDotsPerMeterX(int(std::lround(resolutionX() / kMetresPerInch)));
    image.setDotsPerMeterY(int(std::lround(resolutionY() / kMetresPerInch)));
    return image;
}

qint64 Bitmap::blackPixelCount() const
{
    if (isNull())
        return 0;
    PIX *pix = d->pix.get();
    switch (pixGetDepth(pix)) {
    case 1:
        return countSetBits(pix);
    case 8:
        return countDarkBytes(pix, kBlackThreshold);
    default: {
        PixPtr gray(pixConvertRGBToLuminance(pix));
        return gray ? countDarkBytes(gray.get(), kBlackThreshold) : 0;
    }
    }
}

long double Bitmap::darkness() const
{
    const qint64 pixels = qint64(width()) * height();
    if (pixels == 0)
        return 0.0L;
    return static_cast<long double>(blackPixelCount()) / static_cast<long double>(pixels);
}

Bitmap Bitmap::rotatedRight() const
{
    if (isNull())
        return {};
    Bitmap result = BitmapAccess::adopt(PixPtr(pixRotateOrth(d->pix.get(), 1)));
    result.setResolution(resolutionY(), resolutionX());
    return result;
}

Bitmap Bitmap::rotatedLeft() const
{
    if (isNull())
        return {};
    Bitmap result = BitmapAccess::adopt(PixPtr(pixRotateOrth(d->pix.get(), 3)));
    result.setResolution(resolutionY(), resolutionX());
    return result;
}

namespace {

// The page turned straight by the skew of its text lines, or a null bitmap when it stays as it
// is; the angle turned by goes to angleDegrees.
Bitmap straightened(PIX *source, double &angleDegrees)
{
    angleDegrees = 0.0;
    quietLeptonica();
    // The skew is searched on black and white, as Leptonica's own deskew does (threshold 130).
    PixPtr mono(pixGetDepth(source) == 1 ? pixClone(source) : pixConvertTo1(source, 130));
    if (!mono)
        return {};
    // A sweep of 7 degrees either way in steps of 1 on the page reduced 8x, which only has to
    // find the degree the skew is near, then a search at 2x down to steps of 0.1 degree, fine
    // enough for the smallest angle turned. Leptonica's own settings (the sweep at 4x, steps
    // down to 0.01) made the skew most of a page's cost in a scanner run; a search at 4x
    // misreads straight print by a tenth of a degree.
    constexpr l_float32 kMinAngle = 0.1f;
    constexpr l_float32 kMinConfidence = 3.0f;
    l_float32 angle = 0.0f;
    l_float32 confidence = 0.0f;
    if (pixFindSkewSweepAndSearch(mono.get(), &angle, &confidence, 8, 2, 7.0f, 1.0f, 0.1f) != 0
        || std::abs(angle) < kMinAngle || confidence < kMinConfidence)
        return {};
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    Bitmap turned = BitmapAccess::adopt(PixPtr(pixRotate(
        source, l_float32(kRadiansPerDegree * angle), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0)));
    if (!turned.isNull())
        angleDegrees = angle;
    return turned;
}

} // namespace

Bitmap Bitmap::deskewed(double *angleDegrees) const &
{
    double angle = 0.0;
    Bitmap turned = isNull() ? Bitmap() : straightened(d->pix.get(), angle);
    if (angleDegrees)
        *angleDegrees = angle;
    return turned.isNull() ? clone() : std::move(turned);
}

Bitmap Bitmap::deskewed(double *angleDegrees) &&
{
    double angle = 0.0;
    Bitmap turned = isNull() ? Bitmap() : straightened(d->pix.get(), angle);
    if (angleDegrees)
        *angleDegrees = angle;
    return turned.isNull() ? std::move(*this) : std::move(turned);
}

Bitmap Bitmap::withoutSpecks(int maxPixels) const
{
    Bitmap mono = toBlackWhite();
    if (mono.isNull() || maxPixels <= 0)
        return mono;
    quietLeptonica();
    l_int32 changed = 0;
    PIX *source = mono.d->pix.get();
    return BitmapAccess::adopt(
        owned(pixSelectByArea(source, l_float32(maxPixels), 8, L_SELECT_IF_GT, &changed), source));
}

Bitmap Bitmap::toBlackWhite(int threshold) const
{
    if (isNull())
        return {};
    quietLeptonica();
    PIX *pix = d->pix.get();
    switch (pixGetDepth(pix)) {
    case 1:
        return clone();
    case 8:
        return BitmapAccess::adopt(PixPtr(pixThresholdToBinary(pix, threshold)));
    default: {
        PixPtr gray(pixConvertRGBToLuminance(pix));
        if (!gray)
            return {};
        Bitmap result = BitmapAccess::adopt(PixPtr(pixThresholdToBinary(gray.get(), threshold)));
        result.setResolution(resolutionX(), resolutionY());
        return result;
    }
    }
}

} // namespace vellix::scankit

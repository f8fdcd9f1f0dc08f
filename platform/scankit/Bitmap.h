#pragma once

#include "platform/scankit/ImageResult.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace vellix::scankit {

/// A page bitmap: 1 bit per pixel (black and white), 8-bit gray, or 32-bit colour.
///
/// Move-only. Every transform returns a new bitmap and leaves this one as it is. A bitmap may
/// be handed to another thread, but one bitmap is used by one thread at a time.
class Bitmap
{
public:
    /// Gray or colour pixels darker than this (0 black .. 255 white) count as black, both
    /// for darkness() and for toBlackWhite().
    static constexpr int kBlackThreshold = 128;

    Bitmap();
    ~Bitmap();
    Bitmap(Bitmap &&other) noexcept;
    Bitmap &operator=(Bitmap &&other) noexcept;
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    /// A deep copy.
    Bitmap clone() const;

    bool isNull() const;
    int width() const;
    int height() const;
    /// Bits per pixel: 1, 8 or 32.
    int depth() const;
    /// Dots per inch; 0 when unknown.
    int resolutionX() const;
    int resolutionY() const;
    void setResolution(int dpiX, int dpiY);

    /// Reads the first image of an image file (TIFF, PNG, ...). On failure the bitmap is null.
    [[nodiscard]] ImageResult load(const QString &path);
    /// Reads the first image of an image file's bytes held in memory (a TIFF file, usually).
    /// On failure the bitmap is null.
    [[nodiscard]] ImageResult loadFromData(const QByteArray &bytes);

    /// A two-colour image (QImage::Format_Mono or MonoLSB) becomes 1 bit per pixel with its
    /// darker colour black; any other image becomes 8-bit gray. The resolution comes from the
    /// image's dots per metre.
    static Bitmap fromImage(const QImage &image);
    /// 1 bit per pixel gives QImage::Format_Mono (index 0 white, 1 black), 8-bit gray
    /// QImage::Format_Grayscale8, colour QImage::Format_RGB32. A null bitmap gives a null image.
    QImage toImage() const;

    /// The darkness that decides whether a scanned page is blank: the fraction of the page's
    /// pixels that are black, from 0 (white, or a null bitmap) to 1 (all black). A page is
    /// blank when BlackLevel x 0.001 >= darkness, so the default level 2 rejects pages with at
    /// most 0.2 % black pixels. Gray and colour pixels count as black when darker than
    /// kBlackThreshold, as toBlackWhite() would make them. The value is in extended precision,
    /// as the rule's limit is, so a page exactly at the limit compares equal to it.
    long double darkness() const;
    /// The number of black pixels, counted as darkness() counts them.
    qint64 blackPixelCount() const;

    /// Turned 90 degrees clockwise; the resolutions swap with the axes.
    Bitmap rotatedRight() const;
    /// Turned 90 degrees anticlockwise.
    Bitmap rotatedLeft() const;
    /// Straightened by the skew of its text lines, searched up to 7 degrees either way. When no
    /// skew is found with confidence the result is an unchanged copy. The depth is kept; the
    /// angle turned by (degrees, anticlockwise positive) goes to angleDegrees when given.
    Bitmap deskewed(double *angleDegrees = nullptr) const &;
    /// The same of a bitmap that is going: unchanged, it is handed back itself, not copied.
    Bitmap deskewed(double *angleDegrees = nullptr) &&;
    /// Without the isolated groups of black pixels (8-connected) of at most maxPixels pixels;
    /// the result is 1 bit per pixel.
    Bitmap withoutSpecks(int maxPixels = 4) const;
    /// 1 bit per pixel: pixels darker than threshold become black. A 1-bit page is copied.
    Bitmap toBlackWhite(int threshold = kBlackThreshold) const;

private:
    friend struct BitmapAccess;
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace vellix::scankit

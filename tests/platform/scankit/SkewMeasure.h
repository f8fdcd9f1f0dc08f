/*
 * Measures a page's skew with Leptonica's pixFindSkew on a 1-bit copy, so tests can check
 * Bitmap::deskewed() against a separate measurement.
 */
#pragma once

#include "platform/scankit/Bitmap.h"

#include <allheaders.h>

#include <QImage>

namespace vellix::test {

// Skew measured by Leptonica's own search, independently of Bitmap::deskewed().
inline double measuredSkew(const scankit::Bitmap &page)
{
    const QImage image = page.toBlackWhite().toImage();
    // Each black pixel (index 1) becomes a set bit in a fresh 1-bit PIX.
    PIX *pix = pixCreate(image.width(), image.height(), 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelIndex(x, y) == 1)
                pixSetPixel(pix, x, y, 1);
    l_float32 angle = 0, confidence = 0;
    // The confidence and return status are ignored; the angle starts at 0.
    pixFindSkew(pix, &angle, &confidence);
    pixDestroy(&pix);
    return angle;
}

} // namespace vellix::test

#pragma once

#include "platform/scankit/Bitmap.h"

#include <allheaders.h>

#include <memory>

namespace vellix::scankit {

struct PixDeleter
{
    void operator()(PIX *pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

struct Bitmap::Data
{
    PixPtr pix;
};

// The kit's own files reach the Leptonica image behind a Bitmap through here.
struct BitmapAccess
{
    // The bitmap's image, or nullptr. Leptonica takes non-const images even to read them;
    // callers only read it.
    static PIX *pix(const Bitmap &bitmap);
    // Wraps an image in a bitmap, normalised to 1, 8 or 32 bits per pixel without a colour map.
    // A null image gives a null bitmap.
    static Bitmap adopt(PixPtr pix);
};

// Leptonica reports its errors on stderr; this kit reports them through its results instead.
void quietLeptonica();

} // namespace vellix::scankit

#pragma once

#include "common/Result.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ImageResult.h"
#include "platform/scankit/Ocr.h"

#include <QString>

#include <functional>
#include <memory>

namespace vellix::scankit {

// A one-strip Group 4 page taken out of its TIFF file, its data in the bit order PDF reads.
struct G4Page
{
    QByteArray data;
    int width = 0;
    int height = 0;
    // Photometric MinIsBlack: the codes' black runs are the image's white.
    bool blackIs1 = false;
    int resolutionX = 0;
    int resolutionY = 0;
};

// The Group 4 page of a TIFF file's first image. Unsupported when the image is not a 1-bit
// Group 4 image in one strip (it must then be decoded); ReadFailed for bytes that are not TIFF.
Result<G4Page, ImageStatus> g4PageOf(const QByteArray &tiff);

// One way of writing a PDF book. PdfBook keeps the order of calls and the page count; a
// backend writes, and cleans up after itself in abandon() and its destructor.
class PdfBackend
{
public:
    virtual ~PdfBackend() = default;
    virtual ImageResult begin(const QString &path) = 0;
    virtual ImageResult addPage(
        const Bitmap &page, OcrPage *recognised, const std::function<void()> &recognisedStep)
        = 0;
    // A page whose Group 4 data goes into the file as it stands; image-only books alone.
    virtual ImageResult addG4Page(const G4Page &page);
    virtual ImageResult end() = 0;
    virtual void abandon() = 0;
};

// Dots per inch for pages that do not state their resolution: the resolution pages are
// scanned at.
constexpr int kDefaultPdfResolution = 200;

std::unique_ptr<PdfBackend> makeImagePdfBackend();
std::unique_ptr<PdfBackend> makeSearchablePdfBackend();

} // namespace vellix::scankit

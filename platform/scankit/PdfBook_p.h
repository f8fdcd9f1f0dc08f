#pragma once

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ImageResult.h"
#include "platform/scankit/Ocr.h"

#include <QString>

#include <functional>
#include <memory>

namespace vellix::scankit {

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
    virtual ImageResult end() = 0;
    virtual void abandon() = 0;
};

// Dots per inch for pages that do not state their resolution: the resolution pages are
// scanned at.
constexpr int kDefaultPdfResolution = 200;

std::unique_ptr<PdfBackend> makeImagePdfBackend();
std::unique_ptr<PdfBackend> makeSearchablePdfBackend();

} // namespace vellix::scankit

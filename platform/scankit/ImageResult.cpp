/*
 * Gives each ImageStatus its fixed English message, and builds an ImageResult whose text is that
 * message, with a caller's detail after a colon when one is given.
 */
#include "platform/scankit/ImageResult.h"

using namespace Qt::StringLiterals;

namespace vellix::scankit {

QString imageStatusText(ImageStatus status)
{
    switch (status) {
    case ImageStatus::Ok:
        return u"Success"_s;
    case ImageStatus::NoImage:
        return u"The page holds no image"_s;
    case ImageStatus::ReadFailed:
        return u"The page image could not be read"_s;
    case ImageStatus::Unsupported:
        return u"The page is not a single-image black-and-white, gray or colour TIFF file"_s;
    case ImageStatus::EncodeFailed:
        return u"The page image could not be encoded"_s;
    case ImageStatus::WriteFailed:
        return u"The file could not be written"_s;
    case ImageStatus::OcrUnavailable:
        return u"The Tesseract OCR engine or its English language data is not installed"_s;
    case ImageStatus::OcrFailed:
        return u"The page could not be recognised"_s;
    case ImageStatus::PdfFailed:
        return u"The PDF file could not be written"_s;
    case ImageStatus::NotOpen:
        return u"No PDF file is open"_s;
    case ImageStatus::AlreadyOpen:
        return u"A PDF file is already open"_s;
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer,
    // since the switch names every one.
    return u"Page image error"_s;
}

ImageResult ImageResult::of(ImageStatus status, const QString &detail)
{
    QString text = imageStatusText(status);
    // For example, of(ReadFailed, "scan.tif") gives "The page image could not be read: scan.tif";
    // an empty detail leaves the text bare, so success() carries just "Success".
    if (!detail.isEmpty())
        text += QLatin1String(": ") + detail;
    return {status, text};
}

} // namespace vellix::scankit

#include "platform/scankit/ImageResult.h"

namespace vellix::scankit {

QString imageStatusText(ImageStatus status)
{
    switch (status) {
    case ImageStatus::Ok:
        return QStringLiteral("Success");
    case ImageStatus::NoImage:
        return QStringLiteral("The page holds no image");
    case ImageStatus::ReadFailed:
        return QStringLiteral("The page image could not be read");
    case ImageStatus::EncodeFailed:
        return QStringLiteral("The page image could not be encoded");
    case ImageStatus::WriteFailed:
        return QStringLiteral("The file could not be written");
    case ImageStatus::OcrUnavailable:
        return QStringLiteral(
            "The Tesseract OCR engine or its English language data is not installed");
    case ImageStatus::OcrFailed:
        return QStringLiteral("The page could not be recognised");
    case ImageStatus::PdfFailed:
        return QStringLiteral("The PDF file could not be written");
    case ImageStatus::NotOpen:
        return QStringLiteral("No PDF file is open");
    case ImageStatus::AlreadyOpen:
        return QStringLiteral("A PDF file is already open");
    }
    return QStringLiteral("Page image error");
}

ImageResult ImageResult::of(ImageStatus status, const QString &detail)
{
    QString text = imageStatusText(status);
    if (!detail.isEmpty())
        text += QLatin1String(": ") + detail;
    return {status, text};
}

} // namespace vellix::scankit

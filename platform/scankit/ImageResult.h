#pragma once

#include <QString>

namespace vellix::scankit {

/// How a page-image operation (loading, TIFF, OCR, PDF, log) ended. Texts come from
/// imageStatusText(), the one place they live.
enum class ImageStatus {
    Ok,
    NoImage, ///< the bitmap holds no page
    ReadFailed, ///< the file or bytes are not an image this kit can read
    Unsupported, ///< a readable file of a kind the page tools do not change
    EncodeFailed, ///< the page could not be encoded
    WriteFailed, ///< the file could not be written; nothing was left behind
    OcrUnavailable, ///< the OCR engine or its English language data is missing
    OcrFailed, ///< the engine could not recognise the page
    PdfFailed, ///< the PDF could not be built
    NotOpen, ///< the PDF book was not begun, or already failed or ended
    AlreadyOpen, ///< the PDF book was begun twice
};

QString imageStatusText(ImageStatus status);

/// Result of a page-image operation: a status and the text to show when it is not Ok.
struct ImageResult
{
    ImageStatus status = ImageStatus::EncodeFailed;
    QString text;

    bool ok() const { return status == ImageStatus::Ok; }
    /// A status with its standard text, followed by ": " + detail when one is given.
    static ImageResult of(ImageStatus status, const QString &detail = {});
    static ImageResult success() { return of(ImageStatus::Ok); }
};

} // namespace vellix::scankit

#pragma once

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ImageResult.h"
#include "platform/scankit/Ocr.h"

#include <QString>

#include <functional>
#include <memory>

namespace vellix::scankit {

class PdfBackend;

/// A multipage PDF file written page by page: begin(), addPage() for each page, end().
///
/// The file is written under a temporary name in the target's folder and renamed to the target
/// only by a successful end(); any failure, and a book destroyed before end(), leaves no new
/// file and an existing target as it was. After a failed step the book is closed: later steps
/// return NotOpen until the next begin(). Use one book from one thread at a time.
class PdfBook
{
public:
    enum class Kind {
        /// Each page is its image alone, in its own depth: 1-bit pages in CCITT Group 4, gray
        /// and colour pages losslessly (Flate).
        ImageOnly,
        /// Each page is recognised by the OCR engine and carries its text as an invisible,
        /// searchable layer over the image.
        Searchable,
    };

    explicit PdfBook(Kind kind = Kind::ImageOnly);
    ~PdfBook();
    PdfBook(const PdfBook &) = delete;
    PdfBook &operator=(const PdfBook &) = delete;

    Kind kind() const { return m_kind; }
    bool isOpen() const;
    int pageCount() const { return m_pages; }

    /// Starts a book for `path`. A searchable book fails with OcrUnavailable when the engine
    /// cannot start.
    [[nodiscard]] ImageResult begin(const QString &path);
    /// Adds a page. A page without a resolution is laid out at 200 dots per inch. A searchable
    /// book hands the page's recognition to `recognised` when given (an image-only book empties
    /// it), and calls `recognisedStep`, when given, once the page is recognised and before it
    /// is written.
    [[nodiscard]] ImageResult addPage(const Bitmap &page, OcrPage *recognised = nullptr,
        const std::function<void()> &recognisedStep = {});
    /// Adds the first image of a TIFF file's bytes as the next page. In an image-only book a
    /// Group 4 page in one strip keeps its coded data byte for byte (bit-reversed only when the
    /// file stores it lowest bit first), its photometric telling black from white; other pages
    /// are decoded and added as addPage() adds them. ReadFailed for bytes that are not a TIFF file.
    [[nodiscard]] ImageResult addTiffPage(const QByteArray &tiff);
    /// Finishes the file and gives it its name. A book without pages is refused and leaves no file.
    [[nodiscard]] ImageResult end();
    /// Drops the book under way; its temporary file is removed.
    void abandon();

private:
    ImageResult fail(ImageResult result);

    const Kind m_kind;
    std::unique_ptr<PdfBackend> m_backend;
    int m_pages = 0;
};

} // namespace vellix::scankit

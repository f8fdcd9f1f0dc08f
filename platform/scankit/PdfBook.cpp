/*
 * Holds the order of calls for a PDF book and hands the writing to a backend chosen by kind in
 * begin(): pages go in through addPage() or addTiffPage(), and end() finishes the file. m_pages
 * counts only pages the backend accepted. Every failed step passes through fail(), which abandons
 * the backend, so the book is closed and later steps return NotOpen.
 */
#include "platform/scankit/PdfBook.h"
#include "platform/scankit/PdfBook_p.h"

using namespace Qt::StringLiterals;

namespace vellix::scankit {

PdfBook::PdfBook(Kind kind)
    : m_kind(kind)
{ }

PdfBook::~PdfBook()
{
    abandon();
}

bool PdfBook::isOpen() const
{
    return m_backend != nullptr;
}

ImageResult PdfBook::begin(const QString &path)
{
    if (m_backend)
        return ImageResult::of(ImageStatus::AlreadyOpen);
    // A new book starts its count at zero, even after a book that failed.
    m_pages = 0;
    std::unique_ptr<PdfBackend> backend
        = m_kind == Kind::Searchable ? makeSearchablePdfBackend() : makeImagePdfBackend();
    ImageResult result = backend->begin(path);
    if (!result.ok()) {
        // A backend that failed to begin is still abandoned, so any temporary file it made is
        // removed.
        backend->abandon();
        return result;
    }
    m_backend = std::move(backend);
    return result;
}

ImageResult PdfBook::addPage(
    const Bitmap &page, OcrPage *recognised, const std::function<void()> &recognisedStep)
{
    // Emptied first, so every early return leaves no stale recognition behind.
    if (recognised)
        *recognised = OcrPage {};
    if (!m_backend)
        return ImageResult::of(ImageStatus::NotOpen);
    if (page.isNull())
        return fail(ImageResult::of(ImageStatus::NoImage));
    ImageResult result = m_backend->addPage(page, recognised, recognisedStep);
    if (!result.ok())
        return fail(result);
    ++m_pages;
    return result;
}

ImageResult PdfBook::addTiffPage(const QByteArray &tiff)
{
    if (!m_backend)
        return ImageResult::of(ImageStatus::NotOpen);
    const Result<G4Page, ImageStatus> g4 = g4PageOf(tiff);
    // Only ReadFailed ends the book; Unsupported falls through to decoding the TIFF.
    if (g4.status == ImageStatus::ReadFailed)
        return fail({g4.status, g4.text});
    if (g4.ok() && m_kind == Kind::ImageOnly) {
        ImageResult result = m_backend->addG4Page(g4.value);
        if (!result.ok())
            return fail(result);
        ++m_pages;
        return result;
    }
    Bitmap page;
    if (ImageResult loaded = page.loadFromData(tiff); !loaded.ok())
        return fail(loaded);
    // addPage() counts the page, so it is not counted here.
    return addPage(page);
}

ImageResult PdfBackend::addG4Page(const G4Page &)
{
    return ImageResult::of(ImageStatus::PdfFailed, u"Group 4 data cannot be written here"_s);
}

ImageResult PdfBook::end()
{
    if (!m_backend)
        return ImageResult::of(ImageStatus::NotOpen);
    // Refused before the backend ends, and fail() removes the temporary file.
    if (m_pages == 0)
        return fail(ImageResult::of(ImageStatus::PdfFailed, u"no pages"_s));
    ImageResult result = m_backend->end();
    if (!result.ok())
        return fail(result);
    // The backend is dropped only after a successful end.
    m_backend.reset();
    return result;
}

void PdfBook::abandon()
{
    if (m_backend) {
        m_backend->abandon();
        m_backend.reset();
    }
}

ImageResult PdfBook::fail(ImageResult result)
{
    abandon();
    return result;
}

} // namespace vellix::scankit

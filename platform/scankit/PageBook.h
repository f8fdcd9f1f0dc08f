#pragma once

#include "platform/scankit/ImageResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vellix::scankit {

/// A multipage TIFF file made of page files, page by page: begin(), addPage() for each page,
/// end().
///
/// Each page is the first image of a TIFF file (black and white in Group 4, gray, colour) and
/// goes in as it stands: its tags and its compressed strips or tiles are copied, nothing is
/// decoded or encoded again. The file gets its name only by a successful end(), through a
/// temporary file in the target's folder and a rename: any failure, and a book destroyed before
/// end(), leaves no new file and an existing target as it was. After a failed step the book is
/// closed: later steps return NotOpen until the next begin(). The file is put together in
/// memory and written at end().
class TiffBook
{
public:
    TiffBook();
    ~TiffBook();
    TiffBook(const TiffBook &) = delete;
    TiffBook &operator=(const TiffBook &) = delete;

    bool isOpen() const;
    int pageCount() const { return m_pages; }

    [[nodiscard]] ImageResult begin(const QString &path);
    /// Adds the first image of a TIFF file's bytes as the next page. ReadFailed for bytes
    /// libtiff cannot read, Unsupported for a compression that cannot be copied (old-style JPEG).
    [[nodiscard]] ImageResult addPage(const QByteArray &tiff);
    /// Writes the file and gives it its name. A book without pages is refused and leaves no file.
    [[nodiscard]] ImageResult end();
    /// Drops the book under way.
    void abandon();

private:
    struct Writer;
    ImageResult fail(ImageResult result);

    std::unique_ptr<Writer> m_writer;
    int m_pages = 0;
};

/// The kinds of file a list of pages is saved as.
enum class BookFormat {
    Tiff, ///< one multipage TIFF file (TiffBook)
    Pdf, ///< one image-only PDF file (PdfBook::addTiffPage())
};

/// Saves pages, each the bytes of a TIFF file, in list order as one file at `path`. A page that
/// fails stops the whole file: nothing is left behind and the text names the page (1-based).
[[nodiscard]] ImageResult savePages(
    BookFormat format, const QList<QByteArray> &pages, const QString &path);

/// The same with the pages read from their files one at a time; a file that cannot be read
/// fails the save, its text naming the file.
[[nodiscard]] ImageResult savePageFiles(
    BookFormat format, const QStringList &pageFiles, const QString &path);

} // namespace vellix::scankit

/*
 * Joins single-page TIFF files, held as bytes, into one multipage TIFF or one image-only PDF
 * without decoding any pixels. TiffBook keeps a Writer whose TiffMemory writes into a QByteArray.
 * addPage reads each page's bytes in memory, copies the layout tags, then the descriptive tags,
 * then the raw strips or tiles, and closes the page's directory. end() closes the memory file and
 * writes the buffer to the path in one atomic step. saveBook drives either book with one page
 * callback; savePages takes the pages from a list and savePageFiles reads them from disk one by
 * one.
 */
#include "platform/scankit/PageBook.h"
#include "platform/scankit/PdfBook.h"
#include "platform/scankit/TiffMemory_p.h"

#include "common/AtomicFile.h"

#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

// Status ReadFailed, with libtiff's message for this file appended in parentheses when TiffMemory
// recorded one, for example "strip offsets (…)".
ImageResult readFailed(const TiffMemory &file, const QString &what)
{
    return ImageResult::of(ImageStatus::ReadFailed,
        file.error().isEmpty() ? what : what + QLatin1String(" (") + file.error() + u')');
}

// The same shape with EncodeFailed; it is used for every failure on the book being written,
// including its opening and closing.
ImageResult writeFailed(const TiffMemory &file, const QString &what)
{
    return ImageResult::of(ImageStatus::EncodeFailed,
        file.error().isEmpty() ? what : what + QLatin1String(" (") + file.error() + u')');
}

// A tag the source lacks counts as copied, so only a failed set of a tag the source has fails. T
// must be the type libtiff hands out for that tag: a value, or a pointer for strings and arrays.
template<typename T>
bool copyField(TIFF *in, TIFF *out, ttag_t tag)
{
    T value {};
    return TIFFGetField(in, tag, &value) != 1 || TIFFSetField(out, tag, value) == 1;
}

// The tags that make the image: size, layout and compression first, as the codec's own tags
// (predictor, fax options, JPEG tables) can only be set once the compression is.
bool copyLayoutTags(TIFF *in, TIFF *out, bool tiled)
{
    bool ok = copyField<uint32_t>(in, out, TIFFTAG_IMAGEWIDTH)
        && copyField<uint32_t>(in, out, TIFFTAG_IMAGELENGTH)
        && copyField<uint16_t>(in, out, TIFFTAG_BITSPERSAMPLE)
        && copyField<uint16_t>(in, out, TIFFTAG_SAMPLESPERPIXEL)
        && copyField<uint16_t>(in, out, TIFFTAG_COMPRESSION)
        && copyField<uint16_t>(in, out, TIFFTAG_PHOTOMETRIC)
        && copyField<uint16_t>(in, out, TIFFTAG_PLANARCONFIG)
        && copyField<uint16_t>(in, out, TIFFTAG_FILLORDER)
        && copyField<uint16_t>(in, out, TIFFTAG_ORIENTATION)
        && copyField<uint16_t>(in, out, TIFFTAG_SAMPLEFORMAT)
        && copyField<uint16_t>(in, out, TIFFTAG_THRESHHOLDING)
        && copyField<uint16_t>(in, out, TIFFTAG_INKSET);
    // Tiled sources get their tile size and strip sources their rows per strip. This decides
    // whether the output directory is tiled, and copyData relies on both directories having the
    // same chunk layout.
    if (tiled)
        ok = ok && copyField<uint32_t>(in, out, TIFFTAG_TILEWIDTH)
            && copyField<uint32_t>(in, out, TIFFTAG_TILELENGTH);
    else
        ok = ok && copyField<uint32_t>(in, out, TIFFTAG_ROWSPERSTRIP);
    // Read with its default, so a source without the tag counts as uncompressed and gets no codec
    // tags.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
    case COMPRESSION_CCITTFAX3:
        return ok && copyField<uint32_t>(in, out, TIFFTAG_GROUP3OPTIONS);
    case COMPRESSION_CCITTFAX4:
        return ok && copyField<uint32_t>(in, out, TIFFTAG_GROUP4OPTIONS);
    case COMPRESSION_LZW:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_LZMA:
    case COMPRESSION_ZSTD:
        return ok && copyField<uint16_t>(in, out, TIFFTAG_PREDICTOR);
    // The JPEG tables are a counted block, so they take a count and a pointer in both calls rather
    // than copyField's single value.
    case COMPRESSION_JPEG: {
        uint32_t count = 0;
        void *tables = nullptr;
        if (ok && TIFFGetField(in, TIFFTAG_JPEGTABLES, &count, &tables) == 1)
            ok = TIFFSetField(out, TIFFTAG_JPEGTABLES, count, tables) == 1;
        return ok;
    }
    default:
        return ok;
    }
}

// Resolution, position, colour description and the texts that describe the page.
bool copyDescriptiveTags(TIFF *in, TIFF *out)
{
    // The three colour arrays go through as one pointer each; a missing array counts as copied, as
    // with every copyField.
    bool ok = copyField<float>(in, out, TIFFTAG_XRESOLUTION)
        && copyField<float>(in, out, TIFFTAG_YRESOLUTION)
        && copyField<uint16_t>(in, out, TIFFTAG_RESOLUTIONUNIT)
        && copyField<float>(in, out, TIFFTAG_XPOSITION)
        && copyField<float>(in, out, TIFFTAG_YPOSITION)
        && copyField<float *>(in, out, TIFFTAG_REFERENCEBLACKWHITE)
        && copyField<float *>(in, out, TIFFTAG_WHITEPOINT)
        && copyField<float *>(in, out, TIFFTAG_PRIMARYCHROMATICITIES);
    for (ttag_t text : {TIFFTAG_DOCUMENTNAME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL,
             TIFFTAG_SOFTWARE, TIFFTAG_DATETIME, TIFFTAG_ARTIST, TIFFTAG_HOSTCOMPUTER,
             TIFFTAG_PAGENAME, TIFFTAG_COPYRIGHT})
        ok = ok && copyField<char *>(in, out, text);
    // Extra samples, subsampling, colour map and ICC profile each take two or three arguments, so
    // they are copied by hand, and only when the source has them.
    uint16_t count = 0;
    uint16_t *samples = nullptr;
    if (ok && TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &count, &samples) == 1)
        ok = TIFFSetField(out, TIFFTAG_EXTRASAMPLES, count, samples) == 1;
    uint16_t first = 0;
    uint16_t second = 0;
    if (ok && TIFFGetField(in, TIFFTAG_YCBCRSUBSAMPLING, &first, &second) == 1)
        ok = TIFFSetField(out, TIFFTAG_YCBCRSUBSAMPLING, first, second) == 1;
    uint16_t *red = nullptr;
    uint16_t *green = nullptr;
    uint16_t *blue = nullptr;
    if (ok && TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) == 1)
        ok = TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue) == 1;
    uint32_t profileSize = 0;
    void *profile = nullptr;
    if (ok && TIFFGetField(in, TIFFTAG_ICCPROFILE, &profileSize, &profile) == 1)
        ok = TIFFSetField(out, TIFFTAG_ICCPROFILE, profileSize, profile) == 1;
    // Each image is now one page of several; its own page number (1 of 1) would be wrong here.
    return ok && TIFFSetField(out, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE)) == 1;
}

// The compressed strips or tiles, as they stand, straight from the source's bytes. A strip
// outside them is a damaged file.
ImageResult copyData(TiffMemory &source, const QByteArray &bytes, TiffMemory &target)
{
    TIFF *in = source.tiff();
    TIFF *out = target.tiff();
    const bool tiled = TIFFIsTiled(in);
    const uint32_t chunks = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
    // The output directory got the same layout tags, so both counts should agree. Refusing a
    // mismatch keeps every index i inside both directories' tables.
    if (chunks != (tiled ? TIFFNumberOfTiles(out) : TIFFNumberOfStrips(out)))
        return ImageResult::of(ImageStatus::ReadFailed, u"the strips do not cover the image"_s);
    uint64_t *offsets = nullptr;
    uint64_t *counts = nullptr;
    if (!TIFFGetField(in, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets)
        || !TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts)
        || offsets == nullptr || counts == nullptr)
        return readFailed(source, u"strip offsets"_s);
    const uint64_t size = uint64_t(bytes.size());
    for (uint32_t i = 0; i < chunks; ++i) {
        // Example with a 10,000-byte file: offset 9,000 and count 2,000 fails, since 2,000 >
        // 10,000 − 9,000. Testing offset > size first keeps the subtraction from wrapping. The
        // subtraction form also avoids the overflow that offset + count could reach.
        if (counts[i] == 0 || offsets[i] > size || counts[i] > size - offsets[i])
            return ImageResult::of(
                ImageStatus::ReadFailed, u"strip %1 lies outside the file"_s.arg(i));
        // libtiff takes the data as writable but only copies it.
        auto *data = const_cast<char *>(bytes.constData() + offsets[i]);
        const tmsize_t count = tmsize_t(counts[i]);
        // The compressed bytes go out unchanged under the copied compression tag; a short write
        // fails the page.
        const tmsize_t written = tiled ? TIFFWriteRawTile(out, i, data, count)
                                       : TIFFWriteRawStrip(out, i, data, count);
        if (written != count)
            return writeFailed(target, u"strip %1"_s.arg(i));
    }
    return ImageResult::success();
}

} // namespace

// bytes is declared before file because file is built with a reference to it. The buffer must
// exist first and outlive the libtiff handle.
struct TiffBook::Writer
{
    QString path;
    QByteArray bytes;
    TiffMemory file {bytes, "w"};
};

TiffBook::TiffBook() = default;

TiffBook::~TiffBook() = default;

bool TiffBook::isOpen() const
{
    return m_writer != nullptr;
}

ImageResult TiffBook::begin(const QString &path)
{
    // AlreadyOpen is returned directly rather than through fail(), so the book under way survives
    // a second begin().
    if (m_writer)
        return ImageResult::of(ImageStatus::AlreadyOpen);
    m_pages = 0;
    auto writer = std::make_unique<Writer>();
    writer->path = path;
    // The writer is kept only once libtiff has opened the buffer; after a failed open the book
    // stays closed.
    if (writer->file.tiff() == nullptr)
        return writeFailed(writer->file, u"open"_s);
    m_writer = std::move(writer);
    return ImageResult::success();
}

ImageResult TiffBook::addPage(const QByteArray &tiff)
{
    if (!m_writer)
        return ImageResult::of(ImageStatus::NotOpen);
    // A modifiable copy, since TiffMemory takes its buffer by reference. copyData reads the strips
    // from this same copy, so the offsets refer to it.
    QByteArray bytes = tiff;
    TiffMemory source(bytes, "r");
    TIFF *in = source.tiff();
    if (in == nullptr)
        return fail(readFailed(source, u"not a TIFF file"_s));
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    // Old-style JPEG data cannot be written as it stands.
    if (compression == COMPRESSION_OJPEG)
        return fail(ImageResult::of(ImageStatus::Unsupported, u"old-style JPEG"_s));
    TIFF *out = m_writer->file.tiff();
    // The tags go into the output's current directory, which the previous page's
    // TIFFWriteDirectory left fresh.
    if (!copyLayoutTags(in, out, TIFFIsTiled(in)) || !copyDescriptiveTags(in, out))
        return fail(writeFailed(m_writer->file, u"tags"_s));
    if (ImageResult copied = copyData(source, bytes, m_writer->file); !copied.ok())
        return fail(copied);
    // This closes the page's directory and starts the next one. Only after it does the page count.
    if (!TIFFWriteDirectory(out))
        return fail(writeFailed(m_writer->file, u"directory"_s));
    ++m_pages;
    return ImageResult::success();
}

ImageResult TiffBook::end()
{
    if (!m_writer)
        return ImageResult::of(ImageStatus::NotOpen);
    // An empty book is refused and, through fail(), closed, so no file appears.
    if (m_pages == 0)
        return fail(ImageResult::of(ImageStatus::WriteFailed, u"no pages"_s));
    // Closing flushes libtiff's remaining output into bytes; the buffer is a whole file only after
    // this.
    if (!m_writer->file.close())
        return fail(writeFailed(m_writer->file, u"close"_s));
    const QString path = m_writer->path;
    // The whole book reaches disk only here, in one atomic write; an existing target stays as it
    // was on failure.
    if (const Result<> written = writeFileAtomically(path, m_writer->bytes); !written)
        return fail(
            ImageResult::of(ImageStatus::WriteFailed, path + QLatin1String(": ") + written.text));
    m_writer.reset();
    return ImageResult::success();
}

void TiffBook::abandon()
{
    m_writer.reset();
}

// Every failure after a successful begin() passes through here and drops the writer, so later
// calls return NotOpen until the next begin().
ImageResult TiffBook::fail(ImageResult result)
{
    abandon();
    return result;
}

namespace {

using PageBytes = Result<QByteArray, ImageStatus>;

// Both formats page by page; a failed page drops the book, which leaves nothing behind.
ImageResult saveBook(BookFormat format, qsizetype count,
    const std::function<PageBytes(qsizetype)> &pageAt, const QString &path)
{
    // Both books are built but only the one matching format is used; the other is never begun.
    TiffBook tiffBook;
    PdfBook pdfBook(PdfBook::Kind::ImageOnly);
    const bool tiff = format == BookFormat::Tiff;
    if (ImageResult begun = tiff ? tiffBook.begin(path) : pdfBook.begin(path); !begun.ok())
        return begun;
    for (qsizetype i = 0; i < count; ++i) {
        // pageAt is called once per page, in order. For savePageFiles that means each file is read
        // only when its turn comes.
        const PageBytes page = pageAt(i);
        // A page that could not be produced becomes an ImageResult with its own status and text,
        // and is handled like a failed add.
        ImageResult added = page.ok()
            ? (tiff ? tiffBook.addPage(page.value) : pdfBook.addTiffPage(page.value))
            : ImageResult {page.status, page.text};
        // TiffBook writes nothing before end(), so returning early and destroying the book leaves
        // no file.
        if (!added.ok()) {
            // The prefix uses i + 1, so the first page is named "Page 1".
            added.text = u"Page %1: "_s.arg(i + 1) + added.text;
            return added;
        }
    }
    return tiff ? tiffBook.end() : pdfBook.end();
}

} // namespace

ImageResult savePages(BookFormat format, const QList<QByteArray> &pages, const QString &path)
{
    // The lambda captures pages by reference, which stays valid because saveBook calls it only
    // before returning.
    return saveBook(
        format, pages.size(), [&](qsizetype i) { return PageBytes::success(pages[i]); }, path);
}

ImageResult savePageFiles(BookFormat format, const QStringList &pageFiles, const QString &path)
{
    // Each call opens and reads one file, so only the current page's bytes are held in the loop.
    const auto read = [&](qsizetype i) {
        QFile file(pageFiles[i]);
        // The open error is phrased through ImageResult::of with the file's path in front, and
        // passed on as the page's text.
        if (!file.open(QIODevice::ReadOnly))
            return PageBytes::failure(ImageStatus::ReadFailed,
                ImageResult::of(ImageStatus::ReadFailed,
                    pageFiles[i] + QLatin1String(": ") + file.errorString())
                    .text);
        return PageBytes::success(file.readAll());
    };
    return saveBook(format, pageFiles.size(), read, path);
}

} // namespace vellix::scankit

#include "common/Result.h"
#include "platform/scankit/Bitmap_p.h"
#include "platform/scankit/PdfBook_p.h"
#include "platform/scankit/TiffMemory_p.h"
#include "platform/scankit/TiffWriter.h"

#include <QList>
#include <QSaveFile>

#include <climits>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// The Group 4 data of a 1-bit page: its TIFF encoding's single strip, which a PDF reader
// decodes with CCITTFaxDecode as it stands.
ImageResult g4Data(const Bitmap &page, QByteArray &data)
{
    QByteArray tiff;
    ImageResult encoded = encodeG4Tiff(page, tiff);
    if (!encoded.ok())
        return encoded;
    TiffMemory file(tiff, "r");
    TIFF *t = file.tiff();
    uint64_t *counts = nullptr;
    if (t == nullptr || TIFFNumberOfStrips(t) != 1
        || !TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts) || counts == nullptr || counts[0] == 0
        || counts[0] > uint64_t(tiff.size()))
        return ImageResult::of(ImageStatus::EncodeFailed, u"Group 4 strip"_s);
    data.resize(qsizetype(counts[0]));
    if (TIFFReadRawStrip(t, 0, data.data(), tmsize_t(data.size())) != tmsize_t(data.size()))
        return ImageResult::of(ImageStatus::EncodeFailed, u"Group 4 strip"_s);
    return ImageResult::success();
}

// The samples of a gray (one byte a pixel) or colour (red, green, blue) page, row after row,
// zlib-compressed as FlateDecode reads them: lossless, depth kept.
QByteArray flateData(const Bitmap &page)
{
    PIX *pix = BitmapAccess::pix(page);
    const int width = page.width();
    const int height = page.height();
    const bool colour = page.depth() == 32;
    const qsizetype rowBytes = qsizetype(width) * (colour ? 3 : 1);
    QByteArray samples(rowBytes * height, Qt::Uninitialized);
    const qsizetype wpl = pixGetWpl(pix);
    // Leptonica keeps pixels in native 32-bit words, the first pixel in the high bits.
    for (int y = 0; y < height; ++y) {
        const l_uint32 *words = pixGetData(pix) + y * wpl;
        auto *row = reinterpret_cast<uchar *>(samples.data() + y * rowBytes);
        if (colour) {
            for (int x = 0; x < width; ++x) {
                const l_uint32 rgb = words[x];
                row[3 * x] = uchar(rgb >> 24);
                row[3 * x + 1] = uchar(rgb >> 16);
                row[3 * x + 2] = uchar(rgb >> 8);
            }
        } else {
            for (int x = 0; x < width; ++x)
                row[x] = uchar(words[x / 4] >> (24 - 8 * (x % 4)));
        }
    }
    // qCompress puts the length in front of a zlib stream.
    return qCompress(samples).mid(4);
}

struct PdfImage
{
    QByteArray dict;
    QByteArray data;
};

// BlackIs1 false: the codes' black runs decode to 0, which DeviceGray paints black.
QByteArray g4Dict(int width, int height, bool blackIs1, qsizetype length)
{
    return "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height "
        + QByteArray::number(height)
        + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode"
          " /DecodeParms << /K -1 /Columns "
        + QByteArray::number(width) + " /Rows " + QByteArray::number(height) + " /BlackIs1 "
        + (blackIs1 ? "true" : "false") + " >> /Length " + QByteArray::number(length) + " >>";
}

// A page's image object by the page's depth: 1-bit pages in Group 4, gray and colour pages
// losslessly in their own depth; never made black and white.
Result<PdfImage, ImageStatus> encodeImage(const Bitmap &page)
{
    using Encoded = Result<PdfImage, ImageStatus>;
    const QByteArray size = " /Width " + QByteArray::number(page.width()) + " /Height "
        + QByteArray::number(page.height());
    PdfImage image;
    if (page.depth() == 1) {
        const ImageResult encoded = g4Data(page, image.data);
        if (!encoded.ok())
            return Encoded::failure(encoded.status, encoded.text);
        image.dict = g4Dict(page.width(), page.height(), false, image.data.size());
        return Encoded::success(std::move(image));
    }
    if (page.depth() != 8 && page.depth() != 32)
        return Encoded::failure(ImageStatus::EncodeFailed,
            ImageResult::of(ImageStatus::EncodeFailed, u"%1 bits per pixel"_s.arg(page.depth()))
                .text);
    image.data = flateData(page);
    if (image.data.isEmpty())
        return Encoded::failure(ImageStatus::EncodeFailed,
            ImageResult::of(ImageStatus::EncodeFailed, u"compression"_s).text);
    image.dict = "<< /Type /XObject /Subtype /Image" + size + " /ColorSpace "
        + (page.depth() == 32 ? "/DeviceRGB" : "/DeviceGray")
        + " /BitsPerComponent 8 /Filter /FlateDecode /Length "
        + QByteArray::number(image.data.size()) + " >>";
    return Encoded::success(std::move(image));
}

// Writes the PDF straight into a QSaveFile: objects 1 (catalog) and 2 (page tree) are fixed,
// each page adds three (page, contents, image), the page tree and document information follow
// the last page, and the cross-reference table ends the file.
class ImagePdfBackend : public PdfBackend
{
public:
    ImagePdfBackend() = default;
    ~ImagePdfBackend() override { abandon(); }

    ImageResult begin(const QString &path) override
    {
        m_file = std::make_unique<QSaveFile>(path);
        if (!m_file->open(QIODevice::WriteOnly))
            return writeFailed();
        m_offsets = {0, 0, 0};
        // The second line's high bytes mark the file as binary for transfer programs.
        if (!put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"))
            return writeFailed();
        if (!putObject(1, "<< /Type /Catalog /Pages 2 0 R >>"))
            return writeFailed();
        return ImageResult::success();
    }

    ImageResult addPage(const Bitmap &page, OcrPage *, const std::function<void()> &) override
    {
        const Result<PdfImage, ImageStatus> image = encodeImage(page);
        if (!image.ok())
            return {image.status, image.text};
        return putPage(image.value, page.width(), page.height(), page.resolutionX(),
            page.resolutionY(), page.depth() == 32);
    }

    ImageResult addG4Page(const G4Page &page) override
    {
        PdfImage image {
            g4Dict(page.width, page.height, page.blackIs1, page.data.size()), page.data};
        return putPage(image, page.width, page.height, page.resolutionX, page.resolutionY, false);
    }

    ImageResult end() override
    {
        QByteArray kids;
        for (int page : std::as_const(m_pages))
            kids += ref(page) + ' ';
        const int infoObject = int(m_offsets.size());
        if (!putObject(2,
                "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count "
                    + QByteArray::number(m_pages.size()) + " >>")
            || !putObject(infoObject, "<< /Producer (Vellix) >>"))
            return writeFailed();
        const qint64 xref = m_written;
        QByteArray table
            = "xref\n0 " + QByteArray::number(m_offsets.size()) + "\n0000000000 65535 f \n";
        for (qsizetype i = 1; i < m_offsets.size(); ++i)
            table += QByteArray::number(m_offsets[i]).rightJustified(10, '0') + " 00000 n \n";
        table += "trailer\n<< /Size " + QByteArray::number(m_offsets.size()) + " /Root 1 0 R /Info "
            + ref(infoObject) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        // Qt 6.4's commit() can miss a write error that only shows when its buffer is flushed.
        if (!put(table) || !m_file->flush() || !m_file->commit())
            return writeFailed();
        m_file.reset();
        return ImageResult::success();
    }

    void abandon() override
    {
        if (m_file) {
            m_file->cancelWriting();
            m_file.reset();
        }
    }

private:
    ImageResult putPage(
        const PdfImage &image, int w, int h, int resolutionX, int resolutionY, bool colour)
    {
        const int xres = resolutionX > 0 ? resolutionX : kDefaultPdfResolution;
        const int yres = resolutionY > 0 ? resolutionY : kDefaultPdfResolution;
        const double widthPt = w * 72.0 / xres;
        const double heightPt = h * 72.0 / yres;
        const int pageObject = int(m_offsets.size());
        const int contentsObject = pageObject + 1;
        const int imageObject = pageObject + 2;
        m_pages.append(pageObject);

        const QByteArray pageDict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(widthPt)
            + ' ' + number(heightPt) + "] /Resources << /XObject << /Im0 " + ref(imageObject)
            + " >> /ProcSet [/PDF " + (colour ? "/ImageC" : "/ImageB") + "] >> /Contents "
            + ref(contentsObject) + " >>";
        const QByteArray contents
            = "q " + number(widthPt) + " 0 0 " + number(heightPt) + " 0 0 cm /Im0 Do Q\n";
        if (!putObject(pageObject, pageDict) || !putStream(contentsObject, {}, contents)
            || !putStream(imageObject, image.dict, image.data))
            return writeFailed();
        return ImageResult::success();
    }

    bool put(const QByteArray &bytes)
    {
        if (m_file->write(bytes) != bytes.size())
            return false;
        m_written += bytes.size();
        return true;
    }

    bool putObject(int object, const QByteArray &body)
    {
        if (object >= m_offsets.size())
            m_offsets.resize(object + 1);
        m_offsets[object] = m_written;
        return put(QByteArray::number(object) + " 0 obj\n" + body + "\nendobj\n");
    }

    bool putStream(int object, QByteArray dict, const QByteArray &data)
    {
        if (dict.isEmpty())
            dict = "<< /Length " + QByteArray::number(data.size()) + " >>";
        if (object >= m_offsets.size())
            m_offsets.resize(object + 1);
        m_offsets[object] = m_written;
        return put(QByteArray::number(object) + " 0 obj\n" + dict + "\nstream\n") && put(data)
            && put("\nendstream\nendobj\n");
    }

    ImageResult writeFailed()
    {
        // A short write to a full disk leaves QSaveFile without an error of its own.
        const QString why = m_file->error() == QFileDevice::NoError
            ? u"only part of the data could be written"_s
            : m_file->errorString();
        const QString detail = m_file->fileName() + QLatin1String(": ") + why;
        abandon();
        return ImageResult::of(ImageStatus::WriteFailed, detail);
    }

    std::unique_ptr<QSaveFile> m_file;
    QList<qint64> m_offsets; // file offset of each object, by object number
    QList<int> m_pages; // page object numbers
    qint64 m_written = 0;
};

// Dots per inch as an image reader takes them from the tags: centimetres converted, rounded.
int dotsPerInch(TIFF *t, ttag_t tag)
{
    float value = 0;
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(t, tag, &value) != 1 || !(value > 0 && value < 1e6f))
        return 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    return int((unit == RESUNIT_CENTIMETER ? value * 2.54 : double(value)) + 0.5);
}

} // namespace

Result<G4Page, ImageStatus> g4PageOf(const QByteArray &tiff)
{
    using Found = Result<G4Page, ImageStatus>;
    QByteArray bytes = tiff;
    TiffMemory file(bytes, "r");
    TIFF *t = file.tiff();
    if (t == nullptr)
        return Found::failure(
            ImageStatus::ReadFailed, ImageResult::of(ImageStatus::ReadFailed, file.error()).text);
    uint16_t compression = 0, bits = 0, samples = 0, photometric = 0, fillOrder = 0;
    uint32_t options = 0, width = 0, height = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &fillOrder);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    if (compression == COMPRESSION_CCITTFAX4)
        TIFFGetFieldDefaulted(t, TIFFTAG_GROUP4OPTIONS, &options);
    // Several strips each start their codes afresh and cannot be joined into one stream.
    const bool passes = compression == COMPRESSION_CCITTFAX4 && bits == 1 && samples == 1
        && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK)
        && (options & GROUP4OPT_UNCOMPRESSED) == 0 && !TIFFIsTiled(t) && TIFFNumberOfStrips(t) == 1
        && width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX;
    if (!passes)
        return Found::failure(ImageStatus::Unsupported, {});
    uint64_t *counts = nullptr;
    if (!TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts) || counts == nullptr || counts[0] == 0
        || counts[0] > uint64_t(bytes.size()))
        return Found::failure(ImageStatus::ReadFailed,
            ImageResult::of(ImageStatus::ReadFailed, u"Group 4 strip"_s).text);
    G4Page page;
    page.data.resize(qsizetype(counts[0]));
    if (TIFFReadRawStrip(t, 0, page.data.data(), tmsize_t(page.data.size()))
        != tmsize_t(page.data.size()))
        return Found::failure(ImageStatus::ReadFailed,
            ImageResult::of(ImageStatus::ReadFailed, u"Group 4 strip"_s).text);
    // PDF reads the codes from the highest bit of each byte.
    if (fillOrder == FILLORDER_LSB2MSB)
        TIFFReverseBits(reinterpret_cast<uint8_t *>(page.data.data()), tmsize_t(page.data.size()));
    page.width = int(width);
    page.height = int(height);
    page.blackIs1 = photometric == PHOTOMETRIC_MINISBLACK;
    page.resolutionX = dotsPerInch(t, TIFFTAG_XRESOLUTION);
    page.resolutionY = dotsPerInch(t, TIFFTAG_YRESOLUTION);
    return Found::success(std::move(page));
}

std::unique_ptr<PdfBackend> makeImagePdfBackend()
{
    return std::make_unique<ImagePdfBackend>();
}

} // namespace vellix::scankit

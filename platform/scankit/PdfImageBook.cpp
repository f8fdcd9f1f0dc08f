#include "platform/scankit/Bitmap_p.h"
#include "platform/scankit/PdfBook_p.h"
#include "platform/scankit/TiffMemory_p.h"
#include "platform/scankit/TiffWriter.h"

#include <QList>
#include <QSaveFile>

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

// The Group 4 data of a page: its TIFF encoding's single strip, which a PDF reader decodes
// with CCITTFaxDecode as it stands.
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

    ImageResult addPage(const Bitmap &page, OcrPage *) override
    {
        QByteArray g4;
        ImageResult encoded = g4Data(page, g4);
        if (!encoded.ok())
            return encoded;
        const int w = page.width();
        const int h = page.height();
        const int xres = page.resolutionX() > 0 ? page.resolutionX() : kDefaultPdfResolution;
        const int yres = page.resolutionY() > 0 ? page.resolutionY() : kDefaultPdfResolution;
        const double widthPt = w * 72.0 / xres;
        const double heightPt = h * 72.0 / yres;
        const int pageObject = int(m_offsets.size());
        const int contentsObject = pageObject + 1;
        const int imageObject = pageObject + 2;
        m_pages.append(pageObject);

        const QByteArray pageDict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(widthPt)
            + ' ' + number(heightPt) + "] /Resources << /XObject << /Im0 " + ref(imageObject)
            + " >> /ProcSet [/PDF /ImageB] >> /Contents " + ref(contentsObject) + " >>";
        const QByteArray contents
            = "q " + number(widthPt) + " 0 0 " + number(heightPt) + " 0 0 cm /Im0 Do Q\n";
        // BlackIs1 false: a decoded 0 is black, which DeviceGray paints black.
        const QByteArray imageDict = "<< /Type /XObject /Subtype /Image /Width "
            + QByteArray::number(w) + " /Height " + QByteArray::number(h)
            + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode"
              " /DecodeParms << /K -1 /Columns "
            + QByteArray::number(w) + " /Rows " + QByteArray::number(h)
            + " /BlackIs1 false >> /Length " + QByteArray::number(g4.size()) + " >>";
        if (!putObject(pageObject, pageDict) || !putStream(contentsObject, {}, contents)
            || !putStream(imageObject, imageDict, g4))
            return writeFailed();
        return ImageResult::success();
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

} // namespace

std::unique_ptr<PdfBackend> makeImagePdfBackend()
{
    return std::make_unique<ImagePdfBackend>();
}

} // namespace vellix::scankit

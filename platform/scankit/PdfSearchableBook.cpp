#include "platform/scankit/Ocr_p.h"
#include "platform/scankit/PdfBook_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <tesseract/renderer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

// The renderer writes with stdio and does not report every failed write. Its cross-reference
// table, though, counts every byte it meant to write, so a file that lost bytes anywhere has a
// "startxref" that no longer points at "xref".
bool looksComplete(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    const qsizetype marker = bytes.lastIndexOf("startxref");
    bool parsed = false;
    const qint64 xref = marker < 0
        ? -1
        : bytes.mid(marker + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&parsed);
    if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF") || !parsed || xref <= 0
        || xref >= bytes.size() || !bytes.mid(xref).startsWith("xref")) {
        *why = u"the file is incomplete"_s;
        return false;
    }
    // The file goes to disk before it is renamed, so a crash never leaves a cut file under the
    // final name.
    if (::fsync(file.handle()) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

class SearchablePdfBackend : public PdfBackend
{
public:
    ~SearchablePdfBackend() override { abandon(); }

    ImageResult begin(const QString &path) override
    {
        m_target = path;
        ImageResult started = startTesseract(m_api);
        if (!started.ok())
            return started;
        const QFileInfo target(path);
        if (!target.dir().exists())
            return ImageResult::of(
                ImageStatus::WriteFailed, path + QLatin1String(": no such folder"));
        // The renderer adds ".pdf" to the name it is given.
        const QString base = target.dir().filePath(QLatin1Char('.') + target.fileName()
            + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate64(), 16));
        m_temporary = base + QLatin1String(".pdf");
        m_renderer = std::make_unique<tesseract::TessPDFRenderer>(
            QFile::encodeName(base).constData(), m_api.GetDatapath(), false);
        if (!m_renderer->happy())
            return ImageResult::of(ImageStatus::WriteFailed, path);
        if (!m_renderer->BeginDocument(QFile::encodeName(target.completeBaseName()).constData()))
            return ImageResult::of(ImageStatus::WriteFailed, path);
        return ImageResult::success();
    }

    ImageResult addPage(const Bitmap &page, OcrPage *recognised,
        const std::function<void()> &recognisedStep) override
    {
        // The engine and the renderer read their own copy of the page.
        PixPtr copy(pixCopy(nullptr, BitmapAccess::pix(page)));
        if (!copy)
            return ImageResult::of(ImageStatus::OcrFailed, u"out of memory"_s);
        if (pixGetXRes(copy.get()) <= 0 || pixGetYRes(copy.get()) <= 0)
            pixSetResolution(copy.get(), kDefaultPdfResolution, kDefaultPdfResolution);
        // The renderer stores a page that came from a PNG file losslessly (Flate) and any
        // other gray or colour page as JPEG; a 1-bit page it stores in Group 4. So gray and
        // colour pages, whatever their file, are marked as PNG: they keep every pixel.
        pixSetInputFormat(copy.get(), pixGetDepth(copy.get()) == 1 ? IFF_TIFF_G4 : IFF_PNG);
        ImageResult result = recognisePix(m_api, copy.get(), recognised);
        if (result.ok() && recognisedStep)
            recognisedStep();
        if (result.ok() && !m_renderer->AddImage(&m_api))
            result = ImageResult::of(ImageStatus::PdfFailed, m_target);
        m_api.Clear();
        return result;
    }

    ImageResult end() override
    {
        const bool ended = m_renderer->EndDocument();
        // Closes the file.
        m_renderer.reset();
        QString why = u"the PDF could not be finished"_s;
        if (!ended || !looksComplete(m_temporary, &why))
            return ImageResult::of(ImageStatus::WriteFailed, m_target + QLatin1String(": ") + why);
        if (std::rename(
                QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData())
            != 0)
            return ImageResult::of(ImageStatus::WriteFailed,
                m_target + QLatin1String(": ") + QString::fromLocal8Bit(std::strerror(errno)));
        m_temporary.clear();
        return ImageResult::success();
    }

    void abandon() override
    {
        m_renderer.reset();
        if (!m_temporary.isEmpty()) {
            QFile::remove(m_temporary);
            m_temporary.clear();
        }
    }

private:
    tesseract::TessBaseAPI m_api;
    std::unique_ptr<tesseract::TessPDFRenderer> m_renderer;
    QString m_target;
    QString m_temporary;
};

} // namespace

std::unique_ptr<PdfBackend> makeSearchablePdfBackend()
{
    return std::make_unique<SearchablePdfBackend>();
}

} // namespace vellix::scankit

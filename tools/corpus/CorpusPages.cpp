/*
 * Turns a corpus page into the three archives a service page comes with: its image, its text lines
 * and its character positions. A page without its own TIFF is drawn onto a blank letter page in a
 * fixed grid of one character per cell, and pagePositions() computes the positions from the same
 * grid, so the two agree only while both use the same margin, cell width and line height. A page
 * that has a TIFF keeps that image and its stored positions. The drawn image is encoded as G4
 * TIFF, and an encoding or archive failure becomes a failed Result naming the page.
 */
#include "tools/corpus/CorpusPages.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"

#include <QFont>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace vellix::corpusgen {

namespace {

constexpr int kDpi = 200;
constexpr int kWidth = 1700; // letter paper at kDpi
constexpr int kHeight = 2200;
constexpr int kMargin = 60;
constexpr int kCharWidth = 13; // room for 120 characters a line
constexpr int kLineHeight = 48;

QFont pageFont()
{
    QFont font(u"DejaVu Sans Mono"_s);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(21);
    return font;
}

// Returns an empty array when encoding fails, which buildPageArchives() reports as a page it
// cannot draw.
QByteArray drawPage(const QStringList &lines)
{
    QImage image = blankPage();
    {
        QPainter painter(&image);
        painter.setFont(pageFont());
        painter.setPen(Qt::black);
        // One character per cell, so the positions do not hang on the font's own advance.
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const int top = kMargin + int(l) * kLineHeight;
            for (qsizetype c = 0; c < lines[l].size(); ++c)
                painter.drawText(QRect(kMargin + int(c) * kCharWidth, top, kCharWidth, kLineHeight),
                    Qt::AlignCenter, QString(lines[l][c]));
        }
    }
    QByteArray tiff;
    if (!scankit::encodeG4Tiff(scankit::Bitmap::fromImage(image), tiff).ok())
        return {};
    return tiff;
}

} // namespace

QImage blankPage()
{
    QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    // 200 / 0.0254 is about 7874.02, so the image records 7874 dots per metre on both axes.
    const int dotsPerMetre = qRound(kDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

QStringList pageLines(const CorpusPage &page)
{
    return archive::splitTextLines(page.text);
}

archive::CharPositions pagePositions(const QStringList &lines)
{
    archive::CharPositions positions;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const int y = kMargin + int(l) * kLineHeight + kLineHeight / 2;
        // The separator after a line (none after the last) stands in the cell past its end.
        const qsizetype cells = lines[l].size() + (l + 1 < lines.size() ? 1 : 0);
        for (qsizetype c = 0; c < cells; ++c) {
            positions.x << kMargin + int(c) * kCharWidth;
            positions.y << y;
        }
    }
    return positions;
}

Result<PageArchives> buildPageArchives(const CorpusPage &page, const QString &password)
{
    const QStringList lines = pageLines(page);
    // A page that already has a TIFF is a recognised one, so its stored positions are used instead
    // of the grid's.
    const bool recognised = !page.tiff.isEmpty();
    const QByteArray tiff = recognised ? page.tiff : drawPage(lines);
    const archive::CharPositions positions = recognised
        ? archive::CharPositions {page.positionsX, page.positionsY}
        : pagePositions(lines);
    // Only drawPage() can leave this empty, because a recognised page's TIFF is not empty.
    if (tiff.isEmpty())
        return Result<PageArchives>::failure(u"cannot draw page %1"_s.arg(page.tiffName));
    PageArchives archives;
    // Copies the value even when the build failed, and the || chain stops at the first archive
    // that fails.
    const auto check = [&](const archive::ZipResult<QByteArray> &built, QByteArray &into) {
        into = built.value;
        return built.ok();
    };
    if (!check(archive::buildPageArchive(tiff, page.tiffName, password), archives.page)
        || !check(archive::buildTextArchive(lines, page.tiffName, password), archives.text)
        || !check(archive::buildCharPosArchive(positions, password), archives.charPos))
        return Result<PageArchives>::failure(
            u"cannot build the archives of %1"_s.arg(page.tiffName));
    return Result<PageArchives>::success(std::move(archives));
}

} // namespace vellix::corpusgen

/*
 * Draws a corpus page's text as an image, has an OCR engine read it and writes what was read back
 * into the page. drawLines lays the lines out on blankPage(), and recognisePage turns that into a
 * bitmap, encodes it with encodeG4Tiff and passes it to the engine. positionsFromBoxes then
 * reduces the engine's boxes to the X and Y lists stored with the page.
 */
#include "tools/corpus/RecognisedPages.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/TiffWriter.h"
#include "tools/corpus/CorpusPages.h"

#include <QFont>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace vellix::corpusgen {

namespace {

constexpr int kMargin = 100;
constexpr int kLineHeight = 56;

QImage drawLines(const QStringList &lines)
{
    QImage image = blankPage();
    QPainter painter(&image);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(26); // about 9 points at 200 dpi: small print, still read well
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Line l's baseline sits at kMargin + (l + 1) * kLineHeight, so the first baseline is at 156
    // and the third at 268, and the first line's letters stay below the margin.
    for (qsizetype l = 0; l < lines.size(); ++l)
        painter.drawText(kMargin, kMargin + int(l + 1) * kLineHeight, lines[l]);
    return image;
}

} // namespace

archive::CharPositions positionsFromBoxes(const scankit::OcrPage &recognised)
{
    archive::CharPositions positions;
    // The engine ends the last line too; the stored positions stop at the last character.
    qsizetype count = recognised.boxes.size();
    if (recognised.text.endsWith(u'\n'))
        --count;
    for (qsizetype i = 0; i < count; ++i) {
        const scankit::OcrBox &box = recognised.boxes[i];
        positions.x << box.x;
        // Y is the box's middle under integer division: a box at y 200 of height 25 gives 212.
        positions.y << box.y + box.height / 2;
    }
    return positions;
}

Result<scankit::OcrPage> recognisePage(CorpusPage &page, scankit::OcrEngine &engine)
{
    const scankit::Bitmap bitmap
        = scankit::Bitmap::fromImage(drawLines(archive::splitTextLines(page.text))).toBlackWhite();
    QByteArray tiff;
    if (const auto encoded = scankit::encodeG4Tiff(bitmap, tiff); !encoded.ok())
        return Result<scankit::OcrPage>::failure(encoded.text);
    scankit::OcrPage recognised;
    if (const auto read = engine.recognise(bitmap, recognised); !read.ok())
        return Result<scankit::OcrPage>::failure(read.text);
    // The page is changed only from here on, after encoding and recognition have both succeeded;
    // if either fails, the page keeps its drawn text and gets no image.
    const archive::CharPositions positions = positionsFromBoxes(recognised);
    page.text = recognised.lines().join(u'\n');
    page.tiff = std::move(tiff);
    page.positionsX = positions.x;
    page.positionsY = positions.y;
    return Result<scankit::OcrPage>::success(std::move(recognised));
}

} // namespace vellix::corpusgen

#include "PageDrawing.h"

#include <QFont>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vellix::test {

namespace {

constexpr double kMetresPerInch = 0.0254;

void setDpi(QImage &image, int dpi)
{
    image.setDotsPerMeterX(int(std::lround(dpi / kMetresPerInch)));
    image.setDotsPerMeterY(int(std::lround(dpi / kMetresPerInch)));
}

} // namespace

QImage whiteMonoPage(int w, int h, int dpi)
{
    QImage page(w, h, QImage::Format_Mono);
    page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    page.fill(0);
    setDpi(page, dpi);
    return page;
}

void setBlack(QImage &mono, int x, int y)
{
    mono.setPixel(x, y, 1);
}

QImage barTextPage(int w, int h, int dpi, double angleDegrees)
{
    QImage page(w, h, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    setDpi(page, dpi);
    QPainter painter(&page);
    painter.translate(w / 2.0, h / 2.0);
    painter.rotate(angleDegrees);
    painter.translate(-w / 2.0, -h / 2.0);
    const int margin = w / 8;
    const int rowHeight = h / 50;
    int word = 0;
    for (int y = h / 8; y < h - h / 8; y += 2 * rowHeight) {
        for (int x = margin; x < w - margin;) {
            // Word lengths vary so the rows look like text, not a grid.
            const int length = rowHeight * (2 + (word * 7) % 5);
            painter.fillRect(QRect(x, y, qMin(length, w - margin - x), rowHeight), Qt::black);
            x += length + rowHeight;
            ++word;
        }
    }
    return page;
}

QImage textPage(const QStringList &lines, int w, int h, int dpi, int pointSize)
{
    QImage page(w, h, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    setDpi(page, dpi);
    QPainter painter(&page);
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(pointSize * dpi / 72);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = font.pixelSize() * 3 / 2;
    int baseline = dpi / 2 + font.pixelSize();
    for (const QString &line : lines) {
        painter.drawText(dpi / 2, baseline, line);
        baseline += lineHeight;
    }
    return page;
}

QImage shadedPage(int w, int h, int dpi, bool colour)
{
    QImage page(w, h, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    setDpi(page, dpi);
    for (int y = 0; y < h; ++y) {
        uchar *row = page.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int shade = (x * 255 / w + y) % 256;
            if (colour)
                reinterpret_cast<QRgb *>(row)[x] = qRgb(shade, (y * 255 / h) % 256, 255 - shade);
            else
                row[x] = uchar(shade);
        }
    }
    return page;
}

qint64 differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 count = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar *la = ga.constScanLine(y);
        const uchar *lb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x) {
            if ((la[x] < 128) != (lb[x] < 128))
                ++count;
        }
    }
    return count;
}

qint64 blackPixels(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    qint64 count = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (line[x] < 128)
                ++count;
        }
    }
    return count;
}

} // namespace vellix::test

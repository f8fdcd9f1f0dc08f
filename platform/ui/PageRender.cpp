#include "platform/ui/PageRender_p.h"

#include <QTransform>

#include <array>
#include <cstring>

namespace vellix::ui {

namespace {

// A part of a black-and-white page in 32-bit colour, eight pixels a byte through a table:
// QImage::copy() and convertToFormat() take a 1-bit page pixel by pixel, several times slower.
QImage monoPieceToRgb32(const QImage &image, const QRect &source)
{
    const QRgb colours[2] = {0xff000000 | image.color(0), 0xff000000 | image.color(1)};
    std::array<std::array<QRgb, 8>, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
        for (int bit = 0; bit < 8; ++bit)
            table[byte][bit] = colours[(byte >> (7 - bit)) & 1];
    }
    QImage piece(source.size(), QImage::Format_RGB32);
    const int left = source.left();
    for (int y = 0; y < source.height(); ++y) {
        const uchar *in = image.constScanLine(source.top() + y);
        auto *out = reinterpret_cast<QRgb *>(piece.scanLine(y));
        int x = 0;
        // Whole bytes where the piece starts on one; single pixels around them.
        for (; x < source.width() && (left + x) % 8 != 0; ++x)
            out[x] = colours[(in[(left + x) / 8] >> (7 - (left + x) % 8)) & 1];
        for (; x + 8 <= source.width(); x += 8)
            std::memcpy(out + x, table[in[(left + x) / 8]].data(), 8 * sizeof(QRgb));
        for (; x < source.width(); ++x)
            out[x] = colours[(in[(left + x) / 8] >> (7 - (left + x) % 8)) & 1];
    }
    return piece;
}

// The part of the page in a format that smooth scaling works on.
QImage colourPiece(const QImage &image, const QRect &source)
{
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2)
        return monoPieceToRgb32(image, source);
    QImage piece = image.copy(source);
    if (piece.format() != QImage::Format_RGB32
        && piece.format() != QImage::Format_ARGB32_Premultiplied)
        piece = piece.convertToFormat(QImage::Format_RGB32);
    return piece;
}

} // namespace

const QImage &PageRender::piece(
    const QImage &image, const QRect &source, const QSize &size, int turns, bool smooth)
{
    if (!m_rendered.isNull() && m_imageKey == image.cacheKey() && m_source == source
        && m_size == size && m_turns == turns && m_smooth == smooth)
        return m_rendered;
    // Scaled first, then turned: the turn works on the view-sized piece.
    QImage piece = smooth ? colourPiece(image, source) : image.copy(source);
    const QSize unturned = turns % 2 ? size.transposed() : size;
    if (piece.size() != unturned) {
        piece = piece.scaled(unturned, Qt::IgnoreAspectRatio,
            smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    }
    if (turns != 0)
        piece = piece.transformed(QTransform().rotate(90.0 * turns));
    m_imageKey = image.cacheKey();
    m_source = source;
    m_size = size;
    m_turns = turns;
    m_smooth = smooth;
    m_rendered = piece;
    return m_rendered;
}

} // namespace vellix::ui

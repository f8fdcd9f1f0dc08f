#include "app/Logo.h"

#include "app/MainMenuRules.h"
#include "ui/DialogParts.h"
#include "ui/WindowLook.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

const QColor Navy(0, 0, 128);
// The page stack's extent in the logo's design units.
const QRectF MarkArea(6, 10, 100, 94);

// A stack of three pages, the front one with text lines and a folded corner, and the scanner's
// light bar across it.
void drawPageStack(QPainter &p)
{
    for (int i = 2; i >= 0; --i) {
        const QRectF page(14 + i * 9, 10 + i * 7, 62, 80);
        QPainterPath sheet;
        sheet.moveTo(page.topLeft());
        sheet.lineTo(page.right() - 16, page.top());
        sheet.lineTo(page.right(), page.top() + 16);
        sheet.lineTo(page.bottomRight());
        sheet.lineTo(page.bottomLeft());
        sheet.closeSubpath();
        p.setPen(QPen(Navy, 2));
        p.setBrush(i == 0 ? QColor(255, 255, 255) : QColor(210, 216, 235));
        p.drawPath(sheet);
        if (i == 0) {
            p.setPen(QPen(QColor(120, 130, 170), 2));
            for (int line = 0; line < 5; ++line) {
                const qreal y = page.top() + 28 + line * 10;
                p.drawLine(QPointF(page.left() + 9, y), QPointF(page.right() - 9, y));
            }
        }
    }
    QLinearGradient beam(0, 52, 0, 60);
    beam.setColorAt(0, QColor(0, 170, 80, 0));
    beam.setColorAt(0.5, QColor(0, 170, 80, 220));
    beam.setColorAt(1, QColor(0, 170, 80, 0));
    p.fillRect(QRectF(6, 50, 100, 12), beam);
}

QPixmap drawMark(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal extent = std::max(MarkArea.width(), MarkArea.height());
    p.scale(side / extent, side / extent);
    p.translate(-MarkArea.left() + (extent - MarkArea.width()) / 2,
        -MarkArea.top() + (extent - MarkArea.height()) / 2);
    drawPageStack(p);
    return pixmap;
}

} // namespace

QFont logoFont(int pixelSize)
{
    QFont font;
    // A machine without these may resolve the generic name to a monospace face, so it comes last.
    font.setFamilies({u"DejaVu Sans"_s, u"Liberation Sans"_s, u"sans-serif"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

QPixmap drawLogo(int percent)
{
    using ui::scaleBy;
    const QSize size(scaleBy(440, percent), scaleBy(110, percent));
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(percent / 100.0, percent / 100.0);
    drawPageStack(p);

    QFont name = logoFont(58);
    name.setBold(true);
    name.setItalic(true);
    p.setFont(name);
    p.setPen(Navy);
    p.drawText(QRectF(118, 4, 300, 72), Qt::AlignLeft | Qt::AlignVCenter, u"Vellix"_s);
    const qreal nameWidth = QFontMetricsF(name).horizontalAdvance(u"Vellix"_s);
    p.setPen(ui::titleRed());
    p.drawText(QRectF(118 + nameWidth + 2, 4, 60, 72), Qt::AlignLeft | Qt::AlignVCenter, u"!"_s);

    QFont tag = logoFont(14);
    tag.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    p.setFont(tag);
    p.setPen(QColor(70, 80, 120));
    p.drawText(QRectF(121, 74, 318, 24), Qt::AlignLeft | Qt::AlignVCenter,
        u"DOCUMENT SCANNING & HOSTING"_s);
    return pixmap;
}

namespace {

// The page stack drawn at whatever size is asked for, when it is asked for: the window system
// wants a few sizes once a window shows, and nothing needs them drawn at the start.
class MarkIconEngine final : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height());
        painter->drawPixmap(rect.x() + (rect.width() - side) / 2,
            rect.y() + (rect.height() - side) / 2, drawMark(side));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return drawMark(std::max(1, std::min(size.width(), size.height())));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : {16, 24, 32, 48, 64, 128, 256})
            sizes << QSize(side, side);
        return sizes;
    }
    QIconEngine *clone() const override { return new MarkIconEngine; }
    QString key() const override { return u"vellix-mark"_s; }
};

} // namespace

QIcon logoIcon()
{
    return QIcon(new MarkIconEngine);
}

} // namespace vellix

#include "ui/WindowLook.h"

#include <QPalette>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace vellix::ui {

QColor windowColour()
{
    // 14280423 is 0x00D9E6E7 in the blue-green-red order of a Windows colour value.
    constexpr int value = 14280423;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void paintWindowColour(QWidget *window)
{
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, windowColour());
    window->setPalette(p);
}

QFont windowFont(int points)
{
    QFont font;
    // Liberation Sans is installed for the reports; the generic name and the style hint make
    // font matching pick a sans-serif face on a machine that has neither.
    font.setFamilies({u"Tahoma"_s, u"DejaVu Sans"_s, u"Liberation Sans"_s, u"sans-serif"_s});
    font.setStyleHint(QFont::SansSerif);
    if (points > 0)
        font.setPointSize(points);
    return font;
}

int scalePercentForScreenWidth(int screenWidth)
{
    if (screenWidth > 1024)
        return 100;
    return int(qint64(screenWidth) * 100 / 1024);
}

void scaleFont(QWidget *window, int percent)
{
    if (percent <= 0 || percent == 100)
        return;
    QFont scaled = window->font();
    scaled.setPointSizeF(scaled.pointSizeF() * percent / 100.0);
    window->setFont(scaled);
}

int scaleBy(int value, int percent)
{
    const qint64 product = qint64(value) * percent;
    return int(product >= 0 ? (product + 50) / 100 : (product - 50) / 100);
}

int centredOffset(int outer, int inner)
{
    return (outer - inner) / 2;
}

} // namespace vellix::ui

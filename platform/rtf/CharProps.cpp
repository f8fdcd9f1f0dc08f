/*
 * Converts a note's kept character properties to Qt character formats and back, so the RTF reader
 * and writer agree on bold, italic, underline, family, size and colour.
 */
#include "CharProps_p.h"

#include <QFont>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace vellix::rtf {

// Takes a 64-bit value so an oversized size clamps instead of wrapping, e.g. 10000 becomes 3276
// and 0 becomes 2.
int clampHalfPoints(qint64 halfPoints)
{
    return int(std::clamp<qint64>(halfPoints, kMinHalfPoints, kMaxHalfPoints));
}

QTextCharFormat toFormat(const CharProps &props)
{
    QTextCharFormat format;
    format.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(props.italic);
    format.setFontUnderline(props.underline);
    if (!props.family.isEmpty())
        format.setFontFamilies(QStringList {props.family});
    // Half points to points, e.g. 24 becomes 12.0.
    format.setFontPointSize(props.halfPoints / 2.0);
    if (props.colour)
        format.setForeground(*props.colour);
    return format;
}

CharProps fromFormat(const QTextCharFormat &format, const QTextDocument &document)
{
    CharProps props;
    // DemiBold and heavier count as bold, so a weight of 600 is written back as Bold.
    props.bold = format.fontWeight() >= QFont::DemiBold;
    props.italic = format.fontItalic();
    props.underline = format.fontUnderline();
    const QStringList families = format.fontFamilies().toStringList();
    props.family = families.isEmpty() ? QString() : families.first();
    if (props.family.isEmpty())
        props.family = format.stringProperty(QTextFormat::FontFamily);
    const QFont fallback = document.defaultFont();
    if (props.family.isEmpty())
        props.family = fallback.family();
    double points = format.fontPointSize();
    if (points <= 0)
        points = fallback.pointSizeF();
    // Capped before doubling so a huge size cannot overflow lround; 10.3 pt gives lround(20.6) =
    // 21. Without a positive size in the format or the default font, 24 is used.
    props.halfPoints = points > 0
        ? clampHalfPoints(qint64(std::lround(std::min(points, double(kMaxHalfPoints)) * 2)))
        : kDefaultHalfPoints;
    const QBrush brush = format.foreground();
    // rgb() drops the alpha, so the kept colour is opaque.
    if (brush.style() != Qt::NoBrush)
        props.colour = QColor(brush.color().rgb());
    return props;
}

} // namespace vellix::rtf

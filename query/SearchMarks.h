#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <optional>

class QByteArray;
class QPainter;

namespace vellix::archive {
struct CharPositions;
}

namespace vellix::query {

/// One rectangle per occurrence of a search term in the page's recognised text, in page pixels.
/// x and y give the position of each character of the text lines joined with one separator
/// after every line. Terms and lines are compared with a to z upper-cased and nothing else;
/// occurrences may overlap; a term never spans two lines; an occurrence whose first or last
/// character lies past the end of either list gets no rectangle. Empty and blank terms mark
/// nothing. The rectangles may reach past the page: clipMarks() brings them onto it.
QList<QRect> searchMarks(const QVector<int> &x, const QVector<int> &y, const QStringList &lines,
    const QStringList &searchWords);

/// The marks cut to a page of pageSize; marks wholly off the page are dropped.
QList<QRect> clipMarks(const QList<QRect> &marks, const QSize &pageSize);

/// The marks' colour: yellow, 100 of 255 opaque.
inline QColor markColour()
{
    return QColor(255, 255, 0, 100);
}

/// Blends the marks over a page of pageSize; the painter maps page pixels.
void paintMarks(QPainter &painter, const QList<QRect> &marks, const QSize &pageSize);

/// The positions held by a character-position archive, opened with the first password that
/// opens it; nothing when none does or the content is not two lists of integers.
std::optional<archive::CharPositions> readCharPositions(
    const QByteArray &archive, const QStringList &passwords);

} // namespace vellix::query

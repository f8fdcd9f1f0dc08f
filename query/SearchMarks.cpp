/*
 * Turns search words into highlight rectangles on a page image, using the per-character positions
 * of the page's recognised text. searchMarks finds the occurrences, and clipMarks fits the
 * rectangles to the page. paintMarks clips them and blends them in. readCharPositions supplies the
 * positions by trying passwords in turn.
 */
#include "query/SearchMarks.h"

#include "platform/archive/PageArchive.h"

#include <QPainter>

namespace vellix::query {

namespace {

// Only a to z: the recognised text keeps other letters as they are, accented ones included.
QString upperAscii(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

} // namespace

QList<QRect> searchMarks(const QVector<int> &x, const QVector<int> &y, const QStringList &lines,
    const QStringList &searchWords)
{
    // Blankness is tested on the trimmed word, but the term keeps its spaces. A term " cat"
    // therefore matches only after a space.
    QStringList terms;
    for (const QString &word : searchWords) {
        if (!word.trimmed().isEmpty())
            terms << upperAscii(word);
    }
    // Positions beyond the shorter of the two lists are treated as unknown.
    const qsizetype known = std::min(x.size(), y.size());
    QList<QRect> marks;
    qsizetype lineStart = 0; // index of the line's first character in the joined text
    for (const QString &line : lines) {
        const QString upper = upperAscii(line);
        for (const QString &term : terms) {
            // Searching again from at + 1 lets matches overlap: "AA" is found twice in "AAA", at 0
            // and 1.
            for (qsizetype at = upper.indexOf(term); at >= 0; at = upper.indexOf(term, at + 1)) {
                // For the lines "AB" and "CAT", the second line starts at 3 (2 characters plus the
                // separator), so "CAT" covers positions 3 to 5.
                const qsizetype first = lineStart + at;
                const qsizetype last = first + term.size() - 1;
                if (last >= known)
                    continue;
                // The box is padded 5 pixels left, 10 right, 15 above the first character and 30
                // below the last. For first (100, 200) and last (140, 200), the box is x 95, y
                // 185, width 55, height 45.
                const int x1 = x[first] - 5;
                const int x2 = x[last] + 10;
                const int y1 = y[first] - 15;
                marks << QRect(x1, y1, x2 - x1, y[last] - y1 + 30);
            }
        }
        lineStart += line.size() + 1;
    }
    return marks;
}

QList<QRect> clipMarks(const QList<QRect> &marks, const QSize &pageSize)
{
    const QRect page(QPoint(0, 0), pageSize);
    QList<QRect> clipped;
    for (const QRect &mark : marks) {
        // Positions that run backwards give no box (a normalised one would cover other words).
        if (mark.width() <= 0 || mark.height() <= 0)
            continue;
        const QRect on = mark.intersected(page);
        if (!on.isEmpty())
            clipped << on;
    }
    return clipped;
}

void paintMarks(QPainter &painter, const QList<QRect> &marks, const QSize &pageSize)
{
    // SourceOver lets the translucent mark colour tint the page beneath instead of replacing it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRect &mark : clipMarks(marks, pageSize))
        painter.fillRect(mark, markColour());
}

std::optional<archive::CharPositions> readCharPositions(
    const QByteArray &archive, const QStringList &passwords)
{
    // Passwords are tried in list order; an empty list gives nothing.
    for (const QString &password : passwords) {
        auto positions = archive::extractCharPositions(archive, password);
        if (positions.ok())
            return std::move(positions.value);
    }
    return std::nullopt;
}

} // namespace vellix::query

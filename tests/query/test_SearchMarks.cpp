#include "platform/archive/PageArchive.h"
#include "query/SearchMarks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;

namespace {

// Positions of a page whose joined text has n characters: X steps 10 pixels a character,
// Y 100 pixels a line (lineOf gives each character's line).
struct Positions
{
    QVector<int> x, y;
};

Positions positionsFor(const QStringList &lines)
{
    Positions p;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        for (qsizetype c = 0; c <= lines[l].size(); ++c) {
            p.x << 100 + 10 * int(p.x.size());
            p.y << 200 + 100 * int(l);
        }
    }
    return p;
}

// The mark of the occurrence from joined-text position s to e (counting from 1).
QRect markOf(const Positions &p, int s, int e)
{
    const int x1 = p.x[s - 1] - 5;
    const int y1 = p.y[s - 1] - 15;
    return QRect(x1, y1, p.x[e - 1] + 10 - x1, p.y[e - 1] - y1 + 30);
}

} // namespace

TEST(SearchMarks, OccurrencesInTheJoinedText)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        QStringList words;
        QList<std::pair<int, int>> occurrences; // joined-text positions, first and last
    };
    const Case cases[] = {
        {"a term on the second line, twice", {u"0123456789"_s, u"Taxes, TAX"_s}, {u"tax"_s},
            {{12, 14}, {19, 21}}},
        {"overlapping occurrences", {u"xAAAx"_s}, {u"aa"_s}, {{2, 3}, {3, 4}}},
        {"a phrase on one line", {u"the tax return is due"_s}, {u"TAX RETURN"_s}, {{5, 14}}},
        {"a phrase split over two lines", {u"the tax"_s, u"return is due"_s}, {u"tax return"_s},
            {}},
        {"terms in list order, each marked on its own", {u"pay tax now"_s},
            {u"now"_s, u"pay"_s, u"a"_s}, {{9, 11}, {1, 3}, {2, 2}, {6, 6}}},
        {"empty and blank terms", {u"a  b"_s}, {QString(), u" "_s, u"  "_s}, {}},
        {"only a to z change case", {u"straße STRASSE ÉTÉ été"_s}, {u"straße"_s, u"été"_s},
            {{1, 6}, {20, 22}}},
        {"no lines", {}, {u"tax"_s}, {}},
        {"no terms", {u"tax"_s}, {}, {}},
    };
    for (const Case &c : cases) {
        const Positions p = positionsFor(c.lines);
        QList<QRect> expected;
        for (const auto &[s, e] : c.occurrences)
            expected << markOf(p, s, e);
        EXPECT_EQ(searchMarks(p.x, p.y, c.lines, c.words), expected) << c.name;
    }
}

TEST(SearchMarks, TheTaxExampleInPixels)
{
    const QStringList lines {u"0123456789"_s, u"Taxes, TAX"_s};
    const Positions p = positionsFor(lines);
    const QList<QRect> marks = searchMarks(p.x, p.y, lines, {u"tax"_s});
    ASSERT_EQ(marks.size(), 2);
    // X[11] - 5 to X[13] + 10; from 15 pixels above the line's Y to 30 below it.
    EXPECT_EQ(marks[0], QRect(QPoint(p.x[11] - 5, 285), QPoint(p.x[13] + 10 - 1, 330 - 1)));
    EXPECT_EQ(marks[1].left(), p.x[18] - 5);
    EXPECT_EQ(marks[1].left() + marks[1].width(), p.x[20] + 10);
    // The height runs from the first character to the last one's Y, even on another line.
    const QVector<int> y {10, 10, 60};
    EXPECT_EQ(searchMarks({0, 10, 20}, y, {u"abc"_s}, {u"abc"_s}),
        QList<QRect> {QRect(-5, -5, 35, 60 + 5 + 30)});
}

TEST(SearchMarks, ListsShorterThanTheText)
{
    const QStringList lines {u"tax tax tax"_s};
    const Positions p = positionsFor(lines);
    // Each list on its own cut inside the third occurrence: the first two are still marked.
    for (const bool cutX : {true, false}) {
        Positions cut = p;
        (cutX ? cut.x : cut.y).resize(10);
        const QList<QRect> marks = searchMarks(cut.x, cut.y, lines, {u"tax"_s});
        EXPECT_EQ(marks, (QList<QRect> {markOf(p, 1, 3), markOf(p, 5, 7)})) << cutX;
    }
    // The last character one past the end: no mark; at the end: marked.
    EXPECT_TRUE(searchMarks(p.x.mid(0, 10), p.y, lines, {u"tax tax tax"_s}).isEmpty());
    EXPECT_EQ(searchMarks(p.x.mid(0, 11), p.y, lines, {u"tax tax tax"_s}).size(), 1);
    EXPECT_TRUE(searchMarks({}, {}, lines, {u"tax"_s}).isEmpty());
}

TEST(SearchMarks, ClippedToThePage)
{
    // A first character at Y 10 starts its mark 5 pixels above the page: cut there, the page
    // never grows.
    const QList<QRect> marks = searchMarks({2, 12}, {10, 10}, {u"ab"_s}, {u"ab"_s});
    ASSERT_EQ(marks, QList<QRect> {QRect(-3, -5, 25, 45)});
    EXPECT_EQ(clipMarks(marks, {100, 100}), QList<QRect> {QRect(0, 0, 22, 40)});
    EXPECT_EQ(
        clipMarks({QRect(90, 95, 40, 40), QRect(200, 0, 5, 5), QRect(10, 10, -5, 5)}, {100, 100}),
        QList<QRect> {QRect(90, 95, 10, 5)});
}

TEST(SearchMarks, PositionsFromTheArchive)
{
    const archive::CharPositions positions {{1, 2, 3}, {4, 5, 6}};
    const QByteArray built = archive::buildCharPosArchive(positions, u"right"_s).value;
    const auto read = readCharPositions(built, {u"wrong"_s, u"right"_s});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->x, positions.x);
    EXPECT_EQ(read->y, positions.y);
    EXPECT_FALSE(readCharPositions(built, {u"wrong"_s}).has_value());
    EXPECT_FALSE(readCharPositions("not an archive", {u"right"_s}).has_value());
}

/*
 * Encodes text as a Code 39 bar code framed by `*` start and stop symbols, as a run of element
 * widths (1 narrow, 3 wide), and draws it on a report canvas. The lookup table is built at compile
 * time from the symbol set and its patterns. encode fills a caller's buffer, the one-argument form
 * returns a new one, and draw turns the even-indexed elements into bars.
 */
#include "platform/report/Code39.h"

#include "platform/report/ReportCanvas.h"

#include <QRectF>

#include <cstring>

using namespace Qt::StringLiterals;

namespace vellix::report {

namespace {

// The symbol set in order with its nine elements (bar, space, ...) as bits, 1 = wide.
constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
constexpr unsigned short kPatterns[] = {0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025,
    0x124, 0x064, 0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C, 0x103,
    0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, 0x181, 0x0C1, 0x1C0, 0x091,
    0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A, 0x094};
static_assert(sizeof(kChars) - 1 == std::size(kPatterns));

// Each character's elements with the narrow space before it, ready to copy; an empty entry
// (a zero first width) is outside the set, and `*` only frames the text.
using Symbol = std::array<unsigned char, 10>;

constexpr Symbol expand(unsigned short bits)
{
    // Element 0 is the narrow gap before the character. Bit 8 gives the first bar and bit 0 the
    // last element, so a value with only bit 8 set expands to {1,3,1,1,1,1,1,1,1,1}.
    Symbol symbol {1};
    for (int k = 0; k < 9; ++k)
        symbol[size_t(k + 1)] = (bits >> (8 - k)) & 1 ? 3 : 1;
    return symbol;
}

constexpr std::array<Symbol, 128> makeTable()
{
    std::array<Symbol, 128> table {};
    // The last pattern, `*`, is left out so it cannot appear inside the text. Unfilled entries,
    // including index 0 where non-ASCII characters go, stay zero.
    for (size_t k = 0; k + 1 < std::size(kPatterns); ++k)
        table[static_cast<unsigned char>(kChars[k])] = expand(kPatterns[k]);
    return table;
}
constexpr auto kTable = makeTable();
constexpr Symbol kStar = expand(kPatterns[std::size(kPatterns) - 1]);

} // namespace

Result<> Code39::encode(const QString &text, Elements &into)
{
    // The start symbol has no gap, each character takes ten elements, and the stop symbol takes
    // ten with its gap: "AB" needs 9 + 20 + 10 = 39.
    into.resize(size_t(text.size() + 2) * 10 - 1);
    unsigned char *out = into.data();
    std::memcpy(out, kStar.data() + 1, 9);
    out += 9;
    for (const QChar c : text) {
        // Lower-case letters and other characters outside the set hit an empty entry and fail.
        const Symbol &symbol = kTable[c.unicode() < 128 ? c.unicode() : 0];
        if (symbol[0] == 0) {
            into.clear();
            return Result<>::failure(
                u"\"%1\" cannot be printed in a Code 39 bar code (the character \"%2\")."_s.arg(
                    text, c));
        }
        std::memcpy(out, symbol.data(), 10);
        out += 10;
    }
    std::memcpy(out, kStar.data(), 10);
    return Result<>::success();
}

Result<Code39::Elements> Code39::encode(const QString &text)
{
    Elements elements;
    const Result<> encoded = encode(text, elements);
    if (!encoded.ok())
        return encoded.as<Elements>();
    return Result<Elements>::success(std::move(elements));
}

Result<> Code39::draw(ReportCanvas &canvas, const QString &text, double left, double top)
{
    Elements elements;
    const Result<> encoded = encode(text, elements);
    if (!encoded.ok())
        return encoded;
    std::vector<QRectF> bars;
    bars.reserve(elements.size() / 2 + 1);
    double x = left;
    for (size_t k = 0; k < elements.size(); ++k) {
        const double width = elements[k] * kNarrow;
        // Even indexes are bars: the start symbol begins with a bar and each gap falls on an odd
        // index.
        if (k % 2 == 0)
            bars.push_back(QRectF(QPointF(x, top), QPointF(x + width, top + kHeight)));
        x += width;
    }
    canvas.fillRects(bars);
    return Result<>::success();
}

} // namespace vellix::report

#include "platform/report/Code39.h"

#include "platform/report/ReportCanvas.h"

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

// Index of a character in the set, -1 outside it; `*` only frames the text.
constexpr std::array<signed char, 128> makeIndex()
{
    std::array<signed char, 128> index {};
    index.fill(-1);
    for (int k = 0; k + 1 < int(sizeof(kChars)) - 1; ++k)
        index[static_cast<unsigned char>(kChars[k])] = static_cast<signed char>(k);
    return index;
}
constexpr auto kIndex = makeIndex();
constexpr int kStar = int(sizeof(kChars)) - 2;

void append(Code39::Elements &into, int symbol)
{
    const unsigned short bits = kPatterns[symbol];
    for (int k = 8; k >= 0; --k)
        into.push_back((bits >> k) & 1 ? 3 : 1);
}

} // namespace

Result<> Code39::encode(const QString &text, Elements &into)
{
    into.clear();
    into.reserve(size_t(text.size() + 2) * 10);
    append(into, kStar);
    for (const QChar c : text) {
        const int symbol = c.unicode() < 128 ? kIndex[c.unicode()] : -1;
        if (symbol < 0) {
            into.clear();
            return Result<>::failure(
                u"\"%1\" cannot be printed in a Code 39 bar code (the character \"%2\")."_s.arg(
                    text, c));
        }
        into.push_back(1);
        append(into, symbol);
    }
    into.push_back(1);
    append(into, kStar);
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
    double x = left;
    for (size_t k = 0; k < elements.size(); ++k) {
        const double width = elements[k] * kNarrow;
        if (k % 2 == 0)
            canvas.fillRect(x, top, x + width, top + kHeight);
        x += width;
    }
    return Result<>::success();
}

} // namespace vellix::report

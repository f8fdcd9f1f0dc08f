/*
 * Checks the Code 39 encoder's element widths, with narrow 1 and wide 3. A text is framed by a
 * start and a stop star with no check character. Each symbol has nine elements, three of them
 * wide, and one narrow gap follows each symbol but the last. Any character outside the set makes
 * the whole encoding fail and clears the caller's elements.
 */
#include "platform/report/Code39.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using vellix::report::Code39;

namespace {

// Widths of one character's nine elements, narrow 1 and wide 3.
std::vector<int> symbolAt(const Code39::Elements &e, size_t symbol)
{
    // Each symbol takes ten slots, its nine elements and the gap after it, so symbol 3 runs from
    // 30 up to 39.
    const size_t at = symbol * 10;
    return {e.begin() + long(at), e.begin() + long(at + 9)};
}

} // namespace

TEST(Code39, FramesTheTextWithStarsAndNoCheckCharacter)
{
    const auto encoded = Code39::encode(u"25-7-2E"_s);
    ASSERT_TRUE(encoded.ok()) << qPrintable(encoded.text);
    const Code39::Elements &e = encoded.value;
    // Nine symbols of nine elements with a narrow space between them.
    ASSERT_EQ(e.size(), 9u * 9 + 8);
    const std::vector<int> star {1, 3, 1, 1, 3, 1, 3, 1, 1};
    EXPECT_EQ(symbolAt(e, 0), star);
    EXPECT_EQ(symbolAt(e, 8), star);
    EXPECT_EQ(symbolAt(e, 1), (std::vector<int> {1, 1, 3, 3, 1, 1, 1, 1, 3})); // "2"
    EXPECT_EQ(symbolAt(e, 3), (std::vector<int> {1, 3, 1, 1, 1, 1, 3, 1, 3})); // "-"
    EXPECT_EQ(symbolAt(e, 7), (std::vector<int> {3, 1, 1, 1, 3, 3, 1, 1, 1})); // "E"
    for (size_t s = 0; s < 9; ++s) {
        const auto symbol = symbolAt(e, s);
        EXPECT_EQ(std::count(symbol.begin(), symbol.end(), 3), 3) << "symbol " << s;
        if (s < 8) {
            // Index s*10+9 is the gap after symbol s; the last symbol has none, which is why the
            // size is 9*9+8.
            EXPECT_EQ(e[s * 10 + 9], 1) << "gap after symbol " << s;
        }
    }
}

TEST(Code39, RefusesTheWholeTextForACharacterOutsideTheSet)
{
    for (const QString &text : {u"25-7-2e"_s, u"10*7"_s, u"10_7"_s, u"10\u00c97"_s, u"1\t2"_s}) {
        // Seeded non-empty so the test shows that a refusal clears elements already held.
        Code39::Elements kept {1, 1, 1};
        const auto encoded = Code39::encode(text, kept);
        EXPECT_FALSE(encoded.ok()) << qPrintable(text);
        EXPECT_TRUE(encoded.text.contains(text)) << qPrintable(encoded.text);
        EXPECT_TRUE(kept.empty()) << qPrintable(text);
    }
    // The whole set is accepted, the empty text gives the two frames alone.
    EXPECT_TRUE(Code39::encode(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"_s).ok());
    // Two stars of nine elements each plus the one gap between them: 9+1+9 = 19.
    EXPECT_EQ(Code39::encode(QString()).value.size(), 19u);
}

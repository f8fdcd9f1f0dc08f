/*
 * Tests isBlankPage, which judges a page blank from its darkness and a level. The first test uses
 * bare darkness values; the second uses the darkness measured on a scankit Bitmap. The cases are
 * consistent with a page being blank when its darkness is at most level / 1000: level 2 allows up
 * to 0.002, and level 10 up to 0.01.
 */
#include "scan/BlankPage.h"

#include "platform/scankit/Bitmap.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace vellix::scan;

namespace {

// A 1000-pixel black-and-white page with `black` black pixels.
vellix::scankit::Bitmap pageWithBlackPixels(int black)
{
    // 100 × 10 gives 1000 pixels. Colour index 1 is black, fill(0) makes every pixel white, and
    // the black pixels are set row by row from the top left.
    QImage image(100, 10, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int i = 0; i < black; ++i)
        image.setPixel(i % 100, i / 100, 1);
    return vellix::scankit::Bitmap::fromImage(image);
}

} // namespace

TEST(BlankPageTest, RuleAtItsBoundaries)
{
    struct Case
    {
        long double darkness;
        int level;
        bool blank;
    };
    const Case cases[] {
        {0.0015L, 2, true},
        {0.0025L, 2, false},
        {0.002L, 2, true}, // exactly at the limit
        {0.0L, 0, true},
        {0.000001L, 0, false},
        {0.0L, 2, true},
        {0.01L, 10, true},
        {0.0101L, 10, false},
        {0.5L, 1000, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isBlankPage(c.darkness, c.level), c.blank)
            << static_cast<double>(c.darkness) << " at level " << c.level;
    }
}

// The limit against the kit's measure: 2 black pixels in 1000 is the default level's edge.
TEST(BlankPageTest, DarknessOfRealPagesAtTheDefaultLevel)
{
    struct Case
    {
        int black;
        int level;
        bool blank;
    };
    const Case cases[] {
        {0, 2, true},
        {1, 2, true},
        {2, 2, true},
        {3, 2, false},
        {0, 0, true},
        {1, 0, false},
        {5, 5, true},
        {6, 5, false},
    };
    for (const Case &c : cases) {
        const auto page = pageWithBlackPixels(c.black);
        // Checks the page first, so a failure points at the page builder rather than at the rule.
        ASSERT_EQ(page.blackPixelCount(), c.black);
        EXPECT_EQ(isBlankPage(page.darkness(), c.level), c.blank)
            << c.black << " black pixels at level " << c.level;
    }
}

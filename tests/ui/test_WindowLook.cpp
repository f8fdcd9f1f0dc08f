/*
 * Checks that the scale percent rises with screen width up to 1024 and stays 100 beyond it, and
 * that scaling and centring truncate, e.g. (1000 − 445) / 2 gives 277.
 */
#include "ui/WindowLook.h"

#include <gtest/gtest.h>

using namespace vellix::ui;

TEST(WindowLook, ScalePercentFollowsTheScreenWidth)
{
    const std::pair<int, int> cases[]
        = {{640, 62}, {800, 78}, {1000, 97}, {1024, 100}, {1025, 100}, {1920, 100}};
    for (const auto &[width, percent] : cases)
        EXPECT_EQ(scalePercentForScreenWidth(width), percent) << width;
    EXPECT_EQ(scaleBy(445, 78), 347);
    EXPECT_EQ(scaleBy(269, 100), 269);
    EXPECT_EQ(centredOffset(1000, 445), 277);
}

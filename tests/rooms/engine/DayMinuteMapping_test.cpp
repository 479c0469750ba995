#include "rooms/engine/DayMinuteMapping.h"

#include <gtest/gtest.h>

namespace {

using vrooms::MinuteMapping;

TEST(DayMinuteMapping, EachWidthGetsWholeMinutesPerPixelAndACentredStrip)
{
    struct Case {
        int width, perPixel, used, margin;
    };
    const Case cases[] = {{196, 8, 180, 16}, {180, 8, 180, 0}, {1440, 1, 1440, 0}, {100, 15, 96, 4}, {7, 206, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const MinuteMapping mapping = MinuteMapping::ForWidth(c.width);
        EXPECT_EQ(mapping.minutesPerPixel, c.perPixel);
        EXPECT_EQ(mapping.usedPixels, c.used);
        EXPECT_EQ(mapping.margin, c.margin);
    }
    const MinuteMapping mapping = MinuteMapping::ForWidth(196);
    EXPECT_EQ(mapping.MinuteAt(0), 0); // in the left margin
    EXPECT_EQ(mapping.MinuteAt(8), 0);
    EXPECT_EQ(mapping.MinuteAt(9), 8);
    EXPECT_EQ(mapping.MinuteAt(195), 1439);
}

TEST(DayMinuteMapping, PixelsOfTheLastMinuteTheDayBoundaryAndTheLine)
{
    struct Case {
        int width, lastMinutePixel, lastPixelMinute, endPixel;
    };
    // endPixel: where minute 1440 lies, the pixel after the strip; at a width that divides the day
    // that is the next column's first pixel.
    const Case cases[] = {{180, 179, 1432, 180},    {196, 187, 1439, 188}, {60, 59, 1416, 60},
                          {1440, 1439, 1439, 1440}, {7, 6, 1236, 6},       {211, 208, 1439, 208}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const MinuteMapping mapping = MinuteMapping::ForWidth(c.width);
        EXPECT_EQ(mapping.PixelOf(1439), c.lastMinutePixel);
        EXPECT_EQ(mapping.MinuteAt(c.width - 1), c.lastPixelMinute);
        EXPECT_EQ(mapping.PixelOf(1440), c.endPixel);
        EXPECT_EQ(mapping.LinePixel(), c.width - 1);
        EXPECT_EQ(mapping.MinuteAt(-3), 0);
        EXPECT_EQ(mapping.MinuteAt(c.width + 3), 1439);
    }
}

// Painting puts a minute at PixelOf, the pointer reads MinuteAt: the two agree to within the
// minutes of one pixel at every width, odd ones and ones wider than the day included.
TEST(DayMinuteMapping, MinuteToPixelAndBackAgreeAtEveryWidth)
{
    for (const int width : {60, 180, 1440, 7, 97, 137, 179, 181, 196, 211, 1439, 1441, 2001}) {
        SCOPED_TRACE(width);
        const MinuteMapping mapping = MinuteMapping::ForWidth(width);
        const int s = mapping.minutesPerPixel;
        for (int minute = 0; minute < 1440; ++minute) {
            const int x = mapping.PixelOf(minute);
            ASSERT_GE(x, mapping.StripLeft()) << minute;
            ASSERT_LE(x, mapping.LinePixel()) << minute;
            const int back = mapping.MinuteAt(x);
            ASSERT_LE(back, minute) << minute;
            ASSERT_GT(back + s, minute) << minute;
        }
        for (int x = mapping.StripLeft(); x < mapping.StripLeft() + mapping.usedPixels; ++x)
            ASSERT_EQ(mapping.PixelOf(mapping.MinuteAt(x)), x) << x;
        EXPECT_LE(mapping.PixelOf(1440), width) << "the day ends inside its column";
        EXPECT_GE(mapping.LinePixel(), mapping.StripLeft() + mapping.usedPixels - 1)
            << "the line covers no pixel before the strip's last";
    }
}

} // namespace

/*
 * Drives TAnimatedBitmap with generated strips whose frames each have a colour of their own, so a
 * test can tell from one pixel of the drawn control which frame is showing. Strip paints the
 * frames, ShownFrame turns the colour back into an index, and FramesOverTicks calls the timer
 * handler by hand and collects one index per tick. Only the test of the running timer waits for
 * real ticks.
 */
#include "components/editors/mxAnimatedBitmap.h"

#include "tests/support/EventLoop.h"
#include "tests/components/mxTypSupTestApp.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace {

QColor FrameColour(int index)
{
    // Nine hues 40 degrees apart fill the circle, so index 9 is back at hue 0 and is told from
    // index 0 by its lower brightness. Indexes 0 to 17 stay distinct; 18 would repeat 9.
    return QColor::fromHsv(index * 40 % 360, 255, index < 9 ? 255 : 128);
}

// A strip of rows x columns frames of 4 x 4 pixels, each in its own colour.
QPixmap Strip(int rows, int columns)
{
    QPixmap strip(columns * 4, rows * 4);
    QPainter painter(&strip);
    for (int row = 0; row < rows; ++row) {
        // Frames are numbered along the rows: in a strip of 2 x 3, row 1, column 1 is frame 4 and
        // starts at pixel (4, 4).
        for (int column = 0; column < columns; ++column)
            painter.fillRect(column * 4, row * 4, 4, 4, FrameColour(row * columns + column));
    }
    return strip;
}

// The frame the control draws now, -1 for none of the strip's.
int ShownFrame(TAnimatedBitmap& animation, int frames)
{
    const QImage image = animation.grab().toImage();
    // The image's own width and height are used, so the middle is found at any device pixel ratio.
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    for (int index = 0; index < frames; ++index) {
        if (FrameColour(index).rgb() == centre)
            return index;
    }
    return -1;
}

class AnimatedBitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypSupTestApp();
        // APictureOfTheControlsSizeMakesItOpaque relies on this size; its pixmap has to match it.
        animation.resize(16, 16);
    }

    // The frames shown after each of the given number of timer ticks.
    std::vector<int> FramesOverTicks(int ticks, int frames)
    {
        std::vector<int> shown;
        for (int tick = 0; tick < ticks; ++tick) {
            // Calling the handler directly makes one step per call, with no dependence on elapsed
            // time.
            animation.FrameTimer().OnTimer();
            shown.push_back(ShownFrame(animation, frames));
        }
        return shown;
    }

    TAnimatedBitmap animation;
};

TEST_F(AnimatedBitmapTest, StartsStoppedWithOneFrameOf30By30Pixels)
{
    TAnimatedBitmap fresh;
    EXPECT_EQ(fresh.size(), QSize(30, 30));
    EXPECT_EQ(fresh.Rows(), 1);
    EXPECT_EQ(fresh.Columns(), 1);
    EXPECT_EQ(fresh.Interval(), 0);
    EXPECT_EQ(fresh.ActivePicture(), 0);
    EXPECT_FALSE(fresh.ReversePlay());
    EXPECT_FALSE(fresh.FrameTimer().Running());
}

TEST_F(AnimatedBitmapTest, EightFramesInOneRowPlayForwardsAndWrap)
{
    animation.SetBitmap(Strip(1, 8));
    animation.SetColumns(8);
    EXPECT_EQ(ShownFrame(animation, 8), 0);
    EXPECT_EQ(animation.SourceRect(), QRect(0, 0, 4, 4));
    // Seven ticks reach frame 7, the eighth wraps to 0 and the ninth shows 1, whose source starts
    // 4 pixels in.
    EXPECT_EQ(FramesOverTicks(9, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(animation.ActivePicture(), 1);
    EXPECT_EQ(animation.SourceRect(), QRect(4, 0, 4, 4));
}

TEST_F(AnimatedBitmapTest, EightFramesPlayedBackwardsGoFromTheFirstToTheLast)
{
    animation.SetBitmap(Strip(1, 8));
    animation.SetColumns(8);
    animation.SetReversePlay(true);
    // The first step back from frame 0 wraps to 7 at once.
    EXPECT_EQ(FramesOverTicks(9, 8), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0, 7}));
}

TEST_F(AnimatedBitmapTest, AGridOfFramesIsPlayedRowByRow)
{
    animation.SetBitmap(Strip(2, 3));
    animation.SetRows(2);
    animation.SetColumns(3);
    EXPECT_EQ(FramesOverTicks(6, 6), (std::vector<int>{1, 2, 3, 4, 5, 0}));
    animation.SetActivePicture(4);
    animation.SetReversePlay(true);
    EXPECT_EQ(FramesOverTicks(5, 6), (std::vector<int>{3, 2, 1, 0, 5}));
}

TEST_F(AnimatedBitmapTest, SettingThePicturePaintsAtOnce)
{
    animation.SetBitmap(Strip(2, 3));
    animation.SetRows(2);
    animation.SetColumns(3);
    ASSERT_TRUE(vtest::ShowExposed(animation));
    animation.SetActivePicture(4);
    // With three columns, picture 4 is row 1, column 1, hence (4, 4); the tick moves on to column
    // 2, hence (8, 4).
    EXPECT_EQ(animation.SourceRect(), QRect(4, 4, 4, 4));
    animation.FrameTimer().OnTimer();
    EXPECT_EQ(animation.SourceRect(), QRect(8, 4, 4, 4));
}

TEST_F(AnimatedBitmapTest, PicturesBeyondTheLastFrame)
{
    animation.SetBitmap(Strip(2, 3));
    animation.SetRows(2);
    animation.SetColumns(3);

    animation.SetActivePicture(20);
    EXPECT_EQ(ShownFrame(animation, 6), 0) << "forwards starts again at the first frame";
    // Read after drawing, the number itself is back at 0, not just the frame shown.
    EXPECT_EQ(animation.ActivePicture(), 0);

    animation.SetReversePlay(true);
    animation.SetActivePicture(20);
    EXPECT_EQ(ShownFrame(animation, 6), 5) << "backwards shows the last frame";
    EXPECT_EQ(FramesOverTicks(1, 6), std::vector<int>{5});
    // Backwards, the number is not pulled into range: the tick counts 20 down to 19, which is
    // still past the six frames and so still shows frame 5.
    EXPECT_EQ(animation.ActivePicture(), 19);
}

TEST_F(AnimatedBitmapTest, IntervalStartsAndStopsTheTimerAndKeepsTheFrame)
{
    animation.SetBitmap(Strip(1, 8));
    animation.SetColumns(8);

    animation.SetInterval(200);
    EXPECT_TRUE(animation.FrameTimer().Running());
    EXPECT_EQ(animation.FrameTimer().Interval(), 200);

    // No events are processed in this test, so these two calls are the only steps and frame 2 is
    // the one that must survive stopping and restarting.
    animation.FrameTimer().OnTimer();
    animation.FrameTimer().OnTimer();
    animation.SetInterval(0);
    EXPECT_FALSE(animation.FrameTimer().Running());
    EXPECT_EQ(ShownFrame(animation, 8), 2);

    animation.SetInterval(200);
    EXPECT_TRUE(animation.FrameTimer().Running());
    EXPECT_EQ(ShownFrame(animation, 8), 2);
}

TEST_F(AnimatedBitmapTest, RunningTimerStepsTheFrames)
{
    animation.SetBitmap(Strip(1, 8));
    animation.SetColumns(8);
    animation.SetInterval(1);
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return animation.ActivePicture() >= 3; }));
    animation.SetInterval(0);
}

TEST_F(AnimatedBitmapTest, WithoutAPictureNothingIsDrawn)
{
    animation.SetColumns(8);
    animation.FrameTimer().OnTimer();
    const QImage image = animation.grab().toImage();
    EXPECT_TRUE(animation.SourceRect().isEmpty());
    // The control is square, so x serves as both coordinates and the loop follows the diagonal,
    // expecting one plain background colour.
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(image.pixel(x, x), image.pixel(0, 0));
}

TEST_F(AnimatedBitmapTest, APictureOfTheControlsSizeMakesItOpaque)
{
    QPixmap exact(16, 16);
    exact.fill(Qt::red);
    animation.SetBitmap(exact);
    EXPECT_TRUE(animation.testAttribute(Qt::WA_OpaquePaintEvent));
    // The strip is 32 x 4 and no longer matches the control, so the attribute set by the first
    // picture has to be cleared again.
    animation.SetBitmap(Strip(1, 8));
    EXPECT_FALSE(animation.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST_F(AnimatedBitmapTest, ZeroRowsOrColumnsCountAsOne)
{
    animation.SetBitmap(Strip(1, 1));
    animation.SetColumns(0);
    animation.SetRows(0);
    EXPECT_EQ(animation.Columns(), 1);
    EXPECT_EQ(animation.Rows(), 1);
    EXPECT_EQ(ShownFrame(animation, 1), 0);
}

} // namespace

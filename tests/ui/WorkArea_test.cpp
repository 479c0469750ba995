/*
 * Checks how windows are put on the screen: centred, kept inside an area, placed by their outer
 * frame, and saved and restored as text. A frame is known only once the window has been shown and
 * framed, so the frame tests show the window and let events run before they compare. In them
 * geometry() is the client area, FrameRect the whole window, and FrameMargins the difference
 * between the two.
 */
#include "platform/ui/WorkArea.h"

#include "platform/ui/WindowPlacement.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace {

TEST(WorkArea, IsTheAvailableAreaOfTheWidgetsScreen)
{
    const QRect area = vui::DesktopWorkArea();
    EXPECT_FALSE(area.isEmpty());
    EXPECT_EQ(area, QGuiApplication::primaryScreen()->availableGeometry());
    // A widget that was never shown or moved belongs to the primary screen, so both calls must
    // give the same area.
    QWidget window;
    EXPECT_EQ(vui::DesktopWorkArea(&window), area);
}

struct CentreCase {
    QRect area;
    int width;
    int expectedLeft;
};

class CentreInRect : public ::testing::TestWithParam<CentreCase> {};

// The spare width is halved in integers and added to the area's left edge: (904 - 600) / 2 = 152,
// 305 / 2 is 152 too, and an area that starts at 120 gives 272. A window wider than its area
// sticks out on both sides: (799 - 1000) / 2 = -100, where rounding down would give -101.
TEST_P(CentreInRect, HalvesTruncateTowardZero)
{
    const CentreCase c = GetParam();
    QWidget window;
    window.resize(c.width, 100);
    vui::CenterInRect(window, c.area);
    EXPECT_EQ(window.x(), c.expectedLeft);
    EXPECT_EQ(window.y(), c.area.top() + (c.area.height() - 100) / 2);
}

INSTANTIATE_TEST_SUITE_P(Widths, CentreInRect,
                         ::testing::Values(CentreCase{QRect(0, 0, 904, 768), 600, 152}, // beside a 120-wide panel
                                           CentreCase{QRect(0, 0, 905, 768), 600, 152},
                                           CentreCase{QRect(120, 0, 904, 768), 600, 272},
                                           CentreCase{QRect(0, 0, 799, 600), 1000, -100}));

TEST(KeepInsideRect, MovesTheLeastAndShrinksWhatDoesNotFit)
{
    const QRect area(0, 0, 800, 600);
    QWidget window;
    // The right edge would be at 1000, 200 past the area, so the left goes from 700 to 500. The
    // top comes down from -20 to 0 and the size stays.
    window.setGeometry(700, -20, 300, 200);
    vui::KeepInsideRect(window, area);
    EXPECT_EQ(window.geometry(), QRect(500, 0, 300, 200));

    window.setGeometry(50, 60, 300, 200);
    vui::KeepInsideRect(window, area);
    EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200));

    // Only the width is too large: it is cut from 1000 to 800 and the left becomes 0, while top
    // and height already fit and stay.
    window.setGeometry(-10, 10, 1000, 200);
    vui::KeepInsideRect(window, area);
    EXPECT_EQ(window.geometry(), QRect(0, 10, 800, 200));
}

// Rectangles in device-independent pixels: a 3840 x 2160 screen at a device-pixel ratio of 2 offers
// 1920 x 1080 of them.
TEST(FittedFrame, BringsTheTitleBarAndBordersOntoSmallAndLargeScreens)
{
    // The first frame loses height, 720 to 690, and its top moves from -30 to 0. The next two only
    // move: 1160 - 400 = 760, then 1920 - 400 = 1520 and 1050 - 300 = 750. The fourth area starts
    // at 28, so a frame that is too large must start there and not at 0.
    const struct {
        const char* name;
        QRect area;
        QRect frame;
        QRect fitted;
    } cases[] = {
        {"1280x720, title bar above the screen", QRect(0, 0, 1280, 690), QRect(0, -30, 800, 720),
         QRect(0, 0, 800, 690)},
        {"1280x720, beside a panel", QRect(0, 0, 1160, 690), QRect(1000, 100, 400, 300), QRect(760, 100, 400, 300)},
        {"3840x2160 at ratio 2", QRect(0, 0, 1920, 1050), QRect(1800, 1000, 400, 300), QRect(1520, 750, 400, 300)},
        {"larger than the screen", QRect(0, 28, 1920, 1052), QRect(-5, -5, 3000, 3000), QRect(0, 28, 1920, 1052)},
        {"already inside", QRect(0, 0, 1280, 690), QRect(10, 20, 300, 200), QRect(10, 20, 300, 200)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vui::FittedFrame(c.frame, c.area), c.fitted) << c.name;
}

// Offscreen windows have a frame of their own, known once they are shown.
TEST(PlaceByFrame, PutsTheFrameOfAShownWindowAtTheRectangle)
{
    QWidget window;
    window.resize(200, 100);
    ASSERT_TRUE(vtest::ShowExposed(window));
    vtest::ProcessEventsFor(2);
    // With margins of zero the frame and the client area would be the same rectangle, and the
    // checks below could not tell which of them was placed.
    ASSERT_FALSE(vui::FrameMargins(window).isNull());
    const QRect frame(40, 30, 500, 300);
    vui::PlaceByFrame(window, [&](const QMargins&) { return frame; });
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(vui::FrameRect(window), frame);
    EXPECT_EQ(window.geometry(), frame.marginsRemoved(vui::FrameMargins(window)));
}

TEST(PlaceByFrame, AWindowPlacedBeforeItIsFramedHasItsFrameThereOnceFramed)
{
    QWidget window;
    // winId makes the native window without showing it, so the placement is asked for while there
    // is no frame to measure yet.
    window.winId();
    const QRect frame(60, 50, 400, 250);
    vui::PlaceByFrame(window, [&](const QMargins&) { return frame; });
    ASSERT_TRUE(vtest::ShowExposed(window));
    // The frame may reach its place some events after the window is exposed, so this waits for it;
    // the message gives the rectangle it had instead.
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return vui::FrameRect(window) == frame; }))
        << vui::FrameRect(window).x() << "," << vui::FrameRect(window).y() << " " << vui::FrameRect(window).width()
        << "x" << vui::FrameRect(window).height();
}

TEST(PlaceByFrame, ALaterPlacementReplacesOneNotYetMadeGood)
{
    QWidget window;
    window.winId();
    vui::PlaceByFrame(window, [](const QMargins&) { return QRect(10, 10, 300, 200); });
    const QRect later(70, 80, 320, 210);
    // Both placements are asked for before the window is framed. The first must not run afterwards
    // and move the window back.
    vui::PlaceByFrame(window, [&](const QMargins&) { return later; });
    ASSERT_TRUE(vtest::ShowExposed(window));
    vtest::ProcessEventsFor(3);
    EXPECT_EQ(vui::FrameRect(window), later);
}

TEST(PlaceByFrame, TheClientAreaKeepsTheMinimumSize)
{
    QWidget window;
    window.setMinimumSize(300, 200);
    ASSERT_TRUE(vtest::ShowExposed(window));
    vtest::ProcessEventsFor(2);
    // A frame of 100 x 100 leaves less than the minimum for the client area, so the minimum wins
    // and the frame ends up larger than asked.
    vui::PlaceByFrame(window, [](const QMargins&) { return QRect(0, 0, 100, 100); });
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(WhenFramed, RunsOnceInTheOrderGivenAfterTheWindowIsFramed)
{
    QWidget window;
    std::vector<int> runs;
    vui::WhenFramed(window, [&] { runs.push_back(1); });
    vui::WhenFramed(window, [&] { runs.push_back(2); });
    vtest::ProcessEventsFor(2);
    EXPECT_TRUE(runs.empty()) << "not before it is shown";
    ASSERT_TRUE(vtest::ShowExposed(window));
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return runs.size() == 2; }));
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));
    // Showing the window a second time must not run the two callbacks again.
    window.hide();
    ASSERT_TRUE(vtest::ShowExposed(window));
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(runs.size(), 2u) << "once";
    vui::WhenFramed(window, [&] { runs.push_back(3); });
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return runs.size() == 3; })) << "at once for a framed window";
}

TEST(WindowPlacement, RoundTripsThroughText)
{
    QWidget saved;
    saved.setGeometry(30, 40, 300, 200);
    const QString text = vui::SaveWindowPlacement(saved);
    // Left, top, width, height and state, in that order; the client area is what is saved.
    EXPECT_EQ(text, "30,40,300,200,normal");

    QWidget restored;
    ASSERT_TRUE(vui::RestoreWindowPlacement(restored, text));
    EXPECT_EQ(restored.geometry(), QRect(30, 40, 300, 200));
    EXPECT_FALSE(restored.isMaximized());
}

TEST(WindowPlacement, AMaximizedWindowKeepsItsNormalBounds)
{
    QWidget saved;
    saved.setGeometry(30, 40, 300, 200);
    saved.show();
    saved.showMaximized();
    ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return saved.isMaximized(); }));
    const QString text = vui::SaveWindowPlacement(saved);
    // The numbers are the bounds from before maximizing, so a restored window has a normal size to
    // go back to.
    EXPECT_EQ(text, "30,40,300,200,maximized");

    QWidget restored;
    ASSERT_TRUE(vui::RestoreWindowPlacement(restored, text));
    EXPECT_TRUE(restored.isMaximized());
    EXPECT_EQ(restored.normalGeometry(), QRect(30, 40, 300, 200));
}

TEST(WindowPlacement, APlacementOffTheScreenComesBackInside)
{
    QWidget window;
    ASSERT_TRUE(vui::RestoreWindowPlacement(window, "5000,-300,300,200,normal"));
    // The whole frame has to be inside, not just the client area, or the title bar could be out of
    // reach. The size is kept because it fits.
    EXPECT_TRUE(vui::DesktopWorkArea(&window).contains(window.frameGeometry()));
    EXPECT_EQ(window.size(), QSize(300, 200));
}

class DamagedPlacement : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedPlacement, IsRefusedAndLeavesTheWindowAlone)
{
    QWidget window;
    window.setGeometry(10, 20, 200, 100);
    EXPECT_FALSE(vui::RestoreWindowPlacement(window, GetParam()));
    // A refused text must change nothing, so it has to be checked in full before the window is
    // moved.
    EXPECT_EQ(window.geometry(), QRect(10, 20, 200, 100));
}

// In order: empty, no state, a left that is no number, a zero width, an unknown state, and one
// field too many.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedPlacement,
                         ::testing::Values("", "1,2,3,4", "a,2,300,200,normal", "1,2,0,200,normal",
                                           "1,2,300,200,sideways", "1,2,300,200,normal,extra"));

} // namespace

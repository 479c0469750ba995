/*
 * Checks the size, place, title and text of the small window shown during long work.
 */
#include "platform/ui/PleaseWaitWindow.h"

#include "platform/ui/WorkArea.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(PleaseWaitWindow, IsTheFixedCentredWindowOfTheProgressText)
{
    vui::PleaseWaitWindow window;
    EXPECT_EQ(window.windowTitle(), "Please wait . . .");
    EXPECT_EQ(window.size(), QSize(331, 115));
    EXPECT_EQ(window.Text(), "Please wait.");
    EXPECT_TRUE(window.isWindow());
    EXPECT_FALSE(window.isModal());
    const QRect area = vui::DesktopWorkArea(&window);
    // Centred across the work area: one 1920 wide starting at 0 gives (1920 - 331) / 2 = 794, the
    // half pixel dropped.
    EXPECT_EQ(window.x(), area.left() + (area.width() - 331) / 2);

    window.show();
    // The markup characters and the ampersand must come back unchanged.
    window.SetText("Rebuilding client balances . . . <Smith & Co>");
    EXPECT_EQ(window.Text(), "Rebuilding client balances . . . <Smith & Co>");
    const auto* label = window.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), window.rect());
    EXPECT_EQ(label->font().pixelSize(), 16);
}

} // namespace

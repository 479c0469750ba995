/*
 * Checks that an hourglass lasts as long as its object and then gives back the cursor that was
 * there before. Qt keeps override cursors on a stack for the whole program, so each test leaves
 * that stack empty for the next.
 */
#include "platform/ui/HourGlass.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>

namespace {

TEST(HourGlass, NestedHourGlassesRestoreTheCursorOfTheEnclosingOne)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        vui::HourGlass outer;
        EXPECT_TRUE(vui::HourGlass::Showing());
        {
            vui::HourGlass inner;
            EXPECT_TRUE(vui::HourGlass::Showing());
        }
        // The inner one must take back its own cursor and no more.
        EXPECT_TRUE(vui::HourGlass::Showing());
    }
    EXPECT_FALSE(vui::HourGlass::Showing());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(HourGlass, ACursorSetBeforeComesBackAlsoWhenTheWorkFails)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::IBeamCursor));
    try {
        vui::HourGlass busy;
        // Leaving the block by an exception destroys busy, which has to restore the cursor as a
        // normal end would.
        throw std::runtime_error("Blob Move Failure.");
    } catch (const std::runtime_error&) {
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Removes the test's own cursor; exactly one may be left.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace

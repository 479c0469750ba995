/*
 * Checks that the calendar remembers for each user whether the legend was shown and where it
 * stood. One user moves the legend, closes and reopens it, and a second calendar then has to start
 * with the same choice. Another user must start without it.
 */
#include "components/data/mxTypSupUser.h"
#include "rooms/windows/velEventCalendar.h"
#include "rooms/windows/velEventCalendarLegend.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class CalendarLegendSettingsTest : public vtest::RoomBookTestOn<> {
protected:
    // The test switches to another user, so the name is put back before the base teardown.
    void TearDown() override
    {
        SetCurrentUserName(QStringLiteral("BOB"));
        RoomBookTestOn::TearDown();
    }

    // Only a visible legend counts, so one that was closed but still exists is passed over.
    static TEventCalendarLegend* Legend()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* legend = qobject_cast<TEventCalendarLegend*>(window); legend && legend->isVisible())
                return legend;
        return nullptr;
    }
};

TEST_P(CalendarLegendSettingsTest, EachUserGetsBackTheLegendChoiceAndPlaceTheyLeft)
{
    {
        auto calendar = std::make_unique<TEventCalendar>();
        calendar->show();
        calendar->mnuShowLegend->trigger();
        TEventCalendarLegend* legend = Legend();
        ASSERT_NE(legend, nullptr);
        legend->move(140, 150);
        calendar->CloseLegend();
        calendar->ShowLegend(); // a new legend window where the last one was left
        ASSERT_NE(Legend(), nullptr);
        EXPECT_EQ(Legend()->pos(), QPoint(140, 150));
        calendar->hide();
    }
    {
        // The first calendar is destroyed by now, so the choice cannot come from its memory.
        auto again = std::make_unique<TEventCalendar>();
        again->show();
        EXPECT_TRUE(again->mnuShowLegend->isChecked());
        EXPECT_EQ(again->mnuShowLegend->text(), QStringLiteral("Hide Legend"));
        again->hide();
    }
    // CAROL has left no choice behind, so her menu offers to show the legend.
    SetCurrentUserName(QStringLiteral("CAROL"));
    auto other = std::make_unique<TEventCalendar>();
    other->show();
    EXPECT_FALSE(other->mnuShowLegend->isChecked());
    EXPECT_EQ(other->mnuShowLegend->text(), QStringLiteral("Show Legend"));
}

INSTANTIATE_TEST_SUITE_P(Storages, CalendarLegendSettingsTest, vtest::Storages(), vtest::CaseName());

} // namespace

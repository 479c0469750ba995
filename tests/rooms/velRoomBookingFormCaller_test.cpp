/*
 * Opens the room booking form from an event calendar and checks that a new booking takes the
 * calendar's active day and is monitored by the module's Bookings object.
 */
#include "rooms/velEventCalendar.h"
#include "rooms/velRoomBookingForm.h"

#include "components/data/mxTable.h"
#include "tests/rooms/RoomFormsTestFixture.h"

namespace {

class RoomBookingCallerTest : public vtest::RoomFormTest<TRoomBookingForm> {};

TEST_P(RoomBookingCallerTest, FromTheEventCalendarANewBookingTakesTheActiveDayAndTheCentralRules)
{
    StoreRoom(QStringLiteral("HALL"));
    TEventCalendar calendar;
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    // An unset day of 0 could match an empty Function Date and prove nothing.
    ASSERT_NE(calendar.ActiveCellDate(), 0);
    TRoomBookingForm& form = Open(0, &calendar);
    EXPECT_EQ(vbase::DateOf(form.Booking->FieldByName(QStringLiteral("Function Date")).AsDateTime()),
              calendar.ActiveCellDate());
    EXPECT_EQ(form.Booking->Monitor(), &Module().Bookings);
    form.close();
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookingCallerTest, vtest::Storages(), vtest::CaseName());

} // namespace

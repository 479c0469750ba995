/*
 * Checks what the booking form takes from its surroundings: the day from the calendar that opened
 * it, and its toolbar state from the control that has the focus. Focus events are sent straight to
 * the controls, and the message boxes show which command was carried out.
 */
#include "rooms/windows/velEventCalendar.h"
#include "rooms/windows/velRoomBookingForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Field.h"

#include <QFocusEvent>
#include "tests/rooms/RoomFormsTestFixture.h"

namespace {

using T = moxToolBarButtonTypes;

class RoomBookingCallerTest : public vtest::RoomFormTest<TRoomBookingForm> {};

TEST_P(RoomBookingCallerTest, FromTheEventCalendarANewBookingTakesTheActiveDayAndTheCentralRules)
{
    StoreRoom(QStringLiteral("HALL"));
    TEventCalendar calendar;
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    // Without an active day the comparison below would prove nothing.
    ASSERT_NE(calendar.ActiveCellDate(), 0);
    TRoomBookingForm& form = Open(0, &calendar);
    // Only the day is compared, since the field may also hold a time.
    EXPECT_EQ(vbase::DateOf(form.Booking->FieldByName(QStringLiteral("Function Date")).AsDateTime()),
              calendar.ActiveCellDate());
    EXPECT_EQ(form.Booking->Monitor(), &Module().Bookings);
    // The calendar is a local object, so the form opened from it is closed first.
    form.close();
}

TEST_P(RoomBookingCallerTest, PropertiesAndInsertFollowTheFocusAndOpenTheirWindowsByClassName)
{
    StoreRoom(QStringLiteral("HALL"));
    // Customer 100 is the client of the booking below, which gives the form a client to open.
    Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), 501},
                                            {QStringLiteral("Customer Number"), 100},
                                            {QStringLiteral("Company Name"), QStringLiteral("Acme")}});
    const int number = Add(QStringLiteral("HALL"), {vtest::At(9), vtest::At(9), vtest::At(12), vtest::At(12)}, 100);
    vdb::Table booking(Db(), QStringLiteral("RoomBook.DB"));
    booking.Open();
    ASSERT_TRUE(booking.Locate(QStringLiteral("Booking Number"), number));
    TRoomBookingForm& form = Open(booking.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    // sendEvent reaches the control even if the window is not active, but does not move Qt's own
    // focus. Each FocusOut therefore has to be sent by hand before the next FocusIn.
    const auto focus = [](QWidget* widget, QEvent::Type type) {
        QFocusEvent event(type, Qt::TabFocusReason);
        QCoreApplication::sendEvent(widget, &event);
    };
    focus(form.CompanyName, QEvent::FocusIn);
    EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbZoomIn)) << "a client is chosen";
    form.ToolBarZoomIn();
    EXPECT_EQ(m_boxes.LastText(), NotAvailableYetText) << "the client editor, not registered here";
    focus(form.CompanyName, QEvent::FocusOut);
    focus(form.OrderList, QEvent::FocusIn);
    EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbZoomIn)) << "no order yet";
    EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbInsert));
    // The earlier box is still the last one shown, so the count, not the text, proves that Insert
    // opened its own.
    const std::size_t boxes = m_boxes.Shown().size();
    form.ToolBarInsert();
    EXPECT_EQ(m_boxes.Shown().size(), boxes + 1);
    focus(form.OrderList, QEvent::FocusOut);
    // Insert belongs to the order list, so it must go when the list loses the focus.
    EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbInsert));
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookingCallerTest, vtest::Storages(), vtest::CaseName());

} // namespace

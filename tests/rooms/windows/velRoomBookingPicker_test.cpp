/*
 * Checks the floating picker from which bookings are dragged: how it lays out days, which booking
 * it finds under a point, what a drag carries, and how ordering and searching act on its rooms.
 * Tests turn a room row and a minute into a pixel, then compare what BookingAt reports there with
 * what is painted there. All of them get the picker from RoomBookingPicker() and do not own it, so
 * TearDown frees it before the base class cleans up. The drag test replaces RunDrag to look at the
 * drag from inside.
 */
#include "rooms/windows/velRoomBookingPicker.h"

#include "components/editors/mxDateEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "rooms/windows/RoomDayStrip.h"
#include "rooms/windows/velRoomBookGrid.h"
#include "tests/rooms/RoomBookGridPixels.h"
#include "tests/rooms/RoomFormsTestFixture.h"
#include "tests/support/WindowShot.h"
#include "core/windows/velFloatingPickers.h"

#include <QComboBox>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace {

using vtest::At;

class RoomBookingPickerTest : public vtest::RoomFormTest<TRoomBookingPicker> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // A booking in HALL also blocks SNUG, where it appears as a shadow. The letters before the
        // names fix the order by name: HALL, SNUG, then ATTIC, which is kept out of the room book.
        StoreRoom(QStringLiteral("HALL"), {QStringLiteral("SNUG")},
                  {{QStringLiteral("Name"), QStringLiteral("A Hall")}});
        StoreRoom(QStringLiteral("SNUG"), {}, {{QStringLiteral("Name"), QStringLiteral("B Snug")}});
        StoreRoom(
            QStringLiteral("ATTIC"), {},
            {{QStringLiteral("Name"), QStringLiteral("C Attic")}, {QStringLiteral("Include In Room Book"), false}});
        m_number = Add(QStringLiteral("HALL"), {At(9), At(9), At(12), At(12)});
    }

    void TearDown() override
    {
        // The picker is not a member of the fixture and would otherwise outlive the tables and the
        // login of this test.
        FreeRoomBookingPicker();
        RoomFormTest::TearDown();
    }

    // Shown as the editors show it: one day, their date, their room.
    TRoomBookingPicker& ShowPicker(int width)
    {
        TRoomBookingPicker& picker = RoomBookingPicker();
        EXPECT_TRUE(IsFloatingPicker(picker));
        picker.resize(width, 240);
        // Entry 1 of the list is a single day and entry 0 is the custom setting. Days and date are
        // set before showing, the room is selected once the window is up.
        picker.DaysToDisplay->setCurrentIndex(1);
        picker.ActiveDate->SetDate(m_date);
        picker.ShowInactive();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&picker));
        picker.SelectRoom(QStringLiteral("HALL"));
        return picker;
    }

    static QPoint PointOf(const TRoomBookingPicker& picker, int row, int minute)
    {
        const TRoomBookGrid& grid = *picker.RoomBook;
        const vrooms::MinuteMapping mapping = vrooms::MinuteMapping::ForWidth(grid.DayWidth());
        // Horizontally: the room column, the whole days scrolled in before the active one, half
        // the margin, then the minute in pixels rounded up. At 7 minutes per pixel, minute 600
        // becomes 606 / 7 = 86, a pixel that stands for minute 602; rounding down would give 85,
        // minute 595, which is before the one asked for. Vertically the point is in the middle of
        // the row.
        return {TRoomBookGrid::RoomColumnWidth + (grid.ActiveCol() - grid.LeftCol()) * grid.DayWidth() +
                    mapping.margin / 2 + (minute + mapping.minutesPerPixel - 1) / mapping.minutesPerPixel,
                TRoomBookGrid::HeadingHeight + row * TRoomBookGrid::RowHeight + TRoomBookGrid::RowHeight / 2};
    }

    int m_number = 0;
};

TEST_P(RoomBookingPickerTest, OneDayFillsTheWidthAndItsStripShowsTheBookingsWhereThePointerFindsThem)
{
    for (const int width : {300, 700}) {
        SCOPED_TRACE(width);
        TRoomBookingPicker& picker = ShowPicker(width);
        EXPECT_EQ(picker.RoomBook->Rooms(), QStringList({"HALL", "SNUG"}));
        EXPECT_EQ(picker.RoomBook->ColumnDate(TRoomBookingPicker::ReferenceColumn), m_date);
        EXPECT_EQ(picker.RoomBook->LeftCol(), TRoomBookingPicker::ReferenceColumn);
        EXPECT_EQ(picker.RoomBook->DayWidth(), picker.RoomBook->width() - TRoomBookGrid::RoomColumnWidth - 20);
        const vrooms::MinuteMapping mapping = vrooms::MinuteMapping::ForWidth(picker.RoomBook->DayWidth());
        // A pixel stands for a whole number of minutes, so the strip may run past midnight, but by
        // no more than one pixel. At 7 minutes per pixel, 206 pixels cover 1442 minutes, within
        // the limit of 1447.
        EXPECT_LE(mapping.usedPixels * mapping.minutesPerPixel, 1440 + mapping.minutesPerPixel);
        EXPECT_EQ(picker.BookingAt(PointOf(picker, 0, 10 * 60)), m_number);
        EXPECT_EQ(picker.BookingAt(PointOf(picker, 0, 12 * 60)), m_number) << "the free minute beside its end";
        EXPECT_EQ(picker.BookingAt(PointOf(picker, 0, 14 * 60)), 0);
        EXPECT_EQ(picker.BookingAt(PointOf(picker, 1, 10 * 60)), 0) << "a shadow is no booking";

        const QImage image = picker.RoomBook->grab().toImage();
        // The colours are read at the very points just asked of BookingAt, so painting and hit
        // testing are held to the same mapping.
        const QColor booked = image.pixelColor(PointOf(picker, 0, 10 * 60));
        EXPECT_EQ(booked, vrooms::BookingTypeColour(1));
        EXPECT_EQ(image.pixelColor(PointOf(picker, 1, 10 * 60)), QColor(192, 192, 192)) << "the shadow in SNUG";
        EXPECT_EQ(image.pixelColor(PointOf(picker, 0, 15 * 60)), QColor(Qt::white));
        picker.hide();
    }
}

// The picker drags the booking at the painted edges of its colour, and nothing two pixels beyond.
TEST_P(RoomBookingPickerTest, ADragFromThePaintedEdgesOfABookingCarriesIt)
{
    const int late = Add(QStringLiteral("HALL"), {At(20), At(20), At(22), At(22)});
    TRoomBookingPicker& picker = ShowPicker(300);
    TRoomBookGrid& grid = *picker.RoomBook;
    // Two day widths, because 1440 minutes divide evenly by 180 but not by 137, and rounding
    // errors between painting and finding would show in the second.
    for (const int width : {180, 137}) {
        SCOPED_TRACE(width);
        grid.SetDayWidth(width);
        const auto runs = vtest::PaintedRuns(grid, 0, grid.ActiveCol(), vrooms::BookingTypeColour(1));
        // An assertion, since the runs index the two-element array of numbers below. Both bookings
        // are in row 0, so the runs come from left to right in the order of their times.
        ASSERT_EQ(runs.size(), 2u);
        const int numbers[] = {m_number, late};
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto [first, last] = runs[i];
            SCOPED_TRACE(testing::Message() << "painted " << first << ".." << last);
            EXPECT_EQ(picker.BookingAt(vtest::RowPoint(0, first)), numbers[i]);
            EXPECT_EQ(picker.BookingAt(vtest::RowPoint(0, last)), numbers[i]);
            // Two pixels and not one: the free minute right beside a booking still counts as the
            // booking, so the nearest pixel outside the colour is not tested.
            EXPECT_EQ(picker.BookingAt(vtest::RowPoint(0, first - 2)), 0);
            EXPECT_EQ(picker.BookingAt(vtest::RowPoint(0, last + 2)), 0);
        }
    }
}

TEST_P(RoomBookingPickerTest, TheActiveCellMovesTheDateAndCustomChangesNothing)
{
    TRoomBookingPicker& picker = ShowPicker(500);
    const int width = picker.RoomBook->DayWidth();
    picker.RoomBook->SetActiveCell(0, TRoomBookingPicker::ReferenceColumn + 2);
    EXPECT_EQ(picker.ActiveDate->Date(), m_date + 2);
    // The date editor follows the active cell, but the columns keep their days. Only choosing a
    // number of days, further down, brings the new date to the reference column.
    EXPECT_EQ(picker.RoomBook->ColumnDate(TRoomBookingPicker::ReferenceColumn), m_date) << "no scrolling";
    picker.DaysToDisplay->setCurrentIndex(0);
    picker.DaysToDisplayChange();
    EXPECT_EQ(picker.RoomBook->DayWidth(), width);
    Choose(*picker.DaysToDisplay, QStringLiteral("2"));
    // Two days share the width that one had, in whole pixels, so an odd width loses one.
    EXPECT_EQ(picker.RoomBook->DayWidth(), (picker.RoomBook->width() - TRoomBookGrid::RoomColumnWidth - 20) / 2);
    EXPECT_EQ(picker.RoomBook->ColumnDate(TRoomBookingPicker::ReferenceColumn), m_date + 2);
}

TEST_P(RoomBookingPickerTest, ADragCarriesTheBookingUnderThePressAndNothingFromAFreeMinute)
{
    {
        moxTable& booking = EditBooking(m_number);
        // Type 2 makes the hint say the booking cannot be moved. The drag below is still expected
        // to carry it.
        booking.FieldByName(QStringLiteral("Booking Type")).SetAsInteger(2);
        booking.Post();
    }
    TRoomBookingPicker& picker = ShowPicker(500);
    EXPECT_TRUE(picker.GridHint(0, TRoomBookingPicker::ReferenceColumn, 600).contains(" NOT MOVEABLE"));
    EXPECT_EQ(picker.GridHint(1, TRoomBookingPicker::ReferenceColumn, 600),
              "SHADOW BOOKING: Space in use by booking in another room");
    EXPECT_TRUE(picker.GridHint(0, 0, -1).startsWith("ROOM: A Hall ("));

    int dragged = -1;
    QByteArray carried;
    // Stands in for the real drag, which would run its own event loop until the mouse is released.
    // The number and the data are noted here because the picker reports a dragged booking only
    // while this function runs.
    picker.RunDrag = [&](QDrag& drag) {
        dragged = picker.DraggedBookingNumber();
        carried = drag.mimeData()->data(QString::fromLatin1(BookingPickerMimeType));
    };
    const auto drag = [&](int minute) {
        const QPoint from = PointOf(picker, 0, minute);
        QMouseEvent press(QEvent::MouseButtonPress, from, picker.RoomBook->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picker.RoomBook, &press);
        // Fifteen pixels exceed Qt's default drag distance of ten, so the move counts as a drag.
        // It goes straight down, which leaves the minute under the pointer as it was. A move event
        // names no button of its own but lists the left one as held.
        const QPoint to = from + QPoint(0, 15);
        QMouseEvent move(QEvent::MouseMove, to, picker.RoomBook->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(picker.RoomBook, &move);
    };
    drag(11 * 60);
    EXPECT_EQ(dragged, m_number);
    EXPECT_EQ(carried, QByteArray::number(m_number));
    EXPECT_EQ(picker.DraggedBookingNumber(), 0) << "only while the drag runs";
    // Back to -1, which the picker does not report, so the check below shows that no drag was
    // started at all, not just one with the number 0.
    dragged = -1;
    drag(16 * 60);
    EXPECT_EQ(dragged, -1) << "nothing to drag";
}

TEST_P(RoomBookingPickerTest, OrderListReordersTheRoomsAndSearchForMakesTheFoundRoomActive)
{
    StoreRoom(QStringLiteral("ANNEX"), {}, {{QStringLiteral("Name"), QStringLiteral("D Annex")}});
    TRoomBookingPicker& picker = ShowPicker(500);
    EXPECT_EQ(picker.RoomBook->Rooms(), QStringList({"HALL", "SNUG", "ANNEX"}));
    moxIndexSelector& order = *picker.Organizer.OrderList;
    // The names put the new room last, as "D Annex"; by short name it comes first. The choice
    // takes effect with ApplySelection.
    order.setCurrentIndex(order.findText(QStringLiteral("by Room Short Name")));
    order.ApplySelection();
    EXPECT_EQ(picker.RoomBook->Rooms(), QStringList({"ANNEX", "HALL", "SNUG"})) << "ATTIC stays out";

    moxTableSearcher& search = *picker.Organizer.SearchFor;
    const int column = picker.RoomBook->ActiveCol();
    search.setFocus();
    QTest::keyClicks(&search, QStringLiteral("sn"));
    // The search waits for a pause in typing. Calling the timer's handler runs it at once, so the
    // test needs no real delay. It looks in the order now chosen, where "sn" is completed to SNUG
    // in row 2.
    search.KeyDelayTimer().OnTimer();
    EXPECT_EQ(search.text(), QStringLiteral("SNUG"));
    EXPECT_EQ(picker.RoomBook->ActiveRow(), 2);
    EXPECT_EQ(picker.RoomBook->ActiveCol(), column) << "the day stays";
    vtest::SaveWindowShot(picker, QStringLiteral("picker"));
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookingPickerTest, vtest::Storages(), vtest::CaseName());

} // namespace

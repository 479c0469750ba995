/*
 * Checks how the room book paints and labels its days, and how its form reacts to dates, pointer,
 * menu and search. The first two tests need no form: they fill minute vectors by hand, or measure
 * text with a fixed character width, and call the colour, painting and heading functions directly.
 * The others open the form on stored rooms and compare what the grid reports with what is stored
 * or painted. Painting and hit testing must agree on the mapping between minutes and pixels, so
 * one test reads the painted pixels back and presses exactly there.
 */
#include "rooms/windows/RoomDayStrip.h"
#include "rooms/windows/velRoomBookForm.h"
#include "rooms/windows/velRoomBookGrid.h"

#include "components/editors/mxDateEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "tests/rooms/RoomBookGridPixels.h"
#include "tests/rooms/RoomFormsTestFixture.h"
#include "tests/rooms/USRegionalScope.h"
#include "tests/support/WindowShot.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

using vtest::At;

// A day without bookings: with present set and the three vectors fresh, Mark can write into them
// by minute index.
vrooms::DayVectors Day()
{
    vrooms::DayVectors day;
    day.present = true;
    day.bookingNumbers = NewMinuteVector();
    day.bookingTypes = NewMinuteVector();
    day.confirmed = NewMinuteVector();
    return day;
}

// Both ends are included, so a booking that ends at 12:00 is marked up to 12 * 60 - 1. A negative
// number marks a shadow.
void Mark(vrooms::DayVectors& day, int from, int to, int number, std::int32_t colour, bool confirmed)
{
    for (int m = from; m <= to; ++m) {
        day.bookingNumbers[std::size_t(m)] = number;
        day.bookingTypes[std::size_t(m)] = colour;
        day.confirmed[std::size_t(m)] = confirmed ? 1 : 0;
    }
}

TEST(RoomBookColours, BookingsTheirEdgesAndShadowsEachHaveTheirColourAndStyle)
{
    vrooms::DayVectors day = Day();
    Mark(day, 10 * 60 + 3, 12 * 60 - 1, 7, 0xFF0000, false); // blue, stored blue-green-red
    Mark(day, 14 * 60, 15 * 60 - 1, -3, 0, false);
    const QColor gray(128, 128, 128);
    // The pixel covers minutes 600 to 607 and the booking starts at 603, so free and booked
    // minutes share it and it gets the edge colour.
    EXPECT_EQ(vrooms::MinuteColour(day, 10 * 60, 8), gray) << "the booking begins inside the pixel";
    // Minutes 712 to 719 are all booked, so the last pixel before noon keeps the full colour of
    // the booking.
    EXPECT_EQ(vrooms::MinuteColour(day, 12 * 60 - 8, 8), QColor(Qt::blue));
    EXPECT_FALSE(vrooms::MinuteSolid(day, 11 * 60)) << "not confirmed: hatched";
    EXPECT_EQ(vrooms::MinuteColour(day, 14 * 60, 8), QColor(192, 192, 192));
    // The shadow was marked as not confirmed too, so its negative number alone makes it solid.
    EXPECT_TRUE(vrooms::MinuteSolid(day, 14 * 60)) << "a shadow is solid";
    // An invalid colour means the minute is free and has nothing to paint.
    EXPECT_FALSE(vrooms::MinuteColour(day, 16 * 60, 8).isValid());
    EXPECT_EQ(vrooms::BookingTypeColour(0), QColor(192, 192, 192));
    EXPECT_EQ(vrooms::BookingTypeColour(2), QColor(Qt::red));
    EXPECT_EQ(vrooms::BookingTypeColour(12), gray);

    // Drawn: the pixel of 11:00 blue on a hatched white cell, the free afternoon white.
    QImage image(196, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    // Marked again as confirmed, so the blue is solid and any pixel row can be probed; a hatch
    // would leave white gaps.
    Mark(day, 10 * 60 + 3, 12 * 60 - 1, 7, 0xFF0000, true);
    vrooms::PaintRoomDay(painter, image.rect(), day, false);
    painter.end();
    // At 8 minutes a pixel the day takes 1440 / 8 = 180 of the 196 pixels, which leaves 8 on each
    // side. 11:00 is therefore at 8 + 660 / 8 = 90.
    EXPECT_EQ(image.pixelColor(8 + 11 * 60 / 8, 10), QColor(Qt::blue));
    // The edge pixel takes the style of its first minute, free: hatched gray.
    bool grayInColumn = false;
    // A hatch covers only some pixels of the column, so the whole height is searched for gray.
    for (int y = 0; y < image.height(); ++y)
        grayInColumn = grayInColumn || image.pixelColor(8 + 10 * 60 / 8, y) == gray;
    EXPECT_TRUE(grayInColumn);
    // The QImage starts uninitialised, so this white has to come from PaintRoomDay itself.
    EXPECT_EQ(image.pixelColor(8 + 17 * 60 / 8, 10), QColor(Qt::white));
}

TEST(RoomBookHeadings, TheLongestFormThatFitsIsShown)
{
    const vtest::USRegionalScope us; // the widths below count English day and month names
    const vbase::TDateTime date = vbase::EncodeDate(2024, 6, 12);
    // The measuring function is passed in, which makes the result independent of installed fonts.
    const auto byLength = [](const QString& text) { return int(text.size()) * 10; }; // 10 pixels a character
    const QString longDate = vbase::FormatDateAs(date, vbase::Regional().dates.longDateFormat);
    const QString shortDate = vbase::FormatDateAs(date, vbase::Regional().dates.shortDateFormat);
    EXPECT_EQ(vrooms::DayHeadingText(int(longDate.size()) * 10, date, byLength), longDate);
    // "Wed Jun 12" has 10 characters and needs exactly 100 pixels: a text as wide as the space
    // still fits.
    EXPECT_EQ(vrooms::DayHeadingText(100, date, byLength), vbase::FormatDateAs(date, QStringLiteral("ddd MMM d")));
    EXPECT_EQ(vrooms::DayHeadingText(int(shortDate.size()) * 10, date, byLength), shortDate);
    EXPECT_EQ(vrooms::DayHeadingText(40, date, byLength), "12/6");
    EXPECT_EQ(vrooms::DayHeadingText(20, date, byLength), "12");
    // Even the bare day number needs 20 pixels, so a narrower column gets no heading at all.
    EXPECT_EQ(vrooms::DayHeadingText(10, date, byLength), "");
}

class RoomBookFormTest : public vtest::RoomFormTest<TRoomBookForm> {
protected:
    void SetUp() override
    {
        RoomFormTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Name"), QStringLiteral("A Hall")}});
        StoreRoom(QStringLiteral("SNUG"), {}, {{QStringLiteral("Name"), QStringLiteral("B Snug")}});
        // This room is left out of the room book, so it must not appear in any room order tested
        // below.
        StoreRoom(
            QStringLiteral("ATTIC"), {},
            {{QStringLiteral("Name"), QStringLiteral("C Attic")}, {QStringLiteral("Include In Room Book"), false}});
    }

    TRoomBookForm& OpenSized()
    {
        TRoomBookForm& form = Open(0);
        form.resize(900, 500);
        QCoreApplication::processEvents();
        return form;
    }
};

TEST_P(RoomBookFormTest, TheDayWindowCentresOnTodayAndFollowsTheActiveDate)
{
    TRoomBookForm& form = OpenSized();
    EXPECT_EQ(form.RoomBook->Rooms(), QStringList({"HALL", "SNUG"})) << "rooms outside the room book have no row";
    const vbase::TDateTime today = vbase::Clock::Today();
    EXPECT_EQ(form.RoomBook->FirstDate(), today - 45);
    // Column 0 holds the room names and column 1 the first date, so yesterday, 44 days after the
    // first date, is in column 45.
    EXPECT_EQ(form.RoomBook->ColumnDate(form.RoomBook->ActiveCol()), today - 1);
    EXPECT_EQ(form.ActiveDate->Date(), today - 1);

    form.ActiveDateSetDate(today + 60);
    // The window is moved so that 45 days lie before the new date: today + 60 - 45 = today + 15,
    // with the date itself in column 46.
    EXPECT_EQ(form.RoomBook->FirstDate(), today + 15);
    EXPECT_EQ(form.RoomBook->ActiveCol(), 46);
    EXPECT_EQ(form.ActiveDate->Date(), today + 60);

    form.DaysToDisplay->setCurrentIndex(7);
    // setCurrentIndex does not emit the activated signal of a user's choice; the direct call runs
    // the handler in either case.
    form.DaysToDisplayChange(7);
    const int left = form.RoomBook->LeftCol();
    form.ActiveDateSetDate(form.RoomBook->ColumnDate(left + 2));
    EXPECT_EQ(form.RoomBook->LeftCol(), left) << "a date already in view does not move the window";
}

TEST_P(RoomBookFormTest, HintsNameTheBookingBesideAFreeMinuteAndTheRoom)
{
    // The name is stored as last name, backslash, first name, and the hint has to turn it into
    // "Pat Lee".
    vtest::RowValues values{{QStringLiteral("Transaction Number"), 1001},
                            {QStringLiteral("Expected Guests"), 1200},
                            {QStringLiteral("Company Name"), QStringLiteral("Lee\\Pat")}};
    values += BookingValues(5, QStringLiteral("HALL"), {At(9), At(9), At(12), At(12)}, 100, m_date);
    Store(QStringLiteral("RoomBook.DB"), values);
    Remark(5);
    TRoomBookForm& form = OpenSized();
    form.ActiveDateSetDate(m_date);
    const int col = form.RoomBook->ActiveCol();
    // Noon is the first free minute after the booking, and it still counts as beside it.
    const QString hint = form.GridHint(0, col, 12 * 60);
    EXPECT_TRUE(hint.contains("BOOKING #5 on ")) << hint.toStdString();
    EXPECT_TRUE(hint.contains(" *CONFIRMED* "));
    EXPECT_TRUE(hint.contains("CLIENT #100 Pat Lee\r\n"));
    EXPECT_TRUE(hint.contains("EXPECTED GUESTS: " + vbase::Currency::FromInt(1200).ToString(0, true) + "\r\n"))
        << hint.toStdString();
    // Three hours after the booking nothing is near, so the hint falls back to the date alone.
    EXPECT_EQ(form.GridHint(0, col, 15 * 60), vbase::FormatDateAs(m_date, vbase::Regional().dates.longDateFormat));
    // Column 0 is the room column, which has no minute, hence the -1.
    EXPECT_TRUE(form.GridHint(0, 0, -1).startsWith("ROOM: A Hall ("));
}

// The pointer, the commands and the hints find a booking at the painted left and right edge of
// its colour and nothing two pixels beyond them, early and late in the day, at any column width.
TEST_P(RoomBookFormTest, ThePointerFindsEachBookingWhereItIsPainted)
{
    const int early = Add(QStringLiteral("HALL"), {At(2), At(2), At(4), At(4)});
    const int late = Add(QStringLiteral("HALL"), {At(20), At(20), At(22), At(22)});
    TRoomBookForm& form = OpenSized();
    form.ActiveDateSetDate(m_date);
    TRoomBookGrid& grid = *form.RoomBook;
    const int col = grid.ActiveCol();
    // Goes the way a command goes: the press is stored first, then HitBooking works out the
    // booking from it.
    const auto hitAt = [&](int x) {
        grid.SetLastPress(vtest::RowPoint(0, x));
        vrooms::RoomDayCell cell;
        return form.HitBooking(cell);
    };
    // 1440 minutes divide evenly by 180 but not by 196 or 137, so margins and rounding come into
    // play. An error in the scale would grow along the day, which is why one booking is early and
    // one late.
    for (const int width : {180, 196, 137}) {
        SCOPED_TRACE(width);
        grid.SetDayWidth(width);
        const auto runs = vtest::PaintedRuns(grid, 0, col, vrooms::BookingTypeColour(1));
        // Must hold before the loop, as the run index is also used on the two booking numbers; the
        // runs are expected from left to right.
        ASSERT_EQ(runs.size(), 2u);
        const int numbers[] = {early, late};
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto [first, last] = runs[i];
            SCOPED_TRACE(testing::Message() << "painted " << first << ".." << last);
            EXPECT_EQ(hitAt(first), numbers[i]);
            EXPECT_EQ(hitAt(last), numbers[i]);
            // A press right beside a booking still finds it, so the miss is tested two pixels
            // away, not one.
            EXPECT_EQ(hitAt(first - 2), 0);
            EXPECT_EQ(hitAt(last + 2), 0);
            EXPECT_TRUE(form.GridHint(0, col, grid.MinuteAt(vtest::RowPoint(0, last)))
                            .contains(QStringLiteral("BOOKING #%1 on ").arg(numbers[i])));
        }
        // Grabbed again for each width, since the separator line moves with the column.
        const QImage image = grid.grab().toImage();
        const int line =
            TRoomBookGrid::RoomColumnWidth + (col - grid.LeftCol()) * width + grid.DayMapping().LinePixel();
        const int y = vtest::RowPoint(0, 0).y();
        EXPECT_EQ(image.pixelColor(line, y), grid.palette().window().color()) << "the line to the next day";
        EXPECT_EQ(image.pixelColor(line - 1, y), QColor(Qt::white)) << "the free end of the day";
    }
}

TEST_P(RoomBookFormTest, VectorsAreReadOncePerRoomDayUntilTheyChange)
{
    TRoomBookForm& form = OpenSized();
    // repaint paints at once, whereas update would only schedule it and the counter could be read
    // too early.
    form.RoomBook->repaint();
    const int reads = form.Cache().Reads();
    EXPECT_GT(reads, 0);
    form.RoomBook->repaint();
    EXPECT_EQ(form.Cache().Reads(), reads);
    Add(QStringLiteral("HALL"), {At(9), At(9), At(12), At(12)});
    form.RoomBook->repaint();
    // One changed booking makes every room day counted before be read again, not just its own, so
    // the count exactly doubles.
    EXPECT_EQ(form.Cache().Reads(), 2 * reads);
}

TEST_P(RoomBookFormTest, TheLegendHasARowPerBookingType)
{
    vtest::SetCodes(Module().CodeLists().clBookingTypes,
                    {"Shadow", "Regular", "Not Moveable", "Tentative", "A", "B", "C", "D", "E", "F", "G", "H"});
    TRoomBookLegend legend;
    // The 12 codes follow an extra first row for setup and tear down time, so code n is in row n +
    // 1.
    EXPECT_EQ(legend.RowNames().size(), 13);
    EXPECT_EQ(legend.RowNames().value(0), "Setup/Tear Down Time");
    EXPECT_EQ(legend.RowNames().value(1), "Shadow");
}

TEST_P(RoomBookFormTest, OrderListAndSearchForWorkOnTheRoomsOfTheRoomBook)
{
    StoreRoom(QStringLiteral("ANNEX"), {}, {{QStringLiteral("Name"), QStringLiteral("D Annex")}});
    TRoomBookForm& form = OpenSized();
    EXPECT_EQ(form.RoomBook->Rooms(), QStringList({"HALL", "SNUG", "ANNEX"}));
    moxIndexSelector& order = *form.Organizer.OrderList;
    order.setCurrentIndex(order.findText(QStringLiteral("by Room Short Name")));
    // Choosing an entry is not enough; ApplySelection puts the new order into effect.
    order.ApplySelection();
    EXPECT_EQ(form.RoomBook->Rooms(), QStringList({"ANNEX", "HALL", "SNUG"}));
    moxTableSearcher& search = *form.Organizer.SearchFor;
    search.setFocus();
    QTest::keyClicks(&search, QStringLiteral("ha"));
    // Fires the search delay by hand instead of waiting for it. "ha" then finds HALL, which is row
    // 1 in short name order.
    search.KeyDelayTimer().OnTimer();
    EXPECT_EQ(form.RoomBook->ActiveRow(), 1);
    vtest::SaveWindowShot(form, QStringLiteral("room-book"));
}

TEST_P(RoomBookFormTest, TheToolsMenuShowsAndHidesTheLegendAndFollowsItsCloseBox)
{
    TRoomBookForm& form = OpenSized();
    // The check mark stands for whether the legend is wanted, and the text names what the next
    // click will do.
    ASSERT_TRUE(form.mnuShowLegend->isChecked());
    EXPECT_EQ(form.mnuShowLegend->text(), "Hide Legend");
    form.ShowLegend();
    ASSERT_TRUE(form.Legend && form.Legend->isVisible());

    form.mnuShowLegend->trigger();
    EXPECT_FALSE(form.Legend->isVisible());
    EXPECT_EQ(form.mnuShowLegend->text(), "Show Legend");
    form.mnuShowLegend->trigger();
    EXPECT_TRUE(form.Legend->isVisible());
    EXPECT_EQ(form.mnuShowLegend->text(), "Hide Legend");

    form.Legend->close(); // its close box
    EXPECT_FALSE(form.mnuShowLegend->isChecked());
    EXPECT_EQ(form.mnuShowLegend->text(), "Show Legend");
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 30), QPointF(80, 30), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A pointer move over the grid can bring the legend up, so closing it must also withdraw the
    // wish, or the next move would show it again.
    QCoreApplication::sendEvent(form.RoomBook, &move);
    EXPECT_FALSE(form.Legend->isVisible()) << "pointer moves show it only while it is wanted";
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookFormTest, vtest::Storages(), vtest::CaseName());

} // namespace

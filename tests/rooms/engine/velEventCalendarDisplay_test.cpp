/*
 * Checks how the event calendar lays out, scrolls and hit-tests a day cell, and the texts it makes
 * for hints and menus. PlanDayLines picks the lines that fit and notes in the day header where the
 * "more" line and the arrows stand. ScrollCellDown and ScrollCellUp move the top index, so a new
 * plan is needed before the header's values are read again. HitTest then turns a point into a line
 * index or a special code. The text tests need no cell and work on entries alone.
 */
#include "platform/base/RegionalSettings.h"
#include "rooms/engine/velEventCalendarDisplay.h"
#include "tests/rooms/USRegionalScope.h"

#include <gtest/gtest.h>

namespace {

using namespace vrooms;

tEventDescriptor Entry(tEventKind kind, int number, const char* company = "Acme")
{
    tEventDescriptor entry;
    entry.kind = kind;
    entry.documentNumber = number;
    entry.company = QString::fromLatin1(company);
    return entry;
}

// A month with a cell of seven lines on Wednesday 12 June 2024; cells 100 x 70 with lines of 10,
// so four lines fit above the "more" line.
class EventCalendarDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first cell is a Sunday, which fixes the weekday columns used below.
        m_model.SetMonth(vbase::EncodeDate(2024, 6, 1)); // first cell 26 May
        // Seven columns of 100 and six rows of 70 under a heading of 20, with one pixel more each
        // way.
        m_geometry.layout = LayoutCalendarCells(701, 20 + 6 * 70 + 1);
        m_geometry.lineHeight = 10;
        // Week 2, weekday 3, both from 0: 26 May plus 17 days is 12 June. Select takes the same
        // cell the other way round, column 3 before row 2.
        m_day = &m_model.EnsureDayHeader(2, 3);
        for (int i = 0; i < 7; ++i)
            m_day->LineFor(QStringLiteral("C%1").arg(i)).chain.push_back(Entry(tEventKind::Contract, i));
    }

    // Returns the indexes of the shown lines and also updates m_day, whose fields the tests read
    // next.
    std::vector<int> Plan() { return PlanDayLines(*m_day, 100, 70, m_metrics); }
    int Code(int xInCell, int yInCell)
    {
        // The point is given relative to the filled cell. Column 3 starts at 300, and week 2 is
        // RowTop(3) because the heading is row 0.
        return HitTest(m_model, m_geometry, true, 300 + xInCell, m_geometry.RowTop(3) + yInCell).code;
    }

    vbase::FixedClock m_clock{vbase::EncodeDate(2024, 6, 1)};
    EventCalendarModel m_model;
    CalendarGeometry m_geometry;
    CellMetrics m_metrics{.lineHeight = 10, .upArrowWidth = 8, .downArrowWidth = 9};
    tDayHeader* m_day = nullptr;
};

TEST_F(EventCalendarDisplayTest, AFullCellShowsMoreAndScrollsUntilItsLastLineIsOnTop)
{
    EXPECT_EQ(Plan(), (std::vector<int>{0, 1, 2, 3, 4})); // tops 10 .. 50, the "more" line at 60
    EXPECT_EQ(m_day->moreTop, 60);
    EXPECT_FALSE(m_day->canScrollUp);
    EXPECT_TRUE(m_day->canScrollDown);
    // The arrows stand at the right edge of the cell: 100 - 9 = 91 for the down arrow, then 91 - 8
    // = 83 for the up arrow.
    EXPECT_EQ(m_day->downArrowLeft, 91);
    EXPECT_EQ(m_day->upArrowLeft, 83);
    ScrollCellDown(m_model, *m_day);
    EXPECT_EQ(Plan(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(m_day->canScrollUp);
    EXPECT_TRUE(m_day->canScrollDown);
    ScrollCellDown(m_model, *m_day);
    EXPECT_EQ(Plan(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_FALSE(m_day->canScrollDown); // every line from the top index fits
    EXPECT_EQ(m_day->moreTop, 60);      // yet "more..." stays
    // The top index stops at the last line, 6, however often the cell is scrolled.
    for (int i = 0; i < 10; ++i)
        ScrollCellDown(m_model, *m_day);
    EXPECT_EQ(m_day->topIndex, 6);
    EXPECT_EQ(Plan(), std::vector<int>{6});

    // One line fits, so there is no "more" line and no arrow, and their positions stay 0.
    tDayHeader& few = m_model.EnsureDayHeader(0, 0);
    few.LineFor(QStringLiteral("ONE")).chain.push_back(Entry(tEventKind::Quote, 1));
    EXPECT_EQ(PlanDayLines(few, 100, 70, m_metrics), std::vector<int>{0});
    EXPECT_EQ(few.moreTop, 0);
    EXPECT_EQ(few.downArrowLeft, 0);
}

TEST_F(EventCalendarDisplayTest, ScrollingKeepsTheSelectedEntryInView)
{
    Plan();
    ScrollCellDown(m_model, *m_day);
    m_model.Select(3, 2, 0); // above the new top line
    ScrollCellDown(m_model, *m_day);
    EXPECT_EQ(m_model.Selected().index, 2);
    Plan();                  // lines 2 .. 6 shown
    m_model.Select(3, 2, 6); // the last visible line
    ScrollCellUp(m_model, *m_day);
    EXPECT_EQ(m_day->topIndex, 1);
    EXPECT_EQ(m_model.Selected().index, 5);
    m_model.Select(1, 1, 4); // another cell's selection stays
    ScrollCellUp(m_model, *m_day);
    EXPECT_EQ(m_model.Selected().index, 4);
}

TEST_F(EventCalendarDisplayTest, HitTestingTellsTitleEntriesMoreAndArrows)
{
    Plan();
    ScrollCellDown(m_model, *m_day);
    Plan(); // can scroll both ways
    struct Case {
        const char* name;
        int x, y, code;
    };
    // The title takes y 0 to 9. The code of an entry is its index in the day, not its place on
    // screen: the first shown line is 1 after one scroll, and y 59 is four lines further, 5. The x
    // values 82 and 83 lie on either side of the up arrow's left edge.
    for (const Case& c : {Case{"Title", 5, 9, hcTitleLine}, Case{"FirstShownLine", 5, 10, 1},
                          Case{"FifthShownLine", 5, 59, 5}, Case{"More", 82, 65, hcNotAllShown},
                          Case{"UpArrow", 83, 65, hcScrollUp}, Case{"DownArrow", 95, 65, hcScrollDown}})
        EXPECT_EQ(Code(c.x, c.y), c.code) << c.name;
    // Brings the top index to 6, so a single line is left, from y 10 to 19.
    for (int i = 0; i < 5; ++i)
        ScrollCellDown(m_model, *m_day);
    Plan();
    EXPECT_EQ(Code(95, 65), hcNotAllShown); // no down arrow drawn
    EXPECT_EQ(Code(5, 25), hcNoEntry);      // below the last line

    const CalendarHit hit = HitTest(m_model, m_geometry, true, 300 + 5, m_geometry.RowTop(3) + 20);
    EXPECT_EQ(hit.day, m_day);
    EXPECT_EQ(vbase::ToQDate(hit.date), QDate(2024, 6, 12));
    EXPECT_EQ(HitTest(m_model, m_geometry, true, 5, 5).code, hcNotADay); // the heading
    // This point lies inside the filled cell; with the flag off it still counts as no day.
    EXPECT_EQ(HitTest(m_model, m_geometry, false, 305, 200).code, hcNotADay);
    EXPECT_EQ(HitTest(m_model, m_geometry, true, 5, 30).code, hcNoEntry);   // a day without a list
    EXPECT_EQ(HitTest(m_model, m_geometry, true, 800, 30).code, hcNotADay); // right of the cells
}

TEST(EventCalendarTextsTest, GuestsAboveFourDigitsAreStarsInTheCellAndFullInTheHint)
{
    const vtest::USRegionalScope us;
    vbase::NumberFormats numbers = vbase::Regional().numbers;
    // A separator other than the US one shows that the hint takes it from the regional settings,
    // as in 12.000.
    numbers.thousandSeparator = QStringLiteral(".");
    vbase::SetNumberFormats(numbers);
    EXPECT_EQ(GuestsText(0), "");
    // 9999 is the largest number the cell writes out.
    EXPECT_EQ(GuestsText(9999), "9999");
    EXPECT_EQ(GuestsText(12000), "****");

    tDayLine line{QStringLiteral("ACME"), {}};
    tEventDescriptor booking = Entry(tEventKind::RoomBooking, 7);
    booking.room = QStringLiteral("HALL");
    booking.time = vbase::EncodeTime(18, 30);
    booking.salesperson = QStringLiteral("John Doe");
    tEventDescriptor event = Entry(tEventKind::SpecialEvent, 41);
    event.clientNumber = 12;
    event.guests = 12000;
    event.reference = QStringLiteral("Gala");
    event.contact = QStringLiteral("Jane Smith");
    // The hint follows the order of the chain: the client line stands once on top, then the event,
    // then the booking. The event has no time set, which reads as 12:00 am, and the booking has no
    // guests, so that part is left out.
    line.chain = {event, booking};
    EXPECT_EQ(EntryHint(line, vbase::EncodeDate(2024, 6, 12)),
              "Client #12, Acme\r\nSPECIAL EVENT 41, Gala\r\n  Contact Jane Smith\r\n  In At 12:00 am on Wednesday, "
              "June 12, 2024  Guests Expected 12.000\r\nROOM BOOKING 7\r\n  In At 6:30 pm on Wednesday, June 12, "
              "2024\r\n  Room HALL\r\n  Salesperson John Doe");
    EXPECT_EQ(KindColour(line.chain.front().kind), QColor(0, 0, 128));
}

TEST(EventCalendarTextsTest, DayNameAndMoreLineHints)
{
    const vtest::USRegionalScope us;
    const auto day = vbase::EncodeDate(2024, 12, 25);
    EXPECT_EQ(DayNameHint(QStringLiteral("Christmas"), QStringLiteral("Also Fair"), day, true),
              "Christmas\r\nWednesday, December 25, 2024\r\nAlso Fair");
    EXPECT_EQ(DayNameHint(QStringLiteral("Christmas"), QString(), day, true),
              "Christmas\r\nWednesday, December 25, 2024");
    // Without a name or a further text only the date is left, with no empty lines.
    EXPECT_EQ(DayNameHint(QString(), QString(), day, false), "Wednesday, December 25, 2024");
    EXPECT_EQ(MoreLineHint(hcNotAllShown), "Not all entries shown. Use arrows to view other entries.");
    EXPECT_EQ(MoreLineHint(hcScrollUp), "View prior entries, (scroll list up)");
    EXPECT_EQ(MoreLineHint(hcScrollDown), "View next entries, (scroll list down)");
    // A code that is not on the "more" line has no hint.
    EXPECT_EQ(MoreLineHint(hcNoEntry), "");
}

TEST(EventCalendarTextsTest, MenuCaptionsNameTheDocumentTimeReferenceAndRoom)
{
    tEventDescriptor order = Entry(tEventKind::Contract, 31);
    order.time = vbase::EncodeTime(18, 0);
    order.reference = QStringLiteral("Smith & Jones");
    order.room = QStringLiteral("HALL");
    // A contract is called an order in the menu. The ampersand stays single in this text.
    EXPECT_EQ(EntryMenuCaption(order), "Order 31 in at 6:00 pm Smith & Jones in room HALL");
    // Time, reference and room are left out when they are not set, and the company is not named
    // though Entry fills it in.
    EXPECT_EQ(EntryMenuCaption(Entry(tEventKind::Quote, 21)), "Quote 21");
    EXPECT_EQ(EntryMenuCaption(Entry(tEventKind::RoomBooking, 7)), "Room Booking 7");
    EXPECT_EQ(EntryMenuCaption(Entry(tEventKind::SpecialEvent, 41)), "Special Event 41");
    // An entry without a kind gives no caption even when it has a number.
    EXPECT_EQ(EntryMenuCaption(Entry(tEventKind::None, 1)), "");
}

} // namespace

/*
 * Runs the drags of the room book without a window: moving a booking, copying it, sending it to
 * the wait list and booking an entry from there. A drag starts with StartFromRoomBook or
 * StartFromWaitList, may be asked whether it would be accepted at a target, is dropped, and is
 * closed with End, which gives back its locks whether or not the drop worked. The tests share one
 * drag object over the form's own tables and the day cache, so each drag is ended before the next
 * begins. Results are read back through separate table objects.
 */
#include "rooms/engine/RoomBookCommands.h"

#include "rooms/engine/RoomDayVectors.h"
#include "tests/rooms/RoomSiteTestFixture.h"
#include "tests/support/ScriptedFeedback.h"
#include "components/data/FieldNames.h"

namespace {

using vtest::At;
using Kind = vrooms::RoomBookDragDrop::Kind;

using vfields::BookingNumber;

// The drags of the room book on the form's own tables, as the window runs them.
class RoomBookDragDropTest : public vtest::RoomSiteTest {
protected:
    // The rooms get different facilities so that a move between them can be seen in the booking.
    // Quotes and orders made by the site itself are switched off, so the header rows counted later
    // come from the tests or from copying.
    void SetUp() override
    {
        RoomSiteTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        VelmoraGlobals::Instance().RoomBookMakesQuotesOrders = false;
        StoreRoom(QStringLiteral("HALL"), {}, {{QStringLiteral("Facility"), 1}});
        StoreRoom(QStringLiteral("SNUG"), {}, {{QStringLiteral("Facility"), 2}});
        m_waitList = FormTable(Module().WaitListEntries);
        m_cache = std::make_unique<vrooms::RoomDayCache>(Db());
        m_drag = std::make_unique<vrooms::RoomBookDragDrop>(Bookings(), *m_waitList, *m_cache, m_reasons);
    }

    // Taken down in reverse order of creation: the drag works on the cache, and the cache on the
    // database that the base class closes.
    void TearDown() override
    {
        m_drag.reset();
        m_cache.reset();
        RoomSiteTest::TearDown();
    }

    // A place on the day grid; the minute is passed on unchecked, so a test can also point outside
    // the day.
    vrooms::RoomDayCell Cell(const char* room, int minute, int dayOffset = 0) const
    {
        return {QString::fromLatin1(room), m_date + dayOffset, minute};
    }

    // The booking's stored times as minutes of day, its room and its function date's offset.
    std::tuple<QString, int, int, int, int, int> Stored(int number)
    {
        // Opened anew for each call, so the result is what was stored and not what a form's table
        // still holds. A booking that is not found gives an empty room name and zeros, which
        // matches no expected value.
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        if (!bookings.Locate(BookingNumber, number))
            return {};
        const vrooms::BookingTimes t = vrooms::BookingTimes::Of(bookings);
        return {bookings.FieldByName(QStringLiteral("Room Short Name")).AsString(),
                int(t.functionDate - m_date),
                t.start,
                t.clientIn,
                t.clientOut,
                t.end};
    }

    // Without a field every row counts; with one, just the rows holding exactly that value.
    int Count(const char* file, const QString& field = {}, const vbase::Variant& value = {})
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        int rows = 0;
        for (table.First(); !table.Eof(); table.Next())
            rows += field.isEmpty() || table.FieldByName(field).AsVariant() == value ? 1 : 0;
        return rows;
    }

    // Goes through the form's own table for the given central one, so the same helper serves
    // orders and quotes. Returns the number the table gave the new header.
    int StoreHeader(moxTable& central, int bookingNumber)
    {
        moxTable* headers = FormTable(central);
        headers->Insert();
        headers->FieldByName(BookingNumber).SetAsInteger(bookingNumber);
        headers->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("HALL"));
        headers->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(m_date);
        headers->Post();
        return headers->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // Changes the register row, not the order itself. That row must already exist, so the order
    // has to be stored with StoreHeader first.
    void SetInvoiced(int headerNumber)
    {
        vdb::Table registerRows(Db(), QStringLiteral("OrderHeadersRegister.DB"));
        registerRows.Open();
        ASSERT_TRUE(registerRows.Locate(QStringLiteral("Transaction Number"), headerNumber));
        registerRows.Edit();
        registerRows.FieldByName(QStringLiteral("State")).SetAsInteger(3);
        registerRows.Post();
    }

    // The entry names no room, so a drop has to take it from the target. Its date is the test date
    // and its times are the client's, without setup or tear-down.
    int StoreEntry(int style)
    {
        m_waitList->Insert();
        vtest::AssignFields(*m_waitList, {{QStringLiteral("Date"), vbase::Variant::FromDateTime(m_date)},
                                          {QStringLiteral("Time Client In"), vbase::Variant::FromDateTime(At(10))},
                                          {QStringLiteral("Time Client Out"), vbase::Variant::FromDateTime(At(12))},
                                          {QStringLiteral("Customer Number"), 100},
                                          {QStringLiteral("Company Name"), QStringLiteral("Lee\\Pat")},
                                          {QStringLiteral("Seating Style"), style},
                                          {QStringLiteral("Expected Guests"), 40}});
        m_waitList->Post();
        return m_waitList->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // As the window tests' boxes: every notice recorded, every question closed without a choice.
    vtest::ScriptedFeedback m_boxes;
    // Stands in for asking the user why a booking is voided: an empty answer means none was given,
    // and asked counts the requests.
    vtest::ScriptedVoidReasons m_reasons;
    moxTable* m_waitList = nullptr;
    std::unique_ptr<vrooms::RoomDayCache> m_cache;
    std::unique_ptr<vrooms::RoomBookDragDrop> m_drag;
};

// Within its day a booking follows the pointer, less the distance from its start to where it was
// grabbed. Grabbed at 570 with a start of 540, that is 30, so a drop at 600 puts the start at 570
// and shifts the other times by 30 as well. In another room or on another day the pointer's minute
// is ignored and the times stay.
TEST_P(RoomBookDragDropTest, AMoveShiftsWithinItsDayAndKeepsItsTimesInAnotherRoomOrDay)
{
    const int number = Add(QStringLiteral("HALL"), {At(9), At(9, 30), At(11, 30), At(12)});
    ASSERT_GT(number, 0);
    struct Case {
        const char* what;
        vrooms::RoomDayCell target;
        std::tuple<QString, int, int, int, int, int> stored;
    };
    // Grabbed at 9:30, 30 minutes into the setup; each case starts from the booking as left by the one before.
    const Case cases[] = {
        {"to 10:00 of its day", Cell("HALL", 600), {"HALL", 0, 570, 600, 720, 750}},
        {"to another room", Cell("snug", 900), {"SNUG", 0, 570, 600, 720, 750}},
        {"to another day", Cell("SNUG", 60, 3), {"SNUG", 3, 570, 600, 720, 750}},
    };
    vrooms::RoomDayCell from = Cell("HALL", 600 - 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_drag->StartFromRoomBook(from, false));
        EXPECT_EQ(m_drag->MoveInfo(), "Move #" + QString::number(number));
        EXPECT_FALSE(Rows().empty()) << "the booking is locked while dragged";
        EXPECT_TRUE(m_drag->Accepts(c.target));
        QString message;
        EXPECT_TRUE(m_drag->DropOnRoomBook(c.target, message)) << message.toStdString();
        m_drag->End();
        EXPECT_TRUE(Rows().empty()) << "every lock goes with the drag";
        EXPECT_EQ(Stored(number), c.stored);
        // Grabs the booking where the last drop left it, again 30 minutes after its start.
        from = {std::get<0>(c.stored), m_date + std::get<1>(c.stored), std::get<2>(c.stored) + 30};
    }
    // The old room must be free again and the new day marked, or later bookings would be checked
    // against stale marks.
    EXPECT_EQ(Minute(QStringLiteral("SNUG"), 3, "Booking Numbers", 600), number);
    EXPECT_EQ(Minute(QStringLiteral("SNUG"), 0, "Booking Numbers", 600), 0) << "the old marks are gone";
    EXPECT_EQ(Count("RoomBook.DB", QStringLiteral("Facility"), 2), 1) << "the room's facility goes with it";
}

// The booking starts at minute 30 and is grabbed at 90, so the distance is 60. With the pointer
// clamped to 0 the start becomes -60, which is 23:00 of the day before, and the function date goes
// back with it. All times move by -90: client in 1410, client out 90, end 120.
TEST_P(RoomBookDragDropTest, AMoveBeforeMidnightTakesTheFunctionDateBackAndConflictsAreRefused)
{
    const int early = Add(QStringLiteral("HALL"), {At(0, 30), At(1), At(3), At(3, 30)});
    const int other = Add(QStringLiteral("SNUG"), {At(9), At(9), At(12), At(12)});
    ASSERT_GT(early, 0);
    ASSERT_GT(other, 0);
    ASSERT_TRUE(m_drag->StartFromRoomBook(Cell("HALL", 90), false)); // 60 into the setup
    QString message;
    ASSERT_TRUE(m_drag->DropOnRoomBook(Cell("HALL", -200), message)) << "the pointer minute is clamped to 0";
    m_drag->End();
    EXPECT_EQ(Stored(early), std::make_tuple(QStringLiteral("HALL"), -1, 1380, 1410, 90, 120));

    // To another room the booking keeps its stored 9:00 to 12:00.
    ASSERT_TRUE(m_drag->StartFromRoomBook(Cell("SNUG", 600), false));
    // The moved booking now fills HALL until 2:00, so 1:00 is taken, but the drop would use 9:00
    // to 12:00.
    EXPECT_TRUE(m_drag->Accepts(Cell("HALL", 60))) << "busy under the pointer, free in the window the drop uses";
    m_drag->End();
    // Placed on the next day from 10:00 to 11:00, inside the window the dragged booking would
    // keep.
    Add(QStringLiteral("HALL"), {At(10), At(10), At(11), At(11)}, 100, nullptr, 1);
    ASSERT_TRUE(m_drag->StartFromRoomBook(Cell("SNUG", 600), false));
    EXPECT_FALSE(m_drag->Accepts(Cell("HALL", 1400, 1))) << "free under the pointer, busy in the window";
    EXPECT_FALSE(m_drag->DropOnRoomBook(Cell("HALL", 1400, 1), message));
    EXPECT_FALSE(message.isEmpty());
    m_drag->End();
    EXPECT_EQ(std::get<0>(Stored(other)), "SNUG");
}

// One booking is held in place by its booking type, the other by its invoiced order. Each refuses
// to start as a move and starts as a copy. The two copies go to the same room and day without
// conflict because they keep their own times, 9:00 to 10:00 and 14:00 to 15:00.
TEST_P(RoomBookDragDropTest, BookingsThatMayNotMoveAreOnlyCopiedAndTheirCopiesTakeTheirHeaders)
{
    const int fixed = Add(QStringLiteral("HALL"), {At(9), At(9), At(10), At(10)});
    const int invoiced = Add(QStringLiteral("HALL"), {At(14), At(14), At(15), At(15)});
    {
        moxTable& booking = EditBooking(fixed);
        booking.FieldByName(QStringLiteral("Booking Type")).SetAsInteger(2);
        booking.Post();
    }
    SetInvoiced(StoreHeader(Module().Orders, invoiced));
    StoreHeader(Module().Quotes, invoiced);
    for (const int minute : {9 * 60 + 30, 14 * 60 + 30}) {
        SCOPED_TRACE(minute);
        EXPECT_FALSE(m_drag->StartFromRoomBook(Cell("HALL", minute), false));
        EXPECT_TRUE(Rows().empty()) << "a refused start holds nothing";
        ASSERT_TRUE(m_drag->StartFromRoomBook(Cell("HALL", minute), true));
        EXPECT_EQ(m_drag->Dragging(), Kind::Copy);
        EXPECT_TRUE(m_drag->MoveInfo().startsWith("Copy #"));
        EXPECT_FALSE(m_drag->AcceptsOnWaitList()) << "a copy never goes to the wait list";
        EXPECT_FALSE(m_drag->DropOnWaitList());
        QString message;
        EXPECT_TRUE(m_drag->DropOnRoomBook(Cell("SNUG", 0, 2), message)) << message.toStdString();
        m_drag->End();
    }
    EXPECT_EQ(Count("RoomBook.DB"), 4);
    // The first booking has no header and its copy gets none, so each table grows by one row from
    // the second.
    EXPECT_EQ(Count("OrderHeaders.DB"), 2) << "the order of the invoiced booking, duplicated";
    EXPECT_EQ(Count("QuoteHeaders.DB"), 2);
    EXPECT_EQ(Stored(fixed), std::make_tuple(QStringLiteral("HALL"), 0, 540, 540, 600, 600)) << "the original stays";
    EXPECT_EQ(Minute(QStringLiteral("SNUG"), 2, "Booking Numbers", 14 * 60 + 30) > 0, true) << "copied with its times";
    // Copying voids nothing, so no reason may be asked for.
    EXPECT_EQ(m_reasons.asked, 0);
}

// Level 2 for the room book lets the drag start but not end on the wait list, since that voids the
// booking; level 3 is enough. Without a reason the drop fails and both tables stay as they were.
TEST_P(RoomBookDragDropTest, TheWaitListTakesAMovedBookingByVoidingItOnlyWithTheVoidRight)
{
    const int number = Add(QStringLiteral("HALL"), {At(9), At(9, 30), At(11, 30), At(12)});
    StoreHeader(Module().Orders, number);
    LogInWith({{"Room Book", 2}, {"Wait List", 2}});
    ASSERT_TRUE(m_drag->StartFromRoomBook(Cell("HALL", 600), false));
    EXPECT_FALSE(m_drag->AcceptsOnWaitList());
    EXPECT_FALSE(m_drag->DropOnWaitList());
    m_drag->End();

    LogInWith({{"Room Book", 3}, {"Wait List", 2}});
    m_reasons.answer.reset();
    ASSERT_TRUE(m_drag->StartFromRoomBook(Cell("HALL", 600), false));
    EXPECT_TRUE(m_drag->AcceptsOnWaitList());
    EXPECT_FALSE(m_drag->DropOnWaitList()) << "the void reason was not given";
    m_drag->End();
    EXPECT_EQ(Count("RoomBookWaitList.DB"), 0);
    EXPECT_EQ(Count("RoomBook.DB"), 1);

    // With a reason the booking leaves the room book together with its order and its minute marks,
    // and the new entry remembers the room it came from.
    m_reasons.answer = vrooms::VoidReason{2, QStringLiteral("later")};
    ASSERT_TRUE(m_drag->StartFromRoomBook(Cell("HALL", 600), false));
    EXPECT_TRUE(m_drag->DropOnWaitList());
    m_drag->End();
    EXPECT_EQ(Count("RoomBook.DB"), 0);
    EXPECT_EQ(Count("OrderHeaders.DB"), 0) << "its order is voided with it";
    EXPECT_EQ(Count("RoomBookWaitList.DB", QStringLiteral("Room Short Name"), QStringLiteral("HALL")), 1);
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), 0);
}

// The entry's 10:00 to 12:00 is widened by the 30 and 15 minutes HALL has for seating style 1,
// giving 570 to 735. The target sets the room and the day, here the one after the entry's own
// date; its minute 0 has no effect on the times.
TEST_P(RoomBookDragDropTest, AWaitListEntryDroppedOnADayIsBookedWithTheRoomsSetupAndTearDown)
{
    Store(QStringLiteral("RoomSeatingCapacities.DB"), {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                                                       {QStringLiteral("Seating Style"), 1},
                                                       {QStringLiteral("Setup Time"), 30},
                                                       {QStringLiteral("Tear Down Time"), 15}});
    const int entry = StoreEntry(1);
    LogInWith({{"Room Book", 1}, {"Wait List", 2}});
    // StartFromWaitList takes no number but drags the row the table stands on, so the entry is
    // located before each start.
    ASSERT_TRUE(m_waitList->Locate(QStringLiteral("Transaction Number"), entry));
    ASSERT_TRUE(m_drag->StartFromWaitList());
    EXPECT_FALSE(m_drag->Accepts(Cell("HALL", 0))) << "placing a booking needs the room book's level 2";
    QString message;
    EXPECT_FALSE(m_drag->DropOnRoomBook(Cell("HALL", 0), message));
    m_drag->End();

    LogInWith({{"Room Book", 2}, {"Wait List", 2}});
    ASSERT_TRUE(m_waitList->Locate(QStringLiteral("Transaction Number"), entry));
    ASSERT_TRUE(m_drag->StartFromWaitList());
    // There is no booking yet while an entry is dragged.
    EXPECT_EQ(m_drag->BookingNumber(), -1);
    EXPECT_TRUE(m_drag->Accepts(Cell("HALL", 0, 1)));
    ASSERT_TRUE(m_drag->DropOnRoomBook(Cell("HALL", 0, 1), message)) << message.toStdString();
    m_drag->End();
    EXPECT_EQ(Count("RoomBookWaitList.DB"), 0);
    vdb::Table booking(Db(), QStringLiteral("RoomBook.DB"));
    booking.Open();
    ASSERT_TRUE(booking.Locate(QStringLiteral("Room Short Name"), QStringLiteral("HALL")));
    EXPECT_EQ(Stored(booking.FieldByName(BookingNumber).AsInteger()),
              std::make_tuple(QStringLiteral("HALL"), 1, 570, 600, 720, 735));
    EXPECT_EQ(booking.FieldByName(QStringLiteral("Time Setup")).AsInteger(), 30);
    EXPECT_EQ(booking.FieldByName(QStringLiteral("Time Tear Down")).AsInteger(), 15);
    EXPECT_EQ(booking.FieldByName(QStringLiteral("Company Name")).AsString(), "Lee\\Pat");
    EXPECT_EQ(Count("OrderHeaders.DB") + Count("QuoteHeaders.DB"), 0) << "no rental and the site makes none";
}

// Level 1 in either area is not enough to start a drag, not even to copy. Each login replaces all
// rights of the one before.
TEST_P(RoomBookDragDropTest, DragsNeedTheirRightsAndABookingUnderThePointer)
{
    Add(QStringLiteral("HALL"), {At(9), At(9), At(12), At(12)});
    LogInWith({{"Room Book", 1}, {"Wait List", 1}});
    EXPECT_FALSE(m_drag->StartFromRoomBook(Cell("HALL", 600), true));
    StoreEntry(0);
    EXPECT_FALSE(m_drag->StartFromWaitList());
    LogInWith({{"Room Book", 2}});
    EXPECT_FALSE(m_drag->StartFromRoomBook(Cell("HALL", 13 * 60), false)) << "a free minute";
    // The end minute still finds the booking, although its time is over by then. This drag is not
    // ended here, so TearDown destroys it while it is under way.
    EXPECT_TRUE(m_drag->StartFromRoomBook(Cell("HALL", 12 * 60), false)) << "one past the booking's end";
    EXPECT_EQ(m_drag->Dragging(), Kind::Move);
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookDragDropTest, vtest::Storages(), vtest::CaseName());

} // namespace

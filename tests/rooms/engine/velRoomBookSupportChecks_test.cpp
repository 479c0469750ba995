/*
 * Checks the rules that decide whether a booking fits a room: the days its times reach, the setup
 * and tear-down added to it, the minutes it marks, and the two searches over those minutes. Each
 * room and day has a vector with one entry per minute. A booking writes its number into its own
 * room and -1, a shadow, into the rooms that room books out. Times are fractions of a day, and a
 * marked range includes its last minute, so 9:00 to 10:00 is 540 to 599. Every test runs once for
 * each storage.
 */
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include "tests/rooms/RoomBookTestFixture.h"

namespace {

using vtest::At;
using vtest::Times;

class RoomBookChecksTest : public vtest::RoomBookTest {
protected:
    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        // The rooms are stored only when the base class has set up its database.
        if (HasFatalFailure() || IsSkipped())
            return;
        // HALL books out the two halves of itself; OUT is not in the room book.
        StoreRoom(QStringLiteral("HALL"), {QStringLiteral("EAST"), QStringLiteral("WEST")});
        // Each half books out the whole but not the other half, so EAST and WEST can be let side
        // by side while HALL is then taken.
        StoreRoom(QStringLiteral("EAST"), {QStringLiteral("HALL")});
        StoreRoom(QStringLiteral("WEST"), {QStringLiteral("HALL")});
        StoreRoom(QStringLiteral("OUT"), {}, {{QStringLiteral("Include In Room Book"), false}});
    }

    // An own number of 0 stands for a new booking. IsRoomAvailable wants start and end before the
    // client times, unlike the order inside Times and in ComputeBookingDateTimes; all four are
    // plain times, so a swap would still compile.
    bool Available(const QString& room, const Times& t, int own = 0, int dayOffset = 0)
    {
        return IsRoomAvailable(own, room, m_date + dayOffset, t.start, t.end, t.clientIn, t.clientOut);
    }

    // Gives 0 when the window is free, the booking number when the client's one booking can be
    // joined, and -1 otherwise.
    int Join(const QString& room, int client, const Times& t)
    {
        return FindClientBookingInWindow(room, client, m_date, t.start, t.end, t.clientIn, t.clientOut);
    }
};

TEST_P(RoomBookChecksTest, DateTimesAndSpansCoverEveryDayTheMarksTouch)
{
    struct Case {
        const char* name;
        Times times;
        double startAt, clientOutAt, endAt; // days from the function date
        int firstDay, days;
    };
    // The client-in time lies on the function date. A start later than it belongs to the day
    // before, and a client-out or end earlier than the mark before it moves on a day. With 22:00,
    // 1:00 and 0:30 this happens twice, so the end falls two days later and the span is three
    // days. An end of 1.0 is midnight closing the same day and touches no minute of the next.
    const Case cases[] = {
        {"same day", {At(8, 30), At(9), At(17), At(18)}, At(8, 30), At(17), At(18), 0, 1},
        {"setup from the previous day", {At(23), At(0, 30), At(2), At(2)}, -1 + At(23), At(2), At(2), -1, 2},
        {"client time across midnight", {At(22), At(22), At(2), At(2)}, At(22), 1 + At(2), 1 + At(2), 0, 2},
        {"tear-down across midnight", {At(22), At(22), At(23, 30), At(0, 30)}, At(22), At(23, 30), 1 + At(0, 30), 0, 2},
        {"client and tear-down across two midnights",
         {At(22), At(22), At(1), At(0, 30)},
         At(22),
         1 + At(1),
         2 + At(0, 30),
         0,
         3},
        {"end exactly at midnight", {At(20), At(20), At(23), 1.0}, At(20), At(23), 1.0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookingDateTimes at =
            ComputeBookingDateTimes(m_date, c.times.start, c.times.clientIn, c.times.clientOut, c.times.end);
        EXPECT_DOUBLE_EQ(at.startAt, m_date + c.startAt);
        EXPECT_DOUBLE_EQ(at.clientOutAt, m_date + c.clientOutAt);
        EXPECT_DOUBLE_EQ(at.endAt, m_date + c.endAt);
        const BookingSpan span =
            ComputeBookingSpan(m_date, c.times.start, c.times.clientIn, c.times.clientOut, c.times.end);
        EXPECT_EQ(span.firstDate, m_date + c.firstDay);
        EXPECT_EQ(span.days, c.days);
    }
    // Times stored as fractions of a day land on their minute, not the one before.
    for (int minute = 0; minute <= 1440; ++minute)
        ASSERT_EQ(MinuteOfDay(minute / 1440.0), minute);
}

TEST_P(RoomBookChecksTest, SetupAndTearDownComeFromTheSeatingStyle)
{
    // One hour before and an hour and a half after, for HALL in style 2 only; the case for EAST
    // finds no row and must give the client times back unchanged.
    Store(QStringLiteral("RoomSeatingCapacities.DB"), {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                                                       {QStringLiteral("Seating Style"), 2},
                                                       {QStringLiteral("Setup Time"), 60},
                                                       {QStringLiteral("Tear Down Time"), 90}});
    struct Case {
        const char* name;
        QString room;
        double clientIn, clientOut, start, end;
    };
    // Midnight has two forms: a setup that reaches it gives 0.0, the start of the day, while a
    // tear-down that reaches it gives 1.0, the end. Only times beyond it wrap round, as 0:30 less
    // an hour gives 23:30.
    const Case cases[] = {
        {"within the day", QStringLiteral("hall"), At(9), At(17), At(8), At(18, 30)},
        {"setup back past midnight", QStringLiteral("HALL"), At(0, 30), At(2), At(23, 30), At(3, 30)},
        {"setup back exactly to midnight starts the day", QStringLiteral("HALL"), At(1), At(2), 0.0, At(3, 30)},
        {"tear-down exactly to midnight ends the day", QStringLiteral("HALL"), At(20), At(22, 30), At(19), 1.0},
        {"tear-down past midnight", QStringLiteral("HALL"), At(20), At(23), At(19), At(0, 30)},
        {"no capacity row", QStringLiteral("EAST"), At(9), At(17), At(9), At(17)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SetupAndTearDown times = ApplySetupAndTearDown(c.room, 2, c.clientIn, c.clientOut);
        // Compared by minute because sums of day fractions can differ in their last digits. 0.0
        // and 1.0 still stay apart, as minutes 0 and 1440.
        EXPECT_EQ(MinuteOfDay(times.timeStart), MinuteOfDay(c.start));
        EXPECT_EQ(MinuteOfDay(times.timeEnd), MinuteOfDay(c.end));
    }
}

TEST_P(RoomBookChecksTest, MarkAndUnmarkLeaveAFreeVectorAndNeverEraseAnotherBooking)
{
    // Runs from 22:00 through the whole next day to 0:30 on the day after, so three vectors are
    // marked for each room.
    const int first = Add(QStringLiteral("HALL"), {At(22), At(22), At(1), At(0, 30)}, 0);
    ASSERT_GT(first, 0);
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 2, "Booking Numbers", 29), first) << "tear-down on the second day after";
    EXPECT_EQ(Minute(QStringLiteral("EAST"), 2, "Booking Numbers", 29), -1) << "shadowed to the end";
    // An end of 0:30 makes 29 the last marked minute, so 30 must be free.
    EXPECT_EQ(Minute(QStringLiteral("EAST"), 2, "Booking Numbers", 30), 0);

    // Two client-less bookings are never placed over each other.
    QString message;
    // A client number of 0 is no client that two bookings could have in common, so the overlap is
    // refused.
    EXPECT_EQ(Add(QStringLiteral("HALL"), {At(23), At(23), At(23, 30), At(23, 30)}, 0, &message), 0);
    EXPECT_EQ(message, QStringLiteral("Booking conflict"));
    const int next = Add(QStringLiteral("HALL"), {At(8), At(8), At(9), At(9)}, 0, nullptr, 2);
    ASSERT_GT(next, 0) << "free after the tear-down";

    // A stray minute of another booking inside the stored window survives the unmarking.
    {
        moxTable& vectors = RequireRoomBookSupportTables().BookVector;
        // Makes the vector of this room and day the current row, which the marking call then
        // changes. Without it, another day's minutes would be written.
        FindVector(vectors, QStringLiteral("HALL"), m_date + 1);
        MarkVectorRange(vectors, 1, 600, 600, 7, 99, false);
    }
    // The stored window covers all of the next day, minute 600 included, so only comparing booking
    // numbers keeps 99 from being wiped.
    UnmarkBooking(first);
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 1, "Booking Numbers", 600), 99);
    UnmarkBooking(next);
    {
        moxTable& vectors = RequireRoomBookSupportTables().BookVector;
        FindVector(vectors, QStringLiteral("HALL"), m_date + 1);
        // Number 99 has no booking behind it to unmark, so its minute is cleared by hand before
        // the final count.
        ClearVectorRange(vectors, false, 600, 600, 99);
    }
    // The halves are counted too, since unmarking must take away the shadows along with the
    // numbers.
    for (const char* room : {"HALL", "EAST", "WEST"})
        EXPECT_EQ(MarkedMinutes(QString::fromLatin1(room)), 0) << room;
}

TEST_P(RoomBookChecksTest, AvailabilityInTheOwnRoomAndTheRoomsItBooksOut)
{
    StoreRoom(QStringLiteral("SIDE"));
    // Marks 540 to 599 with its number in EAST and with -1 in HALL.
    const int east = Add(QStringLiteral("EAST"), {At(9), At(9), At(10), At(10)}, 0);
    ASSERT_GT(east, 0);
    struct Case {
        const char* name;
        QString room;
        Times times;
        int own;
        bool available;
    };
    // An end of 9:01 takes in minute 540 and collides, while an end of 9:00 stops at 539. HALL is
    // refused because of the shadow in its own vector, yet WEST, which books out HALL, is free:
    // otherwise one half would block the other.
    const Case cases[] = {
        {"a room outside the room book", QStringLiteral("OUT"), {At(9), At(9), At(10), At(10)}, 0, true},
        {"a client-less booking of the room overlaps by a minute",
         QStringLiteral("east"),
         {At(8), At(8), At(9, 1), At(9, 1)},
         0,
         false},
        {"ending as the other begins", QStringLiteral("EAST"), {At(8), At(8), At(9), At(9)}, 0, true},
        {"the own booking in its own room", QStringLiteral("EAST"), {At(9), At(9), At(10), At(10)}, east, true},
        {"a shadowed minute of the own room", QStringLiteral("HALL"), {At(9, 30), At(9, 30), At(11), At(11)}, 0, false},
        {"the booked-out room holds only a shadow", QStringLiteral("WEST"), {At(9), At(9), At(10), At(10)}, 0, true},
        {"starting at 0:00", QStringLiteral("SIDE"), {0.0, 0.0, At(1), At(1)}, 0, true},
        {"ending at 24:00", QStringLiteral("SIDE"), {At(23), At(23), 1.0, 1.0}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Available(c.room, c.times, c.own), c.available);
    }
    // Strict in the booked-out rooms: a shadow there does not block, the own number does.
    moxTable& vectors = RequireRoomBookSupportTables().BookVector;
    FindVector(vectors, QStringLiteral("HALL"), m_date);
    // The flag picks the strict check. On HALL's vector the shadows are passed over; on EAST's the
    // booking's own number blocks when strict and is ignored when not.
    EXPECT_TRUE(IsVectorRangeFree(vectors, true, 540, 599, east));
    FindVector(vectors, QStringLiteral("EAST"), m_date);
    EXPECT_FALSE(IsVectorRangeFree(vectors, true, 540, 599, east));
    EXPECT_TRUE(IsVectorRangeFree(vectors, false, 540, 599, east));
}

TEST_P(RoomBookChecksTest, TheJoinSearchFindsTheClientsOneBooking)
{
    StoreRoom(QStringLiteral("SIDE"));
    const int seven = Add(QStringLiteral("SIDE"), {At(12), At(12), At(14), At(14)}, 7);
    // Ends at 2:00 the next day, so a search over it has to read two vectors.
    const int late = Add(QStringLiteral("SIDE"), {At(22), At(22), At(2), At(2)}, 7);
    ASSERT_GT(seven, 0);
    ASSERT_GT(late, 0);
    struct Case {
        const char* name;
        int client;
        Times window;
        int answer;
    };
    // The client's booking may follow free minutes but must then last to the end of the window:
    // 11:00 to 14:00 finds it, 12:00 to 15:00 does not. From 12:00 to 2:00 the window meets both
    // bookings of client 7, so there is no single one to join.
    const Case cases[] = {
        {"all free", 7, {At(8), At(8), At(10), At(10)}, 0},
        {"free, then the client's booking to the window's end", 7, {At(11), At(11), At(14), At(14)}, seven},
        {"the booking, then free minutes", 7, {At(12), At(12), At(15), At(15)}, -1},
        {"another client's booking", 8, {At(11), At(11), At(14), At(14)}, -1},
        {"two bookings of the client", 7, {At(12), At(12), At(2), At(2)}, -1},
        {"an overnight window", 7, {At(21), At(21), At(2), At(2)}, late},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The room was stored as "SIDE", so the search must ignore case.
        EXPECT_EQ(Join(QStringLiteral("side"), c.client, c.window), c.answer);
    }
    MinuteVector bookings = NewMinuteVector();
    MinuteVector customers = NewMinuteVector();
    // A single shadow inside the scanned minutes, set by hand so that the scan is tested without
    // any stored booking.
    bookings[5] = -1;
    EXPECT_EQ(ScanClientWindow(0, 7, 0, 10, bookings, customers), -1) << "a shadow is nobody's booking";
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookChecksTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Tests of how bookings are written into a room's minute vectors, how many days a booking covers,
 * and which locks it needs. A test stores rooms and bookings through the fixture, calls Remark,
 * Add or a support function, and reads single minutes back with Minute. The booking vector holds a
 * booking number where the room is booked, zero where it is free and a negative count where
 * bookings of other rooms shadow it. The last tests run beside a second program that holds
 * room-day keys.
 */
#include "rooms/engine/velRoomBookSupport.h"

#include "tests/rooms/RoomBookTestFixture.h"
#include "components/data/FieldNames.h"
#include "rooms/engine/RoomBookEngine.h"
#include "tests/support/ScriptedFeedback.h"
#include "platform/db/Errors.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include <limits>

namespace {

using vbase::EncodeDate;
using vbase::Variant;
using vtest::At;
using vtest::Times;

constexpr std::int32_t Gray = 0x808080;
constexpr std::int32_t Blue = 0xFF0000; // booking type 1

using vfields::BookingNumber;
using vfields::RoomShortName;

using RoomBookSupportTest = vtest::RoomBookTest;

// One booking and the minutes to look at. Probes sit on both sides of a boundary: with setup from
// 8:30, minute 509 must be free and 510 marked, since 8 * 60 + 30 = 510.
struct MarkCase {
    const char* name;
    Times times;
    struct Probe {
        int day;
        // Runs from 0 to 1440; 1440 is a slot of its own at the end of the day, beside minute 0 of
        // the next day.
        int minute;
        std::int32_t type;
    };
    std::vector<Probe> probes;
};

using MarkingTest = vtest::RoomBookTestOn<std::tuple<vtest::Storage, MarkCase>>;

// A range includes its first minute and leaves out its last, so a tear-down from 17:00 to 18:00
// marks 1020 to 1079. Time that runs past midnight also marks slot 1440 of the earlier day, while
// a tear-down ending at exactly 1.0 stops at 1439.
TEST_P(MarkingTest, MarksSetupClientTimeAndTearDownMinutes)
{
    const MarkCase& c = Case();
    StoreRoom(QStringLiteral("HALL"));
    StoreBooking(12, QStringLiteral("HALL"), c.times);
    Remark(12);
    for (const MarkCase::Probe& probe : c.probes) {
        SCOPED_TRACE(testing::Message() << "day " << probe.day << " minute " << probe.minute);
        EXPECT_EQ(Minute(QStringLiteral("HALL"), probe.day, "Booking Types", probe.minute), probe.type);
        const bool marked = probe.type != 0;
        EXPECT_EQ(Minute(QStringLiteral("HALL"), probe.day, "Booking Numbers", probe.minute), marked ? 12 : 0);
        EXPECT_EQ(Minute(QStringLiteral("HALL"), probe.day, "Customer Numbers", probe.minute), marked ? 100 : 0);
        EXPECT_EQ(Minute(QStringLiteral("HALL"), probe.day, "Confirmed", probe.minute), marked ? 1 : 0);
    }
    EXPECT_TRUE(Rows().empty()) << "every lock taken is released";
}

// A time earlier than the one before it has crossed midnight: client time from 22:00 to 2:00 ends
// at minute 120 of day 1. Setup is counted backwards, so 23:00 before a client time of 0:30 falls
// on day -1.
INSTANTIATE_TEST_SUITE_P(
    Bookings, MarkingTest,
    ::testing::Combine(
        vtest::Storages(),
        ::testing::Values(
            MarkCase{"WithinTheDay",
                     {At(8, 30), At(9), At(17), At(18)},
                     {{0, 509, 0},
                      {0, 510, Gray},
                      {0, 539, Gray},
                      {0, 540, Blue},
                      {0, 1019, Blue},
                      {0, 1020, Gray},
                      {0, 1079, Gray},
                      {0, 1080, 0}}},
            MarkCase{"ClientTimeOverMidnight",
                     {At(22), At(22), At(2), At(2)},
                     {{0, 1319, 0}, {0, 1320, Blue}, {0, 1440, Blue}, {1, 0, Blue}, {1, 119, Blue}, {1, 120, 0}}},
            MarkCase{"SetupFromTheDayBefore",
                     {At(23), At(0, 30), At(2), At(2)},
                     {{-1, 1379, 0}, {-1, 1380, Gray}, {-1, 1440, Gray}, {0, 0, Gray}, {0, 29, Gray}, {0, 30, Blue}}},
            MarkCase{"TearDownOverMidnight",
                     {At(20), At(20), At(23), At(0, 30)},
                     {{0, 1379, Blue}, {0, 1380, Gray}, {0, 1440, Gray}, {1, 0, Gray}, {1, 29, Gray}, {1, 30, 0}}},
            MarkCase{"TearDownToMidnight",
                     {At(20), At(20), At(23), 1.0},
                     {{0, 1379, Blue}, {0, 1380, Gray}, {0, 1439, Gray}, {0, 1440, 0}, {1, 0, 0}}})),
    vtest::CaseName());

// Rooms A and C both book out B, so two bookings at the same hour leave -2 in B. Each Remark has
// to take its booking's old shadow off before putting it on again: -2 goes to -1 and back to -2,
// where marking alone would end at -4.
TEST_P(RoomBookSupportTest, ARemarkCarriesTheClientNumberAndShadowsBookedOutRoomsOnce)
{
    StoreRoom(QStringLiteral("A"), {QStringLiteral("B")});
    StoreRoom(QStringLiteral("B"));
    StoreRoom(QStringLiteral("C"), {QStringLiteral("B")});
    StoreBooking(1, QStringLiteral("A"), {At(9), At(9), At(10), At(10)});
    StoreBooking(2, QStringLiteral("C"), {At(9), At(9), At(10), At(10)});
    // B as the room book has it: both bookings shadow it from 9:00 to 10:00.
    QByteArray shadows(5764, '\0');
    // 5764 bytes hold 1441 little-endian numbers of four bytes, for minutes 0 to 1440, so minute
    // 540 starts at byte 2160.
    for (int minute = 540; minute < 600; ++minute)
        qToLittleEndian<qint32>(-2, shadows.data() + 4 * minute);
    Store(QStringLiteral("RoomBookVectors.DB"), {{QStringLiteral("Transaction Number"), 1},
                                                 {QStringLiteral("Date"), Variant::FromDateTime(m_date)},
                                                 {RoomShortName, QStringLiteral("B")},
                                                 {QStringLiteral("Booking Numbers"), shadows}});

    SetCustomer(1, 205);
    Remark(1);
    Remark(2);
    for (int minute : {540, 599}) {
        EXPECT_EQ(Minute(QStringLiteral("B"), 0, "Booking Numbers", minute), -2)
            << "shadows cleared before marked again";
        // A shadow carries no customer, so B stays at zero here though two bookings lie over it.
        EXPECT_EQ(Minute(QStringLiteral("B"), 0, "Customer Numbers", minute), 0);
        EXPECT_EQ(Minute(QStringLiteral("A"), 0, "Customer Numbers", minute), 205);
        EXPECT_EQ(Minute(QStringLiteral("C"), 0, "Customer Numbers", minute), 100);
    }
    EXPECT_EQ(Minute(QStringLiteral("B"), 0, "Booking Numbers", 600), 0);
}

// A shadow below a minute already at the lowest count would wrap round to a booking number.
TEST_P(RoomBookSupportTest, AShadowOverADamagedMinuteIsRefusedAndMarksNothing)
{
    StoreRoom(QStringLiteral("B"));
    QByteArray minutes(5764, '\0');
    // The damaged minute 540 lies inside the range 530 to 550, after ten sound ones, so a mark
    // that was stored as it went would leave traces at 530.
    qToLittleEndian<qint32>(std::numeric_limits<qint32>::min(), minutes.data() + 4 * 540);
    Store(QStringLiteral("RoomBookVectors.DB"), {{QStringLiteral("Transaction Number"), 1},
                                                 {QStringLiteral("Date"), Variant::FromDateTime(m_date)},
                                                 {RoomShortName, QStringLiteral("B")},
                                                 {QStringLiteral("Booking Numbers"), minutes}});
    vdb::Table& vectors = RequireRoomBookSupportTables().BookVector;
    FindVector(vectors, QStringLiteral("B"), m_date);
    try {
        MarkVectorRange(vectors, 0, 530, 550, 0, 0, false);
        ADD_FAILURE() << "marked";
    } catch (const vdb::DatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String("room book of B"))) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QLatin1String("damaged"))) << error.Message().toStdString();
    }
    // A refusal must not leave the table in edit state, or the half-done change could still be
    // posted later.
    EXPECT_FALSE(vectors.Editing());
    EXPECT_EQ(Minute(QStringLiteral("B"), 0, "Booking Numbers", 530), 0) << "nothing marked";
    EXPECT_EQ(Minute(QStringLiteral("B"), 0, "Booking Numbers", 540), std::numeric_limits<qint32>::min());
}

// Each time earlier than the one before it adds a midnight. In the last case 22:00 to 1:00 crosses
// one and the tear-down from 1:00 to 0:30 a second, giving three days; equal times, as with 23:00
// and 23:00, add none. Setup from the day before moves the first date back as well.
TEST_P(RoomBookSupportTest, TheSpanCountsEveryDayTheBookingMarks)
{
    struct Case {
        const char* name;
        Times times;
        int firstDay;
        int days;
    };
    const Case cases[] = {
        {"within the day", {At(8), At(9), At(17), At(18)}, 0, 1},
        {"client time over midnight", {At(22), At(22), At(2), At(2)}, 0, 2},
        {"setup from the day before", {At(23), At(0, 30), At(2), At(2)}, -1, 2},
        {"tear-down over midnight", {At(20), At(20), At(23), At(0, 30)}, 0, 2},
        {"tear-down ending at the client's out time", {At(20), At(20), At(23), At(23)}, 0, 1},
        {"client time and then tear-down over two midnights", {At(22), At(22), At(1), At(0, 30)}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookingSpan span =
            ComputeBookingSpan(m_date, c.times.start, c.times.clientIn, c.times.clientOut, c.times.end);
        EXPECT_EQ(span.firstDate, m_date + c.firstDay);
        EXPECT_EQ(span.days, c.days);
    }
    // The end of the day is 1440 and does not wrap to 0, which keeps a booking to midnight on its
    // own day.
    EXPECT_EQ(MinuteOfDay(1.0), 1440);
    EXPECT_EQ(MinuteOfDay(At(9) + 0.5 / 1440), 540) << "a half minute goes to the even one";
    EXPECT_EQ(MinuteOfDay(At(9, 1) + 0.5 / 1440), 542);
}

// Three days for Ballroom and the two rooms it books out make nine keys, each the date as eight
// digits followed by the room name in capitals. A booking's list holds its own BK key and one TNO
// key for each order or quote header that carries its number.
TEST_P(RoomBookSupportTest, LocksNameTheDayAndRoomTheHeadersAndTheBooking)
{
    StoreRoom(QStringLiteral("Ballroom"), {QStringLiteral("EAST"), QStringLiteral("WEST")});
    QStringList list;
    ASSERT_TRUE(LockRoomSpan(QStringLiteral("Ballroom"), 3, list, EncodeDate(2001, 2, 7)));
    EXPECT_EQ(list.size(), 9);
    EXPECT_TRUE(list.contains(QStringLiteral("20010207BALLROOM")));
    EXPECT_TRUE(list.contains(QStringLiteral("20010209WEST")));
    EXPECT_TRUE(m_wait.waitTexts.isEmpty());

    for (const int tno : {71, 72})
        Store(QStringLiteral("OrderHeaders.DB"),
              {{QStringLiteral("Transaction Number"), tno}, {QStringLiteral("Order Number"), tno}, {BookingNumber, 5}});
    Store(QStringLiteral("QuoteHeaders.DB"),
          {{QStringLiteral("Transaction Number"), 73}, {QStringLiteral("Quote Number"), 73}, {BookingNumber, 5}});
    QStringList booking;
    ASSERT_TRUE(LockBooking(5, booking));
    EXPECT_EQ(booking, (QStringList{QStringLiteral("BK5"), QStringLiteral("TNO71"), QStringLiteral("TNO72"),
                                    QStringLiteral("TNO73")}));

    Module().Locks().ReleaseSemaphores(list);
    Module().Locks().ReleaseSemaphores(booking);
    EXPECT_TRUE(Rows().empty());

    QStringList none;
    // A room that is not stored fails without a key taken or a wait begun.
    EXPECT_FALSE(LockRoomSpan(QStringLiteral("NOWHERE"), 1, none, EncodeDate(2001, 2, 7)));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(m_wait.waitTexts.isEmpty());
}

// A second copy of the program holds a room-day lock.
class RoomBookLocksBetweenPrograms : public RoomBookSupportTest {
protected:
    bool WithProgramCopy() const override { return true; }
};

// The other program holds WEST for the middle day of three, so the span cannot be completed. Keys
// already gained must be given back, the list left empty and the user told; a Remark refused in
// the same way leaves the vector unmarked.
TEST_P(RoomBookLocksBetweenPrograms, ARefusedDayReleasesEveryKeyAndARemarkThenChangesNothing)
{
    StoreRoom(QStringLiteral("Ballroom"), {QStringLiteral("EAST"), QStringLiteral("WEST")});
    ASSERT_EQ(m_copy->Ask("acquire 20010208WEST"), "true");
    Wait(0);
    const vtest::ScriptedFeedback boxes; // each stopped wait says nothing was saved

    QStringList list;
    EXPECT_FALSE(LockRoomSpan(QStringLiteral("Ballroom"), 3, list, EncodeDate(2001, 2, 7)));
    EXPECT_TRUE(list.isEmpty());
    ASSERT_EQ(Rows().size(), 1u) << "only the other program's key is left";
    EXPECT_EQ(Rows().front().key, QStringLiteral("20010208WEST"));
    EXPECT_EQ(m_wait.waitTexts,
              QStringList{QStringLiteral("Attempting to secure exclusive access to room WEST on 8-Feb-2001")});

    // m_date is 12 June 2024, so this is the key Remark needs for booking 12.
    ASSERT_EQ(m_copy->Ask("acquire 20240612HALL"), "true");
    StoreRoom(QStringLiteral("HALL"));
    StoreBooking(12, QStringLiteral("HALL"), {At(9), At(9), At(10), At(10)});
    Remark(12);
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 540), 0);
    EXPECT_EQ(Rows().size(), 2u);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].Text, QStringLiteral("Not saved: you stopped waiting for ALICE to release the lock "
                                                    "(Attempting to secure exclusive access to room WEST on "
                                                    "8-Feb-2001)."));
}

// A booking whose tear-down ends at 24:00 is a booking of its own day alone.
TEST_P(RoomBookLocksBetweenPrograms, ABookingToMidnightNeedsNoneOfTheNextDay)
{
    StoreRoom(QStringLiteral("HALL"));
    // The key of the day after m_date is held elsewhere, so Add gets through without a wait only
    // if it leaves that day alone.
    ASSERT_EQ(m_copy->Ask("acquire 20240613HALL"), "true");
    Wait(0);

    QString message;
    const int toMidnight = Add(QStringLiteral("HALL"), {At(20), At(20), At(23), 1.0}, 100, &message);
    ASSERT_GT(toMidnight, 0) << message.toStdString();
    EXPECT_TRUE(m_wait.waitTexts.isEmpty()) << "the next day is not locked";
    vdb::Table stored(Db(), QStringLiteral("RoomBook.DB"));
    stored.Open();
    ASSERT_TRUE(stored.Locate(BookingNumber, toMidnight));
    // Midnight is kept as 1.0. A stored 0.0 would lie before the client's out time of 23:00 and
    // count as a crossing into the next day.
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Time End")).AsFloat(), 1.0);
    const BookingSpan span = vrooms::BookingTimes::Of(stored).Span();
    EXPECT_EQ(span.firstDate, m_date);
    EXPECT_EQ(span.days, 1);
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 1439), toMidnight);
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 1440), 0);

    // The second booking lies on 13 June and needs the key the other program has been holding.
    ASSERT_EQ(m_copy->Ask("release 20240613HALL"), "ok");
    const int fromMidnight = Add(QStringLiteral("HALL"), {0.0, 0.0, At(2), At(2)}, 200, &message, 1);
    ASSERT_GT(fromMidnight, 0) << message.toStdString();
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 1, "Booking Numbers", 0), fromMidnight);
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 1439), toMidnight);
    // 240 minutes on the first day and 120 on the second, in each of four vectors, make 1440
    // marks; an extra slot at 24:00 would raise the total.
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), 4 * (240 + 120))
        << "the four vectors of 20:00-24:00 and 0:00-2:00";
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookSupportTest, vtest::Storages(), vtest::CaseName());
INSTANTIATE_TEST_SUITE_P(Storages, RoomBookLocksBetweenPrograms, vtest::Storages(), vtest::CaseName());

} // namespace

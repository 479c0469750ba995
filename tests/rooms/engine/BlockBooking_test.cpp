/*
 * Exercises placing a block of bookings in one room over a range of days, and freeing a client's
 * bookings over such a range. Each test stores its rooms and bookings straight into the tables,
 * queues the answers for the message boxes, starts the run and then reads the tables back through
 * table objects of its own. A second program, driven by text commands through m_copy, holds locks
 * so that a run meets a busy day or booking. Where a test ends by expecting Rows() to be empty,
 * the copy must have released its own lock first, so that what is left could only come from the
 * run.
 */
#include "rooms/engine/BlockBookingPlan.h"
#include "rooms/engine/BlockFreeing.h"

#include "platform/base/RegionalSettings.h"
#include "tests/support/ScriptedFeedback.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "components/data/FieldNames.h"

namespace {

using vtest::At;
using ModalResult = vbase::Answer;

using vfields::BookingNumber;
// Positions in a request's weekdays array, which starts at Sunday: {false, true, false, true,
// false, true, false} ticks Monday, Wednesday and Friday.
constexpr int Sunday = 0, Monday = 1, Wednesday = 3, Friday = 5;

// A site with the room HALL (30 minutes setup, 15 tear-down for style 0) and bookings stored on
// any day; the test date 12 June 2024 is a Wednesday.
template <typename Param = vtest::Storage>
class BlockTestOn : public vtest::RoomBookTestOn<Param> {
protected:
    // The members of the base are reached through this-> because the base depends on Param;
    // without it the compiler would not look them up there.
    void SetUp() override
    {
        vtest::RoomBookTestOn<Param>::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed or skipped base
        // SetUp still returns here. Storing rooms without a working site would only add misleading
        // failures.
        if (this->HasFatalFailure() || this->IsSkipped())
            return;
        this->StoreRoom(QStringLiteral("HALL"));
        this->StoreRoom(QStringLiteral("WEST"));
        this->Store(QStringLiteral("RoomSeatingCapacities.DB"),
                    {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
                     {QStringLiteral("Seating Style"), 0},
                     {QStringLiteral("Seating Capacity"), 80},
                     {QStringLiteral("Setup Time"), 30},
                     {QStringLiteral("Tear Down Time"), 15}});
    }

    // What an order or quote from a booking needs.
    void StoreTaxDefinition()
    {
        // The definition takes effect years before the test days, so it already applies to every
        // booking made here. Tests that leave it out get the case in which no order or quote can
        // be totalled.
        this->Store(QStringLiteral("TaxDefinitions.DB"),
                    {{QStringLiteral("Transaction Number"), 801},
                     {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(vbase::EncodeDate(2000, 1, 1))}});
    }

    // A marked booking of the client on the day dayOffset from the test date.
    int Booked(int number, const QString& room, const vtest::Times& t, int customer, int dayOffset)
    {
        // The row is written directly, not through the booking code, so Remark must follow to put
        // the booking on its day's minute marks. The transaction number is kept 1000 above the
        // booking number, so that a mix-up of the two would show.
        vtest::RowValues values{{QStringLiteral("Transaction Number"), 1000 + number}};
        values += this->BookingValues(number, room, t, customer, this->m_date + dayOffset);
        this->Store(QStringLiteral("RoomBook.DB"), values);
        this->Remark(number);
        return number;
    }

    // The function dates of the client's bookings, in the order of the customer index. Equal lower
    // and upper bounds narrow the range to this one customer, which keeps the conflicting bookings
    // of other clients out of the result.
    std::vector<vbase::TDateTime> BookedDays(int customer)
    {
        vdb::Table bookings(this->Db(), QStringLiteral("RoomBook.DB"));
        bookings.SetIndexName(QStringLiteral("by Customer Number"));
        bookings.Open();
        bookings.SetRange({customer}, {customer});
        std::vector<vbase::TDateTime> days;
        for (bookings.First(); !bookings.Eof(); bookings.Next())
            days.push_back(bookings.FieldByName(QStringLiteral("Function Date")).AsDateTime());
        return days;
    }

    // Both ends count, so Request(0, 7) spans eight days. The weekdays are left as the request
    // starts them, which is all ticked. Customer 200 differs from the client 100 of the
    // conflicting bookings, so BookedDays(200) gives exactly what a run placed.
    vrooms::BlockBooking Request(int fromOffset, int toOffset)
    {
        vrooms::BlockBooking request;
        request.room = QStringLiteral("HALL");
        request.firstDay = this->m_date + fromOffset;
        request.lastDay = this->m_date + toOffset;
        request.clientIn = At(10);
        request.clientOut = At(12);
        request.customerNumber = 200;
        request.companyName = QStringLiteral("Acme");
        return request;
    }

    // Has to be filled before a run starts, since the questions come up in the middle of it;
    // answers are used in the order they were queued.
    vtest::ScriptedFeedback m_boxes;
};

class BlockBookingTest : public BlockTestOn<> {
protected:
    // Asks the fixture for the second program behind m_copy, as a lock has to be held by someone
    // else to be refused.
    bool WithProgramCopy() const override { return true; }
};

// The ticked weekdays give six days: 10, 12, 14, 17, 19 and 21 June. The 14th is locked by the
// copy and the 19th has an overlapping booking, so with Yes to both questions four remain.
TEST_P(BlockBookingTest, BooksTheTickedWeekdaysSkippingABusyDayAndAConflict)
{
    StoreTaxDefinition();
    Booked(1, QStringLiteral("HALL"), {At(11), At(11), At(13), At(13)}, 100, 7); // Wednesday 19 June
    // A day's lock is named by the date as year, month and day, followed by the room.
    ASSERT_EQ(m_copy->Ask("acquire 20240614HALL"), "true");                      // Friday 14 June

    vrooms::BlockBooking request = Request(-2, 11); // Monday 10 June to Sunday 23 June
    request.weekdays = {false, true, false, true, false, true, false};
    request.confirmed = false;
    request.createHeaders = true;
    request.functionName = QStringLiteral("Board meeting");
    request.groupNumber = 7;
    m_boxes.Answer(ModalResult::Yes); // the busy day
    m_boxes.Answer(ModalResult::Yes); // the conflict
    moxTable& bookings = Bookings();
    EXPECT_EQ(vrooms::PlaceBlockBookings(request, bookings), 4);

    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, "HALL on " + vbase::FormatDateAs(m_date + 2, QStringLiteral("d-MMM-yyyy")) +
                                           " is busy, continue with other days?");
    EXPECT_EQ(m_boxes.Shown()[1].Text, "Booking conflicts found on " +
                                           vbase::FormatDateAs(m_date + 7, vbase::Regional().dates.shortDateFormat) +
                                           ", book all other days?");
    // Offsets -2, 0, 5 and 9 are 10, 12, 17 and 21 June.
    EXPECT_EQ(BookedDays(200), (std::vector<vbase::TDateTime>{m_date - 2, m_date, m_date + 5, m_date + 9}));

    vdb::Table stored(Db(), QStringLiteral("RoomBook.DB"));
    stored.Open();
    ASSERT_TRUE(stored.Locate(QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date)));
    // The request holds just the client's times, 10:00 to 12:00. The room's 30 minutes of setup
    // and 15 of tear-down for style 0 widen that to 9:30 and 12:15.
    EXPECT_EQ(MinuteOfDay(stored.FieldByName(QStringLiteral("Time Start")).AsFloat()), 9 * 60 + 30);
    EXPECT_EQ(MinuteOfDay(stored.FieldByName(QStringLiteral("Time End")).AsFloat()), 12 * 60 + 15);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Time Setup")).AsInteger(), 30);
    EXPECT_EQ(stored.FieldByName(QStringLiteral("Group Number")).AsInteger(), 7);
    EXPECT_FALSE(stored.FieldByName(QStringLiteral("Confirmed")).AsBoolean());
    // The first minute of the setup must already carry the booking's number, so the marks cover
    // the widened time and not just the client's.
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 9 * 60 + 30),
              stored.FieldByName(BookingNumber).AsInteger());

    // Unconfirmed: a quote for each booking, named as entered.
    vdb::Table quotes(Db(), QStringLiteral("QuoteHeaders.DB"));
    quotes.Open();
    EXPECT_EQ(quotes.RecordCount(), 4);
    for (quotes.First(); !quotes.Eof(); quotes.Next())
        EXPECT_EQ(quotes.FieldByName(QStringLiteral("Function Name")).AsString(), "Board meeting");
    EXPECT_EQ(RowCount("OrderHeaders.DB"), 0);

    // The copy's lock would show up in Rows() as well, so it goes before the check.
    ASSERT_EQ(m_copy->Ask("release 20240614HALL"), "ok");
    EXPECT_TRUE(Rows().empty()) << "every lock of the run released";
}

// The range starts on 12 June, a free day before the locked 13th. That not even this day is booked
// shows that the locks are settled before the first booking is written.
TEST_P(BlockBookingTest, NoToABusyDayStopsBeforeAnythingIsWritten)
{
    ASSERT_EQ(m_copy->Ask("acquire 20240613HALL"), "true");
    m_boxes.Answer(ModalResult::No);
    moxTable& bookings = Bookings();
    EXPECT_EQ(vrooms::PlaceBlockBookings(Request(0, 6), bookings), 0);
    EXPECT_EQ(RowCount("RoomBook.DB"), 0);
    ASSERT_EQ(m_copy->Ask("release 20240613HALL"), "ok");
    EXPECT_TRUE(Rows().empty());
}

INSTANTIATE_TEST_SUITE_P(Storages, BlockBookingTest, vtest::Storages(), vtest::CaseName());

struct ConflictCase {
    const char* name;
    int conflictDays;
    // One answer for each question the run is expected to ask; empty where it stops with a notice
    // instead.
    std::vector<ModalResult> answers;
    int booked;
    const char* lastText; // the start of the last box
};

using BlockConflictTest = BlockTestOn<std::tuple<vtest::Storage, ConflictCase>>;

// Each conflicting booking runs from 9:00 to 11:00 and overlaps the wanted 9:30 to 12:15. Of the
// eight days from offset 0 to 7, five conflicts leave three to book after a Yes; a sixth conflict
// ends the run without a choice, although two days would be free.
TEST_P(BlockConflictTest, FiveConflictDaysAreAskedAboutASixthStopsTheRun)
{
    const ConflictCase& c = Case();
    for (int day = 0; day < c.conflictDays; ++day)
        Booked(day + 1, QStringLiteral("HALL"), {At(9), At(9), At(11), At(11)}, 100, day);
    for (ModalResult answer : c.answers)
        m_boxes.Answer(answer);
    moxTable& bookings = Bookings();
    EXPECT_EQ(vrooms::PlaceBlockBookings(Request(0, 7), bookings), c.booked);
    // Only the start is compared, because the question goes on with the dates of the conflicts.
    EXPECT_TRUE(m_boxes.LastText().startsWith(QString::fromLatin1(c.lastText))) << m_boxes.LastText().toStdString();
    // The returned count is checked against the rows actually stored, so a run cannot report
    // bookings it did not keep.
    EXPECT_EQ(int(BookedDays(200).size()), c.booked);
    EXPECT_TRUE(Rows().empty());
}

// Every conflict case runs on every storage, which is why the parameter is a tuple of the two.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockConflictTest,
    ::testing::Combine(
        vtest::Storages(),
        ::testing::Values(ConflictCase{"FiveBookTheRest", 5, {ModalResult::Yes}, 3, "Booking conflicts found on "},
                          ConflictCase{"FiveAnsweredNo", 5, {ModalResult::No}, 0, "Booking conflicts found on "},
                          ConflictCase{"Six", 6, {}, 0, "Booking conflicts on more than 5 days, cannot continue."})),
    vtest::CaseName());

using BlockDaysTest = BlockTestOn<>;

// Sunday, Monday and Saturday are ticked but the range runs from Wednesday to Friday. An empty
// list of days is no error: the run returns 0 and shows no box, and the wording of the total is
// left to BookingsMadeText.
TEST_P(BlockDaysTest, WeekdaysThatNeverOccurBookNothing)
{
    vrooms::BlockBooking request = Request(0, 2); // Wednesday to Friday
    request.weekdays = {true, true, false, false, false, false, true};
    EXPECT_TRUE(vrooms::BlockDays(request).empty());
    moxTable& bookings = Bookings();
    EXPECT_EQ(vrooms::PlaceBlockBookings(request, bookings), 0);
    EXPECT_EQ(vrooms::BookingsMadeText(0), "No bookings made.");
    EXPECT_EQ(vrooms::BookingsMadeText(1), "Total of 1 booking made.");
    EXPECT_EQ(vrooms::BookingsMadeText(12), "Total of 12 bookings made.");
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The booking and its header stand or fall together. When the order cannot be made, the booking
// row, its minute marks and its locks must all be gone again, and the remaining days are not
// tried: one box, not three.
TEST_P(BlockDaysTest, ABookingWhoseHeaderCannotBeMadeIsNotKeptAndEndsTheRun)
{
    vrooms::BlockBooking request = Request(0, 2);
    request.createHeaders = true; // no tax definition on file: no order can be totalled
    moxTable& bookings = Bookings();
    EXPECT_EQ(vrooms::PlaceBlockBookings(request, bookings), 0);
    EXPECT_EQ(RowCount("RoomBook.DB"), 0);
    EXPECT_EQ(RowCount("OrderHeaders.DB"), 0);
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), 0);
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(m_boxes.Shown().size(), 1u) << "the run says why it placed nothing";
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Unable to book HALL on ")))
        << m_boxes.LastText().toStdString();
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("tax"), Qt::CaseInsensitive))
        << m_boxes.LastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Storages, BlockDaysTest, vtest::Storages(), vtest::CaseName());

// Freeing: the client 200's bookings in HALL, with an order on the one inside the window.
class BlockFreeingTest : public BlockTestOn<> {
protected:
    bool WithProgramCopy() const override { return true; }

    // Bookings 1, 6 and 7 match the request. The others each miss it on one point: 2 starts its
    // setup at 7:30, before the window, though its client comes at 8:30; 3 is in another room; 4
    // belongs to another client; 5 falls on a Sunday.
    void SetUp() override
    {
        BlockTestOn::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_inside = Booked(1, QStringLiteral("HALL"), {At(9), At(9), At(11), At(11)}, 200, 0);
        m_early = Booked(2, QStringLiteral("HALL"), {At(7, 30), At(8, 30), At(11), At(11)}, 200, 1);
        Booked(3, QStringLiteral("WEST"), {At(9), At(9), At(11), At(11)}, 200, 0);
        Booked(4, QStringLiteral("HALL"), {At(12), At(12), At(13), At(13)}, 300, 0);
        Booked(5, QStringLiteral("HALL"), {At(9), At(9), At(11), At(11)}, 200, 4); // a Sunday
        m_held = Booked(6, QStringLiteral("HALL"), {At(13), At(13), At(14), At(14)}, 200, 0);
        m_second = Booked(7, QStringLiteral("HALL"), {At(9), At(9), At(10), At(10)}, 200, 2);
        moxTable* orders = FormTable(Module().Orders);
        orders->Insert();
        orders->FieldByName(BookingNumber).SetAsInteger(m_inside);
        orders->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("HALL"));
        orders->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(m_date);
        orders->Post();
        // The number is not set above but given by the table, so it can be read only once the
        // order is stored.
        m_order = orders->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // The room is written in lower case on purpose of the match: the bookings stored under HALL
    // must still be found. The range covers 12 to 18 June, and Sunday the 16th is unticked.
    vrooms::BlockFreeing Request()
    {
        vrooms::BlockFreeing request;
        request.room = QStringLiteral("hall");
        request.firstDay = m_date;
        request.lastDay = m_date + 6;
        request.startTime = At(8);
        request.endTime = At(18);
        request.weekdays[Sunday] = false;
        request.customerNumber = 200;
        return request;
    }

    // Sorted, so that the comparisons do not depend on the order in which a storage returns its
    // rows.
    std::vector<int> Remaining()
    {
        std::vector<int> numbers;
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        for (bookings.First(); !bookings.Eof(); bookings.Next())
            numbers.push_back(bookings.FieldByName(BookingNumber).AsInteger());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    int m_inside = 0, m_early = 0, m_held = 0, m_second = 0, m_order = 0;
};

// A booking has a lock of its own, BK and its number, besides the lock on its day and room. With
// booking 6 locked by the copy and a Yes to going on, 1 and 7 are freed and 6 stays with its
// marks.
TEST_P(BlockFreeingTest, FreesInsideWindowRoomClientAndWeekdaysSkippingALockedBooking)
{
    const vrooms::BlockFreeing request = Request();
    EXPECT_EQ(vrooms::BookingsToFree(request).size(), 3u) << "not the early setup, other room, client or a Sunday";

    ASSERT_EQ(m_copy->Ask("acquire BK" + std::to_string(m_held)), "true");
    m_boxes.Answer(ModalResult::Yes);
    const vrooms::FreeingResult result = vrooms::FreeBlockBookings(request, {3, QStringLiteral("moved out")});
    EXPECT_EQ(m_boxes.LastText(), "Unable to aquire exclusive lock on " +
                                      vbase::FormatDateAs(m_date, vbase::Regional().dates.shortDateFormat) +
                                      ". Continue with freeing other bookings?");
    EXPECT_EQ(result.skipped, std::vector<int>{m_held});
    EXPECT_EQ(result.freed, (std::vector<int>{m_inside, m_second}));
    EXPECT_EQ(Remaining(), (std::vector<int>{m_early, 3, 4, 5, m_held}));
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 9 * 60), 0) << "the marks went with it";
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 13 * 60), m_held);

    // Freeing removes the booking from RoomBook.DB but not from the register, where its row stays
    // as voided with the reason and notes passed to the run. The order likewise leaves
    // OrderHeaders.DB and keeps its register row.
    vdb::Table bookingRegister(Db(), QStringLiteral("RoomBookRegister.DB"));
    bookingRegister.Open();
    ASSERT_TRUE(bookingRegister.Locate(BookingNumber, m_inside));
    EXPECT_TRUE(bookingRegister.FieldByName(QStringLiteral("Voided")).AsBoolean());
    EXPECT_EQ(bookingRegister.FieldByName(QStringLiteral("Void Reason")).AsInteger(), 3);
    EXPECT_EQ(bookingRegister.FieldByName(QStringLiteral("Void Notes")).AsString(), "moved out");
    vdb::Table orderRegister(Db(), QStringLiteral("OrderHeadersRegister.DB"));
    orderRegister.Open();
    ASSERT_TRUE(orderRegister.Locate(QStringLiteral("Transaction Number"), m_order));
    EXPECT_EQ(orderRegister.FieldByName(QStringLiteral("State")).AsInteger(), 1);
    EXPECT_EQ(RowCount("OrderHeaders.DB"), 0);

    ASSERT_EQ(m_copy->Ask("release BK" + std::to_string(m_held)), "ok");
    EXPECT_TRUE(Rows().empty()) << "every lock of the run released";
}

// Here the lock on a day and room is refused, that of booking 7 on 14 June. Bookings 1 and 6 lie
// two days earlier and yet survive the No, so all locks are asked for before anything is freed.
TEST_P(BlockFreeingTest, NoAfterARefusedLockFreesNothing)
{
    ASSERT_EQ(m_copy->Ask("acquire 20240614HALL"), "true");
    m_boxes.Answer(ModalResult::No);
    const vrooms::FreeingResult result = vrooms::FreeBlockBookings(Request(), {3, {}});
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.skipped, std::vector<int>{m_second});
    EXPECT_EQ(Remaining().size(), 7u);
    ASSERT_EQ(m_copy->Ask("release 20240614HALL"), "ok");
    EXPECT_TRUE(Rows().empty());
}

INSTANTIATE_TEST_SUITE_P(Storages, BlockFreeingTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Runs the room book rebuild against real tables and checks what it leaves in the bookings, the
 * register, the order and quote headers and the minute vectors. A test stores rooms, bookings and
 * headers, queues the answers to the questions it expects, calls RebuildRoomBook and then reads
 * the tables again. The answers are used up in the order of the questions, so they must be queued
 * before the run. The tests also check that the exclusive lock is free after a run, whether it
 * finished, was refused, was stopped or threw.
 */
#include "rooms/engine/RoomBookRebuild.h"

#include "tests/support/ScriptedFeedback.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "components/data/FieldNames.h"

namespace {

using vtest::At;
using ModalResult = vbase::Answer;

using vfields::BookingNumber;
using vfields::TransactionNumber;

// Counts the progress the rebuild reports and stops it at a chosen step.
class CountingProgress final : public vrooms::RebuildProgress {
public:
    void Phase(const QString& status, int) override { phases << status; }
    void Step() override { ++steps; }
    // The comparison is "at or past", so the request stays on once the step is reached. The
    // default limit 0 lets the run go to its end.
    bool StopRequested() override { return stopAtStep > 0 && steps >= stopAtStep; }

    QStringList phases;
    // Counts on over several runs with the same object; nothing here sets it back.
    int steps = 0;
    int stopAtStep = 0;
};

template <typename Param = vtest::Storage>
class RebuildTestOn : public vtest::RoomBookTestOn<Param> {
protected:
    void SetUp() override
    {
        vtest::RoomBookTestOn<Param>::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it is
        // asked for here before rooms are stored in tables that may not be there.
        if (this->HasFatalFailure() || this->IsSkipped())
            return;
        // HALL names EAST as its joined room, so a booking in HALL also takes EAST's minutes,
        // where it shows with a negative number.
        this->StoreRoom(QStringLiteral("HALL"), {QStringLiteral("EAST")});
        this->StoreRoom(QStringLiteral("EAST"));
    }

    // An order or quote stored past the room-book rules; its "Transaction Number".
    int StoreHeader(bool order, int bookingNumber, int customer, const vtest::Times& t, int guests = 0,
                    const QString& room = QStringLiteral("HALL"))
    {
        // Orders and quotes share these fields, so one helper fills either table. A booking number
        // of 0 or -1 makes a header that has no booking yet.
        moxTable* headers = this->FormTable(order ? this->Module().Orders : this->Module().Quotes);
        headers->Insert();
        vtest::AssignFields(*headers, {{BookingNumber, bookingNumber},
                                       {QStringLiteral("Room Short Name"), room},
                                       {QStringLiteral("Customer Number"), customer},
                                       {QStringLiteral("Function Date"), vbase::Variant::FromDateTime(this->m_date)},
                                       {QStringLiteral("Start Time"), vbase::Variant::FromDateTime(t.start)},
                                       {QStringLiteral("Client In At"), vbase::Variant::FromDateTime(t.clientIn)},
                                       {QStringLiteral("Client Out At"), vbase::Variant::FromDateTime(t.clientOut)},
                                       {QStringLiteral("End Time"), vbase::Variant::FromDateTime(t.end)},
                                       {QStringLiteral("Expected Guest Total"), guests},
                                       {QStringLiteral("Function Name"), QStringLiteral("Lunch")}});
        headers->Post();
        // The number is not among the values assigned above; it is read back from the posted row.
        return headers->FieldByName(TransactionNumber).AsInteger();
    }

    // Reads the header through a table of its own, so it sees what is stored. The result 0 means
    // the header is there without a booking, and -1 that no such header was found.
    int HeaderBooking(bool order, int transaction)
    {
        vdb::Table headers(this->Db(), order ? QStringLiteral("OrderHeaders.DB") : QStringLiteral("QuoteHeaders.DB"));
        headers.Open();
        return headers.Locate(TransactionNumber, transaction) ? headers.FieldByName(BookingNumber).AsInteger() : -1;
    }

    // The register row of the booking: voided, reason code and notes.
    std::tuple<bool, int, QString> RegisterRow(int bookingNumber)
    {
        vdb::Table rows(this->Db(), QStringLiteral("RoomBookRegister.DB"));
        rows.Open();
        // A missing row gives a tuple that matches none of the expected ones, and "no row" then
        // shows in the failure text.
        if (!rows.Locate(BookingNumber, bookingNumber))
            return {false, -1, QStringLiteral("no row")};
        return {rows.FieldByName(QStringLiteral("Voided")).AsBoolean(),
                rows.FieldByName(QStringLiteral("Void Reason")).AsInteger(),
                rows.FieldByName(QStringLiteral("Void Notes")).AsString()};
    }

    // Only the key is compared, so the lock counts as held whoever holds it.
    bool HoldsExclusiveSystem()
    {
        for (const auto& row : this->Rows())
            if (row.key == QLatin1String(vrooms::ExclusiveSystemKey))
                return true;
        return false;
    }

    // Plays the user: it gives the queued answers in turn and keeps the boxes it was shown. Index
    // 0 is the question whether to proceed, so the first question about a booking or room is at
    // index 1.
    vtest::ScriptedFeedback m_boxes;
    CountingProgress m_progress;
};

// TEST_P needs a plain class name to build its own names from, so the template gets one here.
class RebuildTest : public RebuildTestOn<> {};

// One run over a room book with many kinds of damage at once. The bookings lie at separate hours,
// except for the pair that is meant to overlap, so each repair can be checked by itself.
TEST_P(RebuildTest, RepairsJoinsBooksAndVoidsWithReasons)
{
    // WEST left the room book and still has a booking, carried by a quote.
    StoreRoom(QStringLiteral("WEST"), {}, {{QStringLiteral("Include In Room Book"), false}});
    // The room is written in lower case here and must still be taken for WEST.
    StoreBooking(3, QStringLiteral("west"), {At(9), At(9), At(10), At(10)});
    const int westQuote = StoreHeader(false, 3, 100, {At(9), At(9), At(10), At(10)}, 0, QStringLiteral("WEST"));
    // Two bookings that overlap: the later one in date-and-time order cannot be placed.
    StoreBooking(1, QStringLiteral("HALL"), {At(8), At(8), At(10), At(10)});
    // Booking 1 runs from 8:00 to 10:00 and this one from 9:00 to 11:00. Booking 1 is placed
    // first, so the question is about number 2.
    StoreBooking(2, QStringLiteral("HALL"), {At(9), At(9), At(11), At(11)}, 300);
    const int overlapOrder = StoreHeader(true, 2, 300, {At(9), At(9), At(11), At(11)});
    // Without a start: placed from the client-in time, setup 0.
    vtest::RowValues late = BookingValues(4, QStringLiteral("HALL"), {At(14), At(14), At(15), At(15)}, 100, m_date);
    // Takes both fields out of the row instead of storing a time of 0, which would be midnight.
    late.removeIf([](const auto& pair) {
        return pair.first == QLatin1String("Time Start") || pair.first == QLatin1String("Time End");
    });
    // Setup 20 and tear-down 10 no longer fit a booking without start and end; the run must
    // replace both with 0.
    late += {{TransactionNumber, 1004}, {QStringLiteral("Time Setup"), 20}, {QStringLiteral("Time Tear Down"), 10}};
    Store(QStringLiteral("RoomBook.DB"), late);
    // Unbooked: an order in a free window, and two quotes of one client in one window.
    SetCounter(QStringLiteral("Room Booking Number"), 10);
    const int freeOrder = StoreHeader(true, 0, 400, {At(18), At(18), At(20), At(20)}, 40);
    const int firstQuote = StoreHeader(false, 0, 500, {At(21), At(21), At(23), At(23)});
    // The number -1 counts as unbooked just as 0 does. The window 21:30 to 22:00 lies inside the
    // first quote's 21:00 to 23:00, so both can share one booking.
    const int secondQuote = StoreHeader(false, -1, 500, {At(21, 30), At(21, 30), At(22), At(22)});
    // Marks of a booking no longer on file: emptied first.
    StoreBooking(9, QStringLiteral("EAST"), {At(1), At(1), At(2), At(2)});
    // Marks EAST from 1:00 to 2:00; deleting the booking row below leaves these marks without an
    // owner.
    Remark(9);
    {
        vdb::Table gone(Db(), QStringLiteral("RoomBook.DB"));
        gone.Open();
        ASSERT_TRUE(gone.Locate(BookingNumber, 9));
        gone.Delete();
    }

    m_boxes.Answer(ModalResult::Yes); // proceed
    m_boxes.Answer(ModalResult::Yes); // remove WEST's bookings
    m_boxes.Answer(ModalResult::Yes); // remove the overlapping booking
    EXPECT_EQ(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildOutcome::Done);
    EXPECT_EQ(m_boxes.Shown()[1].Text, "Room WEST is not in room book, but bookings exist. Remove them and continue?");
    EXPECT_EQ(m_boxes.Shown()[2].Text,
              "Booking #2 may cause a conflict. Remove the booking and any associated quotes and contracts?");
    EXPECT_EQ(m_boxes.LastText(), "Re-build complete.");

    // The register keeps a row for a removed booking, with the flag, the reason code and the text
    // of the cause.
    EXPECT_EQ(
        RegisterRow(3),
        std::make_tuple(true, 1,
                        QStringLiteral("ReBuild Room Book removed the booking: room WEST is not in the room book.")));
    EXPECT_EQ(HeaderBooking(false, westQuote), 0) << "the quote stays, without its booking";
    EXPECT_EQ(RegisterRow(2),
              std::make_tuple(
                  true, 1,
                  QStringLiteral("ReBuild Room Book removed with consent of user due to potential booking conflict.")));
    EXPECT_EQ(HeaderBooking(true, overlapOrder), -1) << "voided with its booking";

    // Both rooms are read at the same minute: HALL holds the booking number itself and its joined
    // room EAST holds it negated.
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 9 * 60), 1);
    EXPECT_EQ(Minute(QStringLiteral("EAST"), 0, "Booking Numbers", 9 * 60), -1);
    EXPECT_EQ(Minute(QStringLiteral("EAST"), 0, "Booking Numbers", 60), 0) << "the stale marks are gone";
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 14 * 60), 4);
    vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
    bookings.Open();
    ASSERT_TRUE(bookings.Locate(BookingNumber, 4));
    EXPECT_EQ(MinuteOfDay(bookings.FieldByName(QStringLiteral("Time Start")).AsFloat()), 14 * 60);
    EXPECT_EQ(bookings.FieldByName(QStringLiteral("Time Setup")).AsInteger(), 0);
    EXPECT_EQ(bookings.FieldByName(QStringLiteral("Time Tear Down")).AsInteger(), 0)
        << "the end is the client-out time";

    const int made = HeaderBooking(true, freeOrder);
    // The counter was set to 10, so a number from 10 up can only be a newly made booking; the
    // stored ones go no higher than 9.
    EXPECT_GE(made, 10);
    ASSERT_TRUE(bookings.Locate(BookingNumber, made));
    // An order makes a confirmed booking, which takes its guests and its reference from the
    // header. The quotes' booking further down stays unconfirmed.
    EXPECT_TRUE(bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean());
    EXPECT_EQ(bookings.FieldByName(QStringLiteral("Booking Type")).AsInteger(), 1);
    EXPECT_EQ(bookings.FieldByName(QStringLiteral("Expected Guests")).AsInteger(), 40);
    EXPECT_EQ(bookings.FieldByName(QStringLiteral("Reference")).AsString(), "Lunch");
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Booking Numbers", 19 * 60), made);

    const int joined = HeaderBooking(false, firstQuote);
    EXPECT_GE(joined, 10);
    EXPECT_NE(joined, made);
    EXPECT_EQ(HeaderBooking(false, secondQuote), joined) << "one booking for the client's window";
    ASSERT_TRUE(bookings.Locate(BookingNumber, joined));
    EXPECT_FALSE(bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean());

    EXPECT_FALSE(HoldsExclusiveSystem());
    // Stricter than the check above: no lock row of any key may be left.
    EXPECT_TRUE(Rows().empty());
}

// The order from 10:00 to 12:00 lies wholly inside booking 1, from 9:00 to 17:00, so it takes
// number 1 instead of getting a booking of its own.
TEST_P(RebuildTest, AnOrderInsideAQuotesBookingJoinsItAndConfirmsIt)
{
    StoreBooking(1, QStringLiteral("HALL"), {At(9), At(9), At(17), At(17)});
    moxTable& booking = Bookings();
    ASSERT_TRUE(booking.Locate(BookingNumber, 1));
    booking.Edit();
    // Sets the booking to the state of one that only a quote stands behind, so that a later True
    // can come only from the run.
    booking.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(false);
    booking.Post();
    const int order = StoreHeader(true, 0, 100, {At(10), At(10), At(12), At(12)});
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_EQ(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildOutcome::Done);
    EXPECT_EQ(HeaderBooking(true, order), 1);
    ASSERT_TRUE(Bookings().Locate(BookingNumber, 1));
    EXPECT_TRUE(m_bookings->FieldByName(QStringLiteral("Confirmed")).AsBoolean());
    EXPECT_EQ(Minute(QStringLiteral("HALL"), 0, "Confirmed", 11 * 60), 1) << "marked again as confirmed";
}

TEST_P(RebuildTest, AHeaderInAnotherClientsWindowNamesTheRealBooking)
{
    StoreBooking(6, QStringLiteral("HALL"), {At(9), At(9), At(17), At(17)});
    StoreHeader(true, 0, 777, {At(10), At(10), At(12), At(12)});
    m_boxes.Answer(ModalResult::Yes);
    try {
        vrooms::RebuildRoomBook(m_progress);
        // Reached only when nothing was thrown. It records the failure and lets the test go on to
        // the lock check.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        // Only the end of the message is compared, the part that must name booking 6; the words
        // before it are left open.
        EXPECT_TRUE(QString::fromUtf8(error.what()).endsWith(" has a conflict with booking #6. Cannot continue."))
            << error.what();
    }
    EXPECT_FALSE(HoldsExclusiveSystem());
}

TEST_P(RebuildTest, AnOutOfRangeDateKeepsItsNumberAndIsListed)
{
    // The row goes straight into the table with a date in 2051, which the run treats as a conflict
    // although no other booking is there.
    Store(QStringLiteral("RoomBook.DB"), [&] {
        vtest::RowValues values{{TransactionNumber, 1005}};
        values += BookingValues(5, QStringLiteral("HALL"), {At(9), At(9), At(10), At(10)}, 100,
                                vbase::EncodeDate(2051, 1, 1));
        return values;
    }());
    m_boxes.Answer(ModalResult::Yes);
    m_boxes.Answer(ModalResult::All);
    EXPECT_EQ(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildOutcome::Done);
    EXPECT_EQ(m_boxes.Shown()[1].Text,
              "Booking #5 may cause a conflict. Remove the booking and any associated quotes and contracts?");
    // The booking leaves the room book, yet its number stays in the register as voided.
    EXPECT_EQ(std::get<0>(RegisterRow(5)), true);
    EXPECT_EQ(RowCount("RoomBook.DB"), 0);
}

// Every way the run ends early leaves the lock free; a refusal before the start leaves the vectors.
TEST_P(RebuildTest, EveryEarlyEndReleasesTheExclusiveLock)
{
    // The two bookings overlap from 9:00 to 10:00, so a run that gets past the first question must
    // ask a second one. Only booking 1 is marked beforehand.
    StoreBooking(1, QStringLiteral("HALL"), {At(8), At(8), At(10), At(10)});
    StoreBooking(2, QStringLiteral("HALL"), {At(9), At(9), At(11), At(11)});
    Remark(1);
    const int marked = MarkedMinutes(QStringLiteral("HALL"));

    m_boxes.Answer(ModalResult::No);
    EXPECT_EQ(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildOutcome::NotConfirmed);
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), marked);
    EXPECT_FALSE(HoldsExclusiveSystem());

    m_boxes.Answer(ModalResult::Yes);
    // Cancel at the conflict question ends the run by an exception, unlike No at the first
    // question, which gives a return value.
    m_boxes.Answer(ModalResult::Cancel);
    EXPECT_THROW(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildCancelled);
    EXPECT_FALSE(HoldsExclusiveSystem());
    EXPECT_EQ(RowCount("RoomBook.DB"), 2) << "nothing removed without consent";

    // The progress object is the one from the runs before, so steps already counted go towards
    // this limit.
    m_progress.stopAtStep = 1;
    m_boxes.Answer(ModalResult::Yes);
    try {
        vrooms::RebuildRoomBook(m_progress);
        ADD_FAILURE() << "not stopped";
    } catch (const vrooms::RebuildCancelled& stopped) {
        EXPECT_STREQ(stopped.what(), vrooms::RebuildCancelledText);
    }
    EXPECT_FALSE(HoldsExclusiveSystem());
    EXPECT_TRUE(Rows().empty());
}

// The run writes in batches, yet a stop keeps every booking marked before it, as it did when each
// booking was committed by itself, and leaves no transaction open.
TEST_P(RebuildTest, AStopKeepsTheBookingsMarkedBeforeIt)
{
    StoreBooking(1, QStringLiteral("HALL"), {At(7), At(7), At(8), At(8)});
    Remark(1);
    const int oneBooking = MarkedMinutes(QStringLiteral("HALL"));
    // With a count of 0 the comparisons below would hold even if nothing were marked.
    ASSERT_GT(oneBooking, 0);
    // Booking n runs from 6 + n to 7 + n o'clock: number 2 from 8:00 to 9:00, number 12 from 18:00
    // to 19:00. They never overlap and last an hour like booking 1, so marked minutes can be
    // counted in whole bookings.
    for (int number = 2; number <= 12; ++number)
        StoreBooking(number, QStringLiteral("HALL"), {At(6 + number), At(6 + number), At(7 + number), At(7 + number)});

    // The two rooms checked are steps 1 and 2; step 3 comes after the tenth booking.
    m_progress.stopAtStep = 3;
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_THROW(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildCancelled);
    EXPECT_FALSE(Db().InTransaction());
    // Ten of the twelve bookings were placed before the third step, and their marks must be stored
    // although the run threw.
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), 10 * oneBooking);

    m_progress.stopAtStep = 0;
    m_boxes.Answer(ModalResult::Yes);
    m_boxes.Answer(ModalResult::Ok);
    EXPECT_EQ(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildOutcome::Done);
    EXPECT_FALSE(Db().InTransaction());
    // The second run gives twelve bookings' worth and not twenty-two, as it empties the marks of
    // the stopped run first.
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), 12 * oneBooking);
}

INSTANTIATE_TEST_SUITE_P(Storages, RebuildTest, vtest::Storages(), vtest::CaseName());

class RebuildWithSecondUserTest : public RebuildTestOn<> {
protected:
    // Has the fixture start a second copy of the program, which then counts as another user and
    // can be told to take locks through m_copy.
    bool WithProgramCopy() const override { return true; }
};

TEST_P(RebuildWithSecondUserTest, ASecondUserIsToldAndTheVectorsStayUntouched)
{
    StoreBooking(1, QStringLiteral("HALL"), {At(8), At(8), At(10), At(10)});
    Remark(1);
    const int marked = MarkedMinutes(QStringLiteral("HALL"));
    EXPECT_EQ(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildOutcome::OtherUsers);
    EXPECT_EQ(
        m_boxes.LastText(),
        "More than one user is working in the software (2). This function can only be run if you are the only user.");
    // The notice is the only box: the user is not asked to proceed when the run cannot start.
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(MarkedMinutes(QStringLiteral("HALL")), marked);
    EXPECT_FALSE(HoldsExclusiveSystem());

    ASSERT_EQ(m_copy->Ask("acquire EXCLUSIVE SYSTEM"), "true");
    // The copy is still a second user, yet the result is now LockRefused, so the lock is sought
    // before the users are counted. No further box appears.
    EXPECT_EQ(vrooms::RebuildRoomBook(m_progress), vrooms::RebuildOutcome::LockRefused);
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    ASSERT_EQ(m_copy->Ask("release EXCLUSIVE SYSTEM"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Storages, RebuildWithSecondUserTest, vtest::Storages(), vtest::CaseName());

} // namespace

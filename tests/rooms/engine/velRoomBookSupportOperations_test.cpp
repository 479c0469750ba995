/*
 * Drives the room booking operations (add, change, remove, void, release) against stored tables
 * and checks the rows, minute marks, messages and locks they leave. Bookings go in through the
 * fixture's helpers, an operation runs on the shared booking table, and fresh cursors then read
 * back what was really stored. The second fixture builds on the first: it takes a second program
 * copy that can hold named locks, and compares a snapshot of the tables before and after each
 * refused or failing operation. Locks taken by the copy and rows held in edit must be let go
 * before later steps, since the order decides which refusal is being tested.
 */
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include "tests/support/ScriptedFeedback.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "components/data/FieldNames.h"

namespace {

using vrooms::Allowed;
using vrooms::VoidReason;
using vtest::At;
using vtest::Times;

using vfields::BookingNumber;

using vtest::ScriptedVoidReasons;

class RoomBookOperationsTest : public vtest::RoomBookTest {
protected:
    void SetUp() override
    {
        // The base storage must exist before rooms can be stored. A fatal failure or skip inside
        // the base only returns from the base, so the state is checked here before going on.
        vtest::RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // Hall names EAST as its shadow: booking Hall writes the booking number into Hall's
        // minutes and -1 into EAST's. WEST is tied to neither, so it can be booked at the same
        // hours.
        StoreRoom(QStringLiteral("Hall"), {QStringLiteral("EAST")});
        StoreRoom(QStringLiteral("EAST"));
        StoreRoom(QStringLiteral("WEST"));
    }

    // An order or quote header of the booking, with its register row as the central rules make it.
    int StoreHeader(const char* file, int bookingNumber)
    {
        // Only the start of the file name picks the table: "OrderHeaders.DB" goes to the orders,
        // and a name not starting with "Order" goes to the quotes.
        const bool order = QString::fromLatin1(file).startsWith(QLatin1String("Order"));
        moxTable& central = order ? Module().Orders : Module().Quotes;
        moxTable* headers = FormTable(central);
        headers->Insert();
        headers->FieldByName(BookingNumber).SetAsInteger(bookingNumber);
        headers->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("Hall"));
        headers->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(m_date);
        headers->Post();
        // The caller never supplies this number; it is read back after the post and identifies the
        // header in the header table and in its register.
        return headers->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // Edits the booking, assigns the values and lets ChangeRoomBooking decide. The row is still in
    // edit afterwards, so it is posted on success and cancelled on refusal. The returned message
    // is empty when the change went through.
    QString Change(int number, const vtest::RowValues& values)
    {
        moxTable& booking = EditBooking(number);
        vtest::AssignFields(booking, values);
        QString message;
        if (ChangeRoomBooking(booking, nullptr, message))
            booking.Post();
        else
            booking.Cancel();
        return message;
    }

    // Reads the state through a new cursor, so the stored row is seen. A missing row gives -1,
    // which keeps it apart from the state 0 of a live header; a voided one has 1.
    int RegisterState(const char* file, int tno)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        return rows.Locate(QStringLiteral("Transaction Number"), tno)
                   ? rows.FieldByName(QStringLiteral("State")).AsInteger()
                   : -1;
    }

    // Supplies the void reason without a dialog. Untouched, it answers reason 4 with "client
    // cancelled"; with the answer reset, it stands for a user who gives no reason.
    ScriptedVoidReasons m_reasons;
};

TEST_P(RoomBookOperationsTest, AddingDrawsANumberTakesTheRoomsSpellingAndMarksItsMinutes)
{
    // The counter and the stored booking both stand at 5, so the new booking has to come out as 6.
    SetCounter(QStringLiteral("Room Booking Number"), 5);
    StoreBooking(5, QStringLiteral("WEST"), {At(1), At(1), At(2), At(2)}); // a number already used
    moxTable& bookings = Bookings();
    bookings.Insert();
    // Number 0 leaves the number to be drawn, and the room is typed "HALL" to show that the stored
    // name becomes "Hall", as in the room list.
    vtest::AssignFields(bookings, BookingValues(0, QStringLiteral("HALL"), {At(9), At(9), At(10), At(10)}, 0, m_date));
    QString message;
    ASSERT_TRUE(AddRoomBooking(bookings, message)) << message.toStdString();
    EXPECT_FALSE(bookings.Editing()) << "stored with its marks";
    EXPECT_EQ(bookings.FieldByName(BookingNumber).AsInteger(), 6) << "the not-yet-used rule";
    EXPECT_EQ(bookings.FieldByName(QStringLiteral("Room Short Name")).AsString(), QStringLiteral("Hall"));
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 2);
    // Minutes count from midnight: 9:00 is 9 x 60 = 540, and 599 is the last minute before 10:00.
    // Checking the first in Hall and the last in EAST covers both the own mark and the shadow
    // mark.
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", 540), 6);
    EXPECT_EQ(Minute(QStringLiteral("EAST"), 0, "Booking Numbers", 599), -1);
    EXPECT_TRUE(Rows().empty()) << "every lock released";

    // Another spelling of the room is the same room.
    EXPECT_EQ(Add(QStringLiteral("hall"), {At(9, 30), At(9, 30), At(11), At(11)}, 0, &message), 0);
    // 9:30 to 11:00 meets the stored 9:00 to 10:00 in minutes 570 to 599, so the add is refused
    // and returns 0 instead of a number.
    EXPECT_EQ(message, QStringLiteral("Booking conflict"));
}

TEST_P(RoomBookOperationsTest, ChangesMoveTheMarksAndCarryTheBookingIntoItsHeaders)
{
    const int number = Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)});
    const int order = StoreHeader("OrderHeaders.DB", number);
    const int quote = StoreHeader("QuoteHeaders.DB", number);
    // StoreHeader sets no times, so both headers first get the booking's own 9:00 to 10:00. The
    // later check for 12:00 then shows a value that was really carried over.
    for (const int tno : {order, quote}) {
        vdb::Table headers(Db(), tno == order ? QStringLiteral("OrderHeaders.DB") : QStringLiteral("QuoteHeaders.DB"));
        headers.Open();
        ASSERT_TRUE(headers.Locate(QStringLiteral("Transaction Number"), tno));
        headers.Edit();
        headers.FieldByName(QStringLiteral("Start Time")).SetAsFloat(At(9));
        headers.FieldByName(QStringLiteral("Client In At")).SetAsFloat(At(9));
        headers.FieldByName(QStringLiteral("Client Out At")).SetAsFloat(At(10));
        headers.FieldByName(QStringLiteral("End Time")).SetAsFloat(At(10));
        headers.Post();
    }
    EXPECT_EQ(Change(number, {{QStringLiteral("Time Client Out"), vbase::Variant::FromDateTime(At(12))},
                              {QStringLiteral("Time End"), vbase::Variant::FromDateTime(At(12))},
                              {QStringLiteral("Company Name"), QStringLiteral("Acme")}}),
              QString());
    // 12:00 is minute 720, so 719 is the last minute of the longer booking. It was free while the
    // booking ended at 10:00.
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", 719), number);
    EXPECT_EQ(Minute(QStringLiteral("EAST"), 0, "Booking Numbers", 719), -1);
    for (const auto& [file, tno] : {std::pair{"OrderHeaders.DB", order}, std::pair{"QuoteHeaders.DB", quote}}) {
        vdb::Table headers(Db(), QString::fromLatin1(file));
        headers.Open();
        ASSERT_TRUE(headers.Locate(QStringLiteral("Transaction Number"), tno));
        // Compared as a whole minute of the day, 12 x 60 = 720, so the check does not depend on
        // the exact floating-point fraction of a day.
        EXPECT_EQ(MinuteOfDay(headers.FieldByName(QStringLiteral("End Time")).AsFloat()), 720) << file;
        // The booking's "Company Name" is stored in the headers under another field name,
        // "Customer Company Name".
        EXPECT_EQ(headers.FieldByName(QStringLiteral("Customer Company Name")).AsString(), QStringLiteral("Acme"))
            << file;
    }

    // The client fields alone re-mark the vectors with the new client.
    EXPECT_EQ(Change(number, {{QStringLiteral("Customer Number"), 205}}), QString());
    // Minute 600 is 10:00, which belongs to the booking only since it was extended to 12:00, so
    // the new client must reach the added minutes too.
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Customer Numbers", 600), 205);
    EXPECT_TRUE(Rows().empty());
}

// Every failure of an operation gives its message and leaves the tables as they were.
class RoomBookFailuresTest : public RoomBookOperationsTest {
protected:
    // A lock can only be refused when someone else holds it, so these tests need the second
    // program copy they talk to through m_copy.
    bool WithProgramCopy() const override { return true; }

    void SetUp() override
    {
        RoomBookOperationsTest::SetUp();
        // The early return in the parent's SetUp ends only that method, so the same check is
        // needed again before the bookings are added.
        if (HasFatalFailure() || IsSkipped())
            return;
        Wait(0); // a refused lock gives up at once
        m_number = Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 100);
        m_other = Add(QStringLiteral("WEST"), {At(9), At(9), At(10), At(10)}, 300);
        // Add returns 0 when it refuses, and the tests below rely on this booking being in the
        // way.
        ASSERT_GT(m_other, 0);
        StoreHeader("OrderHeaders.DB", m_number);
        StoreHeader("QuoteHeaders.DB", m_number);
    }
    // Another cursor of this program holds the vector row of the room and day in edit.
    std::unique_ptr<vdb::Table> HoldVectorRow(const QString& room)
    {
        // Owned through a pointer so that the edit outlives this method. The caller keeps it while
        // the write should fail and cancels it before comparing snapshots.
        auto held = std::make_unique<vdb::Table>(Db(), QStringLiteral("RoomBookVectors.DB"));
        held->Open();
        // The row for EAST exists because the Hall booking from SetUp already marked its shadow.
        // EXPECT is used because ASSERT cannot return from a method with a result.
        EXPECT_TRUE(held->Locate(QStringLiteral("Date;Room Short Name"), {vbase::Variant::FromDateTime(m_date), room}));
        held->Edit();
        return held;
    }

    // Hall from 9:00 to 10:00 for customer 100, carried by one order and one quote.
    int m_number = 0;
    // WEST at the same hours for customer 300, with no header, so nothing keeps it from being
    // released as unused.
    int m_other = 0;
};

TEST_P(RoomBookFailuresTest, AddAndChangeFailuresLeaveEveryTableAsItWas)
{
    const std::string before = Snapshot();
    QString message;

    // The room lock is named by day and upper-case room: 20240613HALL is Hall on the day after the
    // fixture's date, 12 June 2024.
    ASSERT_EQ(m_copy->Ask("acquire 20240613HALL"), "true");
    // The last argument moves the booking one day on, to the locked 13 June. The hours are free
    // there, so only the lock can refuse it.
    EXPECT_EQ(Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 100, &message, 1), 0);
    EXPECT_EQ(message, QStringLiteral("Room/Date is busy, unable to gain exclusive access."));
    // Moving a booking needs the lock of the day it goes to, and the message names that day, not
    // the stored one.
    EXPECT_EQ(Change(m_number, {{QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date + 1)}}),
              QStringLiteral("Room/Date busy (Hall/13-Jun-2024). Unable to gain exclusive access."));
    ASSERT_EQ(m_copy->Ask("release 20240613HALL"), "ok");
    // A booking has a lock of its own, "BK" and its number. When that one is refused, the message
    // still speaks of the room and the booking's date.
    ASSERT_EQ(m_copy->Ask(("acquire BK" + std::to_string(m_number))), "true");
    EXPECT_EQ(Change(m_number, {{QStringLiteral("Company Name"), QStringLiteral("Acme")}}),
              QStringLiteral("Room/Date busy (Hall/12-Jun-2024). Unable to gain exclusive access."));
    ASSERT_EQ(m_copy->Ask(("release BK" + std::to_string(m_number))), "ok");
    EXPECT_EQ(Snapshot(), before);

    // 8:00 to 9:30 overlaps the WEST booking in minutes 540 to 569, though it starts an hour
    // before it.
    EXPECT_EQ(Add(QStringLiteral("WEST"), {At(8), At(8), At(9, 30), At(9, 30)}, 300, &message), 0);
    EXPECT_EQ(message, QStringLiteral("Booking conflict"));
    // Moving the Hall booking to WEST keeps its hours, which the other booking fills. The change
    // ends its message with a full stop and the add does not; both texts are compared exactly.
    EXPECT_EQ(Change(m_number, {{QStringLiteral("Room Short Name"), QStringLiteral("west")}}),
              QStringLiteral("Booking conflict."));
    EXPECT_EQ(Snapshot(), before);

    {
        // Marks of the own room are written before the shadow fails.
        const auto held = HoldVectorRow(QStringLiteral("EAST"));
        // 11:00 to 12:00 is free, so the conflict check passes and the failure comes from writing
        // EAST's marks.
        EXPECT_EQ(Add(QStringLiteral("Hall"), {At(11), At(11), At(12), At(12)}, 100, &message), 0);
        EXPECT_EQ(message, QStringLiteral("Database error"));
        EXPECT_EQ(Change(m_number, {{QStringLiteral("Time End"), vbase::Variant::FromDateTime(At(11))}}),
                  QStringLiteral("Database error"));
        held->Cancel();
    }
    EXPECT_EQ(Snapshot(), before);

    // The stored booking was deleted by another user: the edited row has no stored one.
    moxTable& gone = Bookings();
    gone.Insert();
    // No stored booking has this number, so looking for the row to compare with finds nothing.
    vtest::AssignFields(
        gone, BookingValues(m_other + 50, QStringLiteral("WEST"), {At(9), At(9), At(11), At(11)}, 300, m_date));
    EXPECT_FALSE(ChangeRoomBooking(gone, nullptr, message));
    EXPECT_EQ(message, QStringLiteral("Database error"));
    // The inserted row was never posted; cancelling drops it before the tables are compared.
    gone.Cancel();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Rows().empty()) << "no lock of this program is left";
}

TEST_P(RoomBookFailuresTest, RefusedRemovalsAndVoidsChangeNothing)
{
    const std::string before = Snapshot();
    const vtest::ScriptedFeedback boxes;
    // Only the shadow is locked, not Hall itself. Taking the booking away must clear EAST's marks
    // too, so this is enough to refuse it.
    ASSERT_EQ(m_copy->Ask("acquire 20240612EAST"), "true");
    // Edit and cancel only place the shared table on the booking; the operations start from a row
    // that is not being edited.
    moxTable& booking = EditBooking(m_number);
    booking.Cancel();
    // Caught by hand because the text of the error is checked as well as its being thrown.
    try {
        RemoveRoomBooking(booking, Allowed::Yes);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Unable to remove booking #") + QString::number(m_number));
    }
    // The WEST booking has no headers, so the release goes on to remove it and meets this lock.
    ASSERT_EQ(m_copy->Ask("acquire 20240612WEST"), "true");
    EXPECT_THROW(ReleaseUnusedBooking(m_other, {1, {}}, Allowed::Yes), std::exception);
    ASSERT_EQ(m_copy->Ask("release 20240612WEST"), "ok");
    // The copy still holds EAST here, so the void is refused for the lock and not for rights or a
    // missing reason.
    EXPECT_FALSE(VoidRoomBooking(booking, m_reasons, Allowed::Yes));
    ASSERT_EQ(boxes.Shown().size(), 1u) << "only the void, which has no word of its own, says it was not saved";
    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("Not saved: you stopped waiting for ALICE")))
        << boxes.LastText().toStdString();
    ASSERT_EQ(m_copy->Ask("release 20240612EAST"), "ok");
    // With the locks free again, each refusal has its own cause: no permission for the void, then
    // no reason given, then no permission for the removal, which throws where the void returns
    // false.
    EXPECT_FALSE(VoidRoomBooking(booking, m_reasons, Allowed::No));
    m_reasons.answer.reset();
    EXPECT_FALSE(VoidRoomBooking(booking, m_reasons, Allowed::Yes));
    EXPECT_THROW(RemoveRoomBooking(booking, Allowed::No), std::exception);
    EXPECT_EQ(Snapshot(), before);

    {
        // A write failing halfway rolls the whole void back and says so.
        const auto held = HoldVectorRow(QStringLiteral("EAST"));
        // The answer was reset above; without a new one the void would stop before it writes
        // anything.
        m_reasons.answer = VoidReason{4, QStringLiteral("client cancelled")};
        const size_t shown = boxes.Shown().size();
        EXPECT_FALSE(VoidRoomBooking(booking, m_reasons, Allowed::Yes));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("Booking #") + QString::number(m_number) +
                                                QStringLiteral(" was not voided: ")))
            << boxes.LastText().toStdString();
        held->Cancel();
    }
    EXPECT_EQ(Snapshot(), before);

    // A header lock that cannot be had while the headers are updated writes nothing.
    vdb::Table orders(Db(), QStringLiteral("OrderHeaders.DB"));
    orders.Open();
    ASSERT_TRUE(orders.Locate(BookingNumber, m_number));
    // A header is locked under "TNO" and its transaction number, apart from the booking and room
    // locks.
    const std::string key =
        "TNO" + std::to_string(orders.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    ASSERT_EQ(m_copy->Ask("acquire " + key), "true");
    // The edited row holds the new company name, while a second cursor below reads the same
    // booking as stored, so the update is given both versions.
    moxTable& edited = EditBooking(m_number);
    edited.FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Acme"));
    vdb::Table stored(Db(), QStringLiteral("RoomBook.DB"));
    stored.Open();
    ASSERT_TRUE(stored.Locate(BookingNumber, m_number));
    const size_t shownBefore = boxes.Shown().size();
    EXPECT_FALSE(UpdateBookingHeaders(edited, stored, nullptr));
    EXPECT_EQ(boxes.Shown().size(), shownBefore + 1);
    // The new company name was never posted and must be dropped, or the shared table would stay in
    // edit.
    edited.Cancel();
    ASSERT_EQ(m_copy->Ask("release " + key), "ok");
    EXPECT_EQ(Snapshot(), before);
}

TEST_P(RoomBookOperationsTest, AVoidTakesTheBookingWithEveryHeaderIntoTheRegisters)
{
    const int number = Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)});
    const int quote1 = StoreHeader("QuoteHeaders.DB", number);
    const int quote2 = StoreHeader("QuoteHeaders.DB", number);
    const int order = StoreHeader("OrderHeaders.DB", number);
    // A header whose register row went missing still leaves one behind.
    vdb::Table quoteRegister(Db(), QStringLiteral("QuoteHeadersRegister.DB"));
    quoteRegister.Open();
    // The second quote loses its register row here, so state 1 below can only come from a row the
    // void made anew.
    ASSERT_TRUE(quoteRegister.Locate(QStringLiteral("Transaction Number"), quote2));
    quoteRegister.Delete();

    moxTable& booking = EditBooking(number);
    booking.Cancel();
    ASSERT_TRUE(VoidRoomBooking(booking, m_reasons, Allowed::Yes));
    EXPECT_EQ(RegisterState("QuoteHeadersRegister.DB", quote1), 1);
    EXPECT_EQ(RegisterState("QuoteHeadersRegister.DB", quote2), 1);
    EXPECT_EQ(RegisterState("OrderHeadersRegister.DB", order), 1);
    vdb::Table orderRegister(Db(), QStringLiteral("OrderHeadersRegister.DB"));
    orderRegister.Open();
    ASSERT_TRUE(orderRegister.Locate(QStringLiteral("Transaction Number"), order));
    // Reason and notes are those m_reasons gives by default, passed on to the header's register
    // row.
    EXPECT_EQ(orderRegister.FieldByName(QStringLiteral("Void Reason")).AsInteger(), 4);
    EXPECT_EQ(orderRegister.FieldByName(QStringLiteral("Void Notes")).AsString(), QStringLiteral("client cancelled"));
    vdb::Table bookingRegister(Db(), QStringLiteral("RoomBookRegister.DB"));
    bookingRegister.Open();
    ASSERT_TRUE(bookingRegister.Locate(BookingNumber, number));
    EXPECT_TRUE(bookingRegister.FieldByName(QStringLiteral("Voided")).AsBoolean());
    EXPECT_EQ(RowCount(QStringLiteral("RoomBook.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("OrderHeaders.DB")) + RowCount(QStringLiteral("QuoteHeaders.DB")), 0);
    // Both counts are zero or more, so a sum of 0 proves that the room and its shadow are both
    // clear.
    EXPECT_EQ(MarkedMinutes(QStringLiteral("Hall")) + MarkedMinutes(QStringLiteral("EAST")), 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_P(RoomBookOperationsTest, VoidingAHeaderAsksOnlyWhenItsBookingHasOthers)
{
    vtest::ScriptedFeedback boxes;
    const int alone = Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)});
    // The only header of its booking, so voiding it takes the booking along without a question.
    const int lonely = StoreHeader("QuoteHeaders.DB", alone);
    const int shared = Add(QStringLiteral("WEST"), {At(9), At(9), At(10), At(10)});
    const int first = StoreHeader("QuoteHeaders.DB", shared);
    const int second = StoreHeader("OrderHeaders.DB", shared);

    moxTable* quotes = FormTable(Module().Quotes);
    ASSERT_TRUE(quotes->Locate(QStringLiteral("Transaction Number"), lonely));
    ASSERT_TRUE(VoidHeaderWithBooking(*quotes, m_reasons, Allowed::Yes));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(RegisterState("QuoteHeadersRegister.DB", lonely), 1);
    vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
    bookings.Open();
    EXPECT_FALSE(bookings.Locate(BookingNumber, alone));

    // Answers the coming question with No: only the chosen quote is voided, while the order and
    // the booking stay.
    boxes.Answer(vbase::Answer::No);
    // The previous void took a row out of this table, so it is read again before the next quote is
    // looked up.
    quotes->Refresh();
    ASSERT_TRUE(quotes->Locate(QStringLiteral("Transaction Number"), first));
    ASSERT_TRUE(VoidHeaderWithBooking(*quotes, m_reasons, Allowed::Yes));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Room booking has other quotes/contracts, void everything?"));
    EXPECT_EQ(RegisterState("QuoteHeadersRegister.DB", first), 1);
    // State 0 shows that the order is still live, which is why the booking must still be found
    // below.
    EXPECT_EQ(RegisterState("OrderHeadersRegister.DB", second), 0);
    bookings.Refresh();
    EXPECT_TRUE(bookings.Locate(BookingNumber, shared));

    // Still carried by the order: nothing to release. Then the order goes and the booking with it.
    ReleaseUnusedBooking(shared, {2, QStringLiteral("left")}, Allowed::Yes);
    bookings.Refresh();
    EXPECT_TRUE(bookings.Locate(BookingNumber, shared));
    moxTable* orders = FormTable(Module().Orders);
    ASSERT_TRUE(orders->Locate(QStringLiteral("Transaction Number"), second));
    // This voids the header alone. The booking goes only with the release that follows, once no
    // header carries it.
    VoidOrderHeader(*orders, {2, QStringLiteral("left")});
    ReleaseUnusedBooking(shared, {2, QStringLiteral("left")}, Allowed::Yes);
    bookings.Refresh();
    EXPECT_FALSE(bookings.Locate(BookingNumber, shared));
    vdb::Table bookingRegister(Db(), QStringLiteral("RoomBookRegister.DB"));
    bookingRegister.Open();
    ASSERT_TRUE(bookingRegister.Locate(BookingNumber, shared));
    EXPECT_TRUE(bookingRegister.FieldByName(QStringLiteral("Voided")).AsBoolean());
    EXPECT_EQ(bookingRegister.FieldByName(QStringLiteral("Void Notes")).AsString(), QStringLiteral("left"));
    EXPECT_EQ(MarkedMinutes(QStringLiteral("WEST")), 0);
}

// Tests written for the parent fixture are not repeated for the derived one, so each fixture needs
// its own instantiation over the storages.
INSTANTIATE_TEST_SUITE_P(Storages, RoomBookOperationsTest, vtest::Storages(), vtest::CaseName());
INSTANTIATE_TEST_SUITE_P(Storages, RoomBookFailuresTest, vtest::Storages(), vtest::CaseName());

} // namespace

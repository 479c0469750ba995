#include "orders/engine/HeaderBooking.h"

#include "components/data/FieldNames.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/rooms/USRegionalScope.h"
#include "tests/support/ScriptedFeedback.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using vbase::Variant;
using vtest::At;
using vtest::RowValues;
using vtest::Times;
using vtest::ScriptedFeedback;
using Answer = vbase::Answer;

const Times Wedding{At(17), At(18), At(23), At(23, 30)};

// The Hall (which books out the Annex) and the Garden (which books out the Hall). A signed order
// of Acme Ltd (client 1) holds the Hall on the function date from 17:00 to 23:30 for 90 guests
// through its booking; a header being saved goes through the booking step as the editors run it.
class HeaderBookingTest : public vtest::RoomBookTest {
protected:
    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        Wait(0); // a held key is refused at once
        StoreRoom(QStringLiteral("Hall"), {QStringLiteral("Annex")}, {{QStringLiteral("Facility"), 2}});
        StoreRoom(QStringLiteral("Annex"));
        StoreRoom(QStringLiteral("Garden"), {QStringLiteral("Hall")});
        m_booking = AddBooking(QStringLiteral("Hall"), Wedding, 1, QStringLiteral("Acme Ltd"));
        m_order = StoreHeader(true, 501, m_booking, Wedding, 90);
        m_orderBefore = OrderSide();
    }

    int AddBooking(const QString& room, const Times& t, int customer, const QString& company, int dayOffset = 0)
    {
        moxTable& bookings = Bookings();
        bookings.Insert();
        vtest::AssignFields(bookings, BookingValues(0, room, t, customer, m_date + dayOffset));
        vtest::AssignFields(bookings, {{QStringLiteral("Company Name"), company},
                                       {QStringLiteral("Reference"), QStringLiteral("Wedding")},
                                       {QStringLiteral("Time Setup"), MinuteOfDay(t.clientIn) - MinuteOfDay(t.start)},
                                       {QStringLiteral("Time Tear Down"), MinuteOfDay(t.end) - MinuteOfDay(t.clientOut)},
                                       {QStringLiteral("Expected Guests"), 90}});
        QString message;
        EXPECT_TRUE(AddRoomBooking(bookings, message)) << message.toStdString();
        bookings.Post();
        return bookings.FieldByName(vfields::BookingNumber).AsInteger();
    }

    static RowValues HeaderValues(int number, const char* numberField, int booking, const Times& t, int guests,
                                  vbase::TDateTime date, int customer = 1)
    {
        return {{QString::fromLatin1(numberField), number},
                {QStringLiteral("Customer Number"), customer},
                {QStringLiteral("Customer Company Name"), QStringLiteral("Acme Ltd")},
                {QStringLiteral("Customer Contact"), QStringLiteral("Ann Acme")},
                {QStringLiteral("Function Name"), QStringLiteral("Tasting")},
                {QStringLiteral("Function Date"), Variant::FromDateTime(date)},
                {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                {QStringLiteral("Start Time"), Variant::FromDateTime(t.start)},
                {QStringLiteral("Client In At"), Variant::FromDateTime(t.clientIn)},
                {QStringLiteral("Client Out At"), Variant::FromDateTime(t.clientOut)},
                {QStringLiteral("End Time"), Variant::FromDateTime(t.end)},
                {QStringLiteral("Setup Minutes"), MinuteOfDay(t.clientIn) - MinuteOfDay(t.start)},
                {QStringLiteral("Tear Down Minutes"), MinuteOfDay(t.end) - MinuteOfDay(t.clientOut)},
                {QStringLiteral("Expected Guest Total"), guests},
                {QStringLiteral("Booking Number"), booking}};
    }

    // A posted order or quote of the Hall; its transaction number.
    int StoreHeader(bool order, int number, int booking, const Times& t, int guests)
    {
        moxTable* headers = FormTable(order ? Module().Orders : Module().Quotes);
        headers->Insert();
        vtest::AssignFields(*headers, HeaderValues(number, order ? "Order Number" : "Quote Number", booking, t, guests,
                                                   m_date));
        headers->Post();
        return headers->FieldByName(vfields::TransactionNumber).AsInteger();
    }

    // The header a quote editor saves: a new quote of the client (in insert), or the stored one
    // put into edit.
    moxTable& Quote(const Times& t, int guests = 40, int stored = 0)
    {
        m_quote = FormTable(Module().Quotes);
        if (stored) {
            EXPECT_TRUE(m_quote->Locate(vfields::TransactionNumber, stored));
            m_quote->Edit();
        } else {
            m_quote->Insert();
        }
        RowValues values = HeaderValues(0, "Quote Number", m_quote->FieldByName(vfields::BookingNumber).AsInteger(),
                                        t, guests, m_date);
        if (stored)
            values.removeFirst(); // keeps its number
        vtest::AssignFields(*m_quote, values);
        return *m_quote;
    }

    // The booking step on the header; true when it may be posted (the test posts it).
    bool Book(vdb::Table& header, QString& failure)
    {
        if (!m_stepBookings)
            m_stepBookings = FormTable(Module().Bookings);
        QStringList keys;
        const bool booked = vorders::BookHeader({header, *m_stepBookings, Variant(2), QStringLiteral("Quote"),
                                                 QStringLiteral("Booking conflict")},
                                                keys, failure);
        EXPECT_EQ(booked, !keys.isEmpty()) << "keys are kept exactly when the step succeeds";
        if (!keys.isEmpty())
            Module().Locks().ReleaseSemaphores(keys);
        return booked;
    }

    // What the signed order has on file: its header, its register row and its booking's needs.
    std::string OrderSide()
    {
        QStringList rows;
        for (const char* file : {"OrderHeaders.DB", "OrderHeadersRegister.DB"}) {
            vdb::Table table(Db(), QString::fromLatin1(file));
            table.Open();
            if (!table.Locate(vfields::TransactionNumber, m_order))
                continue;
            QString row = QString::fromLatin1(file);
            for (int i = 0; i < table.FieldCount(); ++i)
                row += QLatin1Char('|') + (table.Fields(i).IsBlob() ? QString::fromLatin1(table.Fields(i).AsBytes().toHex())
                                                                    : table.Fields(i).AsString());
            rows << row;
        }
        return rows.join(QLatin1Char('\n')).toStdString() + '\n' + BookingText(m_booking);
    }

    std::string BookingText(int number)
    {
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        if (!bookings.Locate(vfields::BookingNumber, number))
            return "no booking";
        QString text;
        for (const char* field : {"Room Short Name", "Function Date", "Customer Number", "Company Name", "Contact",
                                  "Time Start", "Time Client In", "Time Client Out", "Time End", "Time Setup",
                                  "Time Tear Down", "Expected Guests", "Seating Style"})
            text += QString::fromLatin1(field) + QLatin1Char('=') +
                    bookings.FieldByName(QString::fromLatin1(field)).AsString() + QLatin1Char(' ');
        return text.toStdString();
    }

    QString Holds(int booking, const char* client, const char* from, const char* to, const char* room = nullptr)
    {
        return QStringLiteral("Booking #%1 of %2%3 holds Hall on 12-Jun-2024 from %4 to %5")
            .arg(booking)
            .arg(QString::fromLatin1(client))
            .arg(room ? QStringLiteral(" in ") + QString::fromLatin1(room) : QString())
            .arg(QString::fromLatin1(from))
            .arg(QString::fromLatin1(to));
    }

    QString JoinQuestion() const
    {
        return QStringLiteral("Booking #%1 of Acme Ltd holds Hall on 12-Jun-2024 from 5:00 PM to 11:30 PM for "
                              "Order #501. Add this quote to that booking?")
            .arg(m_booking);
    }

    vtest::USRegionalScope m_regional;
    ScriptedFeedback m_feedback;
    int m_booking = 0;
    int m_order = 0;
    std::string m_orderBefore;
    moxTable* m_quote = nullptr;
    moxTable* m_stepBookings = nullptr;
};

// The new quote's window lies inside the order's booking: the user is asked, No refuses with the
// booking named and nothing written, Yes joins without touching what the order has on file.
TEST_P(HeaderBookingTest, AQuoteJoinsTheOrdersBookingOnlyWhenTheUserSaysSoAndRewritesNothingOfTheOrder)
{
    moxTable& quote = Quote({At(18), At(18), At(22), At(22)});
    const std::string everything = Snapshot();
    QString failure;
    m_feedback.Answer(Answer::No);
    EXPECT_FALSE(Book(quote, failure));
    ASSERT_EQ(m_feedback.Shown().size(), std::size_t(1));
    EXPECT_EQ(m_feedback.Shown()[0].Text, JoinQuestion());
    EXPECT_EQ(m_feedback.Shown()[0].Choices, vbase::Choices::YesNo);
    EXPECT_EQ(failure, QStringLiteral("Booking conflict\n") + Holds(m_booking, "Acme Ltd", "5:00 PM", "11:30 PM") +
                           QLatin1Char('.'));
    EXPECT_EQ(quote.FieldByName(vfields::BookingNumber).AsInteger(), 0);
    EXPECT_EQ(Snapshot(), everything);

    m_feedback.Answer(Answer::Yes);
    ASSERT_TRUE(Book(quote, failure)) << failure.toStdString();
    quote.Post();
    EXPECT_EQ(quote.FieldByName(vfields::BookingNumber).AsInteger(), m_booking);
    EXPECT_EQ(quote.FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), 40);
    EXPECT_EQ(MinuteOfDay(quote.FieldByName(QStringLiteral("Start Time")).AsFloat()), 18 * 60);
    EXPECT_EQ(OrderSide(), m_orderBefore);
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", 17 * 60), m_booking);
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", 23 * 60 + 29), m_booking);
    EXPECT_TRUE(Rows().empty());
}

// A booking others carry only widens, whether the header joins it or already carries it; the
// other headers keep their own times and guests. Alone, a header's booking follows it.
TEST_P(HeaderBookingTest, ABookingOthersCarryOnlyWidensAndTheOthersKeepTheirOwnFacts)
{
    struct Case {
        const char* name;
        bool carried; // the quote is on file with the booking already
        Times t;
        int bookedStart, bookedEnd, bookedSetup; // minutes
    };
    // One after the other on the one booking.
    for (const Case& c : {Case{"joining, narrower", false, {At(18), At(18), At(22), At(22)}, 1020, 1410, 60},
                          Case{"carried, narrower", true, {At(18), At(18), At(22), At(22)}, 1020, 1410, 60},
                          Case{"joining, earlier start", false, {At(16), At(18), At(23), At(23)}, 960, 1410, 120},
                          Case{"carried, later end", true, {At(18), At(18), At(23), At(23, 45)}, 960, 1425, 120}}) {
        SCOPED_TRACE(c.name);
        const int stored = c.carried ? StoreHeader(false, 700, m_booking, Wedding, 40) : 0;
        moxTable& quote = Quote(c.t, 40, stored);
        if (!c.carried)
            m_feedback.Answer(Answer::Yes);
        QString failure;
        ASSERT_TRUE(Book(quote, failure)) << failure.toStdString();
        quote.Post();
        vdb::Table& booking = Bookings();
        ASSERT_TRUE(booking.Locate(vfields::BookingNumber, m_booking));
        EXPECT_EQ(MinuteOfDay(booking.FieldByName(QStringLiteral("Time Start")).AsFloat()), c.bookedStart);
        EXPECT_EQ(MinuteOfDay(booking.FieldByName(QStringLiteral("Time End")).AsFloat()), c.bookedEnd);
        EXPECT_EQ(booking.FieldByName(QStringLiteral("Time Setup")).AsInteger(), c.bookedSetup);
        EXPECT_EQ(booking.FieldByName(QStringLiteral("Expected Guests")).AsInteger(), 90);
        EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", c.bookedStart), m_booking);
        EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", c.bookedEnd - 1), m_booking);
        vdb::Table order(Db(), QStringLiteral("OrderHeaders.DB"));
        order.Open();
        ASSERT_TRUE(order.Locate(vfields::TransactionNumber, m_order));
        EXPECT_EQ(MinuteOfDay(order.FieldByName(QStringLiteral("Start Time")).AsFloat()), 17 * 60);
        EXPECT_EQ(MinuteOfDay(order.FieldByName(QStringLiteral("End Time")).AsFloat()), 23 * 60 + 30);
        EXPECT_EQ(order.FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), 90);
        EXPECT_EQ(quote.FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), 40);
        quote.Delete();
    }

    // The order alone: its booking follows it, narrower too.
    moxTable* order = FormTable(Module().Orders);
    ASSERT_TRUE(order->Locate(vfields::TransactionNumber, m_order));
    order->Edit();
    order->FieldByName(QStringLiteral("End Time")).SetAsDateTime(At(23));
    order->FieldByName(QStringLiteral("Tear Down Minutes")).SetAsInteger(0);
    QString failure;
    ASSERT_TRUE(Book(*order, failure)) << failure.toStdString();
    order->Post();
    vdb::Table& booking = Bookings();
    ASSERT_TRUE(booking.Locate(vfields::BookingNumber, m_booking));
    EXPECT_EQ(MinuteOfDay(booking.FieldByName(QStringLiteral("Time End")).AsFloat()), 23 * 60);
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", 23 * 60), 0);
    EXPECT_EQ(m_feedback.Shown().size(), std::size_t(2)) << "only the two joins asked";
}

// After the quote joined, the minutes the order needs stay its booking's: another client can book
// none of them, neither through the room book nor through a header of its own.
TEST_P(HeaderBookingTest, AnotherClientCannotBookTheMinutesTheOrderNeeds)
{
    moxTable& quote = Quote({At(18), At(18), At(22), At(22)});
    m_feedback.Answer(Answer::Yes);
    QString failure;
    ASSERT_TRUE(Book(quote, failure)) << failure.toStdString();
    quote.Post();

    QString message;
    EXPECT_EQ(Add(QStringLiteral("Hall"), {At(17), At(17), At(18), At(18)}, 3, &message), 0);
    EXPECT_EQ(message, QStringLiteral("Booking conflict"));
    moxTable* other = FormTable(Module().Quotes);
    other->Insert();
    vtest::AssignFields(*other, HeaderValues(0, "Quote Number", 0, {At(22, 30), At(22, 30), At(23, 30), At(23, 30)},
                                             20, m_date, 3));
    EXPECT_FALSE(Book(*other, failure));
    EXPECT_EQ(failure, QStringLiteral("Booking conflict\n") + Holds(m_booking, "Acme Ltd", "5:00 PM", "11:30 PM") +
                           QLatin1Char('.'));
    other->Cancel();
    EXPECT_EQ(OrderSide(), m_orderBefore);
    EXPECT_EQ(m_feedback.Shown().size(), std::size_t(1)) << "another client is never asked to join";
}

// Every refusal names the booking that holds the window, its client and its times: in the room,
// in the room it books out, or in a room that books it out.
TEST_P(HeaderBookingTest, TheRefusalNamesTheBookingItsClientAndItsTimes)
{
    struct Case {
        const char* name;
        const char* room; // where the other client's booking is
        Times t;
        const char* from;
        const char* to;
        const char* otherRoom;
    };
    for (const Case& c : {Case{"in the room", "Hall", {At(8), At(8), At(10), At(10)}, "8:00 AM", "10:00 AM", nullptr},
                          Case{"in the room it books out", "Annex", {At(9), At(9), At(9, 30), At(9, 30)}, "9:00 AM",
                               "9:30 AM", "Annex"},
                          Case{"in a room that books it out", "Garden", {At(10), At(10), At(11), At(11)}, "10:00 AM",
                               "11:00 AM", "Garden"}}) {
        SCOPED_TRACE(c.name);
        const int held = AddBooking(QString::fromLatin1(c.room), c.t, 3, QStringLiteral("Top Co"));
        ASSERT_GT(held, 0);
        moxTable& quote = Quote({At(7), At(7), At(12), At(12)});
        QString failure;
        EXPECT_FALSE(Book(quote, failure));
        EXPECT_EQ(failure, QStringLiteral("Booking conflict\n") + Holds(held, "Top Co", c.from, c.to, c.otherRoom) +
                               QLatin1Char('.'));
        quote.Cancel();
        vdb::Table& booking = Bookings();
        ASSERT_TRUE(booking.Locate(vfields::BookingNumber, held));
        RemoveRoomBooking(booking, vrooms::Allowed::Yes);
    }
    EXPECT_TRUE(m_feedback.Shown().empty());
    EXPECT_TRUE(Rows().empty());
}

// A booking torn down at midnight ends at 24:00, and the refusal says so on either clock.
TEST_P(HeaderBookingTest, ABookingEndingAtMidnightIsNamedAsEndingAt2400)
{
    const vbase::RegionalSettings usa = vbase::Regional();
    const int late =
        AddBooking(QStringLiteral("Hall"), {At(23, 40), At(23, 40), At(23, 50), 1.0}, 3, QStringLiteral("Top Co"), 1);
    ASSERT_GT(late, 0);
    for (const auto& [regional, from, to] :
         {std::tuple{usa, "11:40 PM", "12:00 AM"},
          std::tuple{vbase::RegionalSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)), "23:40",
                     "24:00"}}) {
        SCOPED_TRACE(to);
        vbase::SetRegional(regional);
        moxTable& quote = Quote({At(23), At(23), At(23, 45), At(23, 45)});
        quote.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(m_date + 1);
        QString failure;
        EXPECT_FALSE(Book(quote, failure));
        EXPECT_EQ(failure.toStdString(),
                  QStringLiteral("Booking conflict\nBooking #%1 of Top Co holds Hall on 13-Jun-2024 from %2 to %3.")
                      .arg(late)
                      .arg(QString::fromLatin1(from), QString::fromLatin1(to))
                      .toStdString());
        quote.Cancel();
    }
    vbase::SetRegional(usa);
}

// A refused step leaves the header's booking number as it was, so the header can be corrected and
// saved: here the join is agreed, but widening the booking would take a minute of the Annex from
// another client.
TEST_P(HeaderBookingTest, ARefusedHeaderCanBeCorrectedAndSaved)
{
    const int annex = AddBooking(QStringLiteral("Annex"), {At(16), At(16), At(16, 30), At(16, 30)}, 3,
                                 QStringLiteral("Top Co"));
    moxTable& quote = Quote({At(16), At(16), At(22), At(22)});
    const std::string everything = Snapshot();
    m_feedback.Answer(Answer::Yes);
    QString failure;
    EXPECT_FALSE(Book(quote, failure));
    EXPECT_EQ(failure, QStringLiteral("Booking conflict.\n") +
                           Holds(annex, "Top Co", "4:00 PM", "4:30 PM", "Annex") + QLatin1Char('.'));
    EXPECT_EQ(quote.FieldByName(vfields::BookingNumber).AsInteger(), 0);
    EXPECT_EQ(Snapshot(), everything);

    // Later, in the evening only: the join is asked again and the quote is saved.
    vtest::AssignFields(quote, {{QStringLiteral("Start Time"), Variant::FromDateTime(At(18))},
                                {QStringLiteral("Client In At"), Variant::FromDateTime(At(18))}});
    m_feedback.Answer(Answer::Yes);
    ASSERT_TRUE(Book(quote, failure)) << failure.toStdString();
    quote.Post();
    EXPECT_EQ(quote.FieldByName(vfields::BookingNumber).AsInteger(), m_booking);
    EXPECT_EQ(OrderSide(), m_orderBefore);

    // And a new quote refused by the user gets a booking of its own in the morning.
    moxTable& morning = Quote({At(18), At(18), At(22), At(22)});
    m_feedback.Answer(Answer::No);
    EXPECT_FALSE(Book(morning, failure));
    vtest::AssignFields(morning, {{QStringLiteral("Start Time"), Variant::FromDateTime(At(8))},
                                  {QStringLiteral("Client In At"), Variant::FromDateTime(At(8))},
                                  {QStringLiteral("Client Out At"), Variant::FromDateTime(At(11))},
                                  {QStringLiteral("End Time"), Variant::FromDateTime(At(11))}});
    ASSERT_TRUE(Book(morning, failure)) << failure.toStdString();
    morning.Post();
    const int own = morning.FieldByName(vfields::BookingNumber).AsInteger();
    EXPECT_GT(own, m_booking);
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Booking Numbers", 8 * 60), own);
    EXPECT_EQ(OrderSide(), m_orderBefore);
    EXPECT_TRUE(Rows().empty());
}

// A header that carries a booking with others and moves to another date leaves the booking to
// them; one that changes its client cannot take the others' minutes.
TEST_P(HeaderBookingTest, AHeaderMovingAwayFromASharedBookingLeavesItToTheOthers)
{
    const int stored = StoreHeader(false, 700, m_booking, Wedding, 40);
    moxTable& quote = Quote(Wedding, 40, stored);
    quote.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(m_date + 1);
    QString failure;
    ASSERT_TRUE(Book(quote, failure)) << failure.toStdString();
    quote.Post();
    const int own = quote.FieldByName(vfields::BookingNumber).AsInteger();
    EXPECT_NE(own, m_booking);
    EXPECT_EQ(Minute(QStringLiteral("Hall"), 1, "Booking Numbers", 18 * 60), own);
    EXPECT_EQ(OrderSide(), m_orderBefore);

    moxTable& other = Quote(Wedding, 40, StoreHeader(false, 701, m_booking, Wedding, 40));
    other.FieldByName(vfields::CustomerNumber).SetAsInteger(3);
    EXPECT_FALSE(Book(other, failure));
    EXPECT_EQ(failure, QStringLiteral("Booking conflict\n") + Holds(m_booking, "Acme Ltd", "5:00 PM", "11:30 PM") +
                           QLatin1Char('.'));
    EXPECT_EQ(other.FieldByName(vfields::BookingNumber).AsInteger(), m_booking) << "as it was";
    EXPECT_EQ(OrderSide(), m_orderBefore);
    EXPECT_TRUE(m_feedback.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Storages, HeaderBookingTest, vtest::Storages(), vtest::CaseName());

// Another program holds a key the step needs: the step is refused before it looks at the room book,
// keeps nothing and leaves the header as it was.
class HeaderBookingLockTest : public HeaderBookingTest {
protected:
    bool WithProgramCopy() const override { return true; }
};

TEST_P(HeaderBookingLockTest, AKeyHeldByAnotherProgramRefusesTheStepAndKeepsNothing)
{
    for (const std::string& key : {std::string("20240612HALL"), std::string("20240612ANNEX"),
                                  "BK" + std::to_string(m_booking), "TNO" + std::to_string(m_order)}) {
        SCOPED_TRACE(key);
        moxTable& quote = Quote({At(18), At(18), At(22), At(22)});
        const std::string everything = Snapshot();
        ASSERT_EQ(m_copy->Ask("acquire " + key), "true");
        QString failure;
        EXPECT_FALSE(Book(quote, failure));
        EXPECT_TRUE(failure.isEmpty()) << "the wait window has told the user: " << failure.toStdString();
        ASSERT_EQ(m_copy->Ask("release " + key), "ok");
        EXPECT_EQ(quote.FieldByName(vfields::BookingNumber).AsInteger(), 0);
        EXPECT_EQ(Snapshot(), everything);
        quote.Cancel();
    }
    for (const ScriptedFeedback::Notice& notice : m_feedback.Shown())
        EXPECT_EQ(notice.Choices, vbase::Choices::Ok) << "nothing is asked before the keys are had";
}

INSTANTIATE_TEST_SUITE_P(Storages, HeaderBookingLockTest, vtest::Storages(), vtest::CaseName());

} // namespace

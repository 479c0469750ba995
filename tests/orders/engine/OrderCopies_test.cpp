/*
 * Tests copying an order or quote through vorders::OrderCopy, on the storages that
 * vtest::Storages() gives. A test passes the fixture's Launch() data, which names source and
 * destination, and a Choice() of day, room, client and repricing to Copy(), then reads the stored
 * headers, lines and bookings back. A transaction number of 0 means that nothing was copied.
 * Everything() taken before and after a refused copy shows whether a trace stayed behind, and an
 * empty Rows() shows that the locks are gone. The scripted boxes record what was shown and give
 * the answers, so an answer is set before the copy that asks.
 */
#include "orders/engine/OrderCopies.h"

#include "components/data/mxOrderedTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "tests/orders/OrderCopyFixture.h"
#include "tests/rooms/USRegionalScope.h"
#include "tests/support/ScriptedFeedback.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::At;
using vtest::Money;

// The first line of the refusal when another booking holds the window. The tests append a line
// break and the sentence naming that booking, so they compare the whole text and not just its
// start.
const QString BookingConflict = QStringLiteral(
    "Selected date, room, or client may cause booking conflict. Or, start and/or end time not specified.");

class OrderCopyTest : public vtest::OrderCopyFixture {
protected:
    // A quote of client 100 in the Hall on the day that carries the booking; its transaction number.
    int StoreCarryingQuote(int number, int booking, int dayOffset, const vtest::Times& t)
    {
        // The transaction number is not among the fields assigned below; the table supplies it. It
        // is therefore read back after Post(), while the table still stands on the new row.
        moxTable* quotes = FormTable(Module().Quotes);
        quotes->Insert();
        // Dates count in whole days, so m_date + dayOffset is that many days after the source's
        // 12-Jun-2024: an offset of 3 is 15-Jun-2024. The booking number is what makes this quote
        // a carrier of the booking.
        vtest::AssignFields(*quotes,
                            {{QStringLiteral("Quote Number"), number},
                             {QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date + dayOffset)},
                             {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                             {QStringLiteral("Customer Number"), 100},
                             {QStringLiteral("Booking Number"), booking},
                             {QStringLiteral("Start Time"), vbase::Variant::FromDateTime(t.start)},
                             {QStringLiteral("Client In At"), vbase::Variant::FromDateTime(t.clientIn)},
                             {QStringLiteral("Client Out At"), vbase::Variant::FromDateTime(t.clientOut)},
                             {QStringLiteral("End Time"), vbase::Variant::FromDateTime(t.end)}});
        quotes->Post();
        return quotes->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // The header's row as stored, field by field.
    std::string RowText(const char* file, int tno)
    {
        // Used to show that a copy left another header untouched: the text is taken before and
        // after and must be equal. A test that changes the header itself has to take the text
        // after that change.
        const auto row = Header(QString::fromLatin1(file), tno);
        QString text;
        // Blob fields are written as hex so that binary content is compared byte for byte instead
        // of passing through a text conversion. The bar before each value keeps neighbouring
        // fields apart: "1" and "23" do not read like "12" and "3".
        for (int i = 0; i < row->FieldCount(); ++i)
            text += QLatin1Char('|') + (row->Fields(i).IsBlob() ? QString::fromLatin1(row->Fields(i).AsBytes().toHex())
                                                                : row->Fields(i).AsString());
        return text.toStdString();
    }

    int BookingMinute(int booking, const char* field)
    {
        // Turns the stored time into whole minutes since midnight, so the tests compare integers
        // and not fractions: 9:00 AM is 540 and 10:00 AM is 600.
        return MinuteOfDay(Row(QStringLiteral("RoomBook.DB"), QStringLiteral("Booking Number"), booking)
                               ->FieldByName(QString::fromLatin1(field))
                               .AsFloat());
    }

    // The expected messages spell dates and times, such as 16-Jun-2024 and 9:00 AM, so the
    // regional settings must stay the same for the whole test. As a member the scope is in place
    // before SetUp() runs and lasts until after TearDown().
    vtest::USRegionalScope m_regional;
    // Keeps the boxes of the whole test. A test with several copies therefore remembers the count
    // before a copy and checks how far it grew, or looks at the last text only.
    vtest::ScriptedFeedback m_boxes;
};

// The launch data is checked when the OrderCopy is constructed, so a bad launch throws before
// there is an object to copy with. No choice of day or room is needed here.
TEST_P(OrderCopyTest, LaunchDataItCannotCopyFromIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(velCopyInfoParameters&)> change;
        const char* error;
    };
    // A wrong table gets the same message as an empty name: for the source neither UserList.DB nor
    // free text is accepted, and a register is refused as a destination, for the header as for its
    // lines. The last case has proper table names but a transaction number that finds no row,
    // which gives the message about field values instead.
    const Case cases[] = {
        {"no source", [](velCopyInfoParameters& p) { p.SourceTable.clear(); }, "Source table name is missing."},
        {"source not a header", [](velCopyInfoParameters& p) { p.SourceTable = QStringLiteral("UserList.DB"); },
         "Source table name is missing."},
        {"source not a table", [](velCopyInfoParameters& p) { p.SourceTable = QStringLiteral("x; DROP TABLE y"); },
         "Source table name is missing."},
        {"no destination", [](velCopyInfoParameters& p) { p.DestinationTable.clear(); },
         "Destination table name is missing"},
        {"a register as destination",
         [](velCopyInfoParameters& p) { p.DestinationTable = QStringLiteral("OrderHeadersRegister.DB"); },
         "Destination table name is missing"},
        {"no monitor", [](velCopyInfoParameters& p) { p.MonitorTable = nullptr; }, "Monitor table missing."},
        {"source lines not lines", [](velCopyInfoParameters& p) { p.SourceDetailTable = QStringLiteral("Locks.db"); },
         "Source table name is missing."},
        {"destination lines a register",
         [](velCopyInfoParameters& p) { p.DestinationDetailTable = QStringLiteral("DetailLinesRegister.DB"); },
         "Destination table name is missing"},
        {"source not found", [](velCopyInfoParameters& p) { p.SourceTransactionNumber = 424242; },
         "Invalid field value in source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh, valid launch and spoils one thing, so the message can
        // only come from that one change.
        velCopyInfoParameters launch = Launch();
        c.change(launch);
        try {
            vorders::OrderCopy copy(launch);
            ADD_FAILURE() << "accepted";
        } catch (const velmoraException& error) {
            EXPECT_EQ(error.Message(), QString::fromLatin1(c.error));
        }
    }

    // A source without its room; names are taken without regard to letter case.
    moxTable* order = FormTable(Module().Orders);
    ASSERT_TRUE(order->Locate(QStringLiteral("Transaction Number"), m_order));
    order->Edit();
    order->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QString());
    order->Post();
    velCopyInfoParameters launch = Launch();
    // The lower-case name also has to get past the table check. If letter case mattered, the
    // message would be "Source table name is missing." and not the one about the field value
    // expected below.
    launch.SourceTable = QStringLiteral("orderheaders.db");
    // EXPECT_THROW checks only the type of the exception. The inner handler compares the message
    // and throws the exception on, so both are checked; without the rethrow the outer check would
    // fail.
    EXPECT_THROW(
        {
            try {
                vorders::OrderCopy copy(launch);
            } catch (const velmoraException& error) {
                EXPECT_EQ(error.Message(), QStringLiteral("Invalid field value in source"));
                throw;
            }
        },
        velmoraException);
}

TEST_P(OrderCopyTest, TheBookingFollowsTheRoomDateAndClient)
{
    // Same date, room and client: the source's booking is shared once the user agrees.
    const int bookings = RowsOf("RoomBook.DB");
    // This copy keeps the date, room and client, so it is the one copy of this test that asks
    // whether to join. The copies further down get no answer set because they must not ask.
    m_boxes.Answer(vbase::Answer::Yes);
    const vorders::CopyOutcome same = Copy(Launch(), Choice());
    ASSERT_GT(same.transactionNumber, 0);
    EXPECT_EQ(Header(QStringLiteral("OrderHeaders.DB"), same.transactionNumber)
                  ->FieldByName(QStringLiteral("Booking Number"))
                  .AsInteger(),
              m_booking);
    EXPECT_EQ(RowsOf("RoomBook.DB"), bookings);

    // Another day: a new booking, confirmed for an order, not for a quote, with its expected
    // revenue from the new totals.
    struct Case {
        const char* destination;
        const char* kind;
        int day;
        bool confirmed;
    };
    // Each case goes to a day of its own, so the second copy does not meet the booking that the
    // first has just made. Day 1 is 13-Jun-2024 and day 2 is 14-Jun-2024.
    for (const Case& c :
         {Case{"QuoteHeaders.DB", "New Quote", 1, false}, Case{"OrderHeaders.DB", "New Order", 2, true}}) {
        SCOPED_TRACE(c.kind);
        const vorders::CopyOutcome made = Copy(Launch(c.destination, c.kind), Choice(c.day));
        ASSERT_GT(made.transactionNumber, 0);
        const auto header = Header(QString::fromLatin1(c.destination), made.transactionNumber);
        const int booking = header->FieldByName(QStringLiteral("Booking Number")).AsInteger();
        ASSERT_GT(booking, 0);
        EXPECT_NE(booking, m_booking);
        const auto row = Row(QStringLiteral("RoomBook.DB"), QStringLiteral("Booking Number"), booking);
        EXPECT_EQ(row->FieldByName(QStringLiteral("Confirmed")).AsBoolean(), c.confirmed);
        // The expectation is read from the stored header and not written as a number, so the test
        // ties the booking's revenue to the header whatever the fixture's prices are.
        const Currency subTotal = header->FieldByName(QStringLiteral("Amount Sub Total")).AsCurrency();
        EXPECT_EQ(row->FieldByName(QStringLiteral("Exp Revenue Total")).AsCurrency(), subTotal);
        // The divisor is the number of guests on the copied order. If the fixture's order gets
        // another guest count, this 10 has to change with it.
        EXPECT_EQ(row->FieldByName(QStringLiteral("Exp Revenue Per Guest")).AsCurrency(), subTotal / 10);
        // Minute 570 is 9:30 AM, the middle of the copy's window from 9:00 to 10:00. A number
        // other than 0 there means that the room's minute row was written too, not just the
        // booking's own row.
        EXPECT_NE(Minute(QStringLiteral("Hall"), c.day, "Booking Numbers", 570), 0);
    }

    // Outside the room book: no booking and no lock, even with the day held by another program.
    ASSERT_EQ(m_copy->Ask("acquire 20240612GARDEN"), "true");
    const vorders::CopyOutcome garden = Copy(Launch(), Choice(0, "Garden"));
    ASSERT_EQ(m_copy->Ask("release 20240612GARDEN"), "ok");
    ASSERT_GT(garden.transactionNumber, 0);
    EXPECT_EQ(Header(QStringLiteral("OrderHeaders.DB"), garden.transactionNumber)
                  ->FieldByName(QStringLiteral("Booking Number"))
                  .AsInteger(),
              0);
    // The single box is the join question of the first copy. The two copies to other days and the
    // one to the Garden added none.
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "only the join was asked";
    EXPECT_TRUE(Rows().empty()) << "every lock released";
}

TEST_P(OrderCopyTest, LinesAreRepricedAndTotalledByTheCalculator)
{
    struct Case {
        bool update;
        const char* soupPrice;
    };
    // The same source is copied once with new prices and once with the old ones. The soup then
    // costs 12.00 or 7.00 each; the other two lines come out the same both times.
    for (const Case& c : {Case{true, "12.00"}, Case{false, "7.00"}}) {
        SCOPED_TRACE(c.update);
        // Into the Annex, a day each: a room of its own service charge and rental.
        const vorders::CopyOutcome made = Copy(Launch(), Choice(c.update ? 3 : 4, "Annex", 100, c.update));
        // A copy gets two numbers: the transaction number that links header, lines and register,
        // and the order number shown to the user. Both have to be set.
        ASSERT_GT(made.transactionNumber, 0);
        EXPECT_GT(made.number, 0);
        const auto lines = Lines("DetailLines.DB", made.transactionNumber);
        ASSERT_EQ(lines->RecordCount(), 3);
        const auto amount = [&](const char* name) {
            return lines->FieldByName(QString::fromLatin1(name)).AsCurrency();
        };
        // The lines are read in their stored order: soup, room rental, free line. The lambda reads
        // whichever row the table stands on, so each Next() changes what amount() returns.
        lines->First();
        EXPECT_EQ(amount("Unit Cost"), Money("5.00")) << "the catalog's cost either way";
        EXPECT_EQ(amount("Extended Cost"), Money("10.00"));
        EXPECT_EQ(amount("Unit Price"), Money(c.soupPrice));
        // The quantity is 2, so the soup comes to 24.00 with the new price and 14.00 with the old
        // one.
        EXPECT_EQ(amount("Extended Price"), Money(c.soupPrice) * Money("2"));
        lines->Next();
        // The rental line has no unit price, so its 80.00 cannot be a product of price and
        // quantity; it comes from the room chosen for the copy.
        EXPECT_EQ(amount("Unit Price"), Currency{});
        EXPECT_EQ(amount("Extended Price"), Money("80.00")) << "the new room's rental";
        EXPECT_EQ(amount("Extended Cost"), Money("8.00"));
        lines->Next();
        EXPECT_EQ(amount("Extended Price"), Money("20.00")) << "a free line keeps its amounts";
        EXPECT_EQ(Lines("DetailLinesRegister.DB", made.transactionNumber)->RecordCount(), 3)
            << "one register copy each";

        // The 100.00 is the rental of 80.00 plus the free line of 20.00. With the soup the
        // subtotal is 124.00 when prices are updated and 114.00 when they are not.
        const Currency subTotal = Money(c.soupPrice) * Money("2") + Money("100.00");
        const auto header = Header(QStringLiteral("OrderHeaders.DB"), made.transactionNumber);
        const auto stored = [&](const char* name) {
            return header->FieldByName(QString::fromLatin1(name)).AsCurrency();
        };
        EXPECT_EQ(stored("Amount Sub Total"), subTotal);
        // The soup's 10.00 and the rental's 8.00 leave 3.00 for the free line. The total is the
        // same in both cases because the choice of prices does not touch the costs.
        EXPECT_EQ(stored("Amount Total Cost"), Money("21.00"));
        EXPECT_EQ(stored("Amount Total Gratuity"), Currency{}) << "no line takes the Annex's service charge";
        // The rate of 12 is stored as an override although the gratuity above is zero: the header
        // keeps the rate even when no line uses it.
        EXPECT_TRUE(header->FieldByName(QStringLiteral("Override Service Charge")).AsBoolean());
        EXPECT_EQ(stored("Service Charge"), Money("12"));
        // The tax is a tenth of the subtotal, rounded to cents: 12.40 on 124.00 and 11.40 on
        // 114.00. The totals are then 136.40 and 125.40.
        EXPECT_EQ(stored("Amount Tax 1"), vbase::RoundToCents(subTotal / 10));
        EXPECT_EQ(stored("Amount Total"), subTotal + stored("Amount Tax 1"));
        // A copy starts with no deposit paid, so the balance equals the whole total.
        EXPECT_EQ(stored("Amount Deposit Total"), Currency{});
        EXPECT_EQ(stored("Amount Balance"), stored("Amount Total"));
        // This only rules out 999.00; the exact amount per person is not checked here.
        EXPECT_NE(stored("Amount PP Net Each"), Money("999.00"));
        // The register's header row is found by the same transaction number as the live one and
        // must agree with it in total and order number.
        const auto registered = Header(QStringLiteral("OrderHeadersRegister.DB"), made.transactionNumber);
        EXPECT_EQ(registered->FieldByName(QStringLiteral("Amount Total")).AsCurrency(), stored("Amount Total"));
        EXPECT_EQ(registered->FieldByName(QStringLiteral("Order Number")).AsInteger(), made.number);
    }
}

// Both copies go to free days in the same room, so the client is what makes the difference. The
// list comparisons are exact: client 200's copy has that client's phone and no longer has
// 555-0999.
TEST_P(OrderCopyTest, AnotherClientBringsItsDefaultsAndPhones)
{
    const vorders::CopyOutcome same = Copy(Launch(), Choice(1));
    ASSERT_GT(same.transactionNumber, 0);
    EXPECT_EQ(PhonesOf(same.transactionNumber), QStringList{QStringLiteral("555-0999")});

    const vorders::CopyOutcome other = Copy(Launch(), Choice(2, "Hall", 200));
    ASSERT_GT(other.transactionNumber, 0);
    EXPECT_EQ(PhonesOf(other.transactionNumber), QStringList{QStringLiteral("555-0200")});
    const auto header = Header(QStringLiteral("OrderHeaders.DB"), other.transactionNumber);
    EXPECT_EQ(header->FieldByName(QStringLiteral("Customer Company Name")).AsString(), QStringLiteral("Birch"));
    EXPECT_EQ(header->FieldByName(QStringLiteral("Price List")).AsInteger(), 1);
    const auto soup = Lines("DetailLines.DB", other.transactionNumber);
    soup->First();
    // 10.00 is neither the 12.00 nor the 7.00 that client 100's copies get in the repricing test,
    // so the price can only have come from the other client's list.
    EXPECT_EQ(soup->FieldByName(QStringLiteral("Unit Price")).AsCurrency(), Money("10.00")) << "the client's list";
}

TEST_P(OrderCopyTest, AHistoricalSourceWithoutLiveLinesCopiesItsRegisterLines)
{
    // The header is stored by hand under number 777 and gets no line in DetailLines.DB. Its only
    // line is the register row below, tied to it by the owner transaction number.
    Store(QStringLiteral("OrderHeadersHistory.DB"),
          {{QStringLiteral("Transaction Number"), 777},
           {QStringLiteral("Order Number"), 77},
           {QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date)},
           {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
           {QStringLiteral("Customer Number"), 100}});
    Store(QStringLiteral("DetailLinesRegister.DB"), {{QStringLiteral("Transaction Number"), 778},
                                                     {QStringLiteral("Owner Transaction Number"), 777},
                                                     {QStringLiteral("Sequence Number"), 1000000},
                                                     {QStringLiteral("Title"), QStringLiteral("Kept")},
                                                     {QStringLiteral("Extended Price"), Money("30.00")},
                                                     {QStringLiteral("Sales Category"), 3}});
    // The launch's detail table is left as Launch() gives it, so finding the register line is up
    // to the copy itself.
    velCopyInfoParameters launch = Launch();
    launch.SourceTable = QStringLiteral("OrderHeadersHistory.DB");
    launch.SourceTransactionNumber = 777;
    launch.SourceKind = QStringLiteral("Historical Order");
    // The Garden is outside the room book, so the copy needs no booking and asks no question, and
    // the test depends on the lines alone.
    const vorders::CopyOutcome made = Copy(launch, Choice(0, "Garden"));
    ASSERT_GT(made.transactionNumber, 0);
    const auto lines = Lines("DetailLines.DB", made.transactionNumber);
    ASSERT_EQ(lines->RecordCount(), 1);
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Kept"));
    // The line's 30.00 is the whole subtotal, so the amount was carried over and no other line was
    // added.
    EXPECT_EQ(Header(QStringLiteral("OrderHeaders.DB"), made.transactionNumber)
                  ->FieldByName(QStringLiteral("Amount Sub Total"))
                  .AsCurrency(),
              Money("30.00"));
}

TEST_P(OrderCopyTest, RefusalsAndFailuresLeaveNothingBehind)
{
    // The room days held by another program: the stopped wait says the copy was not saved.
    ASSERT_EQ(m_copy->Ask("acquire 20240613HALL"), "true");
    EXPECT_EQ(Copy(Launch(), Choice(1)).transactionNumber, 0);
    ASSERT_EQ(m_copy->Ask("release 20240613HALL"), "ok");
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Not saved: you stopped waiting for ")))
        << m_boxes.LastText().toStdString();
    // Another client's booking holds the window.
    const int other = Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 300, nullptr, 4);
    ASSERT_GT(other, 0);
    const std::string withOther = Everything();
    EXPECT_EQ(Copy(Launch(), Choice(4)).transactionNumber, 0);
    EXPECT_EQ(m_boxes.LastText(),
              BookingConflict +
                  QStringLiteral("\nBooking #%1 of client #300 holds Hall on 16-Jun-2024 from 9:00 AM to 10:00 AM.")
                      .arg(other));
    EXPECT_EQ(Everything(), withOther);

    // Without the right to make an order nothing is made or shown.
    vtest::LogInWithRights(Module(), {{"Contracts", 1}, {"Quotes", 2}});
    const std::size_t shown = m_boxes.Shown().size();
    EXPECT_EQ(Copy(Launch(), Choice(1)).transactionNumber, 0);
    EXPECT_EQ(m_boxes.Shown().size(), shown);
    // Switched off again so that the last copy below is refused for its lines and not for the
    // rights set above.
    VelmoraGlobals::Instance().UseSecurity = false;

    // A register source whose second line cannot be written: no header, booking or line stays.
    for (const int sequence : {5, 5})
        Store(QStringLiteral("DetailLinesRegister.DB"),
              {{QStringLiteral("Transaction Number"), 95000 + RowsOf("DetailLinesRegister.DB")},
               {QStringLiteral("Owner Transaction Number"), m_order},
               {QStringLiteral("Sequence Number"), sequence},
               {QStringLiteral("Title"), QStringLiteral("Twin")}});
    // The availability check makes the day's empty vector row, which is no part of the copy.
    EXPECT_TRUE(IsRoomAvailable(0, QStringLiteral("Hall"), m_date + 1, At(9), At(10), At(9), At(10)));
    // Taken after the twins and the day's empty row are in place. The second line fails once the
    // first has been handled, so an equal text afterwards means that the work already done was
    // taken back.
    const std::string withTwins = Everything();
    velCopyInfoParameters launch = Launch();
    launch.SourceTable = QStringLiteral("OrderHeadersRegister.DB");
    launch.SourceDetailTable = QStringLiteral("DetailLinesRegister.DB");
    launch.SourceKind = QStringLiteral("Voided Order");
    EXPECT_EQ(Copy(launch, Choice(1)).transactionNumber, 0);
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Error copying details. \"")))
        << m_boxes.LastText().toStdString();
    EXPECT_EQ(Everything(), withTwins);
    EXPECT_TRUE(Rows().empty());
}

// The source's booking is carried by the source: a copy keeping its date, room and client joins it
// only when the user says so. No refuses naming the booking and writes nothing; Yes joins without
// touching what the source has on file.
TEST_P(OrderCopyTest, ACopyJoinsABookingAnotherHeaderCarriesOnlyWhenTheUserSaysSo)
{
    const std::string order = RowText("OrderHeaders.DB", m_order);
    const QString held =
        QStringLiteral("Booking #%1 of client #100 holds Hall on 12-Jun-2024 from 9:00 AM to 10:00 AM").arg(m_booking);
    // Names the headers that carry the booking. It grows with each copy that joins, so the second
    // question has to list the source and the order made by the first pass.
    QString carriers = QStringLiteral("Order #%1")
                           .arg(Header(QStringLiteral("OrderHeaders.DB"), m_order)
                                    ->FieldByName(QStringLiteral("Order Number"))
                                    .AsInteger());
    struct Case {
        const char* destination;
        const char* kind;
        const char* word;
    };
    for (const Case& c :
         {Case{"OrderHeaders.DB", "New Order", "order"}, Case{"QuoteHeaders.DB", "New Quote", "quote"}}) {
        SCOPED_TRACE(c.kind);
        const QString question = held + QStringLiteral(" for ") + carriers + QStringLiteral(". Add this ") +
                                 QString::fromLatin1(c.word) + QStringLiteral(" to that booking?");
        const std::string before = Everything();
        const std::size_t shown = m_boxes.Shown().size();
        m_boxes.Answer(vbase::Answer::No);
        EXPECT_EQ(Copy(Launch(c.destination, c.kind), Choice()).transactionNumber, 0);
        // Two boxes after No: the question, then the refusal. After Yes below only the question
        // comes, hence a total of three.
        ASSERT_EQ(m_boxes.Shown().size(), shown + 2);
        EXPECT_EQ(m_boxes.Shown()[shown].Text, question);
        EXPECT_EQ(m_boxes.Shown()[shown].Choices, vbase::Choices::YesNo);
        EXPECT_EQ(m_boxes.LastText(), BookingConflict + QLatin1Char('\n') + held + QLatin1Char('.'));
        EXPECT_EQ(Everything(), before);

        m_boxes.Answer(vbase::Answer::Yes);
        const vorders::CopyOutcome made = Copy(Launch(c.destination, c.kind), Choice());
        ASSERT_GT(made.transactionNumber, 0) << m_boxes.LastText().toStdString();
        ASSERT_EQ(m_boxes.Shown().size(), shown + 3);
        EXPECT_EQ(m_boxes.LastText(), question);
        EXPECT_EQ(Header(QString::fromLatin1(c.destination), made.transactionNumber)
                      ->FieldByName(QStringLiteral("Booking Number"))
                      .AsInteger(),
                  m_booking);
        // The room book still has its one booking after both joins: a joining copy shares the row
        // instead of adding one.
        EXPECT_EQ(RowsOf("RoomBook.DB"), 1);
        EXPECT_EQ(BookingMinute(m_booking, "Time Start"), 9 * 60);
        EXPECT_EQ(BookingMinute(m_booking, "Time End"), 10 * 60);
        EXPECT_EQ(RowText("OrderHeaders.DB", m_order), order);
        carriers += QStringLiteral(", %1 #%2").arg(c.word[0] == 'o' ? "Order" : "Quote").arg(made.number);
    }
    EXPECT_TRUE(Rows().empty());
}

// The copy asks 9:00 to 10:00 on a day where another booking of the client holds the end of that
// window. One that a quote carries is joined when the user agrees and only widens: the quote keeps
// what it needs and another client can take none of the copy's minutes. One that no header carries
// is joined without a question and follows the copy, as the editors' save does.
TEST_P(OrderCopyTest, AJoinedBookingOnlyWidensWhereAnotherHeaderCarriesIt)
{
    struct Case {
        const char* name;
        vtest::Times booking;
        bool carried;
        int start, end; // the booking's minutes after the copy
    };
    // Raised before use, so the cases run on days 3, 4 and 5, each with a day's minutes to itself.
    int day = 2;
    // A carried booking ends up as the union of both windows: 8:00-11:00 with 9:00-10:00 stays
    // 8:00-11:00, and 9:30-11:00 becomes 9:00-11:00. The one without a carrier takes the copy's
    // window, so it gives up 10:00 to 11:00.
    for (const Case& c :
         {Case{"carried, wider", {At(8), At(8), At(11), At(11)}, true, 8 * 60, 11 * 60},
          Case{"carried, starting later", {At(9, 30), At(9, 30), At(11), At(11)}, true, 9 * 60, 11 * 60},
          Case{"carried by none", {At(9, 30), At(9, 30), At(11), At(11)}, false, 9 * 60, 10 * 60}}) {
        SCOPED_TRACE(c.name);
        ++day;
        const int booking = Add(QStringLiteral("Hall"), c.booking, 100, nullptr, day);
        ASSERT_GT(booking, 0);
        const int quote = c.carried ? StoreCarryingQuote(600 + day, booking, day, c.booking) : 0;
        const std::string quoteBefore = quote ? RowText("QuoteHeaders.DB", quote) : std::string();
        const std::size_t shown = m_boxes.Shown().size();
        // An answer is set only where a question is due. For the booking that no header carries,
        // the count of boxes below must stay the same.
        if (c.carried)
            m_boxes.Answer(vbase::Answer::Yes);
        const int bookings = RowsOf("RoomBook.DB");
        const vorders::CopyOutcome made = Copy(Launch(), Choice(day));
        ASSERT_GT(made.transactionNumber, 0) << m_boxes.LastText().toStdString();
        EXPECT_EQ(m_boxes.Shown().size(), shown + (c.carried ? 1 : 0));
        EXPECT_EQ(Header(QStringLiteral("OrderHeaders.DB"), made.transactionNumber)
                      ->FieldByName(QStringLiteral("Booking Number"))
                      .AsInteger(),
                  booking);
        EXPECT_EQ(RowsOf("RoomBook.DB"), bookings);
        EXPECT_EQ(BookingMinute(booking, "Time Start"), c.start);
        EXPECT_EQ(BookingMinute(booking, "Time End"), c.end);
        // The end minute is not part of the booking. For 9:00 to 11:00, minutes 540 and 659 carry
        // the number and 660 is free.
        EXPECT_EQ(Minute(QStringLiteral("Hall"), day, "Booking Numbers", c.start), booking);
        EXPECT_EQ(Minute(QStringLiteral("Hall"), day, "Booking Numbers", c.end - 1), booking);
        EXPECT_EQ(Minute(QStringLiteral("Hall"), day, "Booking Numbers", c.end), 0);
        if (quote) {
            EXPECT_EQ(RowText("QuoteHeaders.DB", quote), quoteBefore);
        }
        QString message;
        // 9:00 to 9:15 lies inside the copy's window but before the 9:30 at which two of the
        // bookings started. It is refused only if the joined booking really was extended back to
        // 9:00.
        EXPECT_EQ(Add(QStringLiteral("Hall"), {At(9), At(9), At(9, 15), At(9, 15)}, 300, &message, day), 0)
            << "another client takes a minute of the copy";
        EXPECT_EQ(message, QStringLiteral("Booking conflict"));
    }
    EXPECT_TRUE(Rows().empty());
}

// A window another client's booking holds through a room that books the Hall out, or that the
// Hall books out, is refused with that booking, its client and its times named, and nothing is
// written or asked.
TEST_P(OrderCopyTest, AClashThroughALinkedRoomNamesTheBookingAndWritesNothing)
{
    // The two links run in opposite directions: the Terrace books the Hall out, and the Hall books
    // the Annex out. A booking in either room must block a copy into the Hall.
    StoreRoom(QStringLiteral("Terrace"), {QStringLiteral("Hall")});
    Store(QStringLiteral("RoomAlsoBooksList.db"), {{QStringLiteral("Owner Room Short Name"), QStringLiteral("Hall")},
                                                   {QStringLiteral("Books Out Room"), QStringLiteral("Annex")}});
    struct Case {
        const char* room; // of the other client's booking
        int day;
        const char* date;
    };
    for (const Case& c : {Case{"Annex", 5, "17-Jun-2024"}, Case{"Terrace", 6, "18-Jun-2024"}}) {
        SCOPED_TRACE(c.room);
        const int other = Add(QString::fromLatin1(c.room), {At(9, 30), At(9, 30), At(11), At(11)}, 300, nullptr, c.day);
        ASSERT_GT(other, 0);
        // The check makes the Hall's empty vector row of the day, which is no part of the copy.
        EXPECT_FALSE(IsRoomAvailable(0, QStringLiteral("Hall"), m_date + c.day, At(9), At(10), At(9), At(10)));
        const std::string before = Everything();
        const std::size_t shown = m_boxes.Shown().size();
        EXPECT_EQ(Copy(Launch(), Choice(c.day)).transactionNumber, 0);
        ASSERT_EQ(m_boxes.Shown().size(), shown + 1);
        // The message gives the other booking's own times, 9:30 to 11:00, not the part that
        // overlaps the copy. The number fills %1 first; the call with two texts then fills %2 and
        // %3 together, so a percent sign in the room name could not be taken for a place marker.
        EXPECT_EQ(m_boxes.LastText(),
                  BookingConflict + QStringLiteral("\nBooking #%1 of client #300 in %2 holds Hall on %3 from 9:30 AM "
                                                   "to 11:00 AM.")
                                        .arg(other)
                                        .arg(QString::fromLatin1(c.room), QString::fromLatin1(c.date)));
        EXPECT_EQ(Everything(), before);
    }
}

// The keys of the source's booking and of the headers carrying it are had before the user is
// asked: while another program holds one, the copy is refused without a question.
TEST_P(OrderCopyTest, NoJoinIsAskedBeforeTheBookingsKeysAreHad)
{
    // One pass holds the key of the booking, the other that of the header carrying it. The copy
    // keeps date, room and client, so with both keys free it would ask whether to join.
    for (const std::string& key : {"BK" + std::to_string(m_booking), "TNO" + std::to_string(m_order)}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(m_copy->Ask("acquire " + key), "true");
        const std::string before = Everything();
        EXPECT_EQ(Copy(Launch(), Choice()).transactionNumber, 0);
        EXPECT_EQ(Everything(), before);
        ASSERT_EQ(m_copy->Ask("release " + key), "ok");
        EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Not saved: you stopped waiting for ")))
            << m_boxes.LastText().toStdString();
    }
    // Notices with only an OK button are allowed, as each stopped wait shows one. A join question
    // would have Yes and No and fail here.
    for (const vtest::ScriptedFeedback::Notice& notice : m_boxes.Shown())
        EXPECT_EQ(notice.Choices, vbase::Choices::Ok) << notice.Text.toStdString();
    EXPECT_TRUE(Rows().empty());
}

// Runs every test of the suite once for each storage, so a test must not rely on behaviour that
// only one of them has.
INSTANTIATE_TEST_SUITE_P(Storages, OrderCopyTest, vtest::Storages(), vtest::CaseName());

} // namespace

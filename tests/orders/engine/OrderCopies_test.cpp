#include "orders/engine/OrderCopies.h"

#include "components/data/mxOrderedTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "tests/orders/OrderCopyFixture.h"
#include "tests/support/ScriptedFeedback.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::At;
using vtest::Money;

class OrderCopyTest : public vtest::OrderCopyFixture {
protected:
    vtest::ScriptedFeedback m_boxes;
};

TEST_P(OrderCopyTest, LaunchDataItCannotCopyFromIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(velCopyInfoParameters&)> change;
        const char* error;
    };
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
    launch.SourceTable = QStringLiteral("orderheaders.db");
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
    // Same date, room and client: the source's booking is shared.
    const int bookings = RowsOf("RoomBook.DB");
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
        const Currency subTotal = header->FieldByName(QStringLiteral("Amount Sub Total")).AsCurrency();
        EXPECT_EQ(row->FieldByName(QStringLiteral("Exp Revenue Total")).AsCurrency(), subTotal);
        EXPECT_EQ(row->FieldByName(QStringLiteral("Exp Revenue Per Guest")).AsCurrency(), subTotal / 10);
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
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(Rows().empty()) << "every lock released";
}

TEST_P(OrderCopyTest, LinesAreRepricedAndTotalledByTheCalculator)
{
    struct Case {
        bool update;
        const char* soupPrice;
    };
    for (const Case& c : {Case{true, "12.00"}, Case{false, "7.00"}}) {
        SCOPED_TRACE(c.update);
        // Into the Annex: a room of its own service charge and rental.
        const vorders::CopyOutcome made = Copy(Launch(), Choice(3, "Annex", 100, c.update));
        ASSERT_GT(made.transactionNumber, 0);
        EXPECT_GT(made.number, 0);
        const auto lines = Lines("DetailLines.DB", made.transactionNumber);
        ASSERT_EQ(lines->RecordCount(), 3);
        const auto amount = [&](const char* name) {
            return lines->FieldByName(QString::fromLatin1(name)).AsCurrency();
        };
        lines->First();
        EXPECT_EQ(amount("Unit Cost"), Money("5.00")) << "the catalog's cost either way";
        EXPECT_EQ(amount("Extended Cost"), Money("10.00"));
        EXPECT_EQ(amount("Unit Price"), Money(c.soupPrice));
        EXPECT_EQ(amount("Extended Price"), Money(c.soupPrice) * Money("2"));
        lines->Next();
        EXPECT_EQ(amount("Unit Price"), Currency{});
        EXPECT_EQ(amount("Extended Price"), Money("80.00")) << "the new room's rental";
        EXPECT_EQ(amount("Extended Cost"), Money("8.00"));
        lines->Next();
        EXPECT_EQ(amount("Extended Price"), Money("20.00")) << "a free line keeps its amounts";
        EXPECT_EQ(Lines("DetailLinesRegister.DB", made.transactionNumber)->RecordCount(), 3)
            << "one register copy each";

        const Currency subTotal = Money(c.soupPrice) * Money("2") + Money("100.00");
        const auto header = Header(QStringLiteral("OrderHeaders.DB"), made.transactionNumber);
        const auto stored = [&](const char* name) {
            return header->FieldByName(QString::fromLatin1(name)).AsCurrency();
        };
        EXPECT_EQ(stored("Amount Sub Total"), subTotal);
        EXPECT_EQ(stored("Amount Total Cost"), Money("21.00"));
        EXPECT_EQ(stored("Amount Total Gratuity"), Currency{}) << "no line takes the Annex's service charge";
        EXPECT_TRUE(header->FieldByName(QStringLiteral("Override Service Charge")).AsBoolean());
        EXPECT_EQ(stored("Service Charge"), Money("12"));
        EXPECT_EQ(stored("Amount Tax 1"), vbase::RoundToCents(subTotal / 10));
        EXPECT_EQ(stored("Amount Total"), subTotal + stored("Amount Tax 1"));
        EXPECT_EQ(stored("Amount Deposit Total"), Currency{});
        EXPECT_EQ(stored("Amount Balance"), stored("Amount Total"));
        EXPECT_NE(stored("Amount PP Net Each"), Money("999.00"));
        const auto registered = Header(QStringLiteral("OrderHeadersRegister.DB"), made.transactionNumber);
        EXPECT_EQ(registered->FieldByName(QStringLiteral("Amount Total")).AsCurrency(), stored("Amount Total"));
        EXPECT_EQ(registered->FieldByName(QStringLiteral("Order Number")).AsInteger(), made.number);
    }
}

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
    EXPECT_EQ(soup->FieldByName(QStringLiteral("Unit Price")).AsCurrency(), Money("10.00")) << "the client's list";
}

TEST_P(OrderCopyTest, AHistoricalSourceWithoutLiveLinesCopiesItsRegisterLines)
{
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
    velCopyInfoParameters launch = Launch();
    launch.SourceTable = QStringLiteral("OrderHeadersHistory.DB");
    launch.SourceTransactionNumber = 777;
    launch.SourceKind = QStringLiteral("Historical Order");
    const vorders::CopyOutcome made = Copy(launch, Choice(0, "Garden"));
    ASSERT_GT(made.transactionNumber, 0);
    const auto lines = Lines("DetailLines.DB", made.transactionNumber);
    ASSERT_EQ(lines->RecordCount(), 1);
    EXPECT_EQ(lines->FieldByName(QStringLiteral("Title")).AsString(), QStringLiteral("Kept"));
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
    ASSERT_GT(Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 300, nullptr, 4), 0);
    const std::string withOther = Everything();
    EXPECT_EQ(Copy(Launch(), Choice(4)).transactionNumber, 0);
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Selected date, room, or client may cause booking conflict. Or, start "
                                                 "and/or end time not specified."));
    EXPECT_EQ(Everything(), withOther);

    // Without the right to make an order nothing is made or shown.
    vtest::LogInWithRights(Module(), {{"Contracts", 1}, {"Quotes", 2}});
    const std::size_t shown = m_boxes.Shown().size();
    EXPECT_EQ(Copy(Launch(), Choice(1)).transactionNumber, 0);
    EXPECT_EQ(m_boxes.Shown().size(), shown);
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

INSTANTIATE_TEST_SUITE_P(Storages, OrderCopyTest, vtest::Storages(), vtest::CaseName());

} // namespace

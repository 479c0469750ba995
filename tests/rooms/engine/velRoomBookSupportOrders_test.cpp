/*
 * Checks how orders and quotes are made from a stored room booking, and how a booking's headers
 * are copied to another booking. SetUp lays out the chain the code has to follow: the booking's
 * customer leads to a client with a price list, discounts and phones, and its room and seating
 * style lead to a template with priced courses. The tests create headers from that booking and
 * read headers, detail lines and phones back through separate cursors. The amounts are chosen so
 * that a wrong price list, a doubled line or a missed copy changes the result.
 */
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"

#include "components/data/mxCodeList.h"
#include "core/engine/velCodeLists.h"
#include "components/data/mxDiscountSet.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "components/data/FieldNames.h"

namespace {

using vbase::Currency;
using vtest::At;

using vfields::BookingNumber;
using vfields::OwnerTransactionNumber;
using vfields::TransactionNumber;

class RoomBookOrdersTest : public vtest::RoomBookTest {
protected:
    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // HALL has a rental price and cost, so an order for it gets a rental line. FREE has
        // neither, and serves as the room where nothing is added.
        StoreRoom(QStringLiteral("HALL"), {},
                  {{QStringLiteral("Rental Price"), Currency::Parse(QStringLiteral("250"))},
                   {QStringLiteral("Rental Cost"), Currency::Parse(QStringLiteral("40"))}});
        StoreRoom(QStringLiteral("FREE"));
        // The booking finds the client by customer number 100, while the phones below belong to
        // transaction number 501.
        Store(QStringLiteral("ClientList.DB"), {{TransactionNumber, 501},
                                                {QStringLiteral("Customer Number"), 100},
                                                {QStringLiteral("Default Price List"), 3},
                                                {QStringLiteral("Default Discount"), m_discounts}});
        for (const char* number : {"555-0101", "555-0102"})
            Store(QStringLiteral("PhoneNumbers.DB"), {{TransactionNumber, ++m_rows},
                                                      {OwnerTransactionNumber, 501},
                                                      {QStringLiteral("Phone Number"), QString::fromLatin1(number)}});
        // Joins the room and seating style 2 to the template name, which leads to header 601 and
        // its two detail rows. Bookings are stored with the same style so that this row matches.
        Store(QStringLiteral("RoomSeatingCapacities.DB"),
              {{QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
               {QStringLiteral("Seating Style"), 2},
               {QStringLiteral("Template Short Name"), QStringLiteral("BANQUET")}});
        Store(QStringLiteral("TemplateHeaders.DB"),
              {{TransactionNumber, 601}, {QStringLiteral("Template Short Name"), QStringLiteral("BANQUET")}});
        // The client's list 3 is a fixed-price list: each course is priced per guest from it.
        moxCodeList& priceLists = Module().CodeLists().clPriceList;
        // Codes 0 to 3 become "List 0" to "List 3" and the remaining entries are left without a
        // name.
        for (int code = 0; code < priceLists.MaxEntries(); ++code)
            priceLists.SetEntry(code, {code, {}, code <= 3 ? QStringLiteral("List %1").arg(code) : QString()});
        priceLists.Save();
        // At 100 percent the list prices reach the order unchanged, as the expected 1.50 and 2.50
        // show.
        Store(QStringLiteral("PriceListDefinitions.db"),
              {{QStringLiteral("Price List Number"), 3},
               {QStringLiteral("Method Of Calculation"), 0},
               {QStringLiteral("Percentage"), Currency::Parse(QStringLiteral("100"))}});
        // Course 1 costs 1.50 and course 2 costs 2.50 in list 3, but both cost 1 in list 0.
        // Pricing 40 guests from the wrong list would give 80 for the courses instead of 160.
        for (int line = 1; line <= 2; ++line) {
            PriceListArray prices;
            prices.entries[0].price = Currency::Parse(QStringLiteral("1"));
            prices.entries[3].price = Currency::Parse(QStringLiteral("%1.50").arg(line));
            Store(QStringLiteral("TemplateDetails.DB"),
                  {{TransactionNumber, 610 + line},
                   {OwnerTransactionNumber, 601},
                   {QStringLiteral("Sequence Number"), line * 1000000},
                   {QStringLiteral("Title"), QStringLiteral("Course %1").arg(line)},
                   {QStringLiteral("Description"), QStringLiteral("For <Template.Guests>")},
                   {QStringLiteral("Prices"), prices.ToBytes()},
                   {QStringLiteral("Guest Multiplier"), Currency::Parse(QStringLiteral("1"))},
                   {QStringLiteral("Sales Category"), 3}});
        }
        // The source of the rental line's title. Its merge field names the catalog here and has to
        // name the order once the line is made.
        Store(QStringLiteral("Catalog.DB"), {{TransactionNumber, 701},
                                             {QStringLiteral("Catalog Short Name"), QStringLiteral("~Room Rental")},
                                             {QStringLiteral("Title"), QStringLiteral("Rental of <Catalog.Room>")},
                                             {QStringLiteral("Sales Category"), 3}});
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{TransactionNumber, 801},
               {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(vbase::EncodeDate(2000, 1, 1))}});
    }

    int StoreBookingIn(const QString& room, int customer)
    {
        // The row is stored directly and not through AddRoomBooking, so these tests work on the
        // booking row alone. Numbers run from 1 and transaction numbers from 901.
        const int number = ++m_bookingNumbers;
        vtest::RowValues values{{TransactionNumber, 900 + number},
                                {QStringLiteral("Seating Style"), 2},
                                {QStringLiteral("Expected Guests"), 40}};
        values += BookingValues(number, room, {At(9), At(9), At(12), At(12)}, customer, m_date);
        Store(QStringLiteral("RoomBook.DB"), values);
        return number;
    }

    // Returns the one shared booking table placed on this row. A later call moves the same table,
    // so the result should be used before asking for another booking.
    moxTable& BookingRow(int number)
    {
        moxTable& bookings = Bookings();
        EXPECT_TRUE(bookings.Locate(BookingNumber, number));
        return bookings;
    }

    // One field of each line, in sequence.
    QStringList LineTexts(int owner, const char* field)
    {
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        // Equal bounds limit the loop to the lines of one owner, whether that is an order or a
        // quote.
        lines.SetRange({owner}, {owner});
        QStringList texts;
        for (lines.First(); !lines.Eof(); lines.Next())
            texts << lines.FieldByName(QString::fromLatin1(field)).AsString();
        return texts;
    }

    QStringList Lines(int owner)
    {
        // Joins title and catalog name without a space. Courses have no catalog name and show as
        // "Course 1", while the rental ends in "~Room Rental", so one list checks both fields and
        // the order of the lines.
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        lines.SetRange({owner}, {owner});
        QStringList texts;
        for (lines.First(); !lines.Eof(); lines.Next())
            texts << lines.FieldByName(QStringLiteral("Title")).AsString() +
                         lines.FieldByName(QStringLiteral("Catalog Short Name")).AsString();
        return texts;
    }

    // The sum of the lines' extended prices or costs.
    Currency LineSum(int owner, const char* field)
    {
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        lines.SetRange({owner}, {owner});
        Currency sum{};
        for (lines.First(); !lines.Eof(); lines.Next())
            sum = sum + lines.FieldByName(QString::fromLatin1(field)).AsCurrency();
        return sum;
    }

    Currency RentalPrice(int owner)
    {
        // Gives zero when there is no rental line, and the last one found if there were several,
        // so a doubled line has to be caught by counting the lines.
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        lines.SetRange({owner}, {owner});
        Currency price{};
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (lines.FieldByName(QStringLiteral("Catalog Short Name")).AsString() == QLatin1String("~Room Rental"))
                price = lines.FieldByName(QStringLiteral("Extended Price")).AsCurrency();
        }
        return price;
    }

    int Phones(int owner)
    {
        vdb::Table phones(Db(), QStringLiteral("PhoneNumbers.DB"));
        // The range works on the active index, so the owner index must be chosen for the owner's
        // number to be matched.
        phones.SetIndexName(QStringLiteral("by Owner"));
        phones.Open();
        phones.SetRange({owner}, {owner});
        return phones.RecordCount();
    }

    // The client's own discounts: the defaults with a flat discount.
    static QByteArray ClientDiscounts()
    {
        // The flat 5 sets these discounts apart from the plain defaults. Without it, a header that
        // never took the client's discounts could not be told from one that did.
        TDiscountSet set;
        InitDiscountSet(set, 3);
        set.flatAmount = Currency::Parse(QStringLiteral("5"));
        return set.ToBytes();
    }
    // Built before SetUp runs, stored with the client there and later compared byte for byte with
    // what the header holds.
    const QByteArray m_discounts = ClientDiscounts();
    int m_rows = 5000; // clear of the numbers the new records draw
    int m_bookingNumbers = 0;
};

TEST_P(RoomBookOrdersTest, AnOrderFromABookingTakesTheClientsDefaultsTheTemplateAndTheRental)
{
    const int number = StoreBookingIn(QStringLiteral("HALL"), 100);
    // Returns the transaction number of the new order, which is also the owner number of its lines
    // and phones.
    const int order = CreateOrderFromBooking(BookingRow(number));
    ASSERT_GT(order, 0);
    vdb::Table orders(Db(), QStringLiteral("OrderHeaders.DB"));
    orders.Open();
    ASSERT_TRUE(orders.Locate(TransactionNumber, order));
    EXPECT_EQ(orders.FieldByName(BookingNumber).AsInteger(), number);
    EXPECT_EQ(orders.FieldByName(QStringLiteral("Price List")).AsInteger(), 3);
    EXPECT_EQ(orders.FieldByName(QStringLiteral("Discounts")).AsBytes(), m_discounts);
    EXPECT_EQ(orders.FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), 40);
    EXPECT_EQ(MinuteOfDay(orders.FieldByName(QStringLiteral("Client Out At")).AsFloat()), 720);
    // The order gets copies under its own number; the client's two phones must still be there
    // afterwards.
    EXPECT_EQ(Phones(order), 2);
    EXPECT_EQ(Phones(501), 2) << "the client keeps its own phones";
    EXPECT_EQ(Lines(order), (QStringList{QStringLiteral("Course 1"), QStringLiteral("Course 2"),
                                         QStringLiteral("Rental of <Orders.Room>~Room Rental")}));
    // Courses priced from the client's list for 40 guests; merge fields address the order.
    EXPECT_EQ(LineTexts(order, "Unit Price"),
              (QStringList{QStringLiteral("1.5"), QStringLiteral("2.5"), QStringLiteral("0")}));
    // 40 guests times the multiplier 1. Only the first two lines are compared, as the third is the
    // rental and not counted per guest.
    EXPECT_EQ(LineTexts(order, "Quantity").mid(0, 2), (QStringList{QStringLiteral("40"), QStringLiteral("40")}));
    EXPECT_EQ(LineTexts(order, "Description").mid(0, 2), (QStringList(2, QStringLiteral("For <Orders.Guests>"))));
    // The rental line's unit price is 0 in the list above; the 250 is held in its extended price.
    EXPECT_EQ(RentalPrice(order), Currency::Parse(QStringLiteral("250")));
    // 40 x 1.50 = 60 and 40 x 2.50 = 100, and the rental adds 250, which makes 410.
    EXPECT_EQ(LineSum(order, "Extended Price"), Currency::Parse(QStringLiteral("410")));
    EXPECT_EQ(orders.FieldByName(QStringLiteral("Amount Sub Total")).AsCurrency(), LineSum(order, "Extended Price"))
        << "totals from the totals engine";
    EXPECT_EQ(orders.FieldByName(QStringLiteral("Amount Flat Discount")).AsCurrency(),
              Currency::Parse(QStringLiteral("5")));
    EXPECT_EQ(orders.FieldByName(QStringLiteral("Amount Total Cost")).AsCurrency(), LineSum(order, "Extended Cost"));

    // A second call updates the rental line instead of adding one.
    vdb::Table rooms(Db(), QStringLiteral("RoomList.DB"));
    rooms.Open();
    ASSERT_TRUE(rooms.Locate(QStringLiteral("Room Short Name"), QStringLiteral("HALL")));
    rooms.Edit();
    // A new price shows whether the second call really updates the line: 250 would mean it was
    // left alone.
    rooms.FieldByName(QStringLiteral("Rental Price")).SetAsCurrency(Currency::Parse(QStringLiteral("300")));
    rooms.Post();
    TRoomBookSupportTables& support = RequireRoomBookSupportTables();
    // AddBookingLines works on the current row of this shared table, so the table is read again
    // and placed on the new order first.
    support.Orders.Refresh();
    ASSERT_TRUE(support.Orders.Locate(TransactionNumber, order));
    support.SeatCaps.Refresh();
    vdb::Table capacities(Db(), QStringLiteral("RoomSeatingCapacities.DB"));
    capacities.Open();
    capacities.First();
    // This was the only row leading from HALL to the template. The order must still keep its two
    // courses and have a single rental line after the second call.
    capacities.Delete();
    AddBookingLines(BookingRow(number), support.Orders, support.OrderLines);
    EXPECT_EQ(RentalPrice(order), Currency::Parse(QStringLiteral("300")));
    EXPECT_EQ(Lines(order).size(), 3);

    // A quote of a client not on file, in a room without rental: no defaults, phones or rental.
    const int other = StoreBookingIn(QStringLiteral("FREE"), 999);
    // Customer 999 has no client row, and FREE has neither a seating row nor a rental price, so
    // each source of defaults and lines comes up empty.
    const int quote = CreateQuoteFromBooking(BookingRow(other));
    vdb::Table quotes(Db(), QStringLiteral("QuoteHeaders.DB"));
    quotes.Open();
    ASSERT_TRUE(quotes.Locate(TransactionNumber, quote));
    // Without a client the flat discount of 5 cannot be there, so the bytes have to differ.
    EXPECT_NE(quotes.FieldByName(QStringLiteral("Discounts")).AsBytes(), m_discounts);
    EXPECT_EQ(Phones(quote), 0);
    EXPECT_TRUE(Lines(quote).isEmpty());
}

TEST_P(RoomBookOrdersTest, DuplicatingABookingCopiesEveryHeaderWithItsLinesAndPhones)
{
    const int number = StoreBookingIn(QStringLiteral("HALL"), 100);
    // Two orders and a quote share the booking, so the copying must handle several headers in one
    // table as well as headers in both.
    const int first = CreateOrderFromBooking(BookingRow(number));
    const int second = CreateOrderFromBooking(BookingRow(number));
    const int quote = CreateQuoteFromBooking(BookingRow(number));
    {
        vdb::Table orders(Db(), QStringLiteral("OrderHeaders.DB"));
        orders.Open();
        ASSERT_TRUE(orders.Locate(TransactionNumber, first));
        orders.Edit();
        // Only with a deposit on an original does the zero expected in the copies prove that
        // deposits are left behind.
        orders.FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(Currency::Parse(QStringLiteral("50")));
        orders.Post();
    }
    // The new booking is in FREE, which has no template and no rental. The three lines found later
    // can therefore only be copies, not lines made afresh for the room.
    const int copy = StoreBookingIn(QStringLiteral("FREE"), 100);
    DuplicateBookingHeaders(number, BookingRow(copy));

    int headers = 0;
    for (const char* file : {"OrderHeaders.DB", "QuoteHeaders.DB"}) {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) {
            // The originals are still in the same tables; only headers of the new booking are
            // checked.
            if (rows.FieldByName(BookingNumber).AsInteger() != copy)
                continue;
            ++headers;
            const int tno = rows.FieldByName(TransactionNumber).AsInteger();
            // Each copy needs a number of its own, since lines and phones are attached through it.
            EXPECT_FALSE(tno == first || tno == second || tno == quote);
            // The room comes from the new booking, not from the header that was copied.
            EXPECT_EQ(rows.FieldByName(QStringLiteral("Room Short Name")).AsString(), QStringLiteral("FREE"));
            EXPECT_EQ(rows.FieldByName(QStringLiteral("Amount Deposit Total")).AsCurrency(), Currency{})
                << "no deposits";
            EXPECT_EQ(Lines(tno).size(), 3);
            EXPECT_EQ(Phones(tno), 2);
        }
    }
    // Two orders and one quote. Without this count the loop would pass even if nothing had been
    // copied.
    EXPECT_EQ(headers, 3);
}

INSTANTIATE_TEST_SUITE_P(Storages, RoomBookOrdersTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Stores rows in the booking, quote, order, special event and special day tables, has
 * EventCalendarLoader read them into an EventCalendarModel, and compares what each day then holds.
 * The fixture opens one table per register and builds the loader on them; small helpers write the
 * rows, and Day() turns a loaded day into one line of text. Each test sets the month on the model
 * before it loads, since the grid of that month decides which cell a date falls in. Every test
 * runs once for each storage.
 */
#include "rooms/engine/velEventCalendarLoading.h"
#include "rooms/engine/velEventCalendarModel.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Variant;
using vrooms::tEventKind;

// A site with bookings, quotes, contracts and special events in the registers the calendar reads.
class EventCalendarLoadingTest : public vtest::RoomBookTestOn<> {
protected:
    void SetUp() override
    {
        RoomBookTestOn::SetUp();
        // A fatal failure or a skip in the base class only leaves that function, so without this
        // check the tables would be opened on a database that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The order here is the order in which m_tables is handed to EventCalendarSources below:
        // bookings, quotes, orders, events, special days. A file moved in this list would be read
        // as another kind of entry.
        for (const char* file : {"RoomBookRegister.DB", "QuoteHeadersRegister.DB", "OrderHeadersRegister.DB",
                                 "SpecialEvents.db", "SpecialDays.db"})
            m_tables.push_back(std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file)));
        for (auto& table : m_tables)
            table->Open();
        m_loader.emplace(
            vrooms::EventCalendarSources{*m_tables[0], *m_tables[1], *m_tables[2], *m_tables[3], *m_tables[4]});
    }

    void TearDown() override
    {
        // The loader goes before the tables it was built on, and the tables go before the base
        // class takes the database down.
        m_loader.reset();
        m_tables.clear();
        RoomBookTestOn::TearDown();
    }

    // Stores one booking; fields not named here or in more stay unset. Every helper draws its
    // transaction number from m_tno, so no two rows share one, even across registers.
    void Booking(int number, vbase::TDateTime date, const QString& company, vtest::RowValues more = {})
    {
        more += {{QStringLiteral("Transaction Number"), ++m_tno},
                 {QStringLiteral("Booking Number"), number},
                 {QStringLiteral("Function Date"), Variant::FromDateTime(date)},
                 {QStringLiteral("Company Name"), company}};
        Store(QStringLiteral("RoomBookRegister.DB"), more);
    }

    // Quotes and orders differ only in file and number field. Their company stands in "Customer
    // Company Name", while bookings and events use "Company Name".
    void Header(const char* file, const char* numberField, int number, vbase::TDateTime date, const QString& company,
                vtest::RowValues more = {})
    {
        more += {{QStringLiteral("Transaction Number"), ++m_tno},
                 {QString::fromLatin1(numberField), number},
                 {QStringLiteral("Function Date"), Variant::FromDateTime(date)},
                 {QStringLiteral("Customer Company Name"), company}};
        Store(QString::fromLatin1(file), more);
    }
    void Quote(int number, vbase::TDateTime date, const QString& company, vtest::RowValues more = {})
    {
        Header("QuoteHeadersRegister.DB", "Quote Number", number, date, company, std::move(more));
    }
    void Order(int number, vbase::TDateTime date, const QString& company, vtest::RowValues more = {})
    {
        Header("OrderHeadersRegister.DB", "Order Number", number, date, company, std::move(more));
    }

    // Events keep their day in "Date", not in "Function Date" as the other registers do.
    void Event(int number, vbase::TDateTime date, const QString& company, vtest::RowValues more = {})
    {
        more += {{QStringLiteral("Transaction Number"), ++m_tno},
                 {QStringLiteral("Event Number"), number},
                 {QStringLiteral("Date"), Variant::FromDateTime(date)},
                 {QStringLiteral("Company Name"), company}};
        Store(QStringLiteral("SpecialEvents.db"), more);
    }

    // "KEY=kind:number ..." per line of the day, the lines joined by " | ".
    std::string Day(vbase::TDateTime date) const
    {
        QStringList text;
        const vrooms::tDayHeader* day = m_model.DayHeaderOf(date);
        // A day without a header gives the same empty text as a header without lines, so the tests
        // that need the difference ask DayHeaderOf for null.
        if (!day)
            return {};
        for (const vrooms::tDayLine& line : day->lines) {
            QStringList entries;
            // The kind is printed as its number: 1 a booking, 2 an order, 3 a quote, 4 a special
            // event. "2:31" is thus order 31.
            for (const vrooms::tEventDescriptor& entry : line.chain)
                entries << QStringLiteral("%1:%2").arg(static_cast<int>(entry.kind)).arg(entry.documentNumber);
            text << line.key + QLatin1Char('=') + entries.join(QLatin1Char(' '));
        }
        return text.join(QStringLiteral(" | ")).toStdString();
    }

    std::vector<std::unique_ptr<vdb::Table>> m_tables;
    std::optional<vrooms::EventCalendarLoader> m_loader;
    vrooms::EventCalendarModel m_model;
    // Raised before use, so the first row stored gets 1001.
    int m_tno = 1000;
};

// The expected text shows both orders at work. Lines stand in the order their company was first
// met: bookings 7, 8 and 10 open three lines and order 32 the fourth. Within a line the entry
// loaded last comes first, so booking 7, quote 21 and order 31 read 31, 21, 7.
TEST_P(EventCalendarLoadingTest, ADayShowsItsLiveAndInvoicedEntriesOneLinePerCompany)
{
    const auto day = m_date;
    // Start and client-in times differ on purpose: the entry must show 18:00, when the client
    // comes in, not the 17:00 start.
    Booking(7, day, QStringLiteral("Acme Catering"),
            {{QStringLiteral("Time Start"), vtest::At(17)},
             {QStringLiteral("Time Client In"), vtest::At(18)},
             {QStringLiteral("Room Short Name"), QStringLiteral("HALL")},
             {QStringLiteral("Group Number"), 4},
             {QStringLiteral("Expected Guests"), 80},
             {QStringLiteral("Contact"), QStringLiteral("Smith\\Jane")},
             {QStringLiteral("Salesperson"), QStringLiteral("Doe\\John")},
             {QStringLiteral("Reference"), QStringLiteral("Wedding")}});
    Booking(8, day, QString(), {{QStringLiteral("Time Start"), vtest::At(19)}});
    Booking(9, day, QStringLiteral("Gone"), {{QStringLiteral("Voided"), true}});
    // Voided stored as false must load just like Voided never set, as in bookings 7 and 8.
    Booking(10, day, QStringLiteral("Open Voided"),
            {{QStringLiteral("Voided"), false}, {QStringLiteral("Time Start"), vtest::At(20)}});
    Quote(21, day, QStringLiteral("Acme Catering"), {{QStringLiteral("Group Number"), -3}});
    Quote(22, day, QStringLiteral("Acme Catering"), {{QStringLiteral("State"), 2}}); // converted
    Quote(23, day, QStringLiteral("Void Co"), {{QStringLiteral("State"), 1}});
    // The company differs from booking 7 only in case, so it must join that line. State 0 and the
    // invoiced state 3 are shown; state 1 is left out for quotes and orders alike.
    Order(31, day, QStringLiteral("ACME catering"), {{QStringLiteral("State"), 0}});
    Order(32, day, QStringLiteral("Invoiced Ltd"), {{QStringLiteral("State"), 3}});
    Order(33, day, QStringLiteral("Void Co"), {{QStringLiteral("State"), 1}});
    Event(41, day, QString(), {{QStringLiteral("Time In"), vtest::At(9)}, {QStringLiteral("Guests"), 12000}});
    Booking(11, day + 1, QStringLiteral("Acme Catering")); // the next day only

    // The month comes first, because week and column are counted from the first cell of the month
    // shown.
    m_model.SetMonth(day);
    m_loader->LoadDay(m_model, day);

    EXPECT_EQ(Day(day), "ACME CATERING=2:31 3:21 1:7 | =4:41 1:8 | OPEN VOIDED=1:10 | INVOICED LTD=2:32");
    // Booking 11 is on file for this day, but LoadDay must fill only the day it is asked for.
    EXPECT_EQ(m_model.DayHeaderOf(day + 1), nullptr);

    const vrooms::tDayHeader* cell = m_model.DayHeaderOf(day);
    ASSERT_NE(cell, nullptr);
    const auto where = m_model.DateToCell(day);
    EXPECT_EQ(cell->week, where.week);
    EXPECT_EQ(cell->column, where.column);
    ASSERT_EQ(cell->Count(), 4);
    // The newest entry is in front: 0 is the order, 1 the quote, 2 the booking.
    const auto& acme = cell->lines[0].chain;
    ASSERT_EQ(acme.size(), 3u);
    const vrooms::tEventDescriptor& booking = acme[2];
    EXPECT_EQ(booking.kind, tEventKind::RoomBooking);
    EXPECT_EQ(booking.state, 0);
    EXPECT_EQ(booking.guests, 80);
    EXPECT_EQ(booking.groupNumber, 4);
    EXPECT_DOUBLE_EQ(booking.time, vtest::At(18));
    EXPECT_EQ(booking.room, "HALL");
    // Names are stored as last name, backslash, first name and shown the other way round.
    EXPECT_EQ(booking.contact, "Jane Smith");
    EXPECT_EQ(booking.salesperson, "John Doe");
    EXPECT_EQ(booking.company, "Acme Catering");
    EXPECT_EQ(booking.reference, "Wedding");
    EXPECT_GT(booking.transactionNumber, 1000);
    EXPECT_EQ(acme[1].groupNumber, 0); // a negative group number counts as none
    // The line key is in capitals, but each entry keeps the company as its own row spells it.
    EXPECT_EQ(acme[0].company, "ACME catering");
    EXPECT_EQ(cell->lines[3].chain[0].state, 3);
    const vrooms::tEventDescriptor& event = cell->lines[1].chain[0];
    EXPECT_EQ(event.guests, 12000);
    EXPECT_EQ(event.room, "");
    EXPECT_DOUBLE_EQ(event.time, vtest::At(9));
}

TEST_P(EventCalendarLoadingTest, LoadingADayAgainReplacesItsEntries)
{
    Booking(7, m_date, QStringLiteral("Acme"));
    m_model.SetMonth(m_date);
    m_loader->LoadAllDays(m_model);
    ASSERT_EQ(Day(m_date), "ACME=1:7");
    // The change is made through a second table object, so the reload must pick up what was posted
    // outside the loader's own tables.
    vdb::Table bookings(Db(), QStringLiteral("RoomBookRegister.DB"));
    bookings.Open();
    ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), 7));
    bookings.Edit();
    bookings.FieldByName(QStringLiteral("Voided")).SetAsBoolean(true);
    bookings.Post();
    Event(41, m_date, QStringLiteral("Acme"));
    m_loader->LoadDay(m_model, m_date);
    EXPECT_EQ(Day(m_date), "ACME=4:41");
    // The table still stands on the row found by Locate, so this removes booking 7.
    bookings.Delete();
    Event(42, m_date + 3, QStringLiteral("Other"));
    // A special day gives the date a name and notes, read through DayNameOf and not as an entry in
    // the day's lines.
    Store(QStringLiteral("SpecialDays.db"), {{QStringLiteral("Date"), Variant::FromDateTime(m_date)},
                                             {QStringLiteral("Name"), QStringLiteral("Flag Day")},
                                             {QStringLiteral("Notes"), QStringLiteral("Also Fair")}});
    m_loader->LoadDay(m_model, m_date); // only this day: the other stays as loaded
    EXPECT_EQ(m_model.DayHeaderOf(m_date + 3), nullptr);
    ASSERT_NE(m_model.DayNameOf(m_date), nullptr);
    EXPECT_EQ(m_model.DayNameOf(m_date)->name, "Flag Day");
    EXPECT_EQ(m_model.DayNameOf(m_date)->notes, "Also Fair");
    EXPECT_EQ(m_model.DayNameOf(m_date + 1), nullptr);
}

// A month across a year end reads exactly its 42 days, the grey days of both neighbours included.
TEST_P(EventCalendarLoadingTest, AMonthLoadsItsFortyTwoDaysAcrossTheYearEnd)
{
    m_model.SetMonth(vbase::EncodeDate(2025, 1, 1)); // 29 Dec 2024 .. 8 Feb 2025
    const auto first = vbase::EncodeDate(2024, 12, 29);
    // Rows stand on both sides of each edge: the day before the first cell and the first cell
    // itself, then the last cell (first + 41) and the day after it.
    Booking(1, first - 1, QStringLiteral("Before"));
    Booking(2, first, QStringLiteral("First"));
    Quote(3, vbase::EncodeDate(2024, 12, 31), QStringLiteral("New Year's Eve"));
    Order(4, vbase::EncodeDate(2025, 1, 1), QStringLiteral("New Year"));
    Event(5, first + 41, QStringLiteral("Last"));
    Order(6, first + 42, QStringLiteral("After"));
    m_loader->LoadAllDays(m_model);
    int days = 0;
    for (int week = 0; week < 6; ++week) {
        for (int column = 0; column < 7; ++column)
            days += m_model.DayHeader(week, column) ? 1 : 0;
    }
    // Six rows are stored, and the two outside the grid must not create a day.
    EXPECT_EQ(days, 4);
    EXPECT_EQ(Day(first), "FIRST=1:2");
    EXPECT_EQ(Day(vbase::EncodeDate(2024, 12, 31)), "NEW YEAR'S EVE=3:3");
    EXPECT_EQ(Day(vbase::EncodeDate(2025, 1, 1)), "NEW YEAR=2:4");
    EXPECT_EQ(Day(first + 41), "LAST=4:5");
    ASSERT_NE(m_model.DayHeader(5, 6), nullptr);

    // Month 0 of 2025 is December 2024, whose grid runs from 1 December to 11 January. That brings
    // in 28 December, which January did not show, and keeps 1 January as a grey day.
    m_model.ChangeMonth(0); // back into December 2024: its days replace January's
    m_loader->LoadAllDays(m_model);
    EXPECT_EQ(Day(first - 1), "BEFORE=1:1");
    EXPECT_EQ(Day(vbase::EncodeDate(2025, 1, 1)), "NEW YEAR=2:4");
    EXPECT_EQ(m_model.DisplayedYear(), 2024);
}

INSTANTIATE_TEST_SUITE_P(Storages, EventCalendarLoadingTest, vtest::Storages(), vtest::CaseName());

} // namespace

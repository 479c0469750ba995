/*
 * Supplies quotes ready for conversion and the means to inspect the tables afterwards. AddBooking
 * is called first where a booking is wanted, and its number goes into AddQuote, which stores the
 * header, lines, phones and note. Value, Count and Texts then show what a conversion did, while
 * Hold and Everything serve tests in which it has to fail without a trace. The type of message
 * boxes is a parameter, so the same data can be used with or without windows.
 */
#pragma once

#include "components/data/mxOrderedTable.h"
#include "platform/base/DateTime.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <QStringList>
#include <memory>
#include <string>

namespace vtest {

// A quote with two phones, two lines, a stick-on note and, when asked, a booking of the Hall. Boxes
// scripts the message boxes: the windows' boxes in the windows folder, the headless feedback in the
// engine folder.
template <class Boxes>
class QuoteConversionFixture : public RoomBookTest {
protected:
    void SetUp() override
    {
        RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("Hall"));
        // Noon on 3 May 2024, so that dates written during a conversion are known in advance.
        m_clock = std::make_unique<vbase::FixedClock>(vbase::EncodeDate(2024, 5, 3) + 0.5);
    }

    void TearDown() override
    {
        m_clock.reset();
        RoomBookTest::TearDown();
    }

    // A booking of the Hall from 9 to 10 placed through the engine, confirmed or not.
    int AddBooking(bool confirmed, int dayOffset = 0)
    {
        moxTable& bookings = Bookings();
        bookings.Insert();
        vtest::AssignFields(bookings, BookingValues(0, QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 100,
                                                    m_date + dayOffset));
        // Set before the engine runs, so that it places the booking as confirmed or unconfirmed
        // from the start.
        bookings.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(confirmed);
        QString message;
        // The engine works on the row while it is still being inserted; Post stores it afterwards.
        // The message says why a booking was refused.
        EXPECT_TRUE(AddRoomBooking(bookings, message)) << message.toStdString();
        bookings.Post();
        return bookings.FieldByName(QStringLiteral("Booking Number")).AsInteger();
    }

    // The quote's transaction number.
    int AddQuote(int booking)
    {
        // A booking number of 0 makes a quote without a booking.
        moxTable* quote = FormTable(Module().Quotes);
        quote->Insert();
        vtest::AssignFields(*quote, {{QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date)},
                                     {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                                     {QStringLiteral("Customer Number"), 100},
                                     {QStringLiteral("Booking Number"), booking},
                                     {QStringLiteral("Group Number"), 0},
                                     {QStringLiteral("Amount Total"), vtest::Money("150.00")}});
        // The transaction number is read once the header is posted, and the lines, phones and note
        // all hang on it.
        quote->Post();
        const int tno = quote->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        auto lines = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("DetailLines.DB"));
        lines->SetMonitor(&Module().DetailLines);
        lines->SetLinkOwner(quote);
        lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines->Open();
        lines->Relink();
        for (const char* title : {"Soup", "Roast"}) {
            // Inserting after the last row keeps Soup before Roast.
            lines->Last();
            lines->InsertAfter();
            lines->Edit();
            lines->FieldByName(QStringLiteral("Title")).SetAsString(QString::fromLatin1(title));
            lines->Post();
        }
        // Counts the phones and serves as their type. A quote numbered 12 gets phones 70121 and
        // 70122, of types 1 and 2; braced lists are evaluated from left to right, so the type sees
        // the counter already raised.
        int phone = 0;
        for (const char* number : {"555-0100", "555-0101"})
            Store(QStringLiteral("PhoneNumbers.DB"),
                  {{QStringLiteral("Transaction Number"), 70000 + tno * 10 + ++phone},
                   {QStringLiteral("Owner Transaction Number"), tno},
                   {QStringLiteral("Phone Type"), phone},
                   {QStringLiteral("Phone Number"), QString::fromLatin1(number)},
                   {QStringLiteral("Note"), QStringLiteral("desk")}});
        // The note names its owner by file as well as by number. Its own number is 80000 plus the
        // quote's, which lets a test find it again.
        Store(QStringLiteral("StickOnNotes.DB"), {{QStringLiteral("Transaction Number"), 80000 + tno},
                                                  {QStringLiteral("Owner Transaction Number"), tno},
                                                  {QStringLiteral("Owner Table"), QStringLiteral("QuoteHeaders.DB")},
                                                  {QStringLiteral("Subject"), QStringLiteral("call back")}});
        return tno;
    }

    // Read from the register, which still has the quote after a conversion has removed it from
    // QuoteHeaders.DB.
    int QuoteNumberOf(int tno)
    {
        return static_cast<int>(Value("QuoteHeadersRegister.DB", tno, "Quote Number").AsInteger());
    }

    // Opens a new cursor on each call, so it reads what is stored now. A missing row gives an
    // empty variant and doesn't fail the test by itself.
    vbase::Variant Value(const char* file, int tno, const char* field)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        if (!table.Locate(QStringLiteral("Transaction Number"), tno))
            return {};
        return table.FieldByName(QString::fromLatin1(field)).AsVariant();
    }

    // Walks the whole file, so the field needs no index.
    int Count(const char* file, const char* field, const vbase::Variant& value)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        int count = 0;
        for (table.First(); !table.Eof(); table.Next())
            count += table.FieldByName(QString::fromLatin1(field)).AsVariant() == value ? 1 : 0;
        return count;
    }

    // The texts of the boxes shown since the first'th.
    QStringList Texts(std::size_t first = 0) const
    {
        // Pass the number of boxes shown before an action to get only those the action caused.
        QStringList texts;
        for (std::size_t i = first; i < m_boxes.Shown().size(); ++i)
            texts << m_boxes.Shown()[i].Text;
        return texts;
    }

    // Take it before and after a conversion that should fail; equal texts mean that these files
    // were left alone too.
    std::string Everything() { return Snapshot({"PhoneNumbers.DB", "StickOnNotes.DB", "DetailLinesRegister.DB"}); }

    // Held in edit by another cursor of this program, so a write of it fails.
    std::unique_ptr<vdb::Table> Hold(const char* file, const char* field, int value)
    {
        auto held = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        held->Open();
        // A row that isn't found is reported but doesn't stop the test. The caller keeps the
        // returned cursor for as long as the row should stay held, and cancels the edit to let go.
        EXPECT_TRUE(held->Locate(QString::fromLatin1(field), value)) << file;
        held->Edit();
        return held;
    }

    // Needs a Shown() list whose entries have a Text.
    Boxes m_boxes;
    std::unique_ptr<vbase::FixedClock> m_clock;
};

} // namespace vtest

/*
 * Checks that converting a quote makes an order with the quote's lines, phones, note and booking,
 * and leaves the quote only in its register. A test stores its quote with AddQuote, after
 * AddBooking where a booking is wanted, scripts the answer to the question, converts and reads the
 * tables back through new cursors. Where the conversion has to fail, a snapshot from Everything
 * must be the same before and after. A derived fixture adds a second program that holds locks.
 */
#include "components/data/mxOrderedTable.h"
#include "core/VelmoraGlobals.h"
#include "core/velGeneralSupport.h"
#include "orders/OrderEditor.h"
#include "orders/QuoteConversion.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <QAction>
#include <QPointer>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using vorders::ConversionEntry;
using vtest::At;
using vui::ModalResult;

// A quote with two phones, two lines, a stick-on note and, when asked, a booking of the Hall.
class QuoteConversionTest : public vtest::RoomBookTest {
protected:
    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        StoreRoom(QStringLiteral("Hall"));
        // The note written into the quote's register names the day of conversion, so the date is
        // fixed at 3 May 2024.
        m_clock = std::make_unique<vbase::FixedClock>(vbase::EncodeDate(2024, 5, 3) + 0.5);
    }

    void TearDown() override
    {
        m_clock.reset();
        vtest::RoomBookTest::TearDown();
    }

    // A booking of the Hall from 9 to 10 placed through the engine, confirmed or not.
    int AddBooking(bool confirmed, int dayOffset = 0)
    {
        moxTable& bookings = Bookings();
        bookings.Insert();
        vtest::AssignFields(bookings, BookingValues(0, QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 100, m_date + dayOffset));
        // The engine must already see the flag when it places the booking, so it is set ahead of
        // AddRoomBooking.
        bookings.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(confirmed);
        QString message;
        EXPECT_TRUE(AddRoomBooking(bookings, message)) << message.toStdString();
        bookings.Post();
        return bookings.FieldByName(QStringLiteral("Booking Number")).AsInteger();
    }

    // The quote's transaction number.
    int AddQuote(int booking)
    {
        // The booking number is stored as given, 0 for none, so the booking has to exist before
        // the quote.
        moxTable* quote = FormTable(Module().Quotes);
        quote->Insert();
        vtest::AssignFields(*quote, {{QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date)},
                                     {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                                     {QStringLiteral("Customer Number"), 100},
                                     {QStringLiteral("Booking Number"), booking},
                                     {QStringLiteral("Group Number"), 0},
                                     {QStringLiteral("Amount Total"), vtest::Money("150.00")}});
        // Lines, phones and note refer to the quote's transaction number, which is read back once
        // the header is posted.
        quote->Post();
        const int tno = quote->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        auto lines = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("DetailLines.DB"));
        lines->SetMonitor(&Module().DetailLines);
        lines->SetLinkOwner(quote);
        lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines->Open();
        lines->Relink();
        for (const char* title : {"Soup", "Roast"}) {
            lines->Last();
            lines->InsertAfter();
            lines->Edit();
            lines->FieldByName(QStringLiteral("Title")).SetAsString(QString::fromLatin1(title));
            lines->Post();
        }
        // Raised within the braces, where evaluation goes from left to right, so number and type
        // agree: quote 12 gets phone 70121 of type 1 and 70122 of type 2.
        int phone = 0;
        for (const char* number : {"555-0100", "555-0101"})
            Store(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), 70000 + tno * 10 + ++phone},
                                                      {QStringLiteral("Owner Transaction Number"), tno},
                                                      {QStringLiteral("Phone Type"), phone},
                                                      {QStringLiteral("Phone Number"), QString::fromLatin1(number)},
                                                      {QStringLiteral("Note"), QStringLiteral("desk")}});
        // AFailureOnTheWayLeavesEverythingAsItWas finds this row again by the same offset of
        // 80000.
        Store(QStringLiteral("StickOnNotes.DB"), {{QStringLiteral("Transaction Number"), 80000 + tno},
                                                  {QStringLiteral("Owner Transaction Number"), tno},
                                                  {QStringLiteral("Owner Table"), QStringLiteral("QuoteHeaders.DB")},
                                                  {QStringLiteral("Subject"), QStringLiteral("call back")}});
        return tno;
    }

    // The register keeps the quote's row, so this works before and after a conversion.
    int QuoteNumberOf(int tno) { return Value("QuoteHeadersRegister.DB", tno, "Quote Number").AsInteger(); }

    // An empty variant means that the row doesn't exist.
    vbase::Variant Value(const char* file, int tno, const char* field)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        if (!table.Locate(QStringLiteral("Transaction Number"), tno))
            return {};
        return table.FieldByName(QString::fromLatin1(field)).AsVariant();
    }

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
        QStringList texts;
        for (std::size_t i = first; i < m_boxes.Shown().size(); ++i)
            texts << m_boxes.Shown()[i].Text;
        return texts;
    }

    // The files named here are those a conversion writes besides the ones Snapshot covers by
    // itself.
    std::string Everything()
    {
        return Snapshot({"PhoneNumbers.DB", "StickOnNotes.DB", "DetailLinesRegister.DB"});
    }

    // Held in edit by another cursor of this program, so a write of it fails.
    std::unique_ptr<vdb::Table> Hold(const char* file, const char* field, int value)
    {
        // The hold lasts until the caller cancels the edit, so the result has to be kept in a
        // variable.
        auto held = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        held->Open();
        EXPECT_TRUE(held->Locate(QString::fromLatin1(field), value)) << file;
        held->Edit();
        return held;
    }

    // Answers are scripted before the call that asks, and the boxes add up over the whole test.
    vui::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<vbase::FixedClock> m_clock;
};

// Both passes work on one database, so the first pass's order is still there during the second,
// and counts that aren't tied to one quote or order have to allow for it.
TEST_P(QuoteConversionTest, MakesTheOrderAndRetiresTheQuoteFromEitherEntry)
{
    struct Case {
        ConversionEntry entry;
        bool withBooking;
        const char* question;   // %1 the quote number
        const char* ending;     // %1 the quote number, %2 the order number
    };
    // The wording depends on the entry: the editor's question has no quote number, and only its
    // ending puts a # before it.
    const Case cases[] = {
        {ConversionEntry::QuoteEditor, true, "Convert this quote to a pending order (contract)?",
         "Quote #%1 converted to Order #%2"},
        {ConversionEntry::QuoteList, false, "Convert quote #%1 to a pending order (contract)?",
         "Quote %1 converted to Order #%2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const int booking = c.withBooking ? AddBooking(false) : 0;
        const int quote = AddQuote(booking);
        const int quoteNumber = QuoteNumberOf(quote);
        // Boxes from the pass before are left out by counting from here.
        const std::size_t shown = m_boxes.Shown().size();
        // Counted after AddBooking, so a difference at the end can only come from the conversion.
        const int bookingRows = Count("RoomBook.DB", "Booking Type", 1);
        m_boxes.Answer(ModalResult::Yes);
        const int order = vorders::ConvertQuoteToOrder(quote, c.entry);
        ASSERT_GT(order, 0);
        const int orderNumber = Value("OrderHeaders.DB", order, "Order Number").AsInteger();
        EXPECT_GT(orderNumber, 0);
        // The number is put in with replace, because arg would complain about the editor's
        // question, which has no %1. In the ending, the first arg fills %1 with the quote's number
        // and the second fills %2 with the order's.
        EXPECT_EQ(Texts(shown), (QStringList{QString::fromLatin1(c.question).replace(QStringLiteral("%1"), QString::number(quoteNumber)),
                                        QString::fromLatin1(c.ending).arg(quoteNumber).arg(orderNumber)}));

        EXPECT_EQ(Value("OrderHeaders.DB", order, "Booking Number").AsInteger(), booking);
        // AddQuote stores only a total of 150.00, so the balance has to be filled in by the
        // conversion.
        EXPECT_EQ(Value("OrderHeaders.DB", order, "Amount Balance").AsCurrency(), vtest::Money("150.00"));
        EXPECT_EQ(Value("OrderHeadersRegister.DB", order, "Order Number").AsInteger(), orderNumber);
        EXPECT_EQ(Count("PhoneNumbers.DB", "Owner Transaction Number", order), 2);
        EXPECT_EQ(Count("DetailLines.DB", "Owner Transaction Number", order), 2);
        EXPECT_EQ(Count("DetailLinesRegister.DB", "Owner Transaction Number", order), 2);
        EXPECT_EQ(Count("StickOnNotes.DB", "Owner Transaction Number", order), 1);
        // The note moves to the order by its owner file as well as by its number. This count
        // covers all orders, so it is 1 in the first pass and 2 in the second.
        EXPECT_EQ(Count("StickOnNotes.DB", "Owner Table", QStringLiteral("OrderHeaders.DB")), c.withBooking ? 1 : 2);

        // The quote lives on only in its register, with its phones and its lines' copies.
        EXPECT_EQ(Count("QuoteHeaders.DB", "Transaction Number", quote), 0);
        EXPECT_EQ(Count("DetailLines.DB", "Owner Transaction Number", quote), 0);
        EXPECT_EQ(Count("DetailLinesRegister.DB", "Owner Transaction Number", quote), 2);
        EXPECT_EQ(Count("PhoneNumbers.DB", "Owner Transaction Number", quote), 2);
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "State").AsInteger(), 2);
        // The date is that of the fixed clock, not of the function: 3-May-2024 where month names
        // are English.
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "Void Notes").AsString(),
                  QStringLiteral("Converted to Order #%1. On %2.")
                      .arg(orderNumber)
                      .arg(vbase::FormatDateAs(vbase::EncodeDate(2024, 5, 3), QStringLiteral("d-MMM-yyyy"))));

        if (c.withBooking) {
            // AddBooking left the booking unconfirmed, so a confirmed row, and a confirmed minute
            // in the room's vectors, show that the conversion updated both.
            vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
            bookings.Open();
            ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), booking));
            EXPECT_TRUE(bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean());
            EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Confirmed", 570), 1);
        }
        EXPECT_EQ(Count("RoomBook.DB", "Booking Type", 1), bookingRows) << "no booking made or removed";
        EXPECT_TRUE(Rows().empty()) << "every lock released";
    }
}

// A failed confirmation costs the user a message, not the order: the quote is retired in both
// passes.
TEST_P(QuoteConversionTest, TheBookingStepNeverStopsTheConversion)
{
    // While the Hall's vector row is held, the room book engine cannot write it: a confirmed
    // booking converts without the engine, an unconfirmed one stays unconfirmed and says so.
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        // The second booking goes on the next day, because the first pass's booking still occupies
        // the Hall from 9 to 10.
        const int day = confirmed ? 0 : 1;
        // Placed before the vector row is held, since placing a booking needs that row as well.
        const int booking = AddBooking(confirmed, day);
        const int quote = AddQuote(booking);
        const std::size_t shown = m_boxes.Shown().size();
        vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
        vectors.Open();
        ASSERT_TRUE(vectors.Locate(QStringLiteral("Date;Room Short Name"),
                                   {vbase::Variant::FromDateTime(m_date + day), QStringLiteral("Hall")}));
        vectors.Edit();
        m_boxes.Answer(ModalResult::Yes);
        const int order = vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteList);
        // Let go as soon as the conversion returns, so that a failed assertion below doesn't leave
        // the row in edit.
        vectors.Cancel();
        ASSERT_GT(order, 0);
        EXPECT_EQ(Texts(shown).contains(QStringLiteral("Error updating booking.")), !confirmed);
        // The success message is the last box in both passes, so an error about the booking comes
        // before it.
        EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("converted to Order #")));
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), booking));
        EXPECT_EQ(bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean(), confirmed);
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "State").AsInteger(), 2);
        EXPECT_TRUE(Rows().empty());
    }
}

// Each case blocks a different write, so the conversion breaks off at different points and has to
// undo whatever it had done by then.
TEST_P(QuoteConversionTest, AFailureOnTheWayLeavesEverythingAsItWas)
{
    struct Case {
        const char* what;
        const char* file;   // the row held in edit, found by its transaction number
        int offset;         // from the quote's transaction number to the row's
    };
    // For a quote numbered 12, the held rows are 12 in the register, 80012 among the notes and 12
    // in the quote file.
    const Case cases[] = {
        {"the register row", "QuoteHeadersRegister.DB", 0},
        {"the stick-on note", "StickOnNotes.DB", 80000},
        {"the quote itself", "QuoteHeaders.DB", 0},
    };
    // One quote serves all the cases. This works only as long as each failure restores it, as a
    // converted quote would be gone for the next case.
    const int quote = AddQuote(AddBooking(false));
    const std::string before = Everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto held = Hold(c.file, "Transaction Number", quote + c.offset);
        m_boxes.Answer(ModalResult::Yes);
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteEditor), 0);
        // The edit is given up before the snapshot is taken, so the comparison isn't made while
        // the row is held.
        held->Cancel();
        EXPECT_EQ(Everything(), before);
        // The question comes first and the error after it, so at least two boxes have been shown
        // by now.
        ASSERT_GE(m_boxes.Shown().size(), 2U);
        EXPECT_EQ(m_boxes.Shown().back().Icon, vui::MessageIcon::Error);
        EXPECT_FALSE(m_boxes.LastText().contains(QStringLiteral("converted")));
    }
}

// The rights are checked before the question, so a user without them sees no box at all.
TEST_P(QuoteConversionTest, WithoutTheRightsNothingIsAsked)
{
    const int quote = AddQuote(0);
    const std::string before = Everything();
    // Logging in with rights changes program-wide state, so the user is kept here and put back
    // below.
    const TLoggedInUser saved = LoggedInUser();
    // The pairs fall short on different sides: the first has less for Quotes, the second less for
    // Contracts. Both have to be refused.
    for (const auto& rights : {std::pair{2, 2}, std::pair{3, 1}}) {
        vtest::LogInWithRights(Module(), {{"Quotes", rights.first}, {"Contracts", rights.second}});
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteList), 0);
    }
    // Security is switched off again before the user is put back, so later tests don't run under
    // the limited rights.
    VelmoraGlobals::Instance().UseSecurity = false;
    SetLoggedInUser(saved);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(Everything(), before);
}

TEST_P(QuoteConversionTest, TheQuoteEditorsToolsItemConvertsAndCloses)
{
    const int quote = AddQuote(0);
    // Carries the quote's number into the editor and the result back out. The editor holds a
    // pointer to this local variable, so it must not outlive the test.
    TFormLaunchInfo info;
    info.Id = quote;
    // A closed editor frees itself.
    const QPointer<vorders::OrderEditor> editor = new vorders::OrderEditor(vorders::QuoteKind());
    info.Form = editor.data();
    editor->SetTagPointer(&info);
    editor->show();
    // Lets the events caused by showing the editor run before its menu is used.
    QCoreApplication::processEvents();
    ASSERT_NE(editor->miConvertToOrder, nullptr);
    EXPECT_EQ(editor->miConvertToOrder->text(), QStringLiteral("Con&vert To Order"));
    // The answer is scripted first, because the question comes up while trigger is still running.
    m_boxes.Answer(ModalResult::Yes);
    editor->miConvertToOrder->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(info.Result, -1);
    // An editor that is hidden but not yet deleted counts as closed too.
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    // The QPointer turns null once the editor has deleted itself, and deleting null does nothing;
    // otherwise this frees it.
    delete editor.data();
    EXPECT_EQ(Count("QuoteHeaders.DB", "Transaction Number", quote), 0);
    // The new order is found by the quote's booking number of 0, and there must be exactly one.
    EXPECT_EQ(Count("OrderHeaders.DB", "Booking Number", 0), 1);
    // The # belongs to the editor's wording; the list's ending has none, so this shows which entry
    // the menu item passed.
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Quote #")));

    const vorders::OrderEditor order(vorders::ContractKind());
    EXPECT_EQ(order.miConvertToOrder, nullptr) << "orders convert nothing";
}

// Runs each test once per storage, with the storage case as part of its name.
INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionTest, vtest::Storages(), vtest::CaseName());

// Another program holds a lock the conversion needs.
class QuoteConversionLockTest : public QuoteConversionTest {
protected:
    // Starts the second program, which m_copy talks to. The tests of QuoteConversionTest do
    // without it.
    bool WithProgramCopy() const override { return true; }
};

// One quote is used for all the cases, so each refusal has to leave it convertible for the next
// one.
TEST_P(QuoteConversionLockTest, NoCancelOrARefusedLockChangeNothing)
{
    const int booking = AddBooking(false);
    const int quote = AddQuote(booking);
    const std::string before = Everything();
    Wait(0);   // a refused lock gives up at once
    struct Case {
        ModalResult answer;
        std::string heldKey;
    };
    // The first two cases decline the question with no lock held. The others say yes while the
    // second program holds the quote, its booking or the Hall's day. The last key is written out
    // by hand, so it has to change along with the booking's date or room.
    const Case cases[] = {
        {ModalResult::No, ""},
        {ModalResult::Cancel, ""},
        {ModalResult::Yes, "TNO" + std::to_string(quote)},
        {ModalResult::Yes, "BK" + std::to_string(booking)},
        {ModalResult::Yes, "20240612HALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldKey);
        if (!c.heldKey.empty()) {
            // Fatal, because without the lock the conversion would go through and use up the
            // quote.
            ASSERT_EQ(m_copy->Ask("acquire " + c.heldKey), "true");
        }
        m_boxes.Answer(c.answer);
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteEditor), 0);
        if (!c.heldKey.empty()) {
            // Released before the next case, so that only one key is held at a time.
            ASSERT_EQ(m_copy->Ask("release " + c.heldKey), "ok");
        }
        EXPECT_EQ(Everything(), before);
        // The address of c less the start of the array is the index of the case: for the third, 2
        // + 1 = 3 boxes so far, one question per case. A refused lock therefore adds no box of its
        // own.
        EXPECT_EQ(m_boxes.Shown().size(), std::size_t(&c - cases + 1)) << "only the question";
    }
}

// A derived suite isn't covered by the instantiation of its base, so without this its test
// wouldn't run.
INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionLockTest, vtest::Storages(), vtest::CaseName());

} // namespace

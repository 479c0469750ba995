/*
 * Tests vorders::ConvertQuoteToOrder, which turns a stored quote into an order and returns the
 * order's transaction number, or 0 when nothing was converted. The fixture stores the quote and
 * its booking, the scripted boxes answer the question, and the tests read the order, the registers
 * and the booking back. The failure tests hold a row or a named lock and compare Everything()
 * before and after. In the race test a forked process converts the same quote through its own data
 * module on the same site, and the two keep in step by lines sent over a channel.
 */
#include "orders/engine/QuoteConversion.h"

#include "components/data/mxTypSupStatus.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/base/RegionalSettings.h"
#include "tests/orders/QuoteConversionFixture.h"
#include "tests/support/ScriptedFeedback.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

namespace {

using vorders::ConversionEntry;
using vtest::At;
using ModalResult = vbase::Answer;
using vtest::ScriptedFeedback;

class QuoteConversionTest : public vtest::QuoteConversionFixture<ScriptedFeedback> {};

TEST_P(QuoteConversionTest, MakesTheOrderAndRetiresTheQuoteFromEitherEntry)
{
    struct Case {
        ConversionEntry entry;
        bool withBooking;
        const char* question; // %1 the quote number
        const char* ending;   // %1 the quote number, %2 the order number
    };
    // The two entries word both the question and the ending differently. The editor's question has
    // no quote number, and its ending has a # before the number that the list's ending lacks.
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
        const std::size_t shown = m_boxes.Shown().size();
        const int bookingRows = Count("RoomBook.DB", "Booking Type", 1);
        m_boxes.Answer(ModalResult::Yes);
        const int order = vorders::ConvertQuoteToOrder(quote, c.entry);
        ASSERT_GT(order, 0);
        const auto orderNumber = static_cast<int>(Value("OrderHeaders.DB", order, "Order Number").AsInteger());
        EXPECT_GT(orderNumber, 0);
        // The list must match exactly, so a third box would fail the test. The question is filled
        // with replace() because the editor's text has no %1, and arg() would warn about a missing
        // place marker.
        EXPECT_EQ(
            Texts(shown),
            (QStringList{QString::fromLatin1(c.question).replace(QStringLiteral("%1"), QString::number(quoteNumber)),
                         QString::fromLatin1(c.ending).arg(quoteNumber).arg(orderNumber)}));

        EXPECT_EQ(Value("OrderHeaders.DB", order, "Booking Number").AsInteger(), booking);
        EXPECT_EQ(Value("OrderHeaders.DB", order, "Amount Balance").AsCurrency(), vtest::Money("150.00"));
        EXPECT_EQ(Value("OrderHeadersRegister.DB", order, "Order Number").AsInteger(), orderNumber);
        EXPECT_EQ(Count("PhoneNumbers.DB", "Owner Transaction Number", order), 2);
        EXPECT_EQ(Count("DetailLines.DB", "Owner Transaction Number", order), 2);
        EXPECT_EQ(Count("DetailLinesRegister.DB", "Owner Transaction Number", order), 2);
        EXPECT_EQ(Count("StickOnNotes.DB", "Owner Transaction Number", order), 1);
        // Notes of earlier passes stay on file, so the count is 1 after the first case and 2 after
        // the second. This relies on the case with a booking being first in the table.
        EXPECT_EQ(Count("StickOnNotes.DB", "Owner Table", QStringLiteral("OrderHeaders.DB")), c.withBooking ? 1 : 2);

        // The quote lives on only in its register, with its phones and its lines' copies.
        EXPECT_EQ(Count("QuoteHeaders.DB", "Transaction Number", quote), 0);
        EXPECT_EQ(Count("DetailLines.DB", "Owner Transaction Number", quote), 0);
        EXPECT_EQ(Count("DetailLinesRegister.DB", "Owner Transaction Number", quote), 2);
        EXPECT_EQ(Count("PhoneNumbers.DB", "Owner Transaction Number", quote), 2);
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "State").AsInteger(), 2);
        // The note carries the day of the conversion, 3-May-2024, so the test needs the fixture's
        // date to be fixed on that day.
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "Void Notes").AsString(),
                  QStringLiteral("Converted to Order #%1. On %2.")
                      .arg(orderNumber)
                      .arg(vbase::FormatDateAs(vbase::EncodeDate(2024, 5, 3), QStringLiteral("d-MMM-yyyy"))));

        if (c.withBooking) {
            vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
            bookings.Open();
            ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), booking));
            EXPECT_TRUE(bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean());
            // Minute 570 is 9:30 AM. The confirmation must reach the room's minute row as well as
            // the booking's own row checked above.
            EXPECT_EQ(Minute(QStringLiteral("Hall"), 0, "Confirmed", 570), 1);
        }
        EXPECT_EQ(Count("RoomBook.DB", "Booking Type", 1), bookingRows) << "no booking made or removed";
        EXPECT_TRUE(Rows().empty()) << "every lock released";
    }
}

TEST_P(QuoteConversionTest, TheBookingStepNeverStopsTheConversion)
{
    // While the Hall's vector row is held, the room book engine cannot write it: a confirmed
    // booking converts without the engine, an unconfirmed one stays unconfirmed and says so.
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed);
        const int day = confirmed ? 0 : 1;
        const int booking = AddBooking(confirmed, day);
        const int quote = AddQuote(booking);
        const std::size_t shown = m_boxes.Shown().size();
        // A row in edit is locked against other writers. The Cancel() comes only after the
        // conversion, so the row is held for the whole of it, and nothing is changed by this table
        // itself.
        vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
        vectors.Open();
        ASSERT_TRUE(vectors.Locate(QStringLiteral("Date;Room Short Name"),
                                   {vbase::Variant::FromDateTime(m_date + day), QStringLiteral("Hall")}));
        vectors.Edit();
        m_boxes.Answer(ModalResult::Yes);
        const int order = vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteList);
        vectors.Cancel();
        ASSERT_GT(order, 0);
        // The error box appears exactly when the booking still had to be confirmed. In both cases
        // the last box reports the conversion, and the quote's register row shows it as done.
        EXPECT_EQ(Texts(shown).contains(QStringLiteral("Error updating booking.")), !confirmed);
        EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("converted to Order #")));
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), booking));
        EXPECT_EQ(bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean(), confirmed);
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "State").AsInteger(), 2);
        EXPECT_TRUE(Rows().empty());
    }
}

// Each case blocks a different table that the conversion has to write. Whatever was written before
// the blocked step must be taken back, so the same quote can serve all three cases.
TEST_P(QuoteConversionTest, AFailureOnTheWayLeavesEverythingAsItWas)
{
    struct Case {
        const char* what;
        const char* file; // the row held in edit, found by its transaction number
        int offset;       // from the quote's transaction number to the row's
    };
    // The offset leads from the quote's number to the row's own: the fixture stores the note under
    // the quote's number plus 80000, while the register row shares the quote's number.
    const Case cases[] = {
        {"the register row", "QuoteHeadersRegister.DB", 0},
        {"the stick-on note", "StickOnNotes.DB", 80000},
        {"the quote itself", "QuoteHeaders.DB", 0},
    };
    const int quote = AddQuote(AddBooking(false));
    const std::string before = Everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto held = Hold(c.file, "Transaction Number", quote + c.offset);
        m_boxes.Answer(ModalResult::Yes);
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteEditor), 0);
        // The hold is given up before the comparison, so the snapshot is taken with no row in edit
        // and the next case starts with a free table.
        held->Cancel();
        EXPECT_EQ(Everything(), before);
        ASSERT_GE(m_boxes.Shown().size(), 2U);
        EXPECT_EQ(m_boxes.Shown().back().Kind, vbase::NoticeKind::Error);
        EXPECT_FALSE(m_boxes.LastText().contains(QStringLiteral("converted")));
    }
}

TEST_P(QuoteConversionTest, WithoutTheRightsNothingIsAsked)
{
    const int quote = AddQuote(0);
    const std::string before = Everything();
    const TLoggedInUser saved = LoggedInUser();
    // Quotes at 2 with Contracts at 2 is not enough, and neither is Quotes at 3 with Contracts at
    // 1: one high right does not make up for the other.
    for (const auto& rights : {std::pair{2, 2}, std::pair{3, 1}}) {
        vtest::LogInWithRights(Module(), {{"Quotes", rights.first}, {"Contracts", rights.second}});
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteList), 0);
    }
    // Security and the logged-in user are global to the program, so they are put back for the
    // tests that follow in the same run.
    VelmoraGlobals::Instance().UseSecurity = false;
    SetLoggedInUser(saved);
    // The rights are checked before the question. No answer is set either, since none should be
    // needed.
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(Everything(), before);
}

INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionTest, vtest::Storages(), vtest::CaseName());

// Another program holds a lock the conversion needs.
class QuoteConversionLockTest : public QuoteConversionTest {
protected:
    // Has the fixture start the second program that m_copy talks to, which takes and releases the
    // named locks in these tests.
    bool WithProgramCopy() const override { return true; }
};

TEST_P(QuoteConversionLockTest, NoCancelOrARefusedLockChangeNothing)
{
    const int booking = AddBooking(false);
    const int quote = AddQuote(booking);
    const std::string before = Everything();
    Wait(0); // a refused lock gives up at once
    struct Case {
        ModalResult answer;
        std::string heldKey;
    };
    // No and Cancel end the conversion before any lock is sought. The three keys belong to the
    // quote, its booking and the room's day; holding one of them must be enough to stop the whole
    // conversion.
    const Case cases[] = {
        {ModalResult::No, ""},
        {ModalResult::Cancel, ""},
        {ModalResult::Yes, "TNO" + std::to_string(quote)},
        {ModalResult::Yes, "BK" + std::to_string(booking)},
        {ModalResult::Yes, "20240612HALL"},
    };
    std::size_t boxes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldKey);
        if (!c.heldKey.empty()) {
            ASSERT_EQ(m_copy->Ask("acquire " + c.heldKey), "true");
        }
        m_boxes.Answer(c.answer);
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteEditor), 0);
        if (!c.heldKey.empty()) {
            ASSERT_EQ(m_copy->Ask("release " + c.heldKey), "ok");
        }
        EXPECT_EQ(Everything(), before);
        // The question, and after a refused lock the stopped wait's word that nothing was saved.
        boxes += c.heldKey.empty() ? 1 : 2;
        EXPECT_EQ(m_boxes.Shown().size(), boxes);
        if (!c.heldKey.empty()) {
            EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Not saved: you stopped waiting for ")))
                << m_boxes.LastText().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionLockTest, vtest::Storages(), vtest::CaseName());

// A second program that converts quotes: forked before this one opens anything, answering yes to
// every question. While it waits for a lock it says "waiting" once, and keeps trying. Commands:
//   open               its own central data module and room-book tables, as ALICE
//   convert <tno>      ConvertQuoteToOrder from the quote list, answered "<order tno>|<last box text>"
//   close
std::unique_ptr<ForkedProcess> StartConverter(const vdb::DatabaseLocation& site)
{
    // The site is captured by value, so the process body does not depend on the caller's object
    // staying alive.
    return std::make_unique<ForkedProcess>([site](ForkedProcess::Channel& channel) {
        class Waiting final : public TLockWaiter {
        public:
            explicit Waiting(ForkedProcess::Channel& channel) : m_channel(channel) {}
            void ProcessMessages() override {}
            // Sends a line in addition to the command's answer. A caller that expects a wait must
            // therefore use Send() and then Receive() twice; a single Ask() would return "waiting"
            // as the answer.
            void ShowWaitWindow(const QString&, const QString&) override { m_channel.Send("waiting"); }
            bool StopRequested() override { return false; }
            void Pause() override {}
            void CloseWaitWindow() override {}

        private:
            ForkedProcess::Channel& m_channel;
        };
        // A separate alias file, so this process does not share one with the parent, but the alias
        // leads to the same site and both work on the same data.
        vdb::AliasFile aliases(site.directory + QStringLiteral("/converter-aliases.ini"));
        aliases.SetAlias(QStringLiteral("Velmora"), site);
        SetStatusBarSink([](const QString&) {}); // no "Please wait" window in this program
        std::unique_ptr<TMainDatabase> module;
        // Declared after the module it is built on, so it is destroyed first. The "close" command
        // keeps the same order.
        std::unique_ptr<TRoomBookSupportTables> support;
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QString command = QString::fromStdString(line).section(QLatin1Char(' '), 0, 0);
            const QString argument = QString::fromStdString(line).section(QLatin1Char(' '), 1);
            std::string answer = "ok";
            try {
                if (command == QLatin1String("open")) {
                    SetCurrentUserName(QStringLiteral("ALICE"));
                    module = std::make_unique<TMainDatabase>(aliases, QStringList{});
                    module->db().SetUserName(QStringLiteral("ALICE"));
                    module->Locks().SetLockWaiter(std::make_unique<Waiting>(channel));
                    support = std::make_unique<TRoomBookSupportTables>(*module);
                } else if (command == QLatin1String("convert")) {
                    ScriptedFeedback boxes;
                    boxes.Answer(ModalResult::Yes);
                    const int order = vorders::ConvertQuoteToOrder(argument.toInt(), ConversionEntry::QuoteList);
                    answer = std::to_string(order) + "|" + boxes.LastText().toStdString();
                } else if (command == QLatin1String("close")) {
                    support.reset();
                    module.reset();
                }
            } catch (const std::exception& error) {
                // The text of the exception goes back as the answer, so the parent still receives
                // a line and its failed check shows the reason.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class QuoteConversionRaceTest : public QuoteConversionTest {
protected:
    void SetUp() override
    {
        // The fork comes before the base SetUp(), and the "open" command after it, when the
        // fixture's site is ready. The other process thus inherits no open tables or connections
        // from this one.
        m_converter = StartConverter(SiteLocation());
        QuoteConversionTest::SetUp();
        // A failed ASSERT or a skip in the base SetUp() only leaves that function. Without this
        // check the converter would be told to open a site that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_EQ(m_converter->Ask("open"), "ok");
    }

    void TearDown() override
    {
        // TearDown() also runs after a failed SetUp(). "close" is then still answered with "ok",
        // as resetting empty pointers does nothing. The other program lets go of the site before
        // the base fixture clears up.
        if (m_converter) {
            EXPECT_EQ(m_converter->Ask("close"), "ok");
            EXPECT_EQ(m_converter->Wait(), 0);
            m_converter.reset();
        }
        QuoteConversionTest::TearDown();
    }

    std::unique_ptr<ForkedProcess> m_converter;
};

// Both programs convert the one quote at once: the other program has the quote's and the
// booking's locks and waits for the room day, which this program holds, when this program starts
// its own conversion and waits in turn. One order results, with all of the quote; this program is
// told the quote is gone and changes nothing.
TEST_P(QuoteConversionRaceTest, TwoProgramsConvertingOneQuoteMakeOneOrder)
{
    const int booking = AddBooking(false);
    const int quote = AddQuote(booking);
    // Read before the conversion, because the quote's header is gone afterwards and the expected
    // messages still need its number.
    const QString quoteNumber = QString::number(QuoteNumberOf(quote));
    const QString roomDay = QStringLiteral("20240612HALL");
    // Taken before the other program starts, so that program has to stop at the room day. Reading
    // its "waiting" below ensures it has got that far before this conversion begins.
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, roomDay, {}));
    m_converter->Send("convert " + std::to_string(quote));
    ASSERT_EQ(m_converter->Receive(), "waiting") << "the other program waits for the room day";

    std::string theirs;
    auto& wait = Wait(-1);
    // Runs while this conversion is already waiting. The first pause frees the room day and then
    // blocks until the other program has finished, so the outcome does not depend on timing. Later
    // pauses must do nothing: there is no second answer to receive.
    wait.OnPause = [&](int pause) {
        if (pause != 1)
            return;
        Module().Locks().ReleaseSemaphore(roomDay);
        theirs = m_converter->Receive();
    };
    m_boxes.Answer(ModalResult::Yes);
    EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteList), 0);
    EXPECT_GE(m_wait.pauses, 1) << "this conversion waited for the other";
    ASSERT_EQ(m_wait.userTexts.size(), std::size_t(1));
    // The wait window names the user who holds the lock, and the other program logged in as ALICE.
    EXPECT_TRUE(m_wait.userTexts.front().contains(QStringLiteral("ALICE"))) << m_wait.userTexts.front().toStdString();

    const QString theirText = QString::fromStdString(theirs);
    const int order = theirText.section(QLatin1Char('|'), 0, 0).toInt();
    ASSERT_GT(order, 0) << theirs;
    EXPECT_TRUE(theirText.section(QLatin1Char('|'), 1)
                    .startsWith(QStringLiteral("Quote %1 converted to Order #").arg(quoteNumber)))
        << theirs;
    EXPECT_EQ(
        m_boxes.LastText(),
        QStringLiteral("Quote #%1 is no longer on file: another user has converted or voided it.").arg(quoteNumber));
    EXPECT_FALSE(Texts().join(QLatin1Char('\n')).contains(QStringLiteral("converted to Order")));

    // Counting by booking finds an order from either program, so a second order for the same quote
    // would show here.
    EXPECT_EQ(Count("OrderHeaders.DB", "Booking Number", booking), 1) << "one order";
    EXPECT_EQ(Count("QuoteHeaders.DB", "Transaction Number", quote), 0);
    EXPECT_EQ(Count("DetailLines.DB", "Owner Transaction Number", order), 2);
    EXPECT_EQ(Count("DetailLines.DB", "Owner Transaction Number", quote), 0);
    EXPECT_EQ(Count("PhoneNumbers.DB", "Owner Transaction Number", order), 2);
    EXPECT_EQ(Count("StickOnNotes.DB", "Owner Transaction Number", order), 1);
    EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "State").AsInteger(), 2);
    vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
    bookings.Open();
    ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), booking));
    EXPECT_TRUE(bookings.FieldByName(QStringLiteral("Confirmed")).AsBoolean());
    // Looks at the lock rows in the shared database, so it covers the locks of both programs.
    EXPECT_TRUE(vtest::LockRows(Db()).empty()) << "neither program keeps a lock";
}

INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionRaceTest, vtest::Storages(), vtest::CaseName());

} // namespace

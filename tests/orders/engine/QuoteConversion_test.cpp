#include "components/data/mxOrderedTable.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "orders/windows/OrderEditor.h"
#include "orders/windows/QuoteConversion.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/support/ForkedProcess.h"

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
        vtest::AssignFields(bookings, BookingValues(0, QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 100,
                                                    m_date + dayOffset));
        bookings.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(confirmed);
        QString message;
        EXPECT_TRUE(AddRoomBooking(bookings, message)) << message.toStdString();
        bookings.Post();
        return bookings.FieldByName(QStringLiteral("Booking Number")).AsInteger();
    }

    // The quote's transaction number.
    int AddQuote(int booking)
    {
        moxTable* quote = FormTable(Module().Quotes);
        quote->Insert();
        vtest::AssignFields(*quote, {{QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date)},
                                     {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                                     {QStringLiteral("Customer Number"), 100},
                                     {QStringLiteral("Booking Number"), booking},
                                     {QStringLiteral("Group Number"), 0},
                                     {QStringLiteral("Amount Total"), vtest::Money("150.00")}});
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
        int phone = 0;
        for (const char* number : {"555-0100", "555-0101"})
            Store(QStringLiteral("PhoneNumbers.DB"),
                  {{QStringLiteral("Transaction Number"), 70000 + tno * 10 + ++phone},
                   {QStringLiteral("Owner Transaction Number"), tno},
                   {QStringLiteral("Phone Type"), phone},
                   {QStringLiteral("Phone Number"), QString::fromLatin1(number)},
                   {QStringLiteral("Note"), QStringLiteral("desk")}});
        Store(QStringLiteral("StickOnNotes.DB"), {{QStringLiteral("Transaction Number"), 80000 + tno},
                                                  {QStringLiteral("Owner Transaction Number"), tno},
                                                  {QStringLiteral("Owner Table"), QStringLiteral("QuoteHeaders.DB")},
                                                  {QStringLiteral("Subject"), QStringLiteral("call back")}});
        return tno;
    }

    int QuoteNumberOf(int tno)
    {
        return static_cast<int>(Value("QuoteHeadersRegister.DB", tno, "Quote Number").AsInteger());
    }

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

    std::string Everything() { return Snapshot({"PhoneNumbers.DB", "StickOnNotes.DB", "DetailLinesRegister.DB"}); }

    // Held in edit by another cursor of this program, so a write of it fails.
    std::unique_ptr<vdb::Table> Hold(const char* file, const char* field, int value)
    {
        auto held = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        held->Open();
        EXPECT_TRUE(held->Locate(QString::fromLatin1(field), value)) << file;
        held->Edit();
        return held;
    }

    vui::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<vbase::FixedClock> m_clock;
};

TEST_P(QuoteConversionTest, MakesTheOrderAndRetiresTheQuoteFromEitherEntry)
{
    struct Case {
        ConversionEntry entry;
        bool withBooking;
        const char* question; // %1 the quote number
        const char* ending;   // %1 the quote number, %2 the order number
    };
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
        EXPECT_EQ(Count("StickOnNotes.DB", "Owner Table", QStringLiteral("OrderHeaders.DB")), c.withBooking ? 1 : 2);

        // The quote lives on only in its register, with its phones and its lines' copies.
        EXPECT_EQ(Count("QuoteHeaders.DB", "Transaction Number", quote), 0);
        EXPECT_EQ(Count("DetailLines.DB", "Owner Transaction Number", quote), 0);
        EXPECT_EQ(Count("DetailLinesRegister.DB", "Owner Transaction Number", quote), 2);
        EXPECT_EQ(Count("PhoneNumbers.DB", "Owner Transaction Number", quote), 2);
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "State").AsInteger(), 2);
        EXPECT_EQ(Value("QuoteHeadersRegister.DB", quote, "Void Notes").AsString(),
                  QStringLiteral("Converted to Order #%1. On %2.")
                      .arg(orderNumber)
                      .arg(vbase::FormatDateAs(vbase::EncodeDate(2024, 5, 3), QStringLiteral("d-MMM-yyyy"))));

        if (c.withBooking) {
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
        vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
        vectors.Open();
        ASSERT_TRUE(vectors.Locate(QStringLiteral("Date;Room Short Name"),
                                   {vbase::Variant::FromDateTime(m_date + day), QStringLiteral("Hall")}));
        vectors.Edit();
        m_boxes.Answer(ModalResult::Yes);
        const int order = vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteList);
        vectors.Cancel();
        ASSERT_GT(order, 0);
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

TEST_P(QuoteConversionTest, AFailureOnTheWayLeavesEverythingAsItWas)
{
    struct Case {
        const char* what;
        const char* file; // the row held in edit, found by its transaction number
        int offset;       // from the quote's transaction number to the row's
    };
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
        held->Cancel();
        EXPECT_EQ(Everything(), before);
        ASSERT_GE(m_boxes.Shown().size(), 2U);
        EXPECT_EQ(m_boxes.Shown().back().Icon, vui::MessageIcon::Error);
        EXPECT_FALSE(m_boxes.LastText().contains(QStringLiteral("converted")));
    }
}

TEST_P(QuoteConversionTest, WithoutTheRightsNothingIsAsked)
{
    const int quote = AddQuote(0);
    const std::string before = Everything();
    const TLoggedInUser saved = LoggedInUser();
    for (const auto& rights : {std::pair{2, 2}, std::pair{3, 1}}) {
        vtest::LogInWithRights(Module(), {{"Quotes", rights.first}, {"Contracts", rights.second}});
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteList), 0);
    }
    VelmoraGlobals::Instance().UseSecurity = false;
    SetLoggedInUser(saved);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(Everything(), before);
}

TEST_P(QuoteConversionTest, TheQuoteEditorsToolsItemConvertsAndCloses)
{
    const int quote = AddQuote(0);
    TFormLaunchInfo info;
    info.Id = quote;
    // A closed editor frees itself.
    const QPointer<vorders::OrderEditor> editor = new vorders::OrderEditor(vorders::QuoteKind());
    info.Form = editor.data();
    editor->SetTagPointer(&info);
    editor->show();
    QCoreApplication::processEvents();
    ASSERT_NE(editor->miConvertToOrder, nullptr);
    EXPECT_EQ(editor->miConvertToOrder->text(), QStringLiteral("Con&vert To Order"));
    m_boxes.Answer(ModalResult::Yes);
    editor->miConvertToOrder->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(info.Result, -1);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    delete editor.data();
    EXPECT_EQ(Count("QuoteHeaders.DB", "Transaction Number", quote), 0);
    EXPECT_EQ(Count("OrderHeaders.DB", "Booking Number", 0), 1);
    EXPECT_TRUE(m_boxes.LastText().startsWith(QStringLiteral("Quote #")));

    const vorders::OrderEditor order(vorders::ContractKind());
    EXPECT_EQ(order.miConvertToOrder, nullptr) << "orders convert nothing";
}

INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionTest, vtest::Storages(), vtest::CaseName());

// Another program holds a lock the conversion needs.
class QuoteConversionLockTest : public QuoteConversionTest {
protected:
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
            ASSERT_EQ(m_copy->Ask("acquire " + c.heldKey), "true");
        }
        m_boxes.Answer(c.answer);
        EXPECT_EQ(vorders::ConvertQuoteToOrder(quote, ConversionEntry::QuoteEditor), 0);
        if (!c.heldKey.empty()) {
            ASSERT_EQ(m_copy->Ask("release " + c.heldKey), "ok");
        }
        EXPECT_EQ(Everything(), before);
        EXPECT_EQ(m_boxes.Shown().size(), std::size_t(&c - cases + 1)) << "only the question";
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
    return std::make_unique<ForkedProcess>([site](ForkedProcess::Channel& channel) {
        class Waiting final : public TLockWaiter {
        public:
            explicit Waiting(ForkedProcess::Channel& channel) : m_channel(channel) {}
            void ProcessMessages() override {}
            void ShowWaitWindow(const QString&, const QString&) override { m_channel.Send("waiting"); }
            bool StopRequested() override { return false; }
            void Pause() override {}
            void CloseWaitWindow() override {}

        private:
            ForkedProcess::Channel& m_channel;
        };
        vdb::AliasFile aliases(site.directory + QStringLiteral("/converter-aliases.ini"));
        aliases.SetAlias(QStringLiteral("Velmora"), site);
        SetStatusBarSink([](const QString&) {}); // no "Please wait" window in this program
        std::unique_ptr<TMainDatabase> module;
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
                    vui::ScriptedMessageBoxes boxes;
                    boxes.Answer(ModalResult::Yes);
                    const int order = vorders::ConvertQuoteToOrder(argument.toInt(), ConversionEntry::QuoteList);
                    answer = std::to_string(order) + "|" + boxes.LastText().toStdString();
                } else if (command == QLatin1String("close")) {
                    support.reset();
                    module.reset();
                }
            } catch (const std::exception& error) {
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
        m_converter = StartConverter(SiteLocation());
        QuoteConversionTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_EQ(m_converter->Ask("open"), "ok");
    }

    void TearDown() override
    {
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
    const QString quoteNumber = QString::number(QuoteNumberOf(quote));
    const QString roomDay = QStringLiteral("20240612HALL");
    ASSERT_TRUE(Module().Locks().AcquireSemaphore(nullptr, roomDay, {}));
    m_converter->Send("convert " + std::to_string(quote));
    ASSERT_EQ(m_converter->Receive(), "waiting") << "the other program waits for the room day";

    std::string theirs;
    auto& wait = Wait(-1);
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
    EXPECT_TRUE(vtest::LockRows(Db()).empty()) << "neither program keeps a lock";
}

INSTANTIATE_TEST_SUITE_P(Storages, QuoteConversionRaceTest, vtest::Storages(), vtest::CaseName());

} // namespace

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "orders/windows/OrderCopies.h"
#include "orders/windows/velCopyInfoForm.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/WorkArea.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::At;
using vtest::Money;
using vui::ModalResult;

// An order of client 100 in the Hall with a booking, three lines (a catalog item, the room rental
// and a free line), a phone and stored totals that are wrong; rooms in and outside the room book;
// a second client with a price list and a phone of its own. Another program runs beside.
class OrderCopyTest : public vtest::RoomBookTest {
protected:
    bool WithProgramCopy() const override { return true; }

    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_clock = std::make_unique<vbase::FixedClock>(vbase::EncodeDate(2024, 6, 1) + 0.5);
        Wait(0);
        moxCodeList& priceLists = Module().CodeLists().clPriceList;
        for (int code = 0; code < priceLists.MaxEntries(); ++code)
            priceLists.SetEntry(code, {code, {}, code < 3 ? QStringLiteral("List %1").arg(code) : QString()});
        priceLists.Save();
        for (int list : {0, 1})
            Store(QStringLiteral("PriceListDefinitions.db"), {{QStringLiteral("Price List Number"), list},
                                                              {QStringLiteral("Method Of Calculation"), 0},
                                                              {QStringLiteral("Percentage"), Money("100")}});
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{QStringLiteral("Transaction Number"), 7001},
               {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(vbase::EncodeDate(2020, 1, 1))},
               {QStringLiteral("Tax 1 Enabled"), true},
               {QStringLiteral("Tax 1 Rate 0"), Money("10")},
               {QStringLiteral("Site Gratuity Rate"), Money("0")}});
        StoreRoom(QStringLiteral("Hall"), {},
                  {{QStringLiteral("Rental Price"), Money("300.00")}, {QStringLiteral("Rental Cost"), Money("40.00")}});
        StoreRoom(QStringLiteral("Annex"), {},
                  {{QStringLiteral("Rental Price"), Money("80.00")},
                   {QStringLiteral("Rental Cost"), Money("8.00")},
                   {QStringLiteral("Override Site Gratuity"), true},
                   {QStringLiteral("Room Gratuity Rate"), Money("12")}});
        StoreRoom(QStringLiteral("Garden"), {},
                  {{QStringLiteral("Include In Room Book"), false}, {QStringLiteral("Rental Price"), Money("50.00")}});
        StoreClient(5100, 100, "Acme", 0, "555-0100");
        StoreClient(5200, 200, "Birch", 1, "555-0200");
        Store(QStringLiteral("Catalog.DB"), {{QStringLiteral("Transaction Number"), 6001},
                                             {QStringLiteral("Catalog Short Name"), QStringLiteral("SOUP")},
                                             {QStringLiteral("Unit Cost"), Money("5.00")},
                                             {QStringLiteral("Prices"), PricesOf({{0, "12.00"}, {1, "10.00"}})}});
        m_booking = Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 100);
        ASSERT_GT(m_booking, 0);
        m_order = AddOrder();
    }

    void TearDown() override
    {
        VelmoraGlobals::Instance().UseSecurity = false;
        SetLoggedInUser({});
        m_clock.reset();
        vtest::RoomBookTest::TearDown();
    }

    static QByteArray PricesOf(std::initializer_list<std::pair<int, const char*>> stored)
    {
        PriceListArray prices;
        for (const auto& [list, price] : stored)
            prices.entries[std::size_t(list)].price = Money(price);
        return prices.ToBytes();
    }

    void StoreClient(int tno, int number, const char* name, int priceList, const char* phone)
    {
        Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                {QStringLiteral("Customer Number"), number},
                                                {QStringLiteral("Company Name"), QString::fromLatin1(name)},
                                                {QStringLiteral("Primary Contact"), QStringLiteral("Pat")},
                                                {QStringLiteral("Default Price List"), priceList}});
        StorePhone(tno, phone);
    }

    void StorePhone(int owner, const char* number)
    {
        Store(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), 90000 + owner},
                                                  {QStringLiteral("Owner Transaction Number"), owner},
                                                  {QStringLiteral("Phone Type"), 1},
                                                  {QStringLiteral("Phone Number"), QString::fromLatin1(number)}});
    }

    int AddOrder()
    {
        moxTable* order = FormTable(Module().Orders);
        order->Insert();
        vtest::AssignFields(*order, {{QStringLiteral("Function Date"), vbase::Variant::FromDateTime(m_date)},
                                     {QStringLiteral("Room Short Name"), QStringLiteral("Hall")},
                                     {QStringLiteral("Customer Number"), 100},
                                     {QStringLiteral("Customer Company Name"), QStringLiteral("Acme")},
                                     {QStringLiteral("Booking Number"), m_booking},
                                     {QStringLiteral("Start Time"), vbase::Variant::FromDateTime(At(9))},
                                     {QStringLiteral("Client In At"), vbase::Variant::FromDateTime(At(9))},
                                     {QStringLiteral("Client Out At"), vbase::Variant::FromDateTime(At(10))},
                                     {QStringLiteral("End Time"), vbase::Variant::FromDateTime(At(10))},
                                     {QStringLiteral("Expected Guest Total"), 10},
                                     {QStringLiteral("Price List"), 0},
                                     {QStringLiteral("Amount Total Cost"), Money("999.00")},
                                     {QStringLiteral("Amount PP Net Each"), Money("999.00")},
                                     {QStringLiteral("Amount Deposit Total"), Money("50.00")},
                                     {QStringLiteral("Amount Total"), Money("999.00")}});
        order->Post();
        const int tno = order->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        auto lines = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("DetailLines.DB"));
        lines->SetMonitor(&Module().DetailLines);
        lines->SetLinkOwner(order);
        lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines->Open();
        lines->Relink();
        const vbase::Variant null;
        const struct {
            vbase::Variant shortName;
            const char* quantity;
            const char* unitPrice;
            const char* extendedPrice;
            const char* extendedCost;
        } rows[] = {{QStringLiteral("SOUP"), "2", "7.00", "14.00", "2.00"},
                    {QStringLiteral("~Room Rental"), "1", "100.00", "100.00", "10.00"},
                    {null, "1", "20.00", "20.00", "3.00"}};
        for (const auto& row : rows) {
            lines->Last();
            lines->InsertAfter();
            lines->Edit();
            vtest::AssignFields(*lines, {{QStringLiteral("Catalog Short Name"), row.shortName},
                                         {QStringLiteral("Title"), QStringLiteral("A line")},
                                         {QStringLiteral("Quantity"), Money(row.quantity)},
                                         {QStringLiteral("Unit Price"), Money(row.unitPrice)},
                                         {QStringLiteral("Extended Price"), Money(row.extendedPrice)},
                                         {QStringLiteral("Extended Cost"), Money(row.extendedCost)},
                                         {QStringLiteral("Sales Category"), 3},
                                         {QStringLiteral("Tax 1 Category"), 0},
                                         {QStringLiteral("Calculate Service Charge"), false}});
            lines->Post();
        }
        StorePhone(tno, "555-0999");
        return tno;
    }

    velCopyInfoParameters Launch(const char* destination = "OrderHeaders.DB", const char* kind = "New Order")
    {
        velCopyInfoParameters launch;
        launch.SourceTable = QStringLiteral("OrderHeaders.DB");
        launch.DestinationTable = QString::fromLatin1(destination);
        launch.SourceTransactionNumber = m_order;
        launch.SourceKind = QStringLiteral("Order");
        launch.DestinationKind = QString::fromLatin1(kind);
        launch.MonitorTable =
            QString::fromLatin1(destination) == QLatin1String("OrderHeaders.DB") ? &Module().Orders : &Module().Quotes;
        return launch;
    }

    vorders::CopyOutcome Copy(const velCopyInfoParameters& launch, const vorders::CopyChoice& choice)
    {
        return vorders::OrderCopy(launch).Save(choice);
    }

    vorders::CopyChoice Choice(int dayOffset = 0, const char* room = "Hall", int customer = 100, bool update = true)
    {
        return {m_date + dayOffset, QString::fromLatin1(room), customer, update};
    }

    // The row of the file with that transaction number, or of the field's value.
    std::unique_ptr<vdb::Table> Row(const QString& file, const QString& field, const vbase::Variant& value)
    {
        auto table = std::make_unique<vdb::Table>(Db(), file);
        table->Open();
        EXPECT_TRUE(table->Locate(field, value)) << file.toStdString();
        return table;
    }

    std::unique_ptr<vdb::Table> Header(const QString& file, int tno)
    {
        return Row(file, QStringLiteral("Transaction Number"), tno);
    }

    std::unique_ptr<vdb::Table> Lines(const char* file, int owner)
    {
        auto lines = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        lines->Open();
        lines->SetRange({owner}, {owner});
        return lines;
    }

    QStringList PhonesOf(int owner)
    {
        vdb::Table phones(Db(), QStringLiteral("PhoneNumbers.DB"));
        phones.SetIndexName(QStringLiteral("by Owner"));
        phones.Open();
        phones.SetRange({owner}, {owner});
        QStringList numbers;
        for (phones.First(); !phones.Eof(); phones.Next())
            numbers << phones.FieldByName(QStringLiteral("Phone Number")).AsString();
        return numbers;
    }

    int RowsOf(const char* file)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        return table.RecordCount();
    }

    std::string Everything() { return Snapshot({"PhoneNumbers.DB", "DetailLinesRegister.DB"}); }

    vui::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<vbase::FixedClock> m_clock;
    int m_booking = 0;
    int m_order = 0;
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
    // The room days held by another program: the copy ends without a word.
    ASSERT_EQ(m_copy->Ask("acquire 20240613HALL"), "true");
    EXPECT_EQ(Copy(Launch(), Choice(1)).transactionNumber, 0);
    ASSERT_EQ(m_copy->Ask("release 20240613HALL"), "ok");
    EXPECT_TRUE(m_boxes.Shown().empty());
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

TEST_P(OrderCopyTest, TheDialogCopiesAndSaysSo)
{
    velCopyInfoParameters launch = Launch("QuoteHeaders.DB", "New Quote");
    TFormLaunchInfo info;
    info.Id = -1;
    info.Data = &launch;
    auto* form = new TCopyInfoForm;
    form->SetTagPointer(&info);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Enter New Date, Room, Or Customer"));
    EXPECT_EQ(form->copyType->text(), QStringLiteral("Copy Order To New Quote"));
    EXPECT_EQ(
        form->Instructions->text(),
        QStringLiteral("Enter the date to which the Order is to be copied.  You may also select a different room "
                       "and/or client.  Uncheck Update Prices to retain the pricing in the Order you are copying."));
    EXPECT_EQ(form->newDate->Date(), m_date);
    EXPECT_EQ(form->newRoom->Text(), QStringLiteral("Hall"));
    EXPECT_TRUE(form->UpdatePricing->Checked());
    QTest::keyClick(form, Qt::Key_U, Qt::AltModifier);
    EXPECT_FALSE(form->UpdatePricing->Checked());
    QTest::keyClick(form, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(form->UpdatePricing->Checked());
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->newRoom);
    EXPECT_EQ(info.Result, 0);
    const QRect screen(0, 0, 1280, 720);
    EXPECT_EQ(vui::FittedFrame(form->frameGeometry(), screen).size(), form->frameGeometry().size()) << "fits as it is";
    vtest::SaveWindowShot(*form, QStringLiteral("copy-dialog"));

    QTest::keyClick(form, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->newDate);
    form->newDate->SetDate(m_date + 5);
    form->newDate->Validate();
    form->ToolBarSave();
    ASSERT_GT(info.Result, 0);
    const auto quote = Header(QStringLiteral("QuoteHeaders.DB"), info.Result);
    EXPECT_EQ(quote->FieldByName(QStringLiteral("Function Date")).AsDateTime(), m_date + 5);
    EXPECT_EQ(form->lbDone->text(), QStringLiteral("Copy complete.  New Quote# %1")
                                        .arg(quote->FieldByName(QStringLiteral("Quote Number")).AsInteger()));
    EXPECT_TRUE(form->DonePanel->isVisible());
    EXPECT_FALSE(form->ToolBar->ShownButtons().Contains(moxToolBarButtonTypes::tbbSave));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ToolBar->ErrorCount(), 0);
    vtest::SaveWindowShot(*form, QStringLiteral("copy-dialog-done"));
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    delete form;

    // Launch data it cannot copy from: the error, and the dialog closes.
    launch.SourceTable = QStringLiteral("Locks.db");
    info = TFormLaunchInfo{};
    info.Data = &launch;
    auto* refused = new TCopyInfoForm;
    refused->SetTagPointer(&info);
    refused->Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.LastText().contains(QStringLiteral("Source table name is missing.")));
    EXPECT_FALSE(refused->isVisible());
    EXPECT_EQ(info.Result, 0);
    delete refused;
}

INSTANTIATE_TEST_SUITE_P(Storages, OrderCopyTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Builds a known order and the means to copy it, so that a test can compare what a copy wrote with
 * figures fixed here. SetUp fills the code lists, taxes, rooms, clients and catalog, places a
 * booking and then has AddOrder store the source order; the members keep both numbers. A test
 * hands the results of Launch and Choice to Copy and reads the new rows back through Header, Lines
 * and PhonesOf. Prices in the catalog and the rooms differ from those on the order's lines, which
 * tells a repriced copy from a plain one.
 */
#pragma once

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "orders/engine/OrderCopies.h"
#include "orders/engine/velCopyInfoParameters.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace vtest {

// An order of client 100 in the Hall with a booking, three lines (a catalog item, the room rental
// and a free line), a phone and stored totals that are wrong; rooms in and outside the room book;
// a second client with a price list and a phone of its own. Another program runs beside.
class OrderCopyFixture : public RoomBookTest {
protected:
    bool WithProgramCopy() const override { return true; }

    void SetUp() override
    {
        RoomBookTest::SetUp();
        // A fatal failure or a skip only returns from the base SetUp, so it has to be checked here
        // before its tables are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Time stands still at noon on 1 June 2024; the 0.5 is half a day.
        m_clock = std::make_unique<vbase::FixedClock>(vbase::EncodeDate(2024, 6, 1) + 0.5);
        // With no waiting time, a lock the other program holds is refused at once and doesn't slow
        // the test down.
        Wait(0);
        moxCodeList& priceLists = Module().CodeLists().clPriceList;
        // Codes 0 to 2 become "List 0" to "List 2"; the rest get an empty text, which overwrites
        // whatever names were there.
        for (int code = 0; code < priceLists.MaxEntries(); ++code)
            priceLists.SetEntry(code, {code, {}, code < 3 ? QStringLiteral("List %1").arg(code) : QString()});
        priceLists.Save();
        // Lists 0 and 1 take typed prices, as a new site defines them.
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{QStringLiteral("Transaction Number"), 7001},
               {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(vbase::EncodeDate(2020, 1, 1))},
               {QStringLiteral("Tax 1 Enabled"), true},
               {QStringLiteral("Tax 1 Rate 0"), Money("10")},
               {QStringLiteral("Site Gratuity Rate"), Money("0")}});
        // The order's rental line says 100.00 at a cost of 10.00, against 300.00 and 40.00 here.
        StoreRoom(QStringLiteral("Hall"), {},
                  {{QStringLiteral("Rental Price"), Money("300.00")}, {QStringLiteral("Rental Cost"), Money("40.00")}});
        // The site gratuity rate above is 0, so a rate of 12 can only come from this room's
        // override.
        StoreRoom(QStringLiteral("Annex"), {},
                  {{QStringLiteral("Rental Price"), Money("80.00")},
                   {QStringLiteral("Rental Cost"), Money("8.00")},
                   {QStringLiteral("Override Site Gratuity"), true},
                   {QStringLiteral("Room Gratuity Rate"), Money("12")}});
        StoreRoom(QStringLiteral("Garden"), {},
                  {{QStringLiteral("Include In Room Book"), false}, {QStringLiteral("Rental Price"), Money("50.00")}});
        StoreClient(5100, 100, "Acme", 0, "555-0100");
        StoreClient(5200, 200, "Birch", 1, "555-0200");
        // The order's SOUP line has a unit price of 7.00, which matches neither list: 12.00 on
        // list 0 (Acme) and 10.00 on list 1 (Birch).
        Store(QStringLiteral("Catalog.DB"), {{QStringLiteral("Transaction Number"), 6001},
                                             {QStringLiteral("Catalog Short Name"), QStringLiteral("SOUP")},
                                             {QStringLiteral("Unit Cost"), Money("5.00")},
                                             {QStringLiteral("Prices"), PricesOf({{0, "12.00"}, {1, "10.00"}})}});
        // The booking comes before the order, because AddOrder writes m_booking into the order's
        // row.
        m_booking = Add(QStringLiteral("Hall"), {At(9), At(9), At(10), At(10)}, 100);
        ASSERT_GT(m_booking, 0);
        m_order = AddOrder();
    }

    void TearDown() override
    {
        // Security and the logged-in user are program-wide, so a test that changed them would
        // otherwise pass them on to the next one.
        VelmoraGlobals::Instance().UseSecurity = false;
        SetLoggedInUser({});
        // Members are destroyed only after TearDown, so the clock is dropped by hand to end before
        // the base class takes its environment down.
        m_clock.reset();
        RoomBookTest::TearDown();
    }

    // Packs prices into the bytes of the catalog's Prices field. The list number is used directly
    // as the index, unchecked, so it has to lie within the array; lists not named keep the array's
    // default entry.
    static QByteArray PricesOf(std::initializer_list<std::pair<int, const char*>> stored)
    {
        PriceListArray prices;
        for (const auto& [list, price] : stored)
            prices.entries[std::size_t(list)].price = Money(price);
        return prices.ToBytes();
    }

    // The transaction number identifies the client's row and owns its phone, while the customer
    // number is what orders and bookings refer to.
    void StoreClient(int tno, int number, const char* name, int priceList, const char* phone)
    {
        Store(QStringLiteral("ClientList.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                {QStringLiteral("Customer Number"), number},
                                                {QStringLiteral("Company Name"), QString::fromLatin1(name)},
                                                {QStringLiteral("Primary Contact"), QStringLiteral("Pat")},
                                                {QStringLiteral("Default Price List"), priceList}});
        StorePhone(tno, phone);
    }

    // The row's own number is derived from its owner, 95100 for client 5100, so a second call for
    // the same owner would use the same number again.
    void StorePhone(int owner, const char* number)
    {
        Store(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), 90000 + owner},
                                                  {QStringLiteral("Owner Transaction Number"), owner},
                                                  {QStringLiteral("Phone Type"), 1},
                                                  {QStringLiteral("Phone Number"), QString::fromLatin1(number)}});
    }

    // Stores the order header, its three lines and a phone, and returns the order's transaction
    // number.
    int AddOrder()
    {
        moxTable* order = FormTable(Module().Orders);
        order->Insert();
        // The stored totals contradict the lines: these add up to 14.00 + 100.00 + 20.00 = 134.00
        // in price and 15.00 in cost, not 999.00. A copy that recalculates therefore can't be
        // mistaken for one that carries the totals over.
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
        // The header is posted before the lines are opened, since they are linked to it by its
        // transaction number.
        order->Post();
        const int tno = order->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
        auto lines = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("DetailLines.DB"));
        // The lines are written through the module's monitor and linked to the order, so the rows
        // below needn't set their owner themselves.
        lines->SetMonitor(&Module().DetailLines);
        lines->SetLinkOwner(order);
        lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines->Open();
        lines->Relink();
        // A null short name marks the free line, which has no catalog item to take a price from.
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
            // Going to the end before each insert keeps the rows in the order listed: SOUP,
            // rental, free line.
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

    // Describes a copy of the fixture's order, by default to a new order. It reads m_order, so it
    // is of use only after SetUp. A destination other than OrderHeaders.DB gets the quotes'
    // monitor, so passing a third file would pair it with the wrong one.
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

    // Each call works on a new OrderCopy, so nothing carries over between two copies in one test
    // except what is in the tables.
    vorders::CopyOutcome Copy(const velCopyInfoParameters& launch, const vorders::CopyChoice& choice)
    {
        return vorders::OrderCopy(launch).Save(choice);
    }

    // The day offset counts from the order's own function date, so the defaults ask for the same
    // day, room and client.
    vorders::CopyChoice Choice(int dayOffset = 0, const char* room = "Hall", int customer = 100, bool update = true)
    {
        return {m_date + dayOffset, QString::fromLatin1(room), customer, update};
    }

    // The row of the file with that transaction number, or of the field's value.
    std::unique_ptr<vdb::Table> Row(const QString& file, const QString& field, const vbase::Variant& value)
    {
        auto table = std::make_unique<vdb::Table>(Db(), file);
        table->Open();
        // ASSERT can't be used in a function that returns a value, so after a failed search the
        // test goes on with a cursor that isn't on the wanted row.
        EXPECT_TRUE(table->Locate(field, value)) << file.toStdString();
        return table;
    }

    // Works for registers as well as header files, as long as the file has a Transaction Number
    // field.
    std::unique_ptr<vdb::Table> Header(const QString& file, int tno)
    {
        return Row(file, QStringLiteral("Transaction Number"), tno);
    }

    // Returns an open cursor limited to the owner's rows. No index is named, so the range applies
    // to the one the table opens with.
    std::unique_ptr<vdb::Table> Lines(const char* file, int owner)
    {
        auto lines = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        lines->Open();
        lines->SetRange({owner}, {owner});
        return lines;
    }

    // The index is chosen before the range is set, because the range values are matched against
    // the fields of the index. An owner without phones gives an empty list.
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

    // Adds the phones and the line register to the snapshot, so that a refused copy can be shown
    // to have left them alone too.
    std::string Everything() { return Snapshot({"PhoneNumbers.DB", "DetailLinesRegister.DB"}); }

    // Held by pointer so that SetUp and TearDown decide when the fixed time begins and ends.
    std::unique_ptr<vbase::FixedClock> m_clock;
    // Both stay 0 until SetUp has stored the rows.
    int m_booking = 0;
    int m_order = 0;
};

} // namespace vtest

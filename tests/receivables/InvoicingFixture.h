/*
 * Sets up a small site with taxes, clients, orders, groups, bookings and deposits, and runs the
 * invoicing on it. Orders and groups are posted through the module's monitors, so the program's
 * own rules complete them, while other rows are written directly. The Add helpers that take field
 * values set their defaults first and the caller's values after, so a test names only what
 * differs. Invoice then makes a whole run, and RowOf, CountRows and Everything read back what it
 * stored.
 */
#pragma once

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "orders/engine/velDetailLineRegister.h"
#include "receivables/engine/velInvoicing.h"
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/support/RegionalScope.h"
#include "tests/support/ScriptedFeedback.h"

#include <QStringList>

#include <initializer_list>
#include <string>
#include <utility>

namespace vtest {

using FieldValues = std::initializer_list<std::pair<const char*, vbase::Variant>>;

// A site for invoicing: taxes of 8 % until May 2024 and 10 % and 5 % from then (service charge 15 %,
// untaxed), a client (3) under a parent (2) under a grandparent (1), each billing its parent, and a
// client of its own (4). The invoice date is 20 May 2024, today 14 May 2024.
class InvoicingTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallDetailLineRegister(Module());
        // Two definitions with different effective dates, so tests can see which one was used.
        AddTaxDefinition(vbase::EncodeDate(2020, 1, 1), "8", "0");
        AddTaxDefinition(vbase::EncodeDate(2024, 5, 1), "10", "5");
        // The order gives the clients their numbers, 1 to 4, and lets each one name a parent that
        // already exists.
        grandparent = AddClient(QStringLiteral("Grand\\Holdings"));
        parent = AddClient(QStringLiteral("Parent Co"), grandparent);
        client = AddClient(QStringLiteral("Child Ltd"), parent);
        single = AddClient(QStringLiteral("Solo Inc"));
        SetClient(grandparent, {{"Primary Contact", "Gina Grand"}, {"External Customer Id", "G-1"}});
        SetClient(client, {{"Primary Contact", "Carl Child"}, {"Customer Category", 2}, {"User Key", "K9"}});
    }

    void AddTaxDefinition(vbase::TDateTime effective, const char* tax1, const char* tax2)
    {
        // Rate 0 carries the given percentages. The service charge and the second line of AddOrder
        // point to rate 1 instead, where tax 1 is zero and tax 2 is not filled in, so neither adds
        // tax. That keeps totals easy to work out by hand.
        moxTable defs(Db(), QStringLiteral("TaxDefinitions.DB"));
        defs.Open();
        defs.Insert();
        Set(defs, {{"Effective Date", vbase::Variant::FromDateTime(effective)},
                   {"Tax 1 Enabled", true},
                   {"Tax 2 Enabled", true},
                   {"Tax 1 Rate 0", Money(tax1)},
                   {"Tax 1 Rate 1", Money("0")},
                   {"Tax 2 Rate 0", Money(tax2)},
                   {"Site Gratuity Rate", Money("15")},
                   {"Gratuity Tax 1 Rate", 1},
                   {"Gratuity Tax 2 Rate", 1}});
        defs.Post();
    }

    // The table must already be inserting or editing, and the caller has to post. Values are set
    // from left to right, so a later one wins, and an empty Variant clears a field.
    static void Set(vdb::Table& table, FieldValues fields)
    {
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
    }

    // If the client is missing the assertion leaves only this helper; the test itself runs on with
    // a failure noted.
    void SetClient(int number, FieldValues fields)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ASSERT_TRUE(clients.FindKey({number}));
        clients.Edit();
        Set(clients, fields);
        clients.Post();
    }

    // An order of the client on 1 May 2024 (under the older taxes), posted by the central rules,
    // with a line of 100.00 (cost 40.00, service charged) in category 3 and one of 50.00 in category
    // 4 and tax class 1. Answers the order number.
    int AddOrder(int customer, FieldValues fields = {})
    {
        moxTable order(Db(), QStringLiteral("OrderHeaders.DB"));
        // The monitor is attached before the table is opened and the row inserted, so the central
        // rules take part from the start.
        order.SetMonitor(&Module().Orders);
        order.Open();
        order.Insert();
        Set(order, {{"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 1))},
                    {"Function Name", "Spring Gala"},
                    {"Customer Number", customer},
                    {"Customer Company Name", "Child Ltd"},
                    {"Customer Contact", "Olga Order"},
                    {"Expected Guest Total", 10},
                    {"Guaranteed Guest Count", 8},
                    {"Room Short Name", "Hall"},
                    {"Salesperson", "Sam"},
                    {"Amount Deposit Total", Money("0")}});
        // After the defaults, so that the caller's values replace them.
        Set(order, fields);
        // The header is posted before the lines are opened, because they are linked to it by its
        // transaction number.
        order.Post();
        moxOrderedTable lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.SetMonitor(&Module().DetailLines);
        // The owner and the link field are set before opening, and Relink then narrows the lines
        // to this order. New lines take their place under it.
        lines.SetLinkOwner(&order);
        lines.SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines.Open();
        lines.Relink();
        // Taxed at rate 0 and charged for service: with 10 % and 5 % tax and a 15 % charge it
        // comes to 100 + 15 + 10 + 5 = 130.
        AddLine(lines, {{"Extended Price", Money("100.00")},
                        {"Extended Cost", Money("40.00")},
                        {"Calculate Service Charge", true},
                        {"Title", "Dinner"}});
        // Adds no tax and no service charge, so it stays at 50 and brings the order to 180.
        AddLine(lines, {{"Extended Price", Money("50.00")},
                        {"Extended Cost", Money("10.00")},
                        {"Sales Category", 4},
                        {"Tax 1 Category", 1},
                        {"Tax 2 Category", 1},
                        {"Title", "Wine"}});
        // Nothing here sets the order number unless the caller does, so it is read back from the
        // posted row.
        return order.FieldByName(QStringLiteral("Order Number")).AsInteger();
    }

    static void AddLine(moxOrderedTable& lines, FieldValues fields)
    {
        // Going to the last line first puts the new one at the end, so the lines keep the order in
        // which they are added.
        lines.Last();
        lines.InsertAfter();
        lines.Edit();
        // The price, the cost and the title have no defaults here, so the caller gives them.
        Set(lines, {{"Sales Category", 3},
                    {"Tax 1 Category", 0},
                    {"Tax 2 Category", 0},
                    {"Calculate Service Charge", false},
                    {"Add To Price Per Person", false},
                    {"Quantity", Money("1")}});
        Set(lines, fields);
        lines.Post();
    }

    // The group starts without orders; an order joins it when AddOrder is given its "Group
    // Number". Answers the group number, read back after the post.
    int AddGroup(int customer, FieldValues fields = {})
    {
        moxTable group(Db(), QStringLiteral("GroupHeaders.DB"));
        group.SetMonitor(&Module().Groups);
        group.Open();
        group.Insert();
        Set(group, {{"Group Name", "Conference"},
                    {"Customer Number", customer},
                    {"Customer Company Name", "Solo Inc"},
                    {"Customer Contact", "Greta Group"},
                    {"Start Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 2))},
                    {"End Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 4))},
                    {"Total Expected Guests", 30},
                    {"Amount Deposit Total", Money("0")}});
        Set(group, fields);
        group.Post();
        return group.FieldByName(QStringLiteral("Group Number")).AsInteger();
    }

    // The transaction number is made from the booking number, 5012 for booking 12, so different
    // bookings get different rows.
    void AddBooking(int number, int expectedGuests)
    {
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        bookings.Insert();
        Set(bookings, {{"Transaction Number", 5000 + number},
                       {"Booking Number", number},
                       {"Room Short Name", "Hall"},
                       {"Expected Guests", expectedGuests},
                       {"Confirmed", true},
                       {"Booking Type", 2},
                       {"Act Revenue Total", Money("0")}});
        bookings.Post();
    }

    // A deposit of the client for the order or group, posted to the ledger (a negative amount).
    int AddLedgerDeposit(int customer, const char* amount, int order, int group = 0)
    {
        // The ledger row is made without an order or group, so it is opened again to add them. The
        // amount is stored with the sign the caller gives.
        const int row = AddLedgerRow(customer, arDeposit, amount);
        vdb::Table ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        EXPECT_TRUE(ledger.FindKey({row}));
        ledger.Edit();
        Set(ledger, {{"Order Number", order}, {"Group Number", group}});
        ledger.Post();
        return row;
    }

    // This deposit stays in the batch, unposted, in contrast to AddLedgerDeposit. The number
    // returned is that of the batch entry and not of a ledger row.
    int AddBatchDeposit(int customer, const char* amount, int order, int group = 0)
    {
        return AR().AddEntry({.creator = TARCreator::Deposit,
                              .customerNumber = customer,
                              .companyName = QStringLiteral("Client"),
                              .transactionDate = vbase::EncodeDate(2024, 5, 10),
                              .amount = Money(amount),
                              .orderNumber = order,
                              .groupNumber = group,
                              .reference = QStringLiteral("deposit")});
    }

    // A run of the kind over the numbers, as a window makes it.
    std::vector<int> Invoice(TInvoiceKind kind, std::initializer_list<int> numbers,
                             std::function<void(TInvoiceStep)> afterStep = {})
    {
        // The run takes the fixture's invoice date as it is at this moment, so a test that needs
        // another day changes it before the call.
        InvoicingRun run(Module(), kind, invoiceDate);
        // Set before Begin, so the hook is in place for the whole run. A test can use it to look
        // at the data, or to break in, between two steps.
        run.AfterStep = std::move(afterStep);
        EXPECT_TRUE(run.Begin());
        // The numbers are order or group numbers, depending on the kind, and are invoiced one
        // after the other between Begin and End. The invoice numbers are asked for only after End.
        for (const int number : numbers)
            run.Invoice(number);
        run.End();
        return run.InvoiceNumbers();
    }

    // The row of the file whose field holds the value; the test fails when there is none.
    std::unique_ptr<vdb::Table> RowOf(const char* file, const char* field, const vbase::Variant& value)
    {
        auto table = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        table->Open();
        // Reports a missing row but cannot stop the test, so the table returned may then not stand
        // on the row that was wanted.
        EXPECT_TRUE(table->Locate(QString::fromLatin1(field), value)) << file << " " << field;
        return table;
    }

    int CountRows(const char* file, const char* field = nullptr, const vbase::Variant& value = {})
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        int count = 0;
        // Without a field each row counts; with one, only rows whose value equals the given one.
        // The comparison adds 1 or 0.
        for (table.First(); !table.Eof(); table.Next())
            count += !field || table.FieldByName(QString::fromLatin1(field)).AsVariant() == value;
        return count;
    }

    static vbase::Currency MoneyIn(const vdb::Table& row, const char* field)
    {
        return MoneyOf(row.FieldByName(QString::fromLatin1(field)));
    }

    static QString Text(const vdb::Field& field)
    {
        // A field whose value does not turn into text, such as binary data, is written as hex
        // digits, so a difference in it still shows in a comparison.
        try {
            return field.AsVariant().AsString();
        } catch (const std::exception&) {
            return QString::fromLatin1(field.AsBytes().toHex());
        }
    }

    // Every row of the files an invoice writes, field by field.
    std::string Everything()
    {
        // Meant for comparing the files before and after a run. Counters and locks are included,
        // so a number used up or a lock left behind shows as a difference even when no invoice was
        // written.
        QStringList rows;
        for (const char* file : {"OrderHeaders.DB", "OrderHeadersRegister.DB", "OrderHeadersHistory.DB",
                                 "DetailLines.DB", "DetailLinesRegister.DB", "InvoiceRegister.db", "SalesHistory.db",
                                 "ClientYTDSales.DB", "TaxDefinitions.DB", "RoomBook.DB", "AccountsReceivableBatch.DB",
                                 "AccountsReceivableBatchDetails.DB", "AccountsReceivableJournal.DB", "GroupHeaders.DB",
                                 "GroupHeadersRegister.DB", "GroupHeadersHistory.DB", "Counters.DB", "Locks.db"}) {
            vdb::Table table(Db(), QString::fromLatin1(file));
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                QString row = QString::fromLatin1(file);
                // Goes by position and not by name, so a column added to one of these files is
                // taken in without a change here.
                for (int i = 0; i < table.FieldCount(); ++i)
                    row += QLatin1Char('|') + Text(table.Fields(i));
                rows << row;
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    // Made with the fixture object, so these two are in place before SetUp and last until after
    // TearDown.
    RegionalScope m_regional;
    ScriptedFeedback m_boxes;
    // Later than today and in the same month, so a text that shows the wrong one of the two dates
    // can be told apart.
    vbase::TDateTime invoiceDate = vbase::EncodeDate(2024, 5, 20);
    // Client numbers, 0 until SetUp has added the clients.
    int grandparent = 0;
    int parent = 0;
    int client = 0;
    int single = 0;
};

} // namespace vtest

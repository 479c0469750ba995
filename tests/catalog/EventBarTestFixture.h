/*
 * Sets up one order with a tax definition and lets bar tests write bars and read the stored result
 * back. SetUp has to run first, since AddBar and OrderLines fall back on the order it remembers.
 * AddBar writes through the module's form tables, while the reading helpers open fresh tables on
 * the files and so report what was stored, not what a form still holds. Bars point to their order
 * by order number, but detail lines belong to it by transaction number, so the two keys are not
 * interchangeable.
 */
#pragma once

#include "catalog/engine/EventBarRegister.h"
#include "components/data/mxDiscountSet.h"
#include "components/data/mxTaxCalculator.h"
#include "orders/engine/velDetailLineRegister.h"
#include "orders/engine/velHeaderTotals.h"
#include "tests/orders/velOrdersFixture.h"
#include "tests/support/RowSnapshot.h"

#include <ostream>
#include <tuple>
#include <vector>

namespace vtest {

// One line of a bar as a test writes it.
struct BarLineSpec {
    const char* shortName;
    int category;
    int tax1, tax2;
    // Amounts are decimal text, which AddBar turns into Currency with Money. The consumed amount
    // also becomes the starting quantity.
    const char* consumed;
    const char* unitPrice;
    const char* unitCost;
};

// An order line: short name, quantity, extended price, extended cost.
using BarOrderLine = std::tuple<QString, vbase::Currency, vbase::Currency, vbase::Currency>;

inline void PrintTo(const BarOrderLine& line, std::ostream* out)
{
    const auto& [name, quantity, price, cost] = line;
    *out << "(" << name.toStdString() << " " << quantity.ToString(4).toStdString() << " "
         << price.ToString().toStdString() << " " << cost.ToString().toStdString() << ")";
}

// A site with a tax definition (tax 1 10 %, tax 2 5 % in class 0, service charge 15 % taxed in
// class 1), an order of 80 guests, and the bar register installed as the program does.
class EventBarTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this check the
        // set-up would go on without a usable site.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both registers go in before the order and the bars are stored, so that their rules
        // already apply to those rows.
        InstallDetailLineRegister(Module());
        InstallEventBarRegister(Module());
        SetCodeListEntries(Module().CodeLists().clSalesCategory, 20, QStringLiteral("Category"));
        m_taxDefinition = InsertRow("TaxDefinitions.DB", {{"Effective Date", vbase::EncodeDate(2020, 1, 1)},
                                                          {"Tax 1 Enabled", true},
                                                          {"Tax 2 Enabled", true},
                                                          {"Tax 1 Rate 0", Money("10")},
                                                          {"Tax 1 Rate 1", Money("0")},
                                                          {"Tax 2 Rate 0", Money("5")},
                                                          {"Site Gratuity Rate", Money("15")},
                                                          {"Gratuity Tax 1 Rate", 1},
                                                          {"Gratuity Tax 2 Rate", 1}});
        m_order = OrderForm();
        m_orderNumber = m_order->FieldByName("Order Number").AsInteger();
        m_orderTransaction = m_order->FieldByName("Transaction Number").AsInteger();
    }

    // A current bar of the order through the central rules (its bar number and register row),
    // with its lines and totals.
    int AddBar(const std::vector<BarLineSpec>& lines, bool chargeCorkage = false, const char* fee = "0",
               int bottles = 0, int orderNumber = 0)
    {
        moxTable* bar = FormTable(Module().EventBars);
        bar->Insert();
        // An orderNumber of 0 stands for the fixture's own order.
        Set(*bar, {{"Order Number", orderNumber ? orderNumber : m_orderNumber},
                   {"Function Date", vbase::EncodeDate(2024, 6, 1)},
                   {"Description", "Terrace bar"},
                   {"Expected Guests", 80},
                   {"Bartender", "Sam"},
                   {"Charge Corkage", chargeCorkage},
                   {"Corkage Fee", Money(fee)},
                   {"Total Corkage Bottles", bottles}});
        bar->Post();
        // The lines carry this number as their owner, so the header is posted before the first of
        // them.
        const int number = bar->FieldByName("Transaction Number").AsInteger();
        moxTable* barLines = FormTable(Module().EventBarLines);
        int sequence = 0;
        vbase::Currency sales, costs;
        for (const BarLineSpec& line : lines) {
            const vbase::Currency consumed = Money(line.consumed);
            // 10 WINE at 4.00 with a unit cost of 1.50 give an extended price of 40.00 and an
            // extended cost of 15.00.
            const vbase::Currency price = Money(line.unitPrice) * consumed;
            const vbase::Currency cost = Money(line.unitCost) * consumed;
            barLines->Insert();
            // Sequence numbers run 1000000, 2000000 and so on, which keeps the order of the vector
            // and leaves room between lines. The product is an int, so a bar can have at most 2147
            // lines.
            Set(*barLines, {{"Owner Transaction Number", number},
                            {"Sequence Number", ++sequence * 1000000},
                            {"Catalog Short Name", line.shortName},
                            {"Title", QStringLiteral("Title of %1").arg(QString::fromLatin1(line.shortName))},
                            {"Sales Category", line.category},
                            {"Tax 1 Category", line.tax1},
                            {"Tax 2 Category", line.tax2},
                            {"Quantity Start", consumed},
                            {"Quantity Consumed", consumed},
                            {"Unit Price", Money(line.unitPrice)},
                            {"Unit Cost", Money(line.unitCost)},
                            {"Extended Price", price},
                            {"Extended Cost", cost},
                            {"Print On Flag 1", true}});
            barLines->Post();
            sales += price;
            costs += cost;
        }
        // The totals are known only after the loop, hence a second post of the header. MixedBar
        // comes to sales of 46.00 (40.00 + 6.00 + 0) and costs of 23.00 (15.00 + 2.00 + 6.00).
        bar->Edit();
        Set(*bar, {{"Total Sales", sales}, {"Total Costs", costs}});
        bar->Post();
        return number;
    }

    // The order's lines in their order.
    std::vector<BarOrderLine> OrderLines(int owner = 0)
    {
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        // The owner alone bounds the range at both ends, which leaves the rest of the key free. An
        // owner of 0 means the fixture's order.
        lines.SetRange({owner ? owner : m_orderTransaction}, {owner ? owner : m_orderTransaction});
        std::vector<BarOrderLine> result;
        for (lines.First(); !lines.Eof(); lines.Next())
            result.emplace_back(
                lines.FieldByName("Catalog Short Name").AsString(), lines.FieldByName("Quantity").AsCurrency(),
                lines.FieldByName("Extended Price").AsCurrency(), lines.FieldByName("Extended Cost").AsCurrency());
        return result;
    }

    // Counts the rows inside a range that has the owner as both bounds, so the file's key must
    // begin with the owner's number.
    int OwnedRows(const char* file, int owner)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        rows.SetRange({owner}, {owner});
        return rows.RecordCount();
    }

    // The row's State, or -1 without a row.
    int StateOf(const char* file, int bar)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        // -1 keeps a missing row apart from 0, the state of an open bar.
        return rows.Locate("Transaction Number", bar) ? rows.FieldByName("State").AsInteger() : -1;
    }

    // Every row of the file, for a before-and-after comparison.
    QStringList FileSnapshot(const char* file)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        QStringList all;
        // One string per row in the table's order, so comparing two snapshots also notices an
        // added, missing or moved row.
        for (rows.First(); !rows.Eof(); rows.Next())
            all << RowSnapshot(rows, QString::fromLatin1(file));
        return all;
    }

    // A bar is current while its header is in this file. Its register row outlives a deletion, so
    // StateOf can still find a bar for which this is false.
    bool IsCurrent(int bar)
    {
        vdb::Table rows(Db(), QStringLiteral("EventBarHeaders.DB"));
        rows.Open();
        return rows.Locate("Transaction Number", bar);
    }

    // Form table on the order, through which a test can also delete the order under the rules.
    moxTable* m_order = nullptr;
    // Two keys of the same order: bars store this one, detail lines are owned by the transaction
    // number.
    int m_orderNumber = 0;
    int m_orderTransaction = 0;
    int m_taxDefinition = 0;
};

// Wine and juice in category 5 under two pairs of tax categories, complimentary water (no price,
// a cost) in category 12.
inline const std::vector<BarLineSpec> MixedBar = {
    {"WINE", 5, 0, 0, "10", "4.00", "1.50"},
    {"JUICE", 5, 1, 0, "2", "3.00", "1.00"},
    {"WATER", 12, 0, 0, "3", "0", "2.00"},
};

} // namespace vtest

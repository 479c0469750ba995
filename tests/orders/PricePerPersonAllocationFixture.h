/*
 * Prepares a tax calculator over a single tax definition, an order form and stored allocation
 * formulas for tests of price per person. SetUp has to finish before the calculator is used, since
 * it supplies both the table and the function date.
 */
#pragma once

#include "components/data/mxTaxCalculator.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "platform/sheet/Workbook.h"
#include "tests/orders/velOrdersFixture.h"

namespace vtest {

class PricePerPersonAllocationTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetCodeListEntries(Module().CodeLists().clSalesCategory, 5, QStringLiteral("Category"));
        SetCodeListEntries(Module().CodeLists().clTax1Categories, 1, QStringLiteral("Food"));
        // Effective from 2020, so the definition is already in force on the function date of 1
        // June 2024.
        InsertRow("TaxDefinitions.DB", {{"Effective Date", vbase::EncodeDate(2020, 1, 1)},
                                        {"Tax 1 Enabled", true},
                                        {"Tax 2 Enabled", true},
                                        {"Tax 1 Rate 0", Money("10")},
                                        {"Tax 1 Rate 2", Money("7")},
                                        {"Tax 2 Rate 0", Money("5")},
                                        {"Site Gratuity Rate", Money("15")}});
        taxes = FormTable(Module().TaxDefs);
        taxes->SetIndexName(QStringLiteral("by Reverse Effective Date"));
        calculator.SetTaxTable(taxes);
        calculator.SetFunctionDate(vbase::EncodeDate(2024, 6, 1));
        order = OrderForm();
    }

    void TearDown() override
    {
        // The calculator is a member and outlives the base TearDown, so its pointer to the tax
        // table is cleared first.
        calculator.SetTaxTable(nullptr);
        OrdersTest::TearDown();
    }

    // Writes the price into one cell of the blank design and stores the workbook's bytes as the
    // formula.
    int AddFormula(const char* name, double pricePerPerson)
    {
        vsheet::Workbook book;
        book.Read(DesignedBlankWorkbook());
        book.SheetAt(0).SetNumber({5, 2}, pricePerPerson);
        return InsertRow("PackagePriceAllocationFormulas.db", {{"Name", name}, {"Package Formula", book.Write()}});
    }

    moxTaxCalculator calculator;
    moxTable* taxes = nullptr;
    moxTable* order = nullptr;
};

} // namespace vtest

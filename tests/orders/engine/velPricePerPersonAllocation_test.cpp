/*
 * Checks how the price per person workbook is filled, stored with an order and handed to the tax
 * calculator. The fixture supplies the order, the calculator and a designed blank workbook. The
 * tests follow the workbook from its input cells into the order's Package Formula field and back,
 * from the formula library into that field, and from an empty field into a calculation. Cells are
 * addressed by row and column, so a change to the sheet's layout has to be carried over to the
 * numbers here.
 */
#include "orders/engine/velPricePerPersonAllocation.h"

#include "components/data/mxTaxCalculator.h"
#include "platform/sheet/Workbook.h"
#include "tests/orders/PricePerPersonAllocationFixture.h"

#include <gtest/gtest.h>

namespace {

using vsheet::CellRef;
using vtest::Money;
using vtest::PricePerPersonAllocationTest;

TEST_P(PricePerPersonAllocationTest, LoadingWritesTheInputCells)
{
    vsheet::Workbook book;
    book.Read(DesignedBlankWorkbook());
    LoadFormulaWorkbook(book, &calculator, order);
    const vsheet::Sheet& sheet = book.SheetAt(0);
    EXPECT_EQ(sheet.Name(), "Allocation");
    // Category names start in row 7, the row from which the total formula =SUM(B7:B262) starts
    // adding.
    for (int code = 0; code < 5; ++code)
        EXPECT_EQ(sheet.Entry({7 + code, 1}), QStringLiteral("Category %1").arg(code));
    EXPECT_EQ(sheet.Entry({12, 1}), ""); // beyond the used entries
    EXPECT_EQ(sheet.Entry({4, 4}), "SrvChg");
    EXPECT_DOUBLE_EQ(sheet.Number({4, 5}), 0.15);
    EXPECT_EQ(sheet.Entry({6, 4}), "Tax 1 Food 0");
    // Row 7 belongs to tax 1 category 1, as the rows count from 6 for category 0. The site may or
    // may not describe that category, so the expected label is worked out from the code list, with
    // a numbered label when the description is blank.
    const QString unused = Module().CodeLists().clTax1Categories.GetDescription(1).trimmed();
    EXPECT_EQ(sheet.Entry({7, 4}), unused.isEmpty() ? QStringLiteral("Tax 1 Rate 1") : "Tax 1 " + unused);
    EXPECT_DOUBLE_EQ(sheet.Number({6, 5}), 0.10);
    EXPECT_DOUBLE_EQ(sheet.Number({8, 5}), 0.07);
    EXPECT_EQ(sheet.Entry({12, 4}), "Tax 2 " + Module().CodeLists().clTax2Categories.GetDescription(0).trimmed());
    EXPECT_DOUBLE_EQ(sheet.Number({12, 5}), 0.05);
    EXPECT_EQ(sheet.Entry({18, 4}), "Total Count");
    EXPECT_EQ(sheet.Entry({22, 4}), "Other Count");
    EXPECT_EQ(sheet.Format({20, 5}).numberFormat, "#,0");
    EXPECT_TRUE(sheet.IsProtected());

    // Loading again into the same workbook must replace the earlier rates: the exemption turns
    // 0.10 into 0.
    calculator.SetTax1Exempt(true);
    LoadFormulaWorkbook(book, &calculator, order);
    EXPECT_DOUBLE_EQ(book.SheetAt(0).Number({6, 5}), 0.0);
    // Without a calculator there are no rates to read, so the 0.15 and 0.05 of the first load have
    // to become zero and not linger.
    LoadFormulaWorkbook(book, nullptr, order);
    EXPECT_DOUBLE_EQ(book.SheetAt(0).Number({4, 5}), 0.0);
    EXPECT_DOUBLE_EQ(book.SheetAt(0).Number({12, 5}), 0.0);
}

TEST_P(PricePerPersonAllocationTest, AWorkbookGoesThroughTheBlobAndBack)
{
    vsheet::Workbook book;
    book.Read(DesignedBlankWorkbook());
    LoadFormulaWorkbook(book, &calculator, order);
    book.SheetAt(0).SetNumber({5, 2}, 42.0);
    book.SheetAt(0).SetText({10, 7}, "designer's note");
    // The last argument receives the price per person, so the 42 typed into the sheet also ends up
    // in a currency field of the order.
    SaveWorkbookToTable(book, order, true, &order->FieldByName("Package Formula PPP"));
    // The field holds a block of fixed size, however much the workbook itself needs.
    EXPECT_EQ(order->FieldByName("Package Formula").BlobSize(), WorkbookTransferBlockSize);
    EXPECT_EQ(order->FieldByName("Package Formula PPP").AsCurrency(), Money("42.00"));
    order->Post();

    vsheet::Workbook loaded;
    // This workbook starts empty and was not given the blank design, so what it shows below comes
    // from the order's field.
    LoadFormulaWorkbook(loaded, &calculator, order);
    EXPECT_DOUBLE_EQ(loaded.SheetAt(0).Number({5, 2}), 42.0);
    EXPECT_EQ(loaded.SheetAt(0).Entry({10, 7}), "designer's note");
    EXPECT_DOUBLE_EQ(loaded.SheetAt(0).Number({1, 2}), 42.0); // the allocation adds up
    EXPECT_DOUBLE_EQ(loaded.SheetAt(0).Number({2, 2}), 0.0);

    order->Edit();
    order->FieldByName("Expected Guest Total").SetAsInteger(120);
    // A cleared count must reach the sheet as 0, replacing whatever the cell held before.
    order->FieldByName("Expected Guest Children").Clear();
    FillGuestCountCells(loaded, *order);
    EXPECT_DOUBLE_EQ(loaded.SheetAt(0).Number({18, 5}), 120.0);
    EXPECT_DOUBLE_EQ(loaded.SheetAt(0).Number({21, 5}), 0.0);
    order->Cancel();
}

TEST_P(PricePerPersonAllocationTest, CopyPackageFormulaToHeaderCases)
{
    const int gala = AddFormula("Gala", 80);
    vdb::Field& field = order->FieldByName("Package Formula");
    order->Edit();
    CopyPackageFormulaToHeader(gala, field);
    vsheet::Workbook book;
    book.Read(field.AsBytes());
    EXPECT_DOUBLE_EQ(book.SheetAt(0).Number({5, 2}), 80.0);
    // Codes 0 and 1 stand for no library formula and clear the field, which differs from a missing
    // formula: that one stores the blank workbook.
    for (const int code : {0, 1}) {
        CopyPackageFormulaToHeader(code, field);
        EXPECT_TRUE(field.IsNull()) << code;
    }
    CopyPackageFormulaToHeader(gala + 1000, field); // gone from the library
    vsheet::Workbook blank;
    blank.Read(field.AsBytes());
    EXPECT_EQ(blank.SheetAt(0).Name(), "Allocation");
    EXPECT_EQ(blank.SheetAt(0).Entry({1, 2}), "=SUM(B7:B262)");
    order->Cancel();
}

TEST_P(PricePerPersonAllocationTest, AnEmptyFieldGivesTheEngineTheBlankWorkbookInFormulaMode)
{
    order->Edit();
    // The guest count is set twice because the sheet takes it from the order, while the calculator
    // keeps its own.
    order->FieldByName("Expected Guest Total").SetAsInteger(10);
    calculator.SetGuestCount(10);
    calculator.SetPackagePricing(2);
    calculator.SetPackagePricePerPerson(Money("100.00"));
    LoadPackageFormula(calculator, order->FieldByName("Package Formula"), order);
    ASSERT_NE(calculator.FormulaWorkbook(), nullptr);
    EXPECT_DOUBLE_EQ(calculator.FormulaWorkbook()->SheetAt(0).Number({18, 5}), 10.0);
    EXPECT_FALSE(calculator.LastCalculationFailed()) << calculator.LastError().toStdString();
    // 100.00 per person over net, 15 % service charge, 10 % and 5 % tax: net 76.92.
    EXPECT_EQ(calculator.GetTotal(TaxTotal::PPTotalEach), Money("100.00"));
    // The shares are each taken from the net and not from one another: 100.00 / 1.30 = 76.92, and
    // 15 %, 10 % and 5 % of that are 11.54, 7.69 and 3.85, which add up to 100.00 again.
    EXPECT_EQ(calculator.GetTotal(TaxTotal::PPGratuity), Money("11.54"));
    EXPECT_EQ(calculator.GetTotal(TaxTotal::PPTax1), Money("7.69"));
    EXPECT_EQ(calculator.GetTotal(TaxTotal::PPTax2), Money("3.85"));
    EXPECT_EQ(calculator.GetTotal(TaxTotal::PPNetEach), Money("76.92"));
    // The category amount is the rounded net times the guests, 76.92 x 10 = 769.20; rounding after
    // multiplying would give 769.23.
    EXPECT_EQ(calculator.GetCategoryAmount(3), Money("769.20"));
    order->Cancel();
}

INSTANTIATE_TEST_SUITE_P(Storages, PricePerPersonAllocationTest, vtest::Storages(), vtest::CaseName());

} // namespace

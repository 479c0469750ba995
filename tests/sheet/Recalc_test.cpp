#include "SheetTestSupport.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/Workbook.h"

using namespace vsheet;
using sheettest::At;

namespace {

TEST(Recalculation, AChangeInA1RunsDownAChainOfTenCellsStoredAgainstTheirOrder)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    // B1 reads B2, B2 reads B3, ... B10 reads A1: the row order of the cells is the reverse of
    // the order they must be computed in.
    for (int row = 1; row < 10; ++row)
        sheet.SetFormula(CellRef{row, 2}, QStringLiteral("=B%1+1").arg(row + 1));
    sheet.SetFormula(At("B10"), QStringLiteral("=A1*2"));
    sheet.SetNumber(At("A1"), 5);
    for (int row = 1; row <= 10; ++row)
        EXPECT_EQ(sheet.Number(CellRef{row, 2}), 10 + (10 - row)) << "B" << row;
    sheet.SetNumber(At("A1"), -1);
    EXPECT_EQ(sheet.Number(At("B1")), 7);
    EXPECT_EQ(sheet.Number(At("B10")), -2);
}

TEST(Recalculation, FollowsReferencesAcrossSheetsAndThroughRanges)
{
    Workbook book;
    Sheet& first = book.SheetAt(0);
    Sheet& rates = book.AddSheet(QStringLiteral("Rates"));
    first.SetFormula(At("A1"), QStringLiteral("=SUM(Rates!A1:A3)"));
    rates.SetFormula(At("A1"), QStringLiteral("=Sheet1!B1*2"));
    rates.SetFormula(At("A3"), QStringLiteral("=A1+1"));
    first.SetNumber(At("B1"), 4);
    EXPECT_EQ(first.Number(At("A1")), 8 + 9);
}

TEST(Recalculation, AChainOfManyThousandCellsNeedsNoDeepRecursion)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    book.SetAutoRecalc(false);
    const int length = 20000;
    for (int row = 1; row < length; ++row)
        sheet.SetFormula(CellRef{row, 1}, QStringLiteral("=A%1+1").arg(row + 1));
    sheet.SetNumber(CellRef{length, 1}, 0);
    book.Recalc();
    EXPECT_EQ(sheet.Number(At("A1")), length - 1);
}

TEST(Recalculation, CircularReferencesShowCircAndHealWhenBroken)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetFormula(At("A1"), QStringLiteral("=B1"));
    sheet.SetFormula(At("B1"), QStringLiteral("=C1+1"));
    sheet.SetFormula(At("C1"), QStringLiteral("=A1"));
    sheet.SetFormula(At("D1"), QStringLiteral("=A1+1"));          // reads the circle
    sheet.SetFormula(At("E1"), QStringLiteral("=E1+1"));          // itself
    sheet.SetFormula(At("F5"), QStringLiteral("=SUM(F1:F10)"));   // itself through a range
    sheet.SetFormula(At("G1"), QStringLiteral("=IF(TRUE,1,G1)")); // judged by its references
    sheet.SetNumber(At("H1"), 3);
    sheet.SetFormula(At("H2"), QStringLiteral("=H1*2")); // beside it, untouched
    for (const char* cell : {"A1", "B1", "C1", "D1", "E1", "F5", "G1"})
        EXPECT_TRUE(sheettest::Matches(sheet.ValueAt(At(cell)), ErrorCode::Circular)) << cell;
    EXPECT_EQ(sheet.DisplayText(At("A1")), QStringLiteral("#CIRC!"));
    EXPECT_EQ(sheet.Number(At("H2")), 6);

    sheet.SetNumber(At("C1"), 10);
    EXPECT_EQ(sheet.Number(At("B1")), 11);
    EXPECT_EQ(sheet.Number(At("A1")), 11);
    EXPECT_EQ(sheet.Number(At("D1")), 12);
}

TEST(Recalculation, EndNotificationFollowsEveryRecalculation)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    int calls = 0;
    double seen = -1;
    book.SetOnEndRecalc([&] {
        ++calls;
        seen = sheet.Number(At("A2"));
    });
    sheet.SetFormula(At("A2"), QStringLiteral("=A1*3"));
    sheet.SetNumber(At("A1"), 2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, 6) << "the callback sees the new values";

    sheet.SetFont(At("A2"), Font{0xFF0000, true, false});
    EXPECT_EQ(calls, 2) << "a format change needs no recalculation";

    book.SetAutoRecalc(false);
    sheet.SetNumber(At("A1"), 5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sheet.Number(At("A2")), 6) << "no recalculation while automatic recalculation is off";
    book.Recalc();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(sheet.Number(At("A2")), 15);
}

TEST(Recalculation, ChangesMadeByTheCallbackAreComputedWithoutCallingItAgain)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetFormula(At("B1"), QStringLiteral("=A1+1"));
    int calls = 0;
    book.SetOnEndRecalc([&] {
        ++calls;
        sheet.SetNumber(At("A1"), 41);
    });
    sheet.SetNumber(At("C1"), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sheet.Number(At("B1")), 42);
}

TEST(Recalculation, AWorkbookThatAsksTooMuchWorkStopsWithCalc)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    book.SetAutoRecalc(false);
    const int rows = 3000;
    for (int row = 1; row <= rows; ++row) {
        sheet.SetNumber(CellRef{row, 1}, 1);
        sheet.SetFormula(CellRef{row, 2}, QStringLiteral("=SUM(A1:A65536)"));
    }
    book.Recalc();
    EXPECT_EQ(sheet.Number(At("B1")), rows);
    EXPECT_TRUE(sheettest::Matches(sheet.ValueAt(CellRef{rows, 2}), ErrorCode::Calc));

    // Each sum visits the column's stored cells, every visit charged to the work limit: the cells
    // that got a value are at most the limit's worth of such sums, and at least a tenth of it
    // (the look-ups besides the visits cost a few steps a cell, not a walk over the empty rows).
    qint64 computed = 0;
    for (int row = 1; row <= rows; ++row) {
        const Value value = sheet.ValueAt(CellRef{row, 2});
        if (sheettest::Matches(value, ErrorCode::Calc))
            continue;
        EXPECT_EQ(sheet.Number(CellRef{row, 2}), rows) << row;
        ++computed;
    }
    EXPECT_LE(computed * rows, limits::MaxRecalcSteps);
    EXPECT_GE(computed * rows * 10, limits::MaxRecalcSteps);
}

} // namespace

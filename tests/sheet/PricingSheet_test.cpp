/*
 * Runs a complete price allocation through a workbook, as a caller outside the sheet code would.
 * DesignedPackageFormula builds the workbook and returns its written bytes; each test reads them
 * into a new Workbook, so formulas, formats, locks and protection must survive the round trip.
 * Allocate then writes rates and price, recalculates and collects the amounts in a PerPerson. The
 * tests compare these with amounts worked out by hand, and the last one separates what a user may
 * type from what the program may write.
 */
#include "SheetTestSupport.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/Workbook.h"

#include <cmath>

using namespace vsheet;
using sheettest::Area;
using sheettest::At;

namespace {

// A package price allocation workbook as the formula editor builds one: the price per person in
// B5 is split into tax 1 (B7), gratuity (B8), tax 2 (B9) and the sales categories from B10, with
// the rates in column E and the designer's own working cells in G:H.
QByteArray DesignedPackageFormula()
{
    Workbook book;
    book.RenameSheet(0, QStringLiteral("Allocation"));
    Sheet& sheet = book.SheetAt(0);
    const char* labels[] = {"Tax 1", "Gratuity", "Tax 2", "Food", "Beverage"};
    for (int i = 0; i < 5; ++i)
        sheet.SetText(CellRef{7 + i, 1}, QString::fromLatin1(labels[i]));
    sheet.SetText(At("A1"), QStringLiteral("Total"));
    sheet.SetText(At("A2"), QStringLiteral("Check"));
    sheet.SetText(At("A5"), QStringLiteral("Price per person"));
    sheet.SetText(At("D4"), QStringLiteral("Grat"));
    sheet.SetText(At("G4"), QStringLiteral("Food share"));
    sheet.SetNumber(At("H4"), 0.75);
    sheet.SetText(At("G5"), QStringLiteral("Net"));
    // The price already includes tax and gratuity, so the net is found by division: with rates of
    // 0.15, 0.07 and 0.06, 128 / 1.28 = 100.
    sheet.SetFormula(At("H5"), QStringLiteral("=ROUND(B5/(1+E4+E7+E13),2)"));
    sheet.SetFormula(At("B7"), QStringLiteral("=ROUND(H5*E7,2)"));
    sheet.SetFormula(At("B8"), QStringLiteral("=ROUND(H5*$E$4,2)"));
    sheet.SetFormula(At("B9"), QStringLiteral("=ROUND(H5*E13,2)"));
    sheet.SetFormula(At("B10"), QStringLiteral("=ROUND(H5*H4,2)"));
    // The last category takes what is left of the net instead of a rounded share, so the two
    // categories add up to H5 however B10 was rounded.
    sheet.SetFormula(At("B11"), QStringLiteral("=H5-B10"));
    sheet.SetFormula(At("B1"), QStringLiteral("=SUM(B7:B262)"));
    // Shows what separate rounding of the shares adds or loses against the price.
    sheet.SetFormula(At("B2"), QStringLiteral("=ROUND(B5-B1,2)"));
    sheet.SetNumberFormat(Area("B1:B262"), QStringLiteral("#,##0.00"));
    sheet.SetNumberFormat(Area("E18:E22"), QStringLiteral("#,0"));
    // Cells start out locked, so the rates in column E and the totals in B1 and B2 stay closed to
    // the user once protection is on.
    sheet.SetLocked(At("B5"), false);
    sheet.SetLocked(Area("B7:B262"), false);
    sheet.SetLocked(Area("G4:H262"), false);
    sheet.SetProtected(true);
    return book.Write();
}

// Removes the binary tail that a subtraction such as 78.12 - 58.59 can leave, before amounts are
// added or compared.
double Round4(double x)
{
    return std::round(x * 10000) / 10000;
}

// What the totals engine does in formula mode: rates and the price in, recalculate, amounts out.
struct PerPerson {
    double tax1 = 0;
    double gratuity = 0;
    double tax2 = 0;
    // Taken from B1, so it is the sum of the rounded shares and may differ from the price by a
    // cent.
    double total = 0;
    // Added up here from rows 10 to 262, not read from H5, so it tests the categories against the
    // net.
    double net = 0;
    // Index c stands for row 7 + c: the first three entries repeat tax 1, gratuity and tax 2, and
    // the sales categories start at index 3.
    double category[256] = {};
};

PerPerson Allocate(Workbook& book, double serviceRate, const double (&tax1)[5], const double (&tax2)[5], double price)
{
    Sheet& sheet = book.SheetAt(0);
    sheet.SetNumber(CellRef{4, 5}, serviceRate);
    // Tax 1 rates go to E6:E10 and tax 2 rates to E12:E16. The formulas read E7 and E13, which is
    // k = 1.
    for (int k = 0; k < 5; ++k) {
        sheet.SetNumber(CellRef{6 + k, 5}, tax1[k]);
        sheet.SetNumber(CellRef{12 + k, 5}, tax2[k]);
    }
    sheet.SetNumber(CellRef{5, 2}, price);
    // Must come after the writes and before the reads: with automatic recalculation off, the
    // formula cells would still hold their old values.
    book.Recalc();
    PerPerson result;
    for (int c = 0; c < 256; ++c)
        result.category[c] = Round4(sheet.Number(CellRef{7 + c, 2}));
    for (int row = 10; row <= 262; ++row)
        result.net += Round4(sheet.Number(CellRef{row, 2}));
    result.tax1 = Round4(sheet.Number(CellRef{7, 2}));
    result.gratuity = Round4(sheet.Number(CellRef{8, 2}));
    result.tax2 = Round4(sheet.Number(CellRef{9, 2}));
    result.total = Round4(sheet.Number(CellRef{1, 2}));
    return result;
}

// Of these rates the designed formulas use the entries at index 1; the 0.05 lands in E8, which no
// formula reads.
constexpr double Tax1[5] = {0, 0.07, 0.05, 0, 0};
constexpr double Tax2[5] = {0, 0.06, 0, 0, 0};

TEST(PricingSheet, TheEngineWritesRatesAndPriceAndReadsTheAllocation)
{
    Workbook book;
    book.SetAutoRecalc(true);
    book.Read(DesignedPackageFormula());

    // The net is exactly 100, so the shares are 7, 15 and 6, and 75 and 25 for the categories,
    // with no cent left for the check cell.
    const PerPerson even = Allocate(book, 0.15, Tax1, Tax2, 128);
    EXPECT_DOUBLE_EQ(even.tax1, 7);
    EXPECT_DOUBLE_EQ(even.gratuity, 15);
    EXPECT_DOUBLE_EQ(even.tax2, 6);
    EXPECT_DOUBLE_EQ(even.category[3], 75);
    EXPECT_DOUBLE_EQ(even.category[4], 25);
    EXPECT_DOUBLE_EQ(even.net, 100);
    EXPECT_DOUBLE_EQ(even.total, 128);
    EXPECT_EQ(book.SheetAt(0).Number(At("B2")), 0);

    // 99.99 / 1.28 = 78.1171875: each share rounds on its own and the check cell shows the cent.
    const PerPerson odd = Allocate(book, 0.15, Tax1, Tax2, 99.99);
    EXPECT_DOUBLE_EQ(odd.tax1, 5.47);
    EXPECT_DOUBLE_EQ(odd.gratuity, 11.72);
    EXPECT_DOUBLE_EQ(odd.tax2, 4.69);
    EXPECT_DOUBLE_EQ(odd.category[0], odd.tax1);
    EXPECT_DOUBLE_EQ(odd.category[1], odd.gratuity);
    EXPECT_DOUBLE_EQ(odd.category[2], odd.tax2);
    EXPECT_DOUBLE_EQ(odd.category[3], 58.59);
    EXPECT_DOUBLE_EQ(odd.category[4], 19.53);
    EXPECT_DOUBLE_EQ(odd.net, 78.12);
    EXPECT_DOUBLE_EQ(odd.total, 100);
    EXPECT_DOUBLE_EQ(book.SheetAt(0).Number(At("B2")), -0.01);
    // Rows 12 to 262 were never filled, and an empty cell reads as 0.
    for (int c = 5; c < 256; ++c)
        EXPECT_EQ(odd.category[c], 0) << c;
    EXPECT_EQ(book.SheetAt(0).DisplayText(At("B1")), QStringLiteral("100.00"));
}

TEST(PricingSheet, ExemptionsWrittenAsZeroLeaveNoTax)
{
    Workbook book;
    book.Read(DesignedPackageFormula());
    const double none[5] = {0, 0, 0, 0, 0};
    // With zero rates the divisor is 1, so the net equals the price of 50 and food takes 0.75 of
    // it.
    const PerPerson exempt = Allocate(book, 0, none, none, 50);
    EXPECT_EQ(exempt.tax1, 0);
    EXPECT_EQ(exempt.gratuity, 0);
    EXPECT_EQ(exempt.tax2, 0);
    EXPECT_DOUBLE_EQ(exempt.net, 50);
    EXPECT_DOUBLE_EQ(exempt.category[3], 37.5);
}

TEST(PricingSheet, TheEngineWritesProtectedCellsTheUserCannot)
{
    Workbook book;
    book.Read(DesignedPackageFormula());
    Sheet& sheet = book.SheetAt(0);
    ASSERT_TRUE(sheet.IsProtected());
    // Enter is the user's way in and respects the locks; SetEntry further down reads typed text
    // the same way but ignores them.
    EXPECT_THROW(sheet.Enter(At("E4"), QStringLiteral("0.2")), SheetError);
    EXPECT_THROW(sheet.Enter(At("B1"), QStringLiteral("1")), SheetError);
    sheet.Enter(At("B5"), QStringLiteral("64"));
    sheet.Enter(At("H4"), QStringLiteral("0.5"));
    // The formula editor writes the rates as text; they are read as typed, so they count.
    sheet.SetEntry(CellRef{4, 5}, QStringLiteral("0.15"));
    sheet.SetEntry(CellRef{7, 5}, QStringLiteral("0.07"));
    sheet.SetEntry(CellRef{13, 5}, QStringLiteral("0.06"));
    // 64 / 1.28 = 50, half of it is food, and 3.5 + 7.5 + 3 + 25 + 25 returns to 64.
    EXPECT_DOUBLE_EQ(sheet.Number(At("H5")), 50);
    EXPECT_DOUBLE_EQ(sheet.Number(At("B10")), 25);
    EXPECT_DOUBLE_EQ(sheet.Number(At("B1")), 64);
}

} // namespace

#include "components/data/mxDiscountSet.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTaxCalculator.h"
#include "mxTaxCalculatorFixture.h"
#include "platform/sheet/Workbook.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

using vbase::Currency;
using vbase::EncodeDate;

// The site's [Site Defaults] "Discount Category" as shipped.
constexpr int SiteCategoryNumber = 3;

struct HeaderValues {
    int packagePricing = 0;
    int guests = 0;
    const char* pricePerPerson = "0";
    bool tax1Exempt = false;
    bool tax2Exempt = false;
    bool formula = false; // give the engine AllocationWorkbook()
};

using Expected = std::vector<std::pair<int, const char*>>; // everything not listed is 0

struct TotalsCase {
    const char* name = "";
    TaxDefinitionRow definition{};
    HeaderValues header{};
    std::vector<TaxCalculatorLine> lines{};
    std::function<void(TDiscountSet&)> discounts{}; // none: no discount set attached
    Expected totals{};
    Expected sales{};
    Expected costs{};
};

// A small allocation formula: half the price per person to category 3, a third to category 4,
// the service charge on both, tax 1 and tax 2 of class 1 on both plus the service charge.
QByteArray AllocationWorkbook()
{
    vsheet::Workbook book;
    vsheet::Sheet& sheet = book.SheetAt(0);
    sheet.SetFormula(vsheet::CellRef::FromA1(u"B10"), QStringLiteral("=B5*0.5"));
    sheet.SetFormula(vsheet::CellRef::FromA1(u"B11"), QStringLiteral("=B5/3"));
    sheet.SetFormula(vsheet::CellRef::FromA1(u"B8"), QStringLiteral("=(B10+B11)*E4"));
    sheet.SetFormula(vsheet::CellRef::FromA1(u"B7"), QStringLiteral("=(B10+B11+B8)*E7"));
    sheet.SetFormula(vsheet::CellRef::FromA1(u"B9"), QStringLiteral("=(B10+B11+B8)*E13"));
    sheet.SetFormula(vsheet::CellRef::FromA1(u"B1"), QStringLiteral("=SUM(B7:B11)"));
    return book.Write();
}

TaxCalculatorLine Line(std::int32_t number, int category, const char* price, const char* cost, bool serviceCharge,
                       int tax2Class = 1)
{
    return {.transactionNumber = number,
            .extendedPrice = Money(price),
            .extendedCost = Money(cost),
            .salesCategory = category,
            .tax1Category = 1,
            .tax2Category = tax2Class,
            .calculateServiceCharge = serviceCharge};
}

TaxCalculatorLine PerPersonLine(std::int32_t number, int category, const char* price, const char* cost,
                                bool serviceCharge)
{
    TaxCalculatorLine line = Line(number, category, price, cost, serviceCharge);
    line.addToPricePerPerson = true;
    return line;
}

TaxCalculatorLine FormulaLine(std::int32_t number, int category, const char* unitPrice, int quantity, const char* cost)
{
    TaxCalculatorLine line = Line(number, category, "0", cost, true);
    line.unitPrice = Money(unitPrice);
    line.extendedPrice = Money(unitPrice) * quantity;
    line.useFormula = true;
    line.quantity = quantity;
    return line;
}

void PercentDiscounts(TDiscountSet& set)
{
    DefaultDiscountSet(set, SiteCategoryNumber);
    set.entries[3].percent = Money("10");
    set.entries[4].percent = Money("12.5");
    set.entries[4].textLine = 2;
}

TaxDefinitionRow Compound()
{
    TaxDefinitionRow row;
    row.tax2OnTax1 = true;
    return row;
}

const std::vector<TotalsCase>& Cases()
{
    static const std::vector<TotalsCase> cases{
        // 10 % on 1000.00 = 100.00 (line 1); 12.5 % on 250.75 = 31.34375 -> 31.3438 -> 31.34 (line 2).
        // Net 900.00 + 219.41 = 1119.41 is the service-charge base and both tax-1 and tax-2 bases of
        // class 1. Service charge 15 % of 1119.41 = 167.9115 -> 167.91, taxed in class 1: base 1287.32.
        // Tax 1: 7 % = 90.1124 -> 90.11. Tax 2: 6 % = 77.2392 -> 77.24.
        // Sub total 900.00 + 219.41 + 131.34 = 1250.75; total 1250.75 - 131.34 + 167.91 + 90.11 + 77.24
        // = 1454.67. The per-person line (standard mode) shows only in totals 13, 14 and its cost; the
        // formula line shows nowhere.
        {.name = "StandardTwoCategoriesPercentDiscountServiceChargeBothTaxes",
         .lines = {Line(101, 3, "1000.00", "400.00", true), Line(102, 4, "250.75", "100.10", true),
                   PerPersonLine(103, 5, "70.00", "30.00", true), FormulaLine(104, 6, "12.00", 3, "9.00")},
         .discounts = PercentDiscounts,
         .totals = {{TaxTotal::SubTotal, "1250.75"}, {TaxTotal::TotalCost, "530.10"},
                    {TaxTotal::PercentDiscounts, "131.34"}, {TaxTotal::TotalGratuity, "167.91"},
                    {TaxTotal::Tax1, "90.11"}, {TaxTotal::Tax2, "77.24"}, {TaxTotal::Total, "1454.67"},
                    {TaxTotal::FirstDiscountLine, "100.00"}, {TaxTotal::FirstDiscountLine + 1, "31.34"},
                    {TaxTotal::CalculatedPPP, "70.00"}, {TaxTotal::CalculatedCPP, "30.00"},
                    {TaxTotal::FirstTax1Class + 1, "90.11"}, {TaxTotal::FirstTax2Class + 1, "77.24"}},
         .sales = {{0, "90.11"}, {1, "167.91"}, {2, "77.24"}, {3, "900.00"}, {4, "219.41"}},
         .costs = {{3, "400.00"}, {4, "100.10"}, {5, "30.00"}}},

        // As above, but the lines and the service charge go into tax-2 class 2 (3 %): 1287.32 x 3 %
        // = 38.6196 -> 38.62. Tax 2 on tax 1 at the class-1 rate 6 %: 90.11 x 6 % = 5.4066 -> 5.41,
        // in tax 2 but in no class total. Tax 2 = 44.03; total 1119.41 + 167.91 + 90.11 + 44.03 = 1421.46.
        {.name = "CompoundTax2AtTheClassOneRate",
         .definition = [] {
             TaxDefinitionRow row = Compound();
             row.gratuityTax2Class = 2;
             return row;
         }(),
         .lines = {Line(101, 3, "1000.00", "400.00", true, 2), Line(102, 4, "250.75", "100.10", true, 2)},
         .discounts = PercentDiscounts,
         .totals = {{TaxTotal::SubTotal, "1250.75"}, {TaxTotal::TotalCost, "500.10"},
                    {TaxTotal::PercentDiscounts, "131.34"}, {TaxTotal::TotalGratuity, "167.91"},
                    {TaxTotal::Tax1, "90.11"}, {TaxTotal::Tax2, "44.03"}, {TaxTotal::Total, "1421.46"},
                    {TaxTotal::FirstDiscountLine, "100.00"}, {TaxTotal::FirstDiscountLine + 1, "31.34"},
                    {TaxTotal::FirstTax1Class + 1, "90.11"}, {TaxTotal::FirstTax2Class + 2, "38.62"}},
         .sales = {{0, "90.11"}, {1, "167.91"}, {2, "44.03"}, {3, "900.00"}, {4, "219.41"}},
         .costs = {{3, "400.00"}, {4, "100.10"}}},

        // A new order's set with a flat 50.00: booked into the site's discount category 3, never
        // into the service charge. The flat discount leaves the service-charge and tax bases alone:
        // 15 % of 1250.75 = 187.6125 -> 187.61; base 1438.36; 7 % = 100.6852 -> 100.69; 6 % = 86.3016
        // -> 86.30. Sub total 950.00 + 250.75 + 50.00 = 1250.75; total 1250.75 + 187.61 + 100.69
        // + 86.30 - 50.00 = 1575.35; the flat discount is reported on line 1.
        {.name = "FlatDiscountOfANewOrder",
         .lines = {Line(101, 3, "1000.00", "400.00", true), Line(102, 4, "250.75", "100.10", true)},
         .discounts =
             [](TDiscountSet& set) {
                 InitDiscountSet(set, SiteCategoryNumber);
                 set.flatAmount = Money("50");
             },
         .totals = {{TaxTotal::SubTotal, "1250.75"}, {TaxTotal::TotalCost, "500.10"},
                    {TaxTotal::TotalGratuity, "187.61"}, {TaxTotal::Tax1, "100.69"}, {TaxTotal::Tax2, "86.30"},
                    {TaxTotal::FlatDiscount, "50.00"}, {TaxTotal::Total, "1575.35"},
                    {TaxTotal::FirstDiscountLine, "50.00"}, {TaxTotal::FirstTax1Class + 1, "100.69"},
                    {TaxTotal::FirstTax2Class + 1, "86.30"}},
         .sales = {{0, "100.69"}, {1, "187.61"}, {2, "86.30"}, {3, "950.00"}, {4, "250.75"}},
         .costs = {{3, "400.00"}, {4, "100.10"}}},

        // Exempt from tax 1: no tax 1 at all, and the 5.00 a line put into category 0 is gone too
        // (its tax classes 0 carry no rate).
        // Tax 2 as in the flat case: 86.30. Total 1250.75 + 187.61 + 86.30 = 1524.66. The cost of the
        // category-0 line is kept per category but is no part of the total cost.
        {.name = "Tax1ExemptOrder",
         .header = {.tax1Exempt = true},
         .lines = {Line(101, 3, "1000.00", "400.00", true), Line(102, 4, "250.75", "100.10", true),
                   [] {
                       TaxCalculatorLine line = Line(105, 0, "5.00", "2.00", false);
                       line.tax1Category = 0;
                       line.tax2Category = 0;
                       return line;
                   }()},
         .totals = {{TaxTotal::SubTotal, "1250.75"}, {TaxTotal::TotalCost, "500.10"},
                    {TaxTotal::TotalGratuity, "187.61"}, {TaxTotal::Tax2, "86.30"}, {TaxTotal::Total, "1524.66"},
                    {TaxTotal::FirstTax2Class + 1, "86.30"}},
         .sales = {{1, "187.61"}, {2, "86.30"}, {3, "1000.00"}, {4, "250.75"}},
         .costs = {{0, "2.00"}, {3, "400.00"}, {4, "100.10"}}},

        // 10 % of 1.25 = 0.125 -> 0.12 and of 1.35 = 0.135 -> 0.14: the half cent goes to the even cent.
        {.name = "HalfCentDiscountsGoToTheEvenCent",
         .definition = {.tax1Enabled = false, .tax2Enabled = false, .siteGratuityRate = "0"},
         .lines = {Line(111, 3, "1.25", "0", false), Line(112, 4, "1.35", "0", false)},
         .discounts =
             [](TDiscountSet& set) {
                 DefaultDiscountSet(set, SiteCategoryNumber);
                 set.entries[3].percent = Money("10");
                 set.entries[4].percent = Money("10");
             },
         .totals = {{TaxTotal::SubTotal, "2.60"}, {TaxTotal::PercentDiscounts, "0.26"}, {TaxTotal::Total, "2.34"},
                    {TaxTotal::FirstDiscountLine, "0.26"}},
         .sales = {{3, "1.13"}, {4, "1.21"}}},

        // Per-guest package, 7 guests, tax 2 on tax 1.
        // Ordinary line 300.00: service charge 45.00; tax bases 345.00; tax 1 24.15; tax 2 20.70 plus
        // 6 % of 24.15 = 1.449 -> 1.45, so 22.15; total before the package 391.30 (totals 25..29).
        // Per person: 175.00 / 7 = 25.00 (with service charge), 100.00 / 7 = 14.2857 -> 14.29 (without).
        // Net each 39.29, x 7 = 275.03. Service charge each 15 % of 25.00 = 3.75; tax bases 43.04;
        // tax 1 each 7 % = 3.0128 -> 3.01; tax 2 each 6 % = 2.5824 -> 2.58 plus 6 % of 3.01 = 0.1806
        // -> 0.18, so 2.76. Each 39.29 + 3.75 + 3.01 + 2.76 = 48.81, x 7 = 341.67.
        // Sub total 300.00 + 275.03; gratuity 45.00 + 26.25; tax 1 24.15 + 21.07; tax 2 22.15 + 19.32;
        // total 391.30 + 341.67. Class totals: tax 1 24.15 + 3.01; tax 2 20.70 + 2.58 + 0.18.
        {.name = "PerGuestPackageOfSeven",
         .definition = Compound(),
         .header = {.packagePricing = 1, .guests = 7},
         .lines = {Line(201, 3, "300.00", "120.00", true), PerPersonLine(202, 5, "175.00", "70.00", true),
                   PerPersonLine(203, 6, "100.00", "35.00", false)},
         .totals = {{TaxTotal::SubTotal, "575.03"},     {TaxTotal::TotalCost, "225.00"},
                    {TaxTotal::TotalGratuity, "71.25"}, {TaxTotal::Tax1, "45.22"},
                    {TaxTotal::Tax2, "41.47"},          {TaxTotal::Total, "732.97"},
                    {TaxTotal::CalculatedPPP, "275.00"}, {TaxTotal::CalculatedCPP, "105.00"},
                    {TaxTotal::FirstTax1Class + 1, "27.16"}, {TaxTotal::FirstTax2Class + 1, "23.46"},
                    {TaxTotal::ExNet, "300.00"},        {TaxTotal::ExGratuity, "45.00"},
                    {TaxTotal::ExTax1, "24.15"},        {TaxTotal::ExTax2, "22.15"},
                    {TaxTotal::ExTotal, "391.30"},      {TaxTotal::PPNet, "275.03"},
                    {TaxTotal::PPNetEach, "39.29"},     {TaxTotal::PPGratuity, "3.75"},
                    {TaxTotal::PPTax1, "3.01"},         {TaxTotal::PPTax2, "2.76"},
                    {TaxTotal::PPTotal, "341.67"},      {TaxTotal::PPTotalEach, "48.81"}},
         .sales = {{0, "45.22"}, {1, "71.25"}, {2, "41.47"}, {3, "300.00"}, {5, "175.00"}, {6, "100.03"}},
         .costs = {{3, "120.00"}, {5, "70.00"}, {6, "35.00"}}},

        // Formula pricing, 10 guests at 40.00; the workbook gets 15 %, 7 % and 6 % as 0.15, 0.07, 0.06.
        // Formula line, 4 at 12.00: B10 6, B11 4, B8 1.5, B7 11.5 x 0.07 = 0.805, B9 0.69; x 4 into
        // categories 3, 4, 1, 0, 2: 24, 16, 6, 3.22, 2.76; its cost 8.00 into category 3.
        // Ordinary line 100.00: service charge 15.00, tax bases 115.00, tax 1 8.05, tax 2 6.90.
        // Before the package: sub total 24 + 16 + 100 = 140.00, gratuity 6 + 15 = 21.00, tax 1
        // 3.22 + 8.05 = 11.27, tax 2 2.76 + 6.90 = 9.66, total 181.93.
        // Package at 40.00: B10 20, B11 13.333333.., B8 5, B7 38.333333.. x 0.07 = 2.683333..,
        // B9 2.3, B1 43.316666... Categories get round4(cell x 10): 200, 133.3333, 50, 26.8333, 23.
        // Net each 20 + 13.3333 = 33.3333, x 10 = 333.333; each: gratuity 5, tax 1 2.6833,
        // tax 2 2.3, total 43.3167, x 10 = 433.167. Money from the workbook stays at four decimals.
        {.name = "FormulaPackageOnASmallWorkbook",
         .header = {.packagePricing = 5, .guests = 10, .pricePerPerson = "40", .formula = true},
         .lines = {Line(301, 7, "100.00", "40.00", true), FormulaLine(302, 3, "12.00", 4, "8.00")},
         .totals = {{TaxTotal::SubTotal, "473.3330"},   {TaxTotal::TotalCost, "48.00"},
                    {TaxTotal::TotalGratuity, "71.00"}, {TaxTotal::Tax1, "38.1030"},
                    {TaxTotal::Tax2, "32.66"},          {TaxTotal::Total, "615.0970"},
                    {TaxTotal::FirstTax1Class + 1, "8.05"}, {TaxTotal::FirstTax2Class + 1, "6.90"},
                    {TaxTotal::PPNet, "333.3330"},      {TaxTotal::PPNetEach, "33.3333"},
                    {TaxTotal::PPGratuity, "5.0000"},   {TaxTotal::PPTax1, "2.6833"},
                    {TaxTotal::PPTax2, "2.3000"},       {TaxTotal::PPTotal, "433.1670"},
                    {TaxTotal::PPTotalEach, "43.3167"}},
         .sales = {{0, "38.1033"}, {1, "71.00"}, {2, "32.66"}, {3, "224.00"}, {4, "149.3333"}, {7, "100.00"}},
         .costs = {{3, "8.00"}, {7, "40.00"}}},
    };
    return cases;
}

void PrintTo(const TotalsCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Text(Currency amount)
{
    return amount.ToString(4).toStdString();
}

std::map<int, Currency> ToMap(const Expected& expected)
{
    std::map<int, Currency> values;
    for (const auto& [index, amount] : expected)
        values[index] = Money(amount);
    return values;
}

class TaxCalculatorTotals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(TaxCalculatorTotals, MatchTheHandWorkedFigures)
{
    const TotalsCase& c = GetParam();
    TaxDefinitionsFixture taxes({c.definition});
    std::optional<TDiscountSet> discounts;
    if (c.discounts) {
        discounts.emplace();
        c.discounts(*discounts);
    }

    moxTaxCalculator calc;
    calc.SetTaxTable(&taxes.Table());
    calc.SetDiscounts(discounts ? &*discounts : nullptr);
    int recalcs = 0;
    calc.OnReCalc = [&recalcs](moxTaxCalculator&) { ++recalcs; };

    calc.Reset();
    calc.SetUpdating(true);
    calc.SetFunctionDate(EncodeDate(2024, 5, 15));
    calc.SetTax1Exempt(c.header.tax1Exempt);
    calc.SetTax2Exempt(c.header.tax2Exempt);
    calc.SetUseSiteGratuity(true);
    calc.SetTaxTransactionNumber(0);
    calc.SetPackagePricing(c.header.packagePricing);
    calc.SetPackagePricePerPerson(Money(c.header.pricePerPerson));
    if (c.header.formula)
        calc.SetPackageFormula(AllocationWorkbook());
    calc.SetGuestCount(c.header.guests);
    for (const TaxCalculatorLine& line : c.lines)
        calc.SetLine(line);
    calc.SetUpdating(false);

    EXPECT_EQ(recalcs, 1);
    ASSERT_FALSE(calc.LastCalculationFailed()) << calc.LastError().toStdString();
    const auto totals = ToMap(c.totals);
    for (int i = 0; i < TaxTotal::Count; ++i)
        EXPECT_EQ(Text(calc.GetTotal(i)), Text(totals.contains(i) ? totals.at(i) : Currency())) << "total " << i;
    const auto sales = ToMap(c.sales);
    const auto costs = ToMap(c.costs);
    for (int k = 0; k < moxTaxCalculator::CategoryCount; ++k) {
        EXPECT_EQ(Text(calc.GetCategoryAmount(k)), Text(sales.contains(k) ? sales.at(k) : Currency()))
            << "sales of category " << k;
        EXPECT_EQ(Text(calc.GetCategoryCost(k)), Text(costs.contains(k) ? costs.at(k) : Currency()))
            << "cost of category " << k;
    }
    EXPECT_EQ(recalcs, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, TaxCalculatorTotals, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TotalsCase>& tested) { return tested.param.name; });

// Tax 1 of class 1 at 7 % from 2024-01-01 and at 8 % from 2024-07-01: one line of 100.00.
struct DefinitionCase {
    const char* name;
    vbase::TDateTime functionDate;
    int fixedNumber;
    const char* tax1; // nullptr: no definition applies
};

void PrintTo(const DefinitionCase& c, std::ostream* os)
{
    *os << c.name;
}

class TaxCalculatorDefinition : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(TaxCalculatorDefinition, IsTheNewestOnOrBeforeTheFunctionDateOrTheFixedOne)
{
    const DefinitionCase& c = GetParam();
    TaxDefinitionRow first{
        .number = 21, .effectiveDate = EncodeDate(2024, 1, 1), .tax2Enabled = false, .siteGratuityRate = "0"};
    TaxDefinitionRow second = first;
    second.number = 22;
    second.effectiveDate = EncodeDate(2024, 7, 1);
    second.tax1Rates[1] = "8";
    TaxDefinitionsFixture taxes({first, second});
    moxTable& table = taxes.Table();
    // The engine must leave the cursor where it found it, and its users undisturbed.
    table.SetIndexName(QStringLiteral("by Transaction Number"));
    table.First();
    ASSERT_EQ(table.FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 21);
    QObject user;
    int scrolls = 0;
    table.RegisterUser(&user, [&scrolls](moxTable&, bool&) { ++scrolls; }, {}, {}, {}, {}, {});

    moxTaxCalculator calc;
    calc.SetTaxTable(&table);
    calc.SetUpdating(true);
    calc.SetFunctionDate(c.functionDate);
    calc.SetTaxTransactionNumber(c.fixedNumber);
    calc.SetLine(Line(1, 3, "100.00", "0", false));
    if (c.tax1 == nullptr) {
        try {
            calc.SetUpdating(false);
            FAIL() << "no definition applies";
        } catch (const moxTaxCalculatorError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Unable to locate valid tax definition."));
        }
        EXPECT_TRUE(calc.LastCalculationFailed());
        EXPECT_EQ(calc.LastError(), QStringLiteral("Unable to locate valid tax definition."));
        EXPECT_EQ(calc.GetTotal(TaxTotal::Total), Currency());
        EXPECT_EQ(calc.GetCategoryAmount(3), Currency());
    } else {
        calc.SetUpdating(false);
        EXPECT_FALSE(calc.LastCalculationFailed());
        EXPECT_EQ(calc.GetTotal(TaxTotal::Tax1), Money(c.tax1));
        EXPECT_EQ(calc.GetTotal(TaxTotal::Total), Money("100.00") + Money(c.tax1));
    }
    EXPECT_EQ(table.IndexName(), QStringLiteral("by Transaction Number"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 21);
    EXPECT_EQ(scrolls, 0);
    table.UnregisterUser(&user);
}

INSTANTIATE_TEST_SUITE_P(
    TaxDefinitions, TaxCalculatorDefinition,
    ::testing::Values(DefinitionCase{"DayBeforeTheSecond", EncodeDate(2024, 6, 30), 0, "7.00"},
                      DefinitionCase{"OnTheSecondsEffectiveDate", EncodeDate(2024, 7, 1), 0, "8.00"},
                      DefinitionCase{"AfterTheLast", EncodeDate(2030, 1, 1), 0, "8.00"},
                      DefinitionCase{"OnTheFirstsEffectiveDate", EncodeDate(2024, 1, 1), 0, "7.00"},
                      DefinitionCase{"BeforeTheFirstFails", EncodeDate(2023, 12, 31), 0, nullptr},
                      DefinitionCase{"FixedOneWhateverTheDate", EncodeDate(2030, 1, 1), 21, "7.00"},
                      DefinitionCase{"FixedOneMissingFails", EncodeDate(2024, 6, 30), 99, nullptr}),
    [](const ::testing::TestParamInfo<DefinitionCase>& tested) { return tested.param.name; });

// What may make the selected definition stale before a recalculation.
enum class DefinitionChange { Nothing, FunctionDate, FixedNumber, AddedHere, AddedByAnotherProgram };

struct CacheCase {
    const char* name;
    DefinitionChange change;
    const char* tax1; // of 150.00
};

void PrintTo(const CacheCase& c, std::ostream* os)
{
    *os << c.name;
}

class TaxDefinitionCache : public ::testing::TestWithParam<std::tuple<vtest::Storage, CacheCase>> {};

// The definition is looked up once and kept while the function date, the fixed number and the
// tax table stay as they were; then a recalculation reads nothing from the database.
TEST_P(TaxDefinitionCache, IsLookedUpAgainOnlyWhenWhatSelectedItChanges)
{
    const auto& [storage, c] = GetParam();
    TaxDefinitionRow first{
        .number = 21, .effectiveDate = EncodeDate(2024, 1, 1), .tax2Enabled = false, .siteGratuityRate = "0"};
    TaxDefinitionRow second = first;
    second.number = 22;
    second.effectiveDate = EncodeDate(2024, 7, 1);
    second.tax1Rates[1] = "8";
    TaxDefinitionsFixture taxes({first, second}, storage);
    if (!taxes.Available())
        GTEST_SKIP() << vtest::PgTestServer::UnavailableReason().toStdString();
    TaxDefinitionRow newer = first;
    newer.number = 23;
    newer.effectiveDate = EncodeDate(2024, 5, 1);
    newer.tax1Rates[1] = "9";

    moxTaxCalculator calc;
    calc.SetTaxTable(&taxes.Table());
    calc.SetUpdating(true);
    calc.SetFunctionDate(EncodeDate(2024, 6, 1));
    calc.SetLine(Line(1, 3, "100.00", "0", false));
    calc.SetUpdating(false);
    ASSERT_EQ(calc.GetTotal(TaxTotal::Tax1), Money("7.00"));

    calc.SetUpdating(true);
    switch (c.change) {
    case DefinitionChange::Nothing: break;
    case DefinitionChange::FunctionDate: calc.SetFunctionDate(EncodeDate(2024, 8, 1)); break;
    case DefinitionChange::FixedNumber: calc.SetTaxTransactionNumber(22); break;
    case DefinitionChange::AddedHere: taxes.Add(newer); break;
    case DefinitionChange::AddedByAnotherProgram: {
        vdb::Database other(taxes.Location());
        vdb::Table writer(other, QStringLiteral("TaxDefinitions.DB"));
        writer.Open();
        AddTaxDefinition(writer, newer);
        break;
    }
    }
    calc.SetLine(Line(2, 3, "50.00", "0", false));
    vdb::WorkCounts counts;
    const quint64 roundTrips = taxes.Database().Storage().RoundTrips();
    taxes.Database().SetWorkCounts(&counts);
    calc.SetUpdating(false);
    taxes.Database().SetWorkCounts(nullptr);

    EXPECT_EQ(calc.GetTotal(TaxTotal::Tax1), Money(c.tax1));
    if (c.change == DefinitionChange::Nothing) {
        EXPECT_EQ(counts.statements, 0u);
        EXPECT_EQ(counts.keysetReads, 0u);
        // The change stamp of the tax table is all a server is asked.
        EXPECT_LE(taxes.Database().Storage().RoundTrips() - roundTrips, 1u);
    } else {
        EXPECT_GT(counts.statements, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TaxDefinitions, TaxDefinitionCache,
    ::testing::Combine(vtest::Storages(),
                       ::testing::Values(CacheCase{"Nothing", DefinitionChange::Nothing, "10.50"},
                                         CacheCase{"FunctionDate", DefinitionChange::FunctionDate, "12.00"},
                                         CacheCase{"FixedNumber", DefinitionChange::FixedNumber, "12.00"},
                                         CacheCase{"AddedHere", DefinitionChange::AddedHere, "13.50"},
                                         CacheCase{"AddedByAnotherProgram", DefinitionChange::AddedByAnotherProgram,
                                                   "13.50"})),
    vtest::CaseName());

} // namespace

/*
 * Checks ConvertRecipeLines, which rewrites the units, quantities and costs of an open recipe's
 * lines for another system of measure. SetUp links units to their equivalents by name and stores
 * the recipes CONV and OILY; a test then opens one of them, runs a command on its line table and
 * reads the stored rows back by transaction number. A line that the command does not apply to or
 * cannot convert must keep its unit. The suite runs once for each storage the fixture supplies.
 */
#include "catalog/engine/RecipeConversions.h"

#include "tests/catalog/RecipeTreeFixture.h"

#include <gtest/gtest.h>

namespace {

using vcatalog::RecipeConversion;
using vtest::CaseName;
using vtest::Storages;

constexpr int MetricCode = 5, USCode = 1, ImperialCode = 2;

// CONV's lines use metric volume, weight, length and counts, a unit whose equivalent is not in the
// table and one whose equivalent has no base units; OILY's use imperial units.
class RecipeConversionTest : public vtest::RecipeTreeTest {
protected:
    static constexpr int Conv = 65, Oily = 66;

    void SetUp() override
    {
        vtest::RecipeTreeTest::SetUp();
        // The base SetUp can skip the test or fail fatally, and either one only returns from that
        // function. Without this check the rows below would still be stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        int tno = 40;
        // floz must be stored before SetUnit looks it up further down, where it gets its metric
        // equivalent. impfloz never gets one, and the ToMetric test depends on that.
        StoreUnit(tno++, QStringLiteral("floz"), Volume, 29.5735, {{QStringLiteral("System Of Measure"), USCode}});
        StoreUnit(tno++, QStringLiteral("impfloz"), Volume, 28.4131,
                  {{QStringLiteral("System Of Measure"), ImperialCode},
                   {QStringLiteral("Equivalent US Unit"), QStringLiteral("floz")}});
        StoreUnit(tno++, QStringLiteral("inch"), Length, 2.54, {{QStringLiteral("System Of Measure"), ImperialCode}});
        StoreUnit(tno++, QStringLiteral("u100"), Volume, 100,
                  {{QStringLiteral("System Of Measure"), ImperialCode},
                   {QStringLiteral("Equivalent US Unit"), QStringLiteral("u300")}});
        StoreUnit(tno++, QStringLiteral("u300"), Volume, 300, {{QStringLiteral("System Of Measure"), USCode}});
        SetUnit("ml", {{QStringLiteral("System Of Measure"), MetricCode},
                       {QStringLiteral("Equivalent Imperial Unit"), QStringLiteral("impfloz")},
                       {QStringLiteral("Equivalent US Unit"), QStringLiteral("floz")}});
        SetUnit("l", {{QStringLiteral("System Of Measure"), MetricCode},
                      {QStringLiteral("Equivalent Imperial Unit"), QStringLiteral("nowhere")}});
        SetUnit("g", {{QStringLiteral("System Of Measure"), MetricCode},
                      {QStringLiteral("Equivalent Avoir du Pois"), QStringLiteral("oz")}});
        SetUnit("kg", {{QStringLiteral("System Of Measure"), MetricCode},
                       {QStringLiteral("Equivalent Avoir du Pois"), QStringLiteral("zero")}});
        SetUnit("cm", {{QStringLiteral("System Of Measure"), MetricCode},
                       {QStringLiteral("Equivalent Imperial Unit"), QStringLiteral("inch")}});
        SetUnit("each", {{QStringLiteral("System Of Measure"), MetricCode},
                         {QStringLiteral("Equivalent Imperial Unit"), QStringLiteral("pair")}});
        SetUnit("floz", {{QStringLiteral("Equivalent Metric Unit"), QStringLiteral("ml")}});
        StoreIngredient(5, QStringLiteral("OIL"), "6.00", 1, QStringLiteral("u300"));
        Recipe(Conv, "CONV", "Conversions", 1, 1, "each", "0");
        Line(80, Conv, IngredientLine, "MILK", 100, "ml", "0", "0");
        Line(81, Conv, IngredientLine, "FLOUR", 500, "g", "1.00", "0.002");
        Line(82, Conv, IngredientLine, "FLOUR", 10, "cm", "0", "0");
        Line(83, Conv, IngredientLine, "EGG", 2, "each", "20.00", "10.00");
        Line(84, Conv, IngredientLine, "MILK", 1, "l", "1.50", "1.50");
        Line(85, Conv, IngredientLine, "FLOUR", 1, "kg", "2.00", "2.00");
        Recipe(Oily, "OILY", "Oily", 1, 1, "each", "0");
        Line(86, Oily, IngredientLine, "OIL", 3, "u100", "0", "0");
        Line(87, Oily, IngredientLine, "MILK", 2, "impfloz", "0", "0");
        Line(88, Oily, IngredientLine, "MILK", 2, "floz", "0", "0");
    }

    // Edits an existing unit row, so a field that is not in values keeps what it had: floz is
    // still a U.S. unit after it is given a metric equivalent. The ASSERT returns from this helper
    // only; SetUp would go on with the next unit, but the test body would not run.
    void SetUnit(const char* name, const Values& values)
    {
        vdb::Table units(Db(), QStringLiteral("UnitsOfMeasure.DB"));
        units.Open();
        ASSERT_TRUE(units.Locate(QStringLiteral("Unit Name"), QString::fromLatin1(name)));
        units.Edit();
        vtest::AssignFields(units, values);
        units.Post();
    }

    QString UnitOf(int line) { return Value("RecipeLines.DB", line, QStringLiteral("Use UOM")).AsString(); }
    double QuantityOf(int line) { return Value("RecipeLines.DB", line, QStringLiteral("Use Quantity")).AsFloat(); }
    void ExpectFromMetric(RecipeConversion conversion, const char* volume);
};

// Both commands from metric: volumes to their own equivalent, weights to avoirdupois, lengths to
// imperial.
void RecipeConversionTest::ExpectFromMetric(RecipeConversion conversion, const char* volume)
{
    auto editor = Open(Conv);
    const vcatalog::RecipeConversionResult result = vcatalog::ConvertRecipeLines(*editor.lines, conversion);
    EXPECT_EQ(UnitOf(80), QString::fromLatin1(volume));
    EXPECT_EQ(UnitOf(81), QStringLiteral("oz"));
    // Weights convert through the base unit: 500 g at 28.349523125 g to the ounce is about 17.64
    // oz.
    EXPECT_NEAR(QuantityOf(81), 500 / 28.349523125, 1e-9);
    EXPECT_EQ(UnitOf(82), QStringLiteral("inch"));
    EXPECT_NEAR(QuantityOf(82), 10 / 2.54, 1e-9);
    EXPECT_EQ(UnitOf(83), QStringLiteral("each")) << "counts stay";
    EXPECT_EQ(UnitOf(84), QStringLiteral("l")) << "the equivalent is not a unit";
    EXPECT_EQ(UnitOf(85), QStringLiteral("kg")) << "the equivalent has no base units";
    EXPECT_EQ(QuantityOf(85), 1.0);
    EXPECT_EQ(result.unconvertible, QStringList{QStringLiteral("Line 6 (kg)")});
    EXPECT_EQ(result.costs.size(), 3u);
    // The flour is re-costed in ounces: the same 500 g at 2.00 per kg.
    EXPECT_EQ(Value("RecipeLines.DB", 81, QStringLiteral("Cost Extended")), MoneyValue("1.00"));
}

TEST_P(RecipeConversionTest, FromMetricToImperialVolumes)
{
    ExpectFromMetric(RecipeConversion::MetricToImperial, "impfloz");
}

TEST_P(RecipeConversionTest, FromMetricToUSVolumes)
{
    ExpectFromMetric(RecipeConversion::MetricToUS, "floz");
}

// u100 is imperial and names u300, so 3 x 100 / 300 gives 1 u300, which costs 6.00 as OIL is
// priced per u300. impfloz becomes floz in the same way. floz has the U.S. code, so that line
// keeps its quantity of 2.
TEST_P(RecipeConversionTest, ImperialToUSConvertsOnlyImperialUnitsAndReCosts)
{
    auto editor = Open(Oily);
    vcatalog::ConvertRecipeLines(*editor.lines, RecipeConversion::ImperialToUS);
    EXPECT_EQ(UnitOf(86), QStringLiteral("u300"));
    EXPECT_DOUBLE_EQ(QuantityOf(86), 1.0);
    EXPECT_EQ(Value("RecipeLines.DB", 86, QStringLiteral("Cost Extended")), MoneyValue("6.00"));
    EXPECT_EQ(UnitOf(87), QStringLiteral("floz"));
    EXPECT_EQ(UnitOf(88), QStringLiteral("floz")) << "already U.S.";
    EXPECT_DOUBLE_EQ(QuantityOf(88), 2.0);
}

// What counts here is the Equivalent Metric Unit, not the system code. floz names ml, so 2 floz
// become 59.147 ml; impfloz names no metric unit and stays.
TEST_P(RecipeConversionTest, ToMetricTakesAnyUnitNamingAMetricEquivalent)
{
    auto editor = Open(Oily);
    vcatalog::ConvertRecipeLines(*editor.lines, RecipeConversion::ToMetric);
    EXPECT_EQ(UnitOf(88), QStringLiteral("ml"));
    EXPECT_NEAR(QuantityOf(88), 2 * 29.5735, 1e-9);
    EXPECT_EQ(UnitOf(87), QStringLiteral("impfloz"));
}

TEST_P(RecipeConversionTest, AFailureMidCommandLeavesEveryLineUnconverted)
{
    auto editor = Open(Conv);
    // Set only after SetUp has stored its lines, so the failure hits the command's own posts. The
    // lines must then read as they did before the command, and the table must have left edit mode.
    FailLinePostsFrom(2);
    EXPECT_THROW(vcatalog::ConvertRecipeLines(*editor.lines, RecipeConversion::MetricToImperial), velmoraException);
    EXPECT_EQ(LinesOf(Conv),
              (QStringList{"MILK/100 ml", "FLOUR/500 g", "FLOUR/10 cm", "EGG/2 each", "MILK/1 l", "FLOUR/1 kg"}));
    EXPECT_FALSE(editor.lines->Editing());
}

INSTANTIATE_TEST_SUITE_P(Storages, RecipeConversionTest, Storages(), CaseName());

} // namespace

// The weekly item requirements of a busy week, and the ingredient explosion and production recipes
// of a period that needs 200 recipes three levels deep.
#include "catalog/engine/IngredientExplosion.h"
#include "catalog/engine/ItemRequirements.h"
#include "catalog/engine/ProductionRecipes.h"
#include "catalog/engine/RecipeScaling.h"
#include "catalog/engine/RequirementRun.h"
#include "platform/db/Database.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

using vtest::CaseName;
using vtest::Storages;

// 500 orders of 30 lines make 15000 detail lines.
constexpr int Orders = 500;
constexpr int LinesPerOrder = 30;
constexpr int Ingredients = 400;
// Together 200 recipes. The loops in SetUp wrap their indexes by these counts, so a reference
// stays within the recipes that exist.
constexpr int Level1 = 120, Level2 = 60, Level3 = 20;
constexpr int RegisterOrders = 100, RegisterLines = 10;

// The index is padded to three digits: level 2 and index 7 give "R2_007". Headers, recipe lines
// and catalog items all take the name from here, so their references match.
QString RecipeName(int level, int i)
{
    return QStringLiteral("R%1_%2").arg(level).arg(i, 3, 10, QLatin1Char('0'));
}

// 500 current orders of 30 lines over one week, 60 catalog items; 400 ingredients, 200 recipes
// (120 of four ingredients, 60 of three of those and an ingredient, 20 of three of the second
// level and one of the first), an item for each recipe above the first level, and 100 register
// contracts of 10 lines of those items in the same week.
class ProductionRequirementsBench : public vtest::CatalogTest {
protected:
    // The first day of the week; adding i % 7 spreads the orders over 3 to 9 June, the same seven
    // days the test asks for with m_start + 6.
    const vbase::TDateTime m_start = vbase::EncodeDate(2024, 6, 3);

    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // All rows go into one transaction, so the many thousand appends do not each pay for a
        // commit.
        vdb::Transaction transaction(Db());
        std::map<QString, std::unique_ptr<vdb::Table>> tables;
        // Opens a table at its first use and keeps it open for later rows. The slot is a reference
        // into the map, so filling it stores the table there for the next call.
        const auto table = [&](const char* file) -> vdb::Table& {
            auto& slot = tables[QString::fromLatin1(file)];
            if (!slot) {
                slot = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
                slot->Open();
            }
            return *slot;
        };
        const auto append = [&](const char* file, const Values& values) {
            vdb::Table& rows = table(file);
            rows.Append();
            vtest::AssignFields(rows, values);
            rows.Post();
        };
        // One counter numbers the rows of all tables, starting at 1001, so no two rows made here
        // share a transaction number.
        int tno = 1000;
        for (int i = 0; i < Orders; ++i) {
            // The owner's number is kept because the counter moves on with each line, and the
            // lines refer back to it.
            const int owner = ++tno;
            append("OrderHeaders.DB", {{QStringLiteral("Transaction Number"), owner},
                                       {QStringLiteral("Order Number"), 5000 + i},
                                       {QStringLiteral("Function Date"), m_start + i % 7},
                                       {QStringLiteral("Room Facility"), 1 + i % 3}});
            // The flag is false for k = 0, 10 and 20, so 27 of an order's 30 lines carry it; the
            // row count expected in the test rests on this. Items shift by one with each order:
            // order 45's line at k = 20 takes ITEM5, since 65 % 60 = 5. The extended price is 12 ×
            // 8.50 = 102.
            for (int k = 0; k < LinesPerOrder; ++k)
                append("DetailLines.DB",
                       {{QStringLiteral("Transaction Number"), ++tno},
                        {QStringLiteral("Owner Transaction Number"), owner},
                        {QStringLiteral("Sequence Number"), k + 1},
                        {QStringLiteral("Catalog Short Name"), QStringLiteral("ITEM%1").arg((i + k) % 60)},
                        {QStringLiteral("Print On Flag 4"), k % 10 != 0},
                        {QStringLiteral("Item Type"), k % 4},
                        {QStringLiteral("Sales Category"), k % 5},
                        {QStringLiteral("Quantity"), Money("12")},
                        {QStringLiteral("Unit Price"), Money("8.50")},
                        {QStringLiteral("Extended Price"), Money("102")},
                        {QStringLiteral("Extended Cost"), Money("30.60")}});
        }
        // Must cover the same 60 names, ITEM0 to ITEM59, that the order lines above refer to.
        for (int i = 0; i < 60; ++i)
            append("Catalog.DB", {{QStringLiteral("Transaction Number"), ++tno},
                                  {QStringLiteral("Catalog Short Name"), QStringLiteral("ITEM%1").arg(i)}});
        // Costs cycle from 1 to 17 for one kg, while the recipe lines below use grams, so the two
        // units differ.
        for (int i = 0; i < Ingredients; ++i)
            append("Ingredients.DB", {{QStringLiteral("Transaction Number"), ++tno},
                                      {QStringLiteral("Ingredient Short Name"), QStringLiteral("ING%1").arg(i)},
                                      {QStringLiteral("Cost"), vbase::Currency::FromInt(1 + i % 17)},
                                      {QStringLiteral("Costing Qty"), 1.0},
                                      {QStringLiteral("Costing UOM"), QStringLiteral("kg")}});
        // Runs on through all recipes without starting again; within one recipe the numbers still
        // rise in line order.
        int sequence = 0;
        // Writes the recipe's header and returns its transaction number, which the caller passes
        // to the line helper as the owner.
        const auto recipe = [&](int level, int i) {
            const int owner = ++tno;
            append("RecipeHeaders.DB", {{QStringLiteral("Transaction Number"), owner},
                                        {QStringLiteral("Recipe Short Name"), RecipeName(level, i)},
                                        {QStringLiteral("Yield Quantity"), 4.0},
                                        {QStringLiteral("Serving Size Qty"), 1.0},
                                        {QStringLiteral("Serving Size UOM"), QStringLiteral("portion")}});
            // A recipe above the first level also becomes an orderable item, such as
            // "DISH_R2_007", which the register lines below name. First-level recipes have no item
            // and are reached through other recipes.
            if (level > 1)
                append("Catalog.DB",
                       {{QStringLiteral("Transaction Number"), ++tno},
                        {QStringLiteral("Catalog Short Name"), QStringLiteral("DISH_") + RecipeName(level, i)},
                        {QStringLiteral("Recipe Short Name"), RecipeName(level, i)},
                        {QStringLiteral("Recipe Quantity"), 1.0},
                        {QStringLiteral("Recipe Quantity UOM"), QStringLiteral("portion")}});
            return owner;
        };
        // The line type decides which field receives the name: a sub-recipe line fills the
        // sub-recipe's field, and another line the ingredient's.
        const auto line = [&](int owner, LineType type, const QString& name, double quantity, const char* unit) {
            append("RecipeLines.DB", {{QStringLiteral("Transaction Number"), ++tno},
                                      {QStringLiteral("Owner Transaction Number"), owner},
                                      {QStringLiteral("Sequence Number"), ++sequence},
                                      {QStringLiteral("Line Type"), static_cast<int>(type)},
                                      {type == SubRecipeLine ? QStringLiteral("Sub-Recipe Short Name")
                                                             : QStringLiteral("Ingredient Short Name"),
                                       name},
                                      {QStringLiteral("Use Quantity"), quantity},
                                      {QStringLiteral("Use UOM"), QString::fromLatin1(unit)}});
        };
        for (int i = 0; i < Level1; ++i) {
            const int owner = recipe(1, i);
            // Recipe 5 takes ING20 to ING23. 120 recipes need 480 places, so from recipe 100 on
            // the index wraps and ING0 to ING79 are used a second time.
            for (int k = 0; k < 4; ++k)
                line(owner, IngredientLine, QStringLiteral("ING%1").arg((i * 4 + k) % Ingredients), 100 + k, "g");
        }
        for (int i = 0; i < Level2; ++i) {
            const int owner = recipe(2, i);
            // Steps by two but takes three, so neighbours share a recipe: recipe 0 uses R1_000 to
            // R1_002 and recipe 1 uses R1_002 to R1_004. The last one, 59, wraps from R1_119 to
            // R1_000. Every first-level recipe is thereby in use.
            for (int k = 0; k < 3; ++k)
                line(owner, SubRecipeLine, RecipeName(1, (i * 2 + k) % Level1), 1, "portion");
            line(owner, IngredientLine, QStringLiteral("ING%1").arg(i), 50, "g");
        }
        for (int i = 0; i < Level3; ++i) {
            const int owner = recipe(3, i);
            // 20 recipes of three take each of the 60 second-level recipes exactly once. A chain
            // such as R3_000, R2_000, R1_000, ING0 gives the three recipe levels.
            for (int k = 0; k < 3; ++k)
                line(owner, SubRecipeLine, RecipeName(2, (i * 3 + k) % Level2), 1, "portion");
            // Counts down from the end, R1_119 for recipe 0 to R1_100 for recipe 19, so a
            // third-level recipe also refers directly to the first level.
            line(owner, SubRecipeLine, RecipeName(1, Level1 - 1 - i), 2, "portion");
        }
        for (int i = 0; i < RegisterOrders; ++i) {
            const int owner = ++tno;
            append("OrderHeadersRegister.DB", {{QStringLiteral("Transaction Number"), owner},
                                               {QStringLiteral("Order Number"), 9000 + i},
                                               {QStringLiteral("Function Date"), m_start + i % 7},
                                               {QStringLiteral("State"), 0}});
            for (int k = 0; k < RegisterLines; ++k) {
                // Cycles through the 80 dishes, the 60 of level 2 first: order 7 at k = 3 gives
                // 73, which is R3_013. The 1000 lines name each dish at least 12 times, so all 200
                // recipes are needed in the week.
                const int dish = (i * RegisterLines + k) % (Level2 + Level3);
                append(
                    "DetailLinesRegister.DB",
                    {{QStringLiteral("Transaction Number"), ++tno},
                     {QStringLiteral("Owner Transaction Number"), owner},
                     {QStringLiteral("Sequence Number"), k + 1},
                     {QStringLiteral("Catalog Short Name"),
                      QStringLiteral("DISH_") + (dish < Level2 ? RecipeName(2, dish) : RecipeName(3, dish - Level2))},
                     {QStringLiteral("Quantity"), Money("20")}});
            }
        }
        // Destroys the open tables before the transaction they were filled in is committed.
        tables.clear();
        transaction.Commit();
    }

    double Milliseconds(const std::function<void()>& work)
    {
        QElapsedTimer timer;
        timer.start();
        work();
        // Nanoseconds divided by a million keep the fraction of a millisecond.
        return double(timer.nsecsElapsed()) / 1e6;
    }

    const char* StorageName() const { return GetParam() == vtest::Storage::Sqlite ? "SQLite" : "PostgreSQL"; }
};

TEST_P(ProductionRequirementsBench, AWeekOfOrdersAndAPeriodsRecipes)
{
    // The same choice fills all five places in the request below; the expected row count holds
    // only if it leaves out no line that carries the flag.
    const vcatalog::CodeChoice all{[](int) { return QString(); }, {}};
    int rows = 0;
    double weekly = 0;
    {
        // Made before the timer starts, so creating the run is not part of the measured time.
        vcatalog::RequirementRun run(Module(), {vcatalog::RequirementTable(vcatalog::RequirementSpan::Week)});
        weekly = Milliseconds([&] {
            rows = vcatalog::CollectRequirementEntries(Db(), run.Id(),
                                                       {vcatalog::RequirementSource::CurrentOrders,
                                                        vcatalog::RequirementSpan::Week,
                                                        m_start,
                                                        0,
                                                        {all, all, all, all, all},
                                                        {}});
        });
    }
    // 15000 × 9 / 10 = 13500, the lines whose flag is set. Multiplying before dividing keeps the
    // integer result exact.
    EXPECT_EQ(rows, Orders * LinesPerOrder * 9 / 10);

    vcatalog::ExplosionOutcome outcome;
    double explosion = 0;
    {
        vcatalog::RequirementRun run(Module(), {QStringLiteral("IngredientRequirements.db")});
        // The ordered items are collected inside the timed work, so the result covers reading the
        // contracts as well as breaking them down into ingredients.
        explosion = Milliseconds([&] {
            outcome = vcatalog::ExplodeIngredientRequirements(
                Db(), run.Id(), vcatalog::CollectOrderedItems(Db(), m_start, m_start + 6));
        });
    }
    EXPECT_GT(outcome.ingredients, 0);

    vcatalog::RecipeUsageOutcome recipes;
    int scaled = 0;
    // Covers the whole round: finding the recipes, taking a run number, scaling under that number
    // and removing the run's rows again.
    const double production = Milliseconds([&] {
        recipes = vcatalog::CollectProductionRecipes(Db(), m_start, m_start + 6);
        const int run = vcatalog::NewScaledRecipeRun(Db());
        scaled = vcatalog::ScaleAllRecipes(Db(), run, recipes.recipes);
        vcatalog::RemoveScaledRun(Db(), run);
    });
    // Each recipe found for the period must have been scaled; a smaller count would make the
    // timing cover less work than it reports.
    EXPECT_EQ(static_cast<int>(recipes.recipes.size()), scaled);

    std::printf("%s:\n", StorageName());
    std::printf("  weekly item requirements, %d orders of %d lines (%d rows): %.0f ms\n", Orders, LinesPerOrder, rows,
                weekly);
    std::printf("  ingredient explosion, %d contracts of %d lines, %d ingredients: %.0f ms\n", RegisterOrders,
                RegisterLines, outcome.ingredients, explosion);
    std::printf("  production recipes, %d recipes scaled and removed: %.0f ms\n", scaled, production);
}

// Runs the benchmark once for each storage the fixtures offer, and StorageName labels the printed
// times accordingly.
INSTANTIATE_TEST_SUITE_P(Storages, ProductionRequirementsBench, Storages(), CaseName());

} // namespace

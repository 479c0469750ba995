// Recosting every recipe of a large site, and propagating one ingredient's new cost.
#include "catalog/engine/RecipeCostMaintenance.h"
#include "catalog/engine/velRecipeSupport.h"
#include "catalog/engine/velRecipeSupportFiles.h"
#include "platform/db/Database.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

using vtest::CaseName;
using vtest::Storages;

constexpr int Ingredients = 2000;
constexpr int Level1 = 600;
constexpr int Level2 = 300;
constexpr int Level3 = 100;
constexpr int SaltUsers = 200;

QString IngredientName(int i)
{
    return i == 0 ? QStringLiteral("SALT") : QStringLiteral("ING%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString RecipeName(int level, int i)
{
    return QStringLiteral("R%1_%2").arg(level).arg(i, 3, 10, QLatin1Char('0'));
}

// 2,000 ingredients and 1,000 recipes three levels deep: 600 of ingredients (200 of them with
// salt), 300 of three of those and an ingredient, 100 of three of the second level and one of the
// first; a catalog item for every recipe above the first level.
class RecipeCostBench : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        vdb::Transaction transaction(Db());
        vdb::Table ingredients(Db(), QStringLiteral("Ingredients.DB"));
        vdb::Table recipes(Db(), QStringLiteral("RecipeHeaders.DB"));
        vdb::Table lines(Db(), QStringLiteral("RecipeLines.DB"));
        vdb::Table items(Db(), QStringLiteral("Catalog.DB"));
        for (vdb::Table* table : {&ingredients, &recipes, &lines, &items})
            table->Open();
        int tno = 1000;
        for (int i = 0; i < Ingredients; ++i) {
            Append(ingredients, {{QStringLiteral("Transaction Number"), ++tno},
                                 {QStringLiteral("Ingredient Short Name"), IngredientName(i)},
                                 {QStringLiteral("Cost"), vbase::Currency::FromInt(1 + i % 17)},
                                 {QStringLiteral("Costing Qty"), 1.0},
                                 {QStringLiteral("Costing UOM"), QStringLiteral("kg")}});
        }
        const auto recipe = [&](int level, int i) {
            const int owner = ++tno;
            Append(recipes, {{QStringLiteral("Transaction Number"), owner},
                             {QStringLiteral("Recipe Short Name"), RecipeName(level, i)},
                             {QStringLiteral("Yield Quantity"), 4.0},
                             {QStringLiteral("Serving Size Qty"), 1.0},
                             {QStringLiteral("Serving Size UOM"), QStringLiteral("portion")},
                             {QStringLiteral("Allowance Spice"), Money("5")}});
            if (level > 1) {
                Append(items, {{QStringLiteral("Transaction Number"), ++tno},
                               {QStringLiteral("Catalog Short Name"), QStringLiteral("ITEM_") + RecipeName(level, i)},
                               {QStringLiteral("Recipe Short Name"), RecipeName(level, i)},
                               {QStringLiteral("Recipe Quantity"), 1.0},
                               {QStringLiteral("Recipe Quantity UOM"), QStringLiteral("portion")}});
            }
            return owner;
        };
        int sequence = 0;
        const auto line = [&](int owner, LineType type, const QString& name, double quantity, const char* unit) {
            Append(lines, {{QStringLiteral("Transaction Number"), ++tno},
                           {QStringLiteral("Owner Transaction Number"), owner},
                           {QStringLiteral("Sequence Number"), ++sequence * 1000},
                           {QStringLiteral("Line Type"), static_cast<int>(type)},
                           {type == SubRecipeLine ? QStringLiteral("Sub-Recipe Short Name")
                                                  : QStringLiteral("Ingredient Short Name"),
                            name},
                           {QStringLiteral("Use Quantity"), quantity},
                           {QStringLiteral("Use UOM"), QString::fromLatin1(unit)}});
        };
        for (int i = 0; i < Level1; ++i) {
            const int owner = recipe(1, i);
            for (int k = 0; k < 4; ++k)
                line(owner, IngredientLine, IngredientName(1 + (i * 4 + k) % (Ingredients - 1)), 100 + k, "g");
            if (i < SaltUsers)
                line(owner, IngredientLine, IngredientName(0), 5, "g");
        }
        for (int i = 0; i < Level2; ++i) {
            const int owner = recipe(2, i);
            for (int k = 0; k < 3; ++k)
                line(owner, SubRecipeLine, RecipeName(1, (i * 2 + k) % Level1), 1, "portion");
            line(owner, IngredientLine, IngredientName(1 + i), 50, "g");
        }
        for (int i = 0; i < Level3; ++i) {
            const int owner = recipe(3, i);
            for (int k = 0; k < 3; ++k)
                line(owner, SubRecipeLine, RecipeName(2, (i * 3 + k) % Level2), 1, "Serving");
            line(owner, SubRecipeLine, RecipeName(1, Level1 - 1 - i), 2, "portion");
        }
        transaction.Commit();
        m_files = std::make_unique<TRecipeSupportFiles>(Module());
    }

    void TearDown() override
    {
        m_files.reset();
        vtest::CatalogTest::TearDown();
    }

    static void Append(vdb::Table& table, const Values& values)
    {
        table.Append();
        vtest::AssignFields(table, values);
        table.Post();
    }

    double Milliseconds(const std::function<void()>& work)
    {
        QElapsedTimer timer;
        timer.start();
        work();
        return double(timer.nsecsElapsed()) / 1e6;
    }

    const char* StorageName() const { return GetParam() == vtest::Storage::Sqlite ? "SQLite" : "PostgreSQL"; }

    std::unique_ptr<TRecipeSupportFiles> m_files;
};

TEST_P(RecipeCostBench, RecostingEveryRecipeAndPropagatingOneIngredient)
{
    const double first = Milliseconds([&] { RecalcAllRecipes(&Module().Catalog); });
    const vbase::Variant top = Value("RecipeHeaders.DB", 1000 + Ingredients + 1, QStringLiteral("Cost Total"));
    ASSERT_FALSE(top.AsCurrency().IsZero());
    const double again = Milliseconds([&] { RecalcAllRecipes(&Module().Catalog); });

    {
        vdb::Table ingredients(Db(), QStringLiteral("Ingredients.DB"));
        ingredients.Open();
        ASSERT_TRUE(ingredients.Locate(QStringLiteral("Ingredient Short Name"), IngredientName(0)));
        ingredients.Edit();
        ingredients.FieldByName(QStringLiteral("Cost")).SetAsCurrency(Money("250.00"));
        ingredients.Post();
    }
    const double propagation = Milliseconds([&] { PropagateIngredientCost(IngredientName(0)); });
    EXPECT_NE(Value("RecipeHeaders.DB", 1000 + Ingredients + 1, QStringLiteral("Cost Total")), top);

    std::printf("%s, %d ingredients, %d recipes three levels deep:\n", StorageName(), Ingredients,
                Level1 + Level2 + Level3);
    std::printf("  recosting every recipe from stored zeros: %.0f ms\n", first);
    std::printf("  recosting every recipe again, nothing changed: %.0f ms\n", again);
    std::printf("  propagating one ingredient used in %d recipes: %.0f ms\n", SaltUsers, propagation);
}

// The maintenance run on the same site grown to 20,000 lines: every ingredient described, every
// ingredient line titled with a description, one in ten linked to a short name that is gone.
TEST_P(RecipeCostBench, MaintenanceRunRelinkAndRecalculationApart)
{
    constexpr int AllLines = 20000;
    {
        vdb::Transaction transaction(Db());
        vdb::Table ingredients(Db(), QStringLiteral("Ingredients.DB"));
        ingredients.Open();
        for (ingredients.First(); !ingredients.Eof(); ingredients.Next()) {
            ingredients.Edit();
            ingredients.FieldByName(QStringLiteral("Name"))
                .SetAsString(QStringLiteral("Bought ") +
                             ingredients.FieldByName(QStringLiteral("Ingredient Short Name")).AsString());
            ingredients.Post();
        }
        vdb::Table lines(Db(), QStringLiteral("RecipeLines.DB"));
        lines.Open();
        int tno = 900000;
        int sequence = 900000;
        for (int i = lines.RecordCount(); i < AllLines; ++i)
            Append(lines, {{QStringLiteral("Transaction Number"), ++tno},
                           {QStringLiteral("Owner Transaction Number"), 1000 + Ingredients + 1 + i % Level1},
                           {QStringLiteral("Sequence Number"), ++sequence},
                           {QStringLiteral("Line Type"), static_cast<int>(IngredientLine)},
                           {QStringLiteral("Ingredient Short Name"), IngredientName(1 + i % (Ingredients - 1))},
                           {QStringLiteral("Use Quantity"), 10.0},
                           {QStringLiteral("Use UOM"), QStringLiteral("g")}});
        int n = 0;
        for (lines.First(); !lines.Eof(); lines.Next(), ++n) {
            if (lines.FieldByName(QStringLiteral("Line Type")).AsInteger() != 0)
                continue;
            const QString link = lines.FieldByName(QStringLiteral("Ingredient Short Name")).AsString();
            lines.Edit();
            lines.FieldByName(QStringLiteral("Line Title")).SetAsString(QStringLiteral("bought ") + link);
            if (n % 10 == 0)
                lines.FieldByName(QStringLiteral("Ingredient Short Name")).SetAsString(QStringLiteral("GONE"));
            lines.Post();
        }
        transaction.Commit();
    }
    vcatalog::RecipeCostMaintenance run;
    const double relink = Milliseconds([&] { ASSERT_TRUE(run.RelinkLines()); });
    const double recalculation = Milliseconds([&] { ASSERT_TRUE(run.RecalculateRecipes()); });
    EXPECT_GT(run.Relinked(), AllLines / 20);
    EXPECT_EQ(run.Recalculated(), Level1 + Level2 + Level3);
    std::printf("%s, maintenance run over %d ingredients, %d recipes and %d lines:\n", StorageName(), Ingredients,
                Level1 + Level2 + Level3, AllLines);
    std::printf("  relink pass (%d lines relinked): %.0f ms\n", run.Relinked(), relink);
    std::printf("  recalculation pass, a transaction per recipe: %.0f ms\n", recalculation);
}

INSTANTIATE_TEST_SUITE_P(Catalog, RecipeCostBench, Storages(), CaseName());

} // namespace

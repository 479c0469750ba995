/*
 * Checks the scaling of a recipe into work tables, where the rows of each print carry a run id of
 * their own. A test takes a run id, writes the scaled recipe under it and reads the scaled header
 * and lines back by that id, so several runs can share the tables. The later fixture repeats this
 * with two forked copies of the program, to show that runs stay apart, that removing one leaves
 * the other, and that the rows of a killed program get cleared.
 */
#include "catalog/engine/RecipeScaling.h"

#include "tests/catalog/RecipeTreeFixture.h"
#include "tests/orders/engine/SecondLineProgram.h"

#include <gtest/gtest.h>

namespace {

using vcatalog::ScaledRecipeOutcome;
using vtest::CaseName;
using vtest::Storages;

// STEW yields 10 servings of 4 oz; its lines scale fully, by half and not at all (a fixed amount),
// with allowances of 5 % spice and 3 % garnish.
class RecipeScalingTest : public vtest::RecipeTreeTest {
protected:
    static constexpr int Stew = 67;

    void SetUp() override
    {
        vtest::RecipeTreeTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The stored total of 27.00 is the plain sum of the lines below, 4.00 + 20.00 + 3.00,
        // without the allowances.
        StoreRecipe(
            Stew, QStringLiteral("STEW"), 10, 4, QStringLiteral("oz"), "27.00",
            {{QStringLiteral("Allowance Spice"), Money("5")}, {QStringLiteral("Allowance Garnish"), Money("3")}});
        // The two amounts are the extended cost and the cost per unit: 2 kg at 2.00 make 4.00. No
        // Scale Factor is given here, and the tests expect this line to scale in full.
        Line(90, Stew, IngredientLine, "FLOUR", 2, "kg", "4.00", "2.00");
        Line(91, Stew, IngredientLine, "EGG", 2, "each", "20.00", "10.00",
             {{QStringLiteral("Scale Factor"), Money("50")}});
        Line(92, Stew, IngredientLine, "MILK", 2, "l", "3.00", "1.50", {{QStringLiteral("Scale Factor"), Money("0")}});
        m_recipe = std::make_unique<vdb::Table>(Db(), QStringLiteral("RecipeHeaders.DB"));
        m_recipe->Open();
        ASSERT_TRUE(m_recipe->Locate(QStringLiteral("Transaction Number"), Stew));
    }

    // Reads one field of a scaled row. The run id has to be part of the key, because the same
    // transaction number occurs once in each run that scaled the recipe. The check is an EXPECT
    // since a gtest ASSERT cannot be used in a function that returns a value.
    vbase::Variant Scaled(const char* file, int run, int tno, const char* field)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Run Id;Transaction Number"), {run, tno})) << file << tno;
        return rows.FieldByName(QString::fromLatin1(field)).AsVariant();
    }

    int RowsOfRun(const char* file, int run)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        // The range narrows the table to one run id, so the record count covers that run alone.
        rows.SetRange({run}, {run});
        return rows.RecordCount();
    }

    void TearDown() override
    {
        // The recipe table belongs to the base fixture's database, so it is closed before the base
        // tears down. After an early return from SetUp the pointer is null, and reset does
        // nothing.
        m_recipe.reset();
        vtest::RecipeTreeTest::TearDown();
    }

    std::unique_ptr<vdb::Table> m_recipe;
};

TEST_P(RecipeScalingTest, ScalesEachLineByItsFactorAndReTotals)
{
    const int run = vcatalog::NewScaledRecipeRun(Db());
    ASSERT_EQ(vcatalog::WriteScaledRecipe(Db(), run, *m_recipe, 25, 4, QStringLiteral("oz")),
              ScaledRecipeOutcome::Written);
    EXPECT_DOUBLE_EQ(Scaled("RecipeLinesScaled.DB", run, 90, "Use Quantity").AsFloat(), 5.0);
    EXPECT_DOUBLE_EQ(Scaled("RecipeLinesScaled.DB", run, 91, "Use Quantity").AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(Scaled("RecipeLinesScaled.DB", run, 92, "Use Quantity").AsFloat(), 2.0);
    EXPECT_EQ(Scaled("RecipeLinesScaled.DB", run, 90, "Cost Extended"), MoneyValue("10.00"));
    EXPECT_EQ(Scaled("RecipeLinesScaled.DB", run, 92, "Cost Extended"), MoneyValue("3.00"));
    // The scaled lines cost 10.00 + 25.00 + 3.00 = 38.00. Spice at 5 % adds 1.90 and garnish at 3
    // % adds 1.14, both taken from the 38.00, for a total of 41.04. Over 25 servings that is
    // 1.6416, and over 4 oz each 0.4104.
    EXPECT_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Cost Spice"), MoneyValue("1.90"));
    EXPECT_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Cost Garnish"), MoneyValue("1.14"));
    EXPECT_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Cost Other"), MoneyValue("0"));
    EXPECT_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Cost Total"), MoneyValue("41.04"));
    EXPECT_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Cost Per Serving"), MoneyValue("1.6416"));
    EXPECT_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Cost Per Serve UOM"), MoneyValue("0.4104"));
    EXPECT_DOUBLE_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Yield Quantity").AsFloat(), 25.0);
    vcatalog::RemoveScaledRun(Db(), run);
    EXPECT_EQ(RowsOfRun("RecipeHeadersScaled.DB", run), 0);
    EXPECT_EQ(RowsOfRun("RecipeLinesScaled.DB", run), 0);
}

TEST_P(RecipeScalingTest, TheRecipesOwnYieldAndAnotherUnitOfTheType)
{
    const int own = vcatalog::NewScaledRecipeRun(Db());
    vcatalog::WriteScaledRecipe(Db(), own, *m_recipe, 10, 4, QStringLiteral("oz"));
    EXPECT_DOUBLE_EQ(Scaled("RecipeLinesScaled.DB", own, 90, "Use Quantity").AsFloat(), 2.0);
    // The line's own factor applies even at the recipe's own yield, so the 50 % line is halved
    // from 2 to 1.
    EXPECT_DOUBLE_EQ(Scaled("RecipeLinesScaled.DB", own, 91, "Use Quantity").AsFloat(), 1.0);
    const int pounds = vcatalog::NewScaledRecipeRun(Db());
    EXPECT_NE(pounds, own);
    // 0.25 lb is 4 oz, so this is the same 2.5-fold recipe as 25 servings of 4 oz. The unit
    // conversion may leave a rounding error, hence the tolerance.
    vcatalog::WriteScaledRecipe(Db(), pounds, *m_recipe, 25, 0.25, QStringLiteral("lb"));
    EXPECT_NEAR(Scaled("RecipeLinesScaled.DB", pounds, 90, "Use Quantity").AsFloat(), 5.0, 1e-9);
    EXPECT_EQ(RowsOfRun("RecipeLinesScaled.DB", own), 3) << "each run sees its own rows";
}

TEST_P(RecipeScalingTest, NothingIsWrittenWithoutAYieldOrAConvertibleUnit)
{
    const int run = vcatalog::NewScaledRecipeRun(Db());
    // Litres are a volume and the recipe's serving size is in ounces, a weight here, so no factor
    // can be worked out.
    EXPECT_EQ(vcatalog::WriteScaledRecipe(Db(), run, *m_recipe, 10, 1, QStringLiteral("l")),
              ScaledRecipeOutcome::NotConvertible);
    EXPECT_EQ(vcatalog::WriteScaledRecipe(Db(), run, *m_recipe, 0, 4, QStringLiteral("oz")),
              ScaledRecipeOutcome::NoQuantity);
    // The yield is cleared in the stored recipe itself, so this case has to follow the two that
    // need a yield of 10.
    m_recipe->Edit();
    m_recipe->FieldByName(QStringLiteral("Yield Quantity")).SetAsFloat(0);
    m_recipe->Post();
    EXPECT_EQ(vcatalog::WriteScaledRecipe(Db(), run, *m_recipe, 10, 4, QStringLiteral("oz")),
              ScaledRecipeOutcome::NoYield);
    EXPECT_EQ(RowsOfRun("RecipeHeadersScaled.DB", run), 0);
    EXPECT_EQ(RowsOfRun("RecipeLinesScaled.DB", run), 0);
    EXPECT_FALSE(vcatalog::ScaledRecipeRefusal(ScaledRecipeOutcome::NoYield, QStringLiteral("STEW"), {}, {}).isEmpty());
}

TEST_P(RecipeScalingTest, ThePeriodVariantKeepsTheServingSize)
{
    const int run = vcatalog::NewScaledRecipeRun(Db());
    // 5 lb = 80 oz = 20 servings of 4 oz: twice the recipe.
    ASSERT_EQ(vcatalog::WriteScaledRecipeForPeriod(Db(), run, *m_recipe, 5, QStringLiteral("lb")),
              ScaledRecipeOutcome::Written);
    EXPECT_NEAR(Scaled("RecipeHeadersScaled.DB", run, Stew, "Yield Quantity").AsFloat(), 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(Scaled("RecipeHeadersScaled.DB", run, Stew, "Serving Size Qty").AsFloat(), 4.0);
    EXPECT_NEAR(Scaled("RecipeLinesScaled.DB", run, 90, "Use Quantity").AsFloat(), 4.0, 1e-9);
}

TEST_P(RecipeScalingTest, RowsOfAProgramThatDiedAreRemovedByTheNextRun)
{
    // Run 500 stands for a program that is gone: its session id belongs to no running one. The
    // session is stored on the header row only, so the line row has to be found through the run
    // id.
    StoreRow(QStringLiteral("RecipeHeadersScaled.DB"), {{QStringLiteral("Run Id"), 500},
                                                        {QStringLiteral("Transaction Number"), Stew},
                                                        {QStringLiteral("Session Id"), QStringLiteral("0badc0de")}});
    StoreRow(QStringLiteral("RecipeLinesScaled.DB"), {{QStringLiteral("Run Id"), 500},
                                                      {QStringLiteral("Owner Transaction Number"), Stew},
                                                      {QStringLiteral("Sequence Number"), 1},
                                                      {QStringLiteral("Transaction Number"), 90}});
    const int live = vcatalog::NewScaledRecipeRun(Db());
    vcatalog::WriteScaledRecipe(Db(), live, *m_recipe, 10, 4, QStringLiteral("oz"));
    // Taking another run id triggers the cleanup again, this time with the live run's rows in
    // place, which must survive it.
    vcatalog::NewScaledRecipeRun(Db());
    EXPECT_EQ(RowsOfRun("RecipeHeadersScaled.DB", 500), 0);
    EXPECT_EQ(RowsOfRun("RecipeLinesScaled.DB", 500), 0);
    EXPECT_EQ(RowsOfRun("RecipeLinesScaled.DB", live), 3) << "a live run keeps its rows";
}

INSTANTIATE_TEST_SUITE_P(Storages, RecipeScalingTest, Storages(), CaseName());

} // namespace

namespace {

// Two more copies of the program on the site, each printing STEW scaled under a run of its own:
// "scale" answers the run's id, "count <run>" the lines of the run and of all runs, "remove <run>"
// removes the run.
class RecipeScalingProgramsTest : public RecipeScalingTest {
protected:
    void SetUp() override
    {
        const QString directory = m_dir.path();
        // The copies are forked before the base SetUp opens its database, so they do not inherit
        // its open state. They are told to open only after the base has stored the recipe.
        for (auto& program : m_programs)
            program = vtest::StartSecondLineProgram(directory, &Command);
        RecipeScalingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (auto& program : m_programs)
            ASSERT_EQ(program->Ask("open"), "ok");
    }

    void TearDown() override
    {
        // The copies go first, while the database and directory they work on still exist.
        for (auto& program : m_programs)
            program.reset();
        RecipeScalingTest::TearDown();
    }

    // Runs inside the forked copy and answers one request. It is static because it is handed over
    // as a plain function pointer, so it can use nothing of the fixture object and takes its
    // database from the module.
    static std::string Command(TMainDatabase& module, const QStringList& words)
    {
        vdb::Database& db = module.db();
        if (words[0] == QLatin1String("scale")) {
            const int run = vcatalog::NewScaledRecipeRun(db);
            vdb::Table recipe(db, QStringLiteral("RecipeHeaders.DB"));
            recipe.Open();
            if (!recipe.Locate(QStringLiteral("Transaction Number"), Stew))
                return "no recipe";
            vcatalog::WriteScaledRecipe(db, run, recipe, 20, 4, QStringLiteral("oz"));
            return std::to_string(run);
        }
        vdb::Table lines(db, QStringLiteral("RecipeLinesScaled.DB"));
        lines.Open();
        // Counted before SetRange narrows the table; afterwards the count would cover the one run
        // only.
        const int all = lines.RecordCount();
        const int run = words.value(1).toInt();
        if (words[0] == QLatin1String("remove")) {
            vcatalog::RemoveScaledRun(db, run);
            return "ok";
        }
        lines.SetRange({run}, {run});
        return std::to_string(lines.RecordCount()) + " " + std::to_string(all);
    }

    std::unique_ptr<ForkedProcess> m_programs[2];
};

TEST_P(RecipeScalingProgramsTest, TwoProgramsPrintingAtOnceSeeOnlyTheirOwnRunAndLeaveNoRows)
{
    const std::string first = m_programs[0]->Ask("scale");
    const std::string second = m_programs[1]->Ask("scale");
    EXPECT_NE(first, second);
    EXPECT_EQ(m_programs[0]->Ask("count " + first), "3 6") << "its own three lines among both runs'";
    EXPECT_EQ(m_programs[1]->Ask("count " + second), "3 6");
    EXPECT_EQ(m_programs[0]->Ask("remove " + first), "ok");
    EXPECT_EQ(m_programs[1]->Ask("count " + second), "3 3") << "the other run is untouched";
    EXPECT_EQ(m_programs[1]->Ask("remove " + second), "ok");
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeadersScaled.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeLinesScaled.DB")), 0);
}

TEST_P(RecipeScalingProgramsTest, TheRowsOfAProgramKilledMidPrintGoWithTheNextRun)
{
    const std::string killed = m_programs[0]->Ask("scale");
    const std::string live = m_programs[1]->Ask("scale");
    m_programs[0]->Kill();
    // A database server notices the closed connection a moment later.
    bool cleared = false;
    // Each pass runs the cleanup and looks again, because the killed program's session may still
    // seem alive at first. The limit ends the loop if the rows never go.
    for (int attempt = 0; attempt < 5000 && !cleared; ++attempt) {
        vcatalog::RemoveAbandonedScaledRuns(Db());
        cleared = RowsOfRun("RecipeLinesScaled.DB", std::stoi(killed)) == 0;
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(RowsOfRun("RecipeHeadersScaled.DB", std::stoi(killed)), 0);
    EXPECT_EQ(m_programs[1]->Ask("count " + live), "3 3") << "a live program's run stays";
}

// Cases belong to the suite they are declared with, so the inherited fixture's own tests are not
// run a second time here.
INSTANTIATE_TEST_SUITE_P(Storages, RecipeScalingProgramsTest, Storages(), CaseName());

} // namespace

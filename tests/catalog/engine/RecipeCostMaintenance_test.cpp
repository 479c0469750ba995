/*
 * Checks the maintenance run that first relinks recipe lines to ingredients by description and
 * then recalculates the recipes. SetUp stores ingredients and three recipes with stale, ambiguous
 * or circular data; a test calls Run on m_run and compares the outcome, the report and the stored
 * links and costs. The OnStep callback can stop a run before a chosen record. The run needs a user
 * right and an exclusive lock, and it is refused while another program is connected, which
 * RecipeCostSharedTest tries with a second program.
 */
#include "catalog/engine/RecipeCostMaintenance.h"

#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velUserRights.h"
#include "tests/catalog/CatalogTestFixture.h"
#include "tests/core/velNamedLocksTestSupport.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>

namespace {

using vcatalog::RecipeCostOutcome;
using vcatalog::RecipeCostPass;

// CAKE's lines: one titled like FLOUR's description in another case but linked to a short name
// that is gone, one titled like two ingredients, one titled like none, one already right. LOOP
// uses itself, so its recalculation fails. TART's stored costs are stale.
class RecipeCostRunTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        // WithProgramCopy is virtual and called from SetUp, not from a constructor, so the
        // override in RecipeCostSharedTest takes effect here.
        if (WithProgramCopy())
            m_copy = vtest::StartProgramCopy(SiteLocation());
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The scripted waiter records the lock waits in m_wait, where the tests can see whether a
        // lock was waited for and which one.
        Module().Locks().SetLockWaiter(std::make_unique<vtest::ScriptedLockWait>(m_wait, 0));
        const auto ingredient = [&](int tno, const char* shortName, const char* name, const char* cost) {
            StoreIngredient(tno, QString::fromLatin1(shortName), cost, 1, QStringLiteral("kg"),
                            {{QStringLiteral("Name"), QString::fromLatin1(name)}});
        };
        ingredient(1, "FLOUR", "Bread Flour", "2.00");
        ingredient(2, "RYE1", "Rye Flour", "3.00");
        ingredient(3, "RYE2", "Rye Flour", "4.00");
        ingredient(4, "SUGAR", "Sugar", "2.00");
        StoreRecipe(60, QStringLiteral("CAKE"), 1, 1, QStringLiteral("portion"), "0");
        Line(70, 60, "OLDFLOUR", "bread FLOUR", 1000);
        Line(71, 60, "RYE1", "Rye Flour", 1000);
        Line(72, 60, "SUGAR", "Mystery", 1000);
        Line(73, 60, "SUGAR", "Sugar", 500);
        StoreRecipe(61, QStringLiteral("LOOP"), 1, 1, QStringLiteral("portion"), "5.00");
        StoreRecipeLine(74, 61, SubRecipeLine, QStringLiteral("LOOP"), 1, QStringLiteral("portion"), "5.00");
        StoreRecipe(62, QStringLiteral("TART"), 1, 1, QStringLiteral("portion"), "0");
        Line(75, 62, "SUGAR", "Sugar", 500);
        // The copy opens the database only after the rows are stored, so it is connected by the
        // time the test body starts.
        if (m_copy) {
            ASSERT_EQ(m_copy->Ask("open ALICE"), "ok");
        }
    }

    void TearDown() override
    {
        if (m_copy) {
            EXPECT_EQ(m_copy->Ask("close"), "ok");
            EXPECT_EQ(m_copy->Wait(), 0);
            m_copy.reset();
        }
        // Security and the logged-in user are global to the process. A test that logs in with
        // limited rights would otherwise pass them on to the next one.
        VelmoraGlobals::Instance().UseSecurity = false;
        SetLoggedInUser({});
        vtest::CatalogTest::TearDown();
    }

    virtual bool WithProgramCopy() const { return false; }

    // Lines are stored with a cost of 0, so a cost found on one of them after a run was calculated
    // by that run.
    void Line(int tno, int owner, const char* shortName, const char* title, double grams)
    {
        StoreRecipeLine(tno, owner, IngredientLine, QString::fromLatin1(shortName), grams, QStringLiteral("g"), "0",
                        {{QStringLiteral("Line Title"), QString::fromLatin1(title)}});
    }

    QString LinkOf(int line)
    {
        return Value("RecipeLines.DB", line, QStringLiteral("Ingredient Short Name")).AsString();
    }
    vbase::Variant Total(int recipe) { return Value("RecipeHeaders.DB", recipe, QStringLiteral("Cost Total")); }

    // A run that stops before the record of the pass with that many done.
    RecipeCostOutcome RunStoppingAt(RecipeCostPass pass, int done)
    {
        // Returning false from OnStep stops the run. The callback gets the number of records
        // already done in the pass, so a count of 1 stops before the second one. It stays set on
        // m_run until the next call replaces it.
        m_run.OnStep = [=](RecipeCostPass at, int count) { return !(at == pass && count == done); };
        return m_run.Run();
    }

    vtest::ScriptedLockWait::Record m_wait;
    std::unique_ptr<ForkedProcess> m_copy;
    vcatalog::RecipeCostMaintenance m_run;
};

TEST_P(RecipeCostRunTest, RelinksByDescriptionOnlyWhereOneIngredientHasItAndListsTheRest)
{
    ASSERT_EQ(m_run.Run(), RecipeCostOutcome::Done);
    EXPECT_EQ(LinkOf(70), QStringLiteral("FLOUR")) << "the title in another letter case";
    EXPECT_EQ(LinkOf(71), QStringLiteral("RYE1")) << "two ingredients have the title: kept";
    EXPECT_EQ(LinkOf(72), QStringLiteral("SUGAR")) << "no ingredient has the title: kept, and so is its cost";
    EXPECT_EQ(LinkOf(73), QStringLiteral("SUGAR"));
    EXPECT_EQ(m_run.Relinked(), 1);
    EXPECT_EQ(Value("RecipeLines.DB", 70, QStringLiteral("Cost Extended")), MoneyValue("2.00"))
        << "recalculated with the ingredient it was relinked to";
    EXPECT_EQ(Value("RecipeLines.DB", 72, QStringLiteral("Cost Extended")), MoneyValue("2.00"));
    const QStringList& report = m_run.Report();
    ASSERT_GE(report.size(), 3);
    EXPECT_EQ(report[0], QStringLiteral("Recipe \"CAKE\", line \"Rye Flour\": 2 ingredients have this description "
                                        "(RYE1, RYE2); its link to \"RYE1\" was kept."));
    EXPECT_EQ(report[1], QStringLiteral("Recipe \"CAKE\", line \"Mystery\": no ingredient has this description; its "
                                        "link to \"SUGAR\" was kept."));
}

TEST_P(RecipeCostRunTest, AFailingRecipeIsListedUntouchedWhileTheOthersAreRecalculatedAndTheLockGoes)
{
    ASSERT_EQ(m_run.Run(), RecipeCostOutcome::Done);
    // CAKE and TART are recalculated and LOOP is not. The report has three entries: the two lines
    // that could not be relinked, then LOOP.
    EXPECT_EQ(m_run.Recalculated(), 2);
    ASSERT_EQ(m_run.Report().size(), 3);
    EXPECT_TRUE(m_run.Report().last().startsWith(QStringLiteral("Recipe \"LOOP\" was not recalculated: ")))
        << m_run.Report().last().toStdString();
    EXPECT_EQ(Total(61), MoneyValue("5.00"));
    EXPECT_EQ(Total(62), MoneyValue("1.00")) << "the recipe after the failing one";
    // The four CAKE lines add up as 2.00 for flour, 3.00 for rye, 2.00 for 1000 g of sugar and
    // 1.00 for 500 g of sugar.
    EXPECT_EQ(Total(60), MoneyValue("8.00"));
    EXPECT_EQ(RowCount(QStringLiteral("Locks.db")), 0);
}

// The three runs share one database and build on each other. Stopping while the ingredients are
// read changes nothing, stopping in the relink pass keeps the link already made but skips the
// recalculation, and stopping in the last pass leaves CAKE finished and TART at 0. A stopped run
// must also give up its lock.
TEST_P(RecipeCostRunTest, StopEndsThePassAndSkipsTheRestLeavingEachRecipeWholeOrUntouched)
{
    ASSERT_EQ(RunStoppingAt(RecipeCostPass::Ingredients, 2), RecipeCostOutcome::Stopped);
    EXPECT_EQ(LinkOf(70), QStringLiteral("OLDFLOUR"));
    EXPECT_EQ(Total(62), MoneyValue("0"));

    ASSERT_EQ(RunStoppingAt(RecipeCostPass::Relink, 1), RecipeCostOutcome::Stopped);
    EXPECT_EQ(LinkOf(70), QStringLiteral("FLOUR")) << "the line before the stop";
    EXPECT_EQ(Value("RecipeLines.DB", 70, QStringLiteral("Cost Extended")), MoneyValue("0"))
        << "the recalculation is skipped";
    EXPECT_EQ(Total(60), MoneyValue("0"));

    ASSERT_EQ(RunStoppingAt(RecipeCostPass::Recalculate, 1), RecipeCostOutcome::Stopped);
    EXPECT_EQ(Total(60), MoneyValue("8.00"));
    EXPECT_EQ(Total(62), MoneyValue("0")) << "not reached";
    EXPECT_EQ(RowCount(QStringLiteral("Locks.db")), 0);
}

TEST_P(RecipeCostRunTest, NeedsRecipesAtLevelThree)
{
    vtest::LogInWithRights(Module(), {{"Recipes", 2}});
    EXPECT_EQ(m_run.Run(), RecipeCostOutcome::NoRight);
    EXPECT_EQ(LinkOf(70), QStringLiteral("OLDFLOUR"));
    // The right is checked before the lock, so a user without it causes no lock wait.
    EXPECT_TRUE(m_wait.waitTexts.isEmpty()) << "the lock is not even asked for";

    vtest::LogInWithRights(Module(), {{"Recipes", 3}});
    EXPECT_EQ(m_run.Run(), RecipeCostOutcome::Done);
}

INSTANTIATE_TEST_SUITE_P(Catalog, RecipeCostRunTest, vtest::Storages(), vtest::CaseName());

// Changes only the setup. Tests defined with TEST_P belong to their own fixture, so those of the
// base class are not repeated with a second program running.
class RecipeCostSharedTest : public RecipeCostRunTest {
protected:
    bool WithProgramCopy() const override { return true; }
};

TEST_P(RecipeCostSharedTest, RefusedWhileAnotherProgramIsConnectedOrHoldsTheDatabase)
{
    EXPECT_EQ(m_run.Run(), RecipeCostOutcome::OtherUsers);
    EXPECT_EQ(LinkOf(70), QStringLiteral("OLDFLOUR"));
    EXPECT_EQ(RowCount(QStringLiteral("Locks.db")), 0) << "the lock is released";

    // The first refusal came from the connection alone, after the lock had been taken and given
    // back. Now the copy holds the lock itself, so the run fails earlier, with LockRefused.
    ASSERT_EQ(m_copy->Ask("acquire EXCLUSIVE SYSTEM"), "true");
    EXPECT_EQ(m_run.Run(), RecipeCostOutcome::LockRefused);
    // value(0) gives an empty string when nothing was recorded, so a missing wait fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(m_wait.waitTexts.value(0), QStringLiteral("EXCLUSIVE SYSTEM"));
    ASSERT_EQ(m_copy->Ask("release EXCLUSIVE SYSTEM"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Catalog, RecipeCostSharedTest, vtest::Storages(), vtest::CaseName());

} // namespace

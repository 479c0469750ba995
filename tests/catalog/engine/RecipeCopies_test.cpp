/*
 * Checks how a recipe is copied under a free short name and how it is removed. CopyRecipe and
 * RemoveRecipe work on the record a RecipeHeaders table stands on, so a test first gets a
 * positioned table from RecipesOn and then compares stored headers, lines and row counts. A copy
 * must be complete or leave no rows behind, and a removal is refused while a recipe line or an
 * item still names the recipe.
 */
#include "catalog/engine/RecipeCopies.h"

#include "tests/catalog/RecipeTreeFixture.h"

#include <gtest/gtest.h>

namespace {

using vtest::CaseName;
using vtest::Storages;

// The name is cut to ten characters before the number is added, so BEEFSTEWLARGE gives
// BEEFSTEWLA(1), or (2) once that is taken. A shorter name such as PIE is not padded. The caller's
// predicate decides what counts as taken.
TEST(RecipeCopyNames, TenCharactersAndTheFirstFreeNumber)
{
    const QStringList taken{QStringLiteral("BEEFSTEWLA(1)")};
    const auto isTaken = [&](const QString& name) { return taken.contains(name); };
    EXPECT_EQ(vcatalog::RecipeCopyName(QStringLiteral("BEEFSTEWLARGE"), [](const QString&) { return false; }),
              QStringLiteral("BEEFSTEWLA(1)"));
    EXPECT_EQ(vcatalog::RecipeCopyName(QStringLiteral("BEEFSTEWLARGE"), isTaken), QStringLiteral("BEEFSTEWLA(2)"));
    EXPECT_EQ(vcatalog::RecipeCopyName(QStringLiteral("PIE"), isTaken), QStringLiteral("PIE(1)"));
}

class RecipeCopyTest : public vtest::RecipeTreeTest {
protected:
    // Returns a table with the central rules attached, standing on the given recipe; the caller
    // owns it. A recipe that is not found marks the test as failed but still returns the table.
    std::unique_ptr<moxTable> RecipesOn(int recipe)
    {
        auto recipes = std::make_unique<moxTable>(Db(), QStringLiteral("RecipeHeaders.DB"));
        UseCentralRules(*recipes, Module().Recipes);
        recipes->Open();
        EXPECT_TRUE(recipes->Locate(QStringLiteral("Transaction Number"), recipe));
        return recipes;
    }
};

TEST_P(RecipeCopyTest, ACopyKeepsCostsAllowancesAndLinesInOrder)
{
    // Takes the first copy name in lower case, so the copy below must skip to BEEFSTEWLA(2): the
    // search for a free name ignores case.
    Recipe(64, "beefstewla(1)", "Taken in another case", 1, 1, "each", "0");
    vdb::Table banquet(Db(), QStringLiteral("RecipeHeaders.DB"));
    banquet.Open();
    ASSERT_TRUE(banquet.Locate(QStringLiteral("Transaction Number"), Banquet));
    banquet.Edit();
    banquet.FieldByName(QStringLiteral("Recipe Short Name")).SetAsString(QStringLiteral("BEEFSTEWLARGE"));
    banquet.FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Beef Stew"));
    banquet.FieldByName(QStringLiteral("Allowance Garnish")).SetAsCurrency(Money("3"));
    banquet.FieldByName(QStringLiteral("Cost Garnish")).SetAsCurrency(Money("0.63"));
    // The costs agree with each other: a garnish allowance of 3 percent on 21.00 is 0.63, which
    // makes 21.63. The copy must carry the same total and allowance.
    banquet.FieldByName(QStringLiteral("Cost Total")).SetAsCurrency(Money("21.63"));
    banquet.Post();

    auto recipes = RecipesOn(Banquet);
    const int copy = vcatalog::CopyRecipe(*recipes);
    ASSERT_GT(copy, 0);
    // CopyRecipe leaves the caller's table on the new header, not on the source.
    EXPECT_EQ(recipes->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), copy);
    EXPECT_EQ(Value("RecipeHeaders.DB", copy, QStringLiteral("Recipe Short Name")).AsString(),
              QStringLiteral("BEEFSTEWLA(2)"));
    EXPECT_EQ(Value("RecipeHeaders.DB", copy, QStringLiteral("Title")).AsString(), QStringLiteral("Copy of Beef Stew"));
    EXPECT_EQ(Value("RecipeHeaders.DB", copy, QStringLiteral("Cost Total")), MoneyValue("21.63"));
    EXPECT_EQ(Value("RecipeHeaders.DB", copy, QStringLiteral("Allowance Garnish")), MoneyValue("3"));
    EXPECT_EQ(LinesOf(copy), LinesOf(Banquet));
    EXPECT_FALSE(Value("RecipeHeaders.DB", copy, QStringLiteral("Created On")).IsNull());
}

TEST_P(RecipeCopyTest, ARecipeWithoutLinesCopiesItsHeaderOnly)
{
    Recipe(64, "EMPTY", "Nothing yet", 1, 1, "each", "0");
    auto recipes = RecipesOn(64);
    const int copy = vcatalog::CopyRecipe(*recipes);
    EXPECT_EQ(Value("RecipeHeaders.DB", copy, QStringLiteral("Recipe Short Name")).AsString(),
              QStringLiteral("EMPTY(1)"));
    EXPECT_TRUE(LinesOf(copy).isEmpty());
}

TEST_P(RecipeCopyTest, AFailureMidCopyLeavesNothing)
{
    // Counted before the copy starts, so a header or a first line left behind by the failed copy
    // would show as a difference.
    const int headers = RowCount(QStringLiteral("RecipeHeaders.DB"));
    const int lines = RowCount(QStringLiteral("RecipeLines.DB"));
    auto recipes = RecipesOn(Banquet);
    FailLinePostsFrom(2);
    EXPECT_THROW(vcatalog::CopyRecipe(*recipes), velmoraException);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeaders.DB")), headers);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeLines.DB")), lines);
}

TEST_P(RecipeCopyTest, AUsedRecipeIsNotRemovedWhateverTheCase)
{
    // BANQUET is used by no recipe line, so this item, which names it in lower case, is what
    // blocks its removal. The other three are blocked by the lines of PIE and BANQUET.
    StoreItem(90, QStringLiteral("PLATE"), QStringLiteral("banquet"), 1, QStringLiteral("portion"), "0");
    for (const int recipe : {Dough, Sauce, Pie, Banquet}) {
        auto recipes = RecipesOn(recipe);
        EXPECT_THROW(vcatalog::RemoveRecipe(*recipes), velmoraException) << recipe;
    }
    // Lines that name it in another letter case still count.
    Line(91, Banquet, SubRecipeLine, "Tart", 1, "each", "0", "0");
    Recipe(64, "TART", "Tart", 1, 1, "each", "0");
    auto tart = RecipesOn(64);
    // A try block instead of EXPECT_THROW, because the message has to be compared as well.
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
        vcatalog::RemoveRecipe(*tart);
        ADD_FAILURE() << "removed";
    } catch (const velmoraException& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromLatin1(vcatalog::RecipeInUseText));
    }
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeaders.DB")), 5);
}

TEST_P(RecipeCopyTest, ARemovalTakesItsLinesAndNotes)
{
    // A note belongs to its recipe through the owner's number and table name together. No item
    // names BANQUET in this test, so the removal is allowed.
    StoreRow(QStringLiteral("StickOnNotes.DB"), {{QStringLiteral("Transaction Number"), 110},
                                                 {QStringLiteral("Owner Transaction Number"), Banquet},
                                                 {QStringLiteral("Owner Table"), QStringLiteral("RecipeHeaders.DB")}});
    auto recipes = RecipesOn(Banquet);
    vcatalog::RemoveRecipe(*recipes);
    EXPECT_TRUE(LinesOf(Banquet).isEmpty());
    EXPECT_EQ(RowCount(QStringLiteral("StickOnNotes.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RecipeHeaders.DB")), 3);
    EXPECT_FALSE(vcatalog::RecipeInUse(QStringLiteral("PIE"))) << "its lines no longer count";
}

INSTANTIATE_TEST_SUITE_P(Storages, RecipeCopyTest, Storages(), CaseName());

} // namespace

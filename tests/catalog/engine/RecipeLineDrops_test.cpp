/*
 * Checks what happens when an ingredient or a recipe is dropped on a recipe's lines.
 * RecipeDropModeAt turns the mouse position and the copy flag into a mode, and DropOnRecipeLines
 * applies that mode at the current line of the table, so a test sets the record number before it
 * drops. The result carries the number of the first line placed, 0 when nothing was added, and the
 * costs of the lines. Both parts are first run through tables of cases; separate tests then cover
 * costs, cycles, empty recipes and failures.
 */
#include "catalog/engine/RecipeLineDrops.h"

#include "catalog/engine/PickerDrag.h"
#include "tests/catalog/RecipeTreeFixture.h"

#include <gtest/gtest.h>

namespace {

using vcatalog::CRCOPYABOVE;
using vcatalog::CRCOPYBELOW;
using vcatalog::CRINSERTABOVE;
using vcatalog::CRINSERTBELOW;
using vcatalog::CRREPLACE;
using vtest::CaseName;
using vtest::Storages;

// One mouse position and the mode expected for it. overDataRow and heading are both false for the
// empty space below the last line.
struct RecipeBandCase {
    const char* name;
    bool overDataRow;
    bool heading;
    int y; // in a row from 100 to 120
    bool copy;
    int mode;
};

class RecipeDropBands : public ::testing::TestWithParam<RecipeBandCase> {};

TEST_P(RecipeDropBands, TheThirtyPercentBandsChooseTheMode)
{
    const RecipeBandCase& c = GetParam();
    // The row starts at 100 and is 20 high, so 30 percent is 6. Offsets 0 to 5 are the top band, 6
    // to 13 the middle and 14 on the bottom, which is why 105, 106, 113 and 114 are tested. The
    // copy flag changes the outer bands only; the middle still replaces. Off the data rows the
    // heading counts as above and the space under the lines as below, whatever y is.
    EXPECT_EQ(vcatalog::RecipeDropModeAt(c.overDataRow, c.heading, c.y, 100, 20, c.copy), c.mode);
}

INSTANTIATE_TEST_SUITE_P(Bands, RecipeDropBands,
                         ::testing::Values(RecipeBandCase{"TopBand", true, false, 105, false, CRINSERTABOVE},
                                           RecipeBandCase{"Middle", true, false, 106, false, CRREPLACE},
                                           RecipeBandCase{"MiddleEnd", true, false, 113, false, CRREPLACE},
                                           RecipeBandCase{"BottomBand", true, false, 114, false, CRINSERTBELOW},
                                           RecipeBandCase{"CopyTop", true, false, 101, true, CRCOPYABOVE},
                                           RecipeBandCase{"CopyMiddle", true, false, 110, true, CRREPLACE},
                                           RecipeBandCase{"CopyBottom", true, false, 119, true, CRCOPYBELOW},
                                           RecipeBandCase{"BelowTheLastRow", false, false, 500, false, CRINSERTBELOW},
                                           RecipeBandCase{"Heading", false, true, 5, true, CRCOPYABOVE}),
                         [](const auto& band) { return std::string(band.param.name); });

// A drop's kind, Ctrl, mode and target line, and the lines of BANQUET after it.
struct RecipeDropCase {
    // One of ingredient and recipe is filled and the other is empty, which tells the drop what was
    // dragged. The target counts from 1, so 2 is the SAUCE line of BANQUET.
    const char* name;
    const char* ingredient;
    const char* recipe;
    int mode;
    int target; // record number of the line under the drop
    QStringList lines;
};

// The parameter pairs a storage with a drop case, and Case() returns the second half.
class RecipeDropTest : public vtest::RecipeTreeTestOn<std::tuple<vtest::Storage, RecipeDropCase>> {};

TEST_P(RecipeDropTest, TheDropPlacesItsLines)
{
    const RecipeDropCase& c = Case();
    auto editor = Open(Banquet);
    editor.lines->SetRecNo(c.target);
    const vcatalog::RecipeDropResult result =
        vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("BANQUET"),
                                    {QString::fromLatin1(c.ingredient), QString::fromLatin1(c.recipe), c.mode});
    EXPECT_EQ(LinesOf(Banquet), c.lines);
    EXPECT_NE(result.firstLine, 0);
    // After the drop the table must stand on the first line placed, so that a caller can go on
    // from there.
    EXPECT_EQ(editor.lines->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), result.firstLine);
}

// An inserted line has quantity 0 and no unit, hence the blank at the end of "FLOUR/0 ". A replace
// keeps the quantity and unit of the old line, so EGG on SAUCE gives EGG/0.5 l. A copy mode places
// the dropped recipe's own lines instead of a line that names it: PIE brings DOUGH/1 kg and
// SAUCE/1 l, in their order. Names dropped in lower case are stored as the record spells them.
INSTANTIATE_TEST_SUITE_P(
    Drops, RecipeDropTest,
    ::testing::Combine(
        Storages(),
        ::testing::Values(
            RecipeDropCase{"IngredientAbove",
                           "flour",
                           "",
                           CRINSERTABOVE,
                           2,
                           {"PIE/2 portion", "FLOUR/0 ", "SAUCE/0.5 l", "#Serve hot"}},
            RecipeDropCase{"IngredientBelow",
                           "EGG",
                           "",
                           CRINSERTBELOW,
                           2,
                           {"PIE/2 portion", "SAUCE/0.5 l", "EGG/0 ", "#Serve hot"}},
            RecipeDropCase{"IngredientBelowTheLast",
                           "EGG",
                           "",
                           CRINSERTBELOW,
                           3,
                           {"PIE/2 portion", "SAUCE/0.5 l", "#Serve hot", "EGG/0 "}},
            RecipeDropCase{
                "IngredientReplacesRecipe", "EGG", "", CRREPLACE, 2, {"PIE/2 portion", "EGG/0.5 l", "#Serve hot"}},
            RecipeDropCase{
                "RecipeReplacesRecipe", "", "dough", CRREPLACE, 1, {"DOUGH/2 portion", "SAUCE/0.5 l", "#Serve hot"}},
            RecipeDropCase{"RecipeAbove",
                           "",
                           "DOUGH",
                           CRINSERTABOVE,
                           1,
                           {"DOUGH/0 ", "PIE/2 portion", "SAUCE/0.5 l", "#Serve hot"}},
            RecipeDropCase{"CtrlRecipeAbove",
                           "",
                           "PIE",
                           CRCOPYABOVE,
                           2,
                           {"PIE/2 portion", "DOUGH/1 kg", "SAUCE/1 l", "SAUCE/0.5 l", "#Serve hot"}},
            RecipeDropCase{"CtrlRecipeBelow",
                           "",
                           "DOUGH",
                           CRCOPYBELOW,
                           3,
                           {"PIE/2 portion", "SAUCE/0.5 l", "#Serve hot", "FLOUR/1 kg", "EGG/2 each"}})),
    CaseName());

class RecipeDropRulesTest : public vtest::RecipeTreeTest {};

TEST_P(RecipeDropRulesTest, AReplaceClearsTheOtherShortNameAndReCosts)
{
    auto editor = Open(Banquet);
    editor.lines->SetRecNo(1);
    const auto result = vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("BANQUET"),
                                                    {QStringLiteral("MILK"), QString(), CRREPLACE});
    EXPECT_EQ(result.firstLine, 75);
    EXPECT_TRUE(Value("RecipeLines.DB", 75, QStringLiteral("Sub-Recipe Short Name")).IsNull())
        << "no longer a use of PIE";
    // 2 portions of milk cost nothing: milk has no portions.
    ASSERT_EQ(result.costs.size(), 1u);
    EXPECT_TRUE(result.costs[0].second.IsZero());

    // The opposite direction on the second line: a recipe drop must leave no ingredient name
    // behind, and it takes the line title from the recipe's title.
    editor.lines->SetRecNo(2);
    vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("BANQUET"),
                                {QString(), QStringLiteral("DOUGH"), CRREPLACE});
    EXPECT_TRUE(Value("RecipeLines.DB", 76, QStringLiteral("Ingredient Short Name")).IsNull());
    EXPECT_EQ(Value("RecipeLines.DB", 76, QStringLiteral("Line Title")).AsString(), QStringLiteral("Short dough"));
    EXPECT_EQ(Value("RecipeLines.DB", 76, QStringLiteral("Line Type")), vbase::Variant(1));
}

// The name, the preparation notes and the scale factor of a new line are copied from the
// ingredient record, so the user does not have to enter them.
TEST_P(RecipeDropRulesTest, AnIngredientBringsItsNameNotesAndScaleFactor)
{
    auto editor = Open(Sauce);
    const auto result = vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("SAUCE"),
                                                    {QStringLiteral("EGG"), QString(), CRINSERTABOVE});
    ASSERT_NE(result.firstLine, 0);
    EXPECT_EQ(Value("RecipeLines.DB", result.firstLine, QStringLiteral("Line Title")).AsString(),
              QStringLiteral("Free-range egg"));
    EXPECT_EQ(Value("RecipeLines.DB", result.firstLine, QStringLiteral("Preparation Notes")).AsString(),
              QStringLiteral("Beat well"));
    EXPECT_EQ(Value("RecipeLines.DB", result.firstLine, QStringLiteral("Scale Factor")), MoneyValue("50"));
}

// With no line to replace, the drop falls back to an insert, with quantity 0 and no unit as for
// any new line. Two empty recipes are used so that both kinds of drop meet an empty table.
TEST_P(RecipeDropRulesTest, ARecipeWithoutLinesGetsAnInsertForAReplace)
{
    Recipe(64, "EMPTY", "Nothing yet", 1, 1, "each", "0");
    Recipe(65, "BARE", "Nothing yet", 1, 1, "each", "0");
    auto editor = Open(64);
    vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("EMPTY"),
                                {QString(), QStringLiteral("SAUCE"), CRREPLACE});
    EXPECT_EQ(LinesOf(64), QStringList{"SAUCE/0 "});
    auto bare = Open(65);
    vcatalog::DropOnRecipeLines(*bare.lines, QStringLiteral("BARE"), {QStringLiteral("EGG"), QString(), CRREPLACE});
    EXPECT_EQ(LinesOf(65), QStringList{"EGG/0 "});
}

// The four recipes fail for different reasons: DOUGH is the open recipe itself, PIE uses DOUGH
// directly, BANQUET uses it through PIE and is named in lower case, and GONE does not exist. A
// refused drop throws nothing; it returns 0 as the first line and leaves the lines as they were.
TEST_P(RecipeDropRulesTest, CyclesAndMissingRecordsAddNothing)
{
    auto editor = Open(Dough);
    for (const char* recipe : {"DOUGH", "PIE", "banquet", "GONE"})
        EXPECT_EQ(vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("DOUGH"),
                                              {QString(), QString::fromLatin1(recipe), CRINSERTBELOW})
                      .firstLine,
                  0)
            << recipe;
    EXPECT_EQ(vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("DOUGH"),
                                          {QStringLiteral("GONE"), QString(), CRINSERTBELOW})
                  .firstLine,
              0);
    EXPECT_EQ(LinesOf(Dough), (QStringList{"FLOUR/1 kg", "EGG/2 each"}));
}

TEST_P(RecipeDropRulesTest, ACtrlDropCopiesWithTheSourceCosts)
{
    auto editor = Open(Banquet);
    editor.lines->SetRecNo(3);
    const auto result = vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("BANQUET"),
                                                    {QString(), QStringLiteral("PIE"), CRCOPYABOVE});
    // One cost for each of PIE's two lines, taken over from the source at 22.00 and 10.00.
    ASSERT_EQ(result.costs.size(), 2u);
    EXPECT_EQ(result.costs[0].second, Money("22.00"));
    EXPECT_EQ(result.costs[1].second, Money("10.00"));
    // A fresh calculator is loaded from the header after the drop, so the total covers the stored
    // lines: the copies add 32.00, which leaves 21.00 for the lines BANQUET already had.
    moxRecipeCalculator calculator;
    vcatalog::LoadRecipeCalculator(calculator, *editor.header);
    EXPECT_EQ(calculator.GetCostTotal(), Money("53.00"));
}

TEST_P(RecipeDropRulesTest, AFailedCtrlDropLeavesNoCopiedLine)
{
    auto editor = Open(Banquet);
    editor.lines->SetRecNo(1);
    // PIE has two lines, so a failure at the second post comes when one copy is already written.
    // That copy must be taken back too, and the table must not be left in edit mode.
    FailLinePostsFrom(2);
    EXPECT_THROW(vcatalog::DropOnRecipeLines(*editor.lines, QStringLiteral("BANQUET"),
                                             {QString(), QStringLiteral("PIE"), CRCOPYBELOW}),
                 velmoraException);
    EXPECT_EQ(LinesOf(Banquet), (QStringList{"PIE/2 portion", "SAUCE/0.5 l", "#Serve hot"}));
    EXPECT_FALSE(editor.lines->Editing());
}

INSTANTIATE_TEST_SUITE_P(Storages, RecipeDropRulesTest, Storages(), CaseName());

} // namespace

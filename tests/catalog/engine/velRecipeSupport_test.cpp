/*
 * Checks the unit conversion, costing and cycle detection that recipes rest on. An amount is
 * turned into base units by its own unit, carried to another kind of measure through the
 * ingredient's equivalents where needed, and then divided into the target unit; the cost routines
 * build on the same steps. UnitFixture stores the ingredients and recipes for these tests, and
 * SubRecipeTest adds a diamond of sub-recipes to it. Whatever cannot be converted or priced is
 * expected as 0 rather than as an exception.
 */
#include "catalog/engine/velRecipeSupport.h"

#include "catalog/engine/velRecipeSupportFiles.h"
#include "platform/db/Field.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <cmath>

namespace {

using vtest::CaseName;
using vtest::Storage;
using vtest::Storages;

// Shared by the stored row and the later lookup, so both use one spelling.
const QString OilName = QStringLiteral("OIL");

// FLOUR bought by the case; OIL: 1 cup weighs 240 g, 12 to a case; SUGAR without equivalents.
template <typename Param>
class UnitFixture : public vtest::CatalogTestOn<Param> {
protected:
    void SetUp() override
    {
        // The base class depends on Param, so its members need this-> or a qualified name to be
        // found. The template lets suites with a plain Storage and suites with a tuple of Storage
        // and case share the same rows.
        vtest::CatalogTestOn<Param>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        // 12.00 for a case of 24 makes 0.50 each. CASE is no ordinary unit here; its size comes
        // from these two fields of the ingredient.
        this->StoreIngredient(
            10, QStringLiteral("FLOUR"), "12.00", 1, QStringLiteral("CASE"),
            {{QStringLiteral("Case Size Qty"), 24.0}, {QStringLiteral("Case Size UOM"), QStringLiteral("each")}});
        this->StoreIngredient(11, QStringLiteral("SUGAR"), "5.00", 1, QStringLiteral("kg"));
        // The only ingredient with both a volume and a weight equivalent, so the only one that
        // converts between cups and grams.
        this->StoreIngredient(12, OilName, "10.00", 1, QStringLiteral("kg"),
                              {{QStringLiteral("Equivalent Volume Qty"), 1.0},
                               {QStringLiteral("Equivalent Volume UOM"), QStringLiteral("cup")},
                               {QStringLiteral("Equivalent Weight Qty"), 240.0},
                               {QStringLiteral("Equivalent Weight UOM"), QStringLiteral("g")},
                               {QStringLiteral("Case Size Qty"), 12.0},
                               {QStringLiteral("Case Size UOM"), QStringLiteral("each")}});
        // A case quantity without its unit: the case cannot be opened, and conversion gives 0.
        this->StoreIngredient(13, QStringLiteral("NOCASE"), "1.00", 1, QStringLiteral("each"),
                              {{QStringLiteral("Case Size Qty"), 6.0}});
        // SOUP costs 50.00 / 10 = 5.00 a serving. The other three each spoil one divisor: no
        // servings, a serving unit that is not listed, and a serving size of 0.
        this->StoreRecipe(20, QStringLiteral("SOUP"), 10, 1, QStringLiteral("portion"), "50.00");
        this->StoreRecipe(21, QStringLiteral("NOYIELD"), 0, 1, QStringLiteral("portion"), "50.00");
        this->StoreRecipe(22, QStringLiteral("DEFAULT"), 10, 1, QStringLiteral("serving"), "50.00");
        this->StoreRecipe(23, QStringLiteral("NOSERVING"), 10, 0, QStringLiteral("portion"), "50.00");
    }

    void TearDown() override
    {
        // The table was opened on the fixture's database, so it has to go before the base class
        // takes that down.
        m_item.reset();
        vtest::CatalogTestOn<Param>::TearDown();
    }

    // The ingredient row, for the routines that take the item as a table.
    vdb::Table& Ingredient(const QString& shortName)
    {
        // A second call replaces the table, and a reference from the first call then dangles. Use
        // one ingredient at a time.
        m_item = std::make_unique<vdb::Table>(this->Db(), QStringLiteral("Ingredients.DB"));
        m_item->Open();
        // ASSERT_TRUE works only in functions returning void, so a missing row is reported here
        // and the test runs on.
        EXPECT_TRUE(m_item->Locate(QStringLiteral("Ingredient Short Name"), shortName));
        return *m_item;
    }

    std::unique_ptr<vdb::Table> m_item;
};

struct ConversionCase {
    const char* name;
    const char* item;
    const char* from;
    const char* to;
    double quantity;
    double expected;
};

class ConvertQuantityTest : public UnitFixture<std::tuple<Storage, ConversionCase>> {};

TEST_P(ConvertQuantityTest, TurnsAnAmountIntoAnotherUnit)
{
    const ConversionCase& c = Case();
    // The routine returns long double, which EXPECT_NEAR does not take, hence the cast below. The
    // tolerance absorbs the rounding of going through base units.
    const long double result = ConvertQuantity(Ingredient(QString::fromLatin1(c.item)), QString::fromLatin1(c.from),
                                               QString::fromLatin1(c.to), c.quantity);
    EXPECT_NEAR(static_cast<double>(result), c.expected, 1e-9);
}

// A cup is 236.5882 ml, so 2 cups are 473.1764. For OIL, 0.48 kg is 480 g, and at 240 g a cup that
// makes 2 cups. Two spellings of one name return the amount as it is, even for a unit that is not
// listed. An unlisted source gives 0, but an unlisted or zero-sized target leaves the amount in
// base units: 3 pairs into bushels stay 6.
INSTANTIATE_TEST_SUITE_P(
    Units, ConvertQuantityTest,
    ::testing::Combine(
        Storages(), ::testing::Values(ConversionCase{"CupsToMillilitres", "SUGAR", "cup", "ml", 2, 473.1764},
                                      ConversionCase{"MillilitresToCups", "SUGAR", "ml", "cup", 473.1764, 2},
                                      ConversionCase{"KilogramToPounds", "SUGAR", "kg", "lb", 1, 1000 / 453.59237},
                                      ConversionCase{"PoundsToKilograms", "SUGAR", "lb", "kg", 1, 0.45359237},
                                      ConversionCase{"OuncesToGrams", "SUGAR", "oz", "g", 2, 56.69904625},
                                      ConversionCase{"DozensToEach", "SUGAR", "dozen", "each", 2, 24},
                                      ConversionCase{"EachToDozens", "SUGAR", "each", "dozen", 6, 0.5},
                                      ConversionCase{"ACaseToItsUnit", "OIL", "CASE", "each", 1, 12},
                                      ConversionCase{"UnitsIntoCases", "OIL", "each", "case", 24, 2},
                                      ConversionCase{"CaseWithoutItsUnit", "NOCASE", "Case", "each", 1, 0},
                                      ConversionCase{"VolumeToWeightByEquivalents", "OIL", "cup", "g", 1, 240},
                                      ConversionCase{"WeightToVolumeByEquivalents", "OIL", "kg", "cup", 0.48, 2},
                                      ConversionCase{"NoWeightEquivalent", "SUGAR", "cup", "g", 1, 0},
                                      ConversionCase{"NamesInAnyLetterCase", "SUGAR", "CUP", "ML", 1, 236.5882},
                                      ConversionCase{"OneNameInTwoCasesUntouched", "SUGAR", "Pinch", "PINCH", 7, 7},
                                      ConversionCase{"UnlistedTargetLeavesBaseUnits", "SUGAR", "pair", "bushel", 3, 6},
                                      ConversionCase{"UnlistedSource", "SUGAR", "bushel", "g", 3, 0},
                                      ConversionCase{"SourceWithoutBaseUnits", "SUGAR", "nobase", "ml", 3, 0},
                                      ConversionCase{"TargetOfZeroBaseUnits", "SUGAR", "g", "zero", 3, 3},
                                      ConversionCase{"CountsToLengthWithoutEquivalent", "SUGAR", "each", "cm", 3, 0})),
    CaseName());

class UnitsTest : public UnitFixture<Storage> {};

TEST_P(UnitsTest, UnitToBaseFindsTheUnitInAnyLetterCase)
{
    struct Case {
        const char* unit;
        double expected;
        int type;
    };
    for (const Case& c : {Case{"kg", 2000, Weight}, Case{"KG", 2000, Weight}, Case{"Cup", 473.1764, Volume},
                          Case{"dozen", 24, Counts}, Case{"nobase", 0, Counts}, Case{"bushel", 0, Counts}}) {
        // Starts at a value that is no measure type, so the check also proves that the type is
        // written for unknown units, which report Counts with an amount of 0.
        int type = -1;
        EXPECT_NEAR(UnitToBase(QString::fromLatin1(c.unit), type, 2), c.expected, 1e-9) << c.unit;
        EXPECT_EQ(type, c.type) << c.unit;
    }
}

TEST_P(UnitsTest, EquivalenceFactorGoesThroughTheItemsEquivalents)
{
    vdb::Table& oil = Ingredient(OilName);
    EXPECT_DOUBLE_EQ(EquivalenceFactor(oil, Volume, Volume), 1.0);
    // The factor takes base units to base units: 1 cup is 236.5882 ml and weighs 240 g, so
    // millilitres times 240 / 236.5882 are grams. The way back is the reciprocal.
    EXPECT_DOUBLE_EQ(EquivalenceFactor(oil, Volume, Weight), 240 / 236.5882);
    EXPECT_DOUBLE_EQ(EquivalenceFactor(oil, Weight, Volume), 236.5882 / 240);
    // OIL has no equivalent in counts. Its case size of 12 each does not stand in for one.
    EXPECT_DOUBLE_EQ(EquivalenceFactor(oil, Weight, Counts), 0.0);
    // No field is named after a type outside 0 to 3.
    EXPECT_DOUBLE_EQ(EquivalenceFactor(oil, 7, Weight), 0.0);
    EXPECT_DOUBLE_EQ(EquivalenceFactor(oil, -1, Weight), 0.0);
}

TEST(MeasureTypeNameTest, NamesTheFourTypesAndLeavesOthers)
{
    const char* const names[] = {"Counts", "Volume", "Weight", "Length"};
    for (int code = 0; code < 4; ++code) {
        // Set anew for each code, because a code outside 0 to 3 leaves the text as it was.
        QString word = QStringLiteral("unchanged");
        MeasureTypeName(code, word);
        EXPECT_EQ(word, QString::fromLatin1(names[code]));
    }
    for (int code : {-1, 4, 99}) {
        QString word = QStringLiteral("unchanged");
        MeasureTypeName(code, word);
        EXPECT_EQ(word, QStringLiteral("unchanged")) << code;
    }
}

TEST(ApplyCaseSizeTest, ExpandsOnlyTheCasePseudoUnit)
{
    double quantity = 2;
    QString unit = QStringLiteral("Case");
    ApplyCaseSize(quantity, unit, QStringLiteral("each"), 12);
    EXPECT_DOUBLE_EQ(quantity, 24);
    EXPECT_EQ(unit, QStringLiteral("each"));
    // The unit is now each, so a further call changes nothing; applying the case size twice does
    // not multiply twice.
    ApplyCaseSize(quantity, unit, QStringLiteral("dozen"), 12);
    EXPECT_DOUBLE_EQ(quantity, 24);
    EXPECT_EQ(unit, QStringLiteral("each"));
}

// The recipe flag picks the routine: true prices item as a recipe, false as an ingredient. The
// expected value is the cost of the whole quantity, not of one unit.
struct CostCase {
    const char* name;
    bool recipe;
    const char* item;
    const char* unit;
    double quantity;
    double expected;
};

class CostPerUOMTest : public UnitFixture<std::tuple<Storage, CostCase>> {};

TEST_P(CostPerUOMTest, PricesAQuantityInAnyUnit)
{
    const CostCase& c = Case();
    const QString item = QString::fromLatin1(c.item);
    const QString unit = QString::fromLatin1(c.unit);
    const double cost =
        c.recipe ? RecipeCostPerUOM(item, unit, c.quantity) : IngredientCostPerUOM(item, unit, c.quantity);
    EXPECT_NEAR(cost, c.expected, 1e-9);
}

// FLOUR is 12.00 / 24 = 0.50 each, so 2 cost 1.00. A cup of OIL is 240 g at 0.01, which is 2.40.
// One Serving of SOUP is 50.00 / 10 = 5.00, and a pair is two portions, so 10.00. A missing
// recipe, an unusable unit or a zero divisor prices at 0.
INSTANTIATE_TEST_SUITE_P(
    Costing, CostPerUOMTest,
    ::testing::Combine(Storages(),
                       ::testing::Values(CostCase{"ByTheCase", false, "FLOUR", "each", 2, 1.0},
                                         CostCase{"SameMeasure", false, "SUGAR", "g", 200, 1.0},
                                         CostCase{"NoVolumeEquivalent", false, "SUGAR", "cup", 1, 0.0},
                                         CostCase{"ThroughEquivalents", false, "OIL", "cup", 1, 2.4},
                                         CostCase{"ShortNameInAnyCase", false, "sugar", "g", 200, 1.0},
                                         CostCase{"UnitNameInAnyCase", false, "SUGAR", "G", 200, 1.0},
                                         CostCase{"UnknownUnit", false, "SUGAR", "pinch", 1, 0.0},
                                         CostCase{"UnitOfZeroBaseUnits", false, "SUGAR", "zero", 1, 0.0},
                                         CostCase{"OneServing", true, "SOUP", "Serving", 1, 5.0},
                                         CostCase{"ServingInAnyCase", true, "SOUP", "serving", 3, 15.0},
                                         CostCase{"ServingUnit", true, "SOUP", "pair", 1, 10.0},
                                         CostCase{"RecipeInAnyCase", true, "soup", "portion", 2, 10.0},
                                         CostCase{"NoYield", true, "NOYIELD", "Serving", 1, 0.0},
                                         CostCase{"ServingSizeZero", true, "NOSERVING", "portion", 1, 0.0},
                                         CostCase{"UnlistedServingUnit", true, "DEFAULT", "Serving", 1, 0.0},
                                         CostCase{"NoSuchRecipe", true, "NONE", "Serving", 1, 0.0})),
    CaseName());

// A uses B and C, both use D (a diamond); D uses an ingredient.
class SubRecipeTest : public UnitFixture<Storage> {
protected:
    void SetUp() override
    {
        // Keeps the rows of UnitFixture, whose recipes start at 20, so the numbers from 30 on are
        // free.
        UnitFixture<Storage>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreRecipe(30, QStringLiteral("A"), 1, 1, QStringLiteral("portion"), "0");
        StoreRecipe(31, QStringLiteral("B"), 1, 1, QStringLiteral("portion"), "0");
        StoreRecipe(32, QStringLiteral("C"), 1, 1, QStringLiteral("portion"), "0");
        StoreRecipe(33, QStringLiteral("D"), 1, 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(40, 30, SubRecipeLine, QStringLiteral("B"), 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(41, 30, SubRecipeLine, QStringLiteral("C"), 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(42, 31, SubRecipeLine, QStringLiteral("D"), 1, QStringLiteral("portion"), "0");
        // A comment line ahead of C's sub-recipe line: the walk has to step over it to find D.
        StoreRecipeLine(43, 32, CommentLine, QString(), 0, QString(), "0");
        // Lower case on purpose; if the link were matched exactly, the path from C to D would be
        // missed.
        StoreRecipeLine(44, 32, SubRecipeLine, QStringLiteral("d"), 1, QStringLiteral("portion"), "0");
        StoreRecipeLine(45, 33, IngredientLine, QStringLiteral("SUGAR"), 1, QStringLiteral("g"), "0");
        m_files = std::make_unique<TRecipeSupportFiles>(Module());
    }

    void TearDown() override
    {
        // Built on the module, so it is released before the base class tears the module down.
        m_files.reset();
        UnitFixture<Storage>::TearDown();
    }

    std::unique_ptr<TRecipeSupportFiles> m_files;
};

TEST_P(SubRecipeTest, RefusesOnlyWhatClosesACycle)
{
    struct Case {
        const char* sub;
        const char* parent;
        bool allowed;
    };
    // A refusal means that the parent is the sub-recipe itself or is used somewhere below it: B
    // uses D, so B cannot go into D. D into A is allowed although A already reaches D twice,
    // because a diamond is not a cycle. A name with no stored recipe has nothing below it and
    // nothing above it, so NEW passes on either side.
    for (const Case& c : {Case{"A", "A", false}, Case{"a", "A", false}, Case{"A", "D", false}, Case{"b", "d", false},
                          Case{"D", "A", true}, Case{"B", "C", true}, Case{"NEW", "A", true}, Case{"A", "NEW", true}}) {
        EXPECT_EQ(CanUseAsSubRecipe(QString::fromLatin1(c.sub), QString::fromLatin1(c.parent)), c.allowed)
            << c.sub << " in " << c.parent;
    }
}

TEST_P(SubRecipeTest, PutsTheSharedCursorsBack)
{
    ASSERT_TRUE(m_files->Recipes.Locate(QStringLiteral("Recipe Short Name"), QStringLiteral("C")));
    m_files->RecipeLines.Refresh();
    ASSERT_TRUE(m_files->RecipeLines.Locate(QStringLiteral("Transaction Number"), 43));
    // A in D can be refused only after reading lines, while A in A is refused on the names. The
    // cursors must be back in place in both cases.
    for (const char* parent : {"D", "A"}) {
        CanUseAsSubRecipe(QStringLiteral("A"), QString::fromLatin1(parent));
        EXPECT_EQ(m_files->Recipes.FieldByName(QStringLiteral("Recipe Short Name")).AsString(), QStringLiteral("C"));
        EXPECT_EQ(m_files->RecipeLines.FieldByName(QStringLiteral("Transaction Number")).AsInteger(), 43);
        // No pending changes either: the check must read through the shared tables without leaving
        // an edit behind.
        EXPECT_EQ(m_files->Recipes.UpdateCount(), 0);
        EXPECT_EQ(m_files->RecipeLines.UpdateCount(), 0);
    }
}

TEST_P(SubRecipeTest, AStoredCycleEndsTheWalk)
{
    // D now uses A, so A, B and D form a loop, as do A, C and D.
    StoreRecipeLine(46, 33, SubRecipeLine, QStringLiteral("A"), 1, QStringLiteral("portion"), "0");
    // X is nowhere in the loop, so the walk from B would go round without end if it did not notice
    // the repeat. Meeting a cycle counts as a refusal, even though X would not close it.
    EXPECT_FALSE(CanUseAsSubRecipe(QStringLiteral("B"), QStringLiteral("X")));
    // Y leads to no stored lines, so the cycle elsewhere in the tables does not affect the answer.
    EXPECT_TRUE(CanUseAsSubRecipe(QStringLiteral("Y"), QStringLiteral("X")));
}

INSTANTIATE_TEST_SUITE_P(Units, UnitsTest, Storages(), CaseName());
INSTANTIATE_TEST_SUITE_P(Recipes, SubRecipeTest, Storages(), CaseName());

} // namespace

/*
 * Checks the catalog tables themselves: the values a new item receives on insertion and the letter
 * case rules of the name indexes. Rows go in through the module's own table or the fixture's Store
 * helpers and are read back by transaction number. The suite runs once for each value that
 * Storages() yields.
 */
#include "platform/db/Field.h"
#include "tests/catalog/CatalogTestFixture.h"

namespace {

using vbase::Variant;
using vtest::CaseName;
using vtest::Storages;

class CatalogTableTest : public vtest::CatalogTest {};

TEST_P(CatalogTableTest, ANewItemStartsFromTheCentralDefaults)
{
    moxTable* items = FormTable(Module().Catalog);
    // Only the short name is given, so the values checked below, the transaction number included,
    // are filled in on the way to the stored row.
    InsertRow(*items, {{QStringLiteral("Catalog Short Name"), QStringLiteral("WINE")}});
    const int tno = items->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    EXPECT_GT(tno, 0);
    EXPECT_EQ(Value("Catalog.DB", tno, QStringLiteral("Minimum Order Quantity")).AsCurrency(), vbase::Currency());
    EXPECT_EQ(Value("Catalog.DB", tno, QStringLiteral("Default Quantity")).AsCurrency(), vbase::Currency());
    EXPECT_EQ(Value("Catalog.DB", tno, QStringLiteral("Use Formula")), Variant(false));
    for (int flag = 0; flag <= 9; ++flag)
        EXPECT_EQ(Value("Catalog.DB", tno, QStringLiteral("Print On Flag %1").arg(flag)), Variant(true)) << flag;
    // An item without prices still carries a full block of 560 zero bytes, not an empty field.
    EXPECT_EQ(Value("Catalog.DB", tno, QStringLiteral("Prices")).AsBytes(), QByteArray(560, '\0'));
}

TEST_P(CatalogTableTest, ShortNamesAreFoundInAnyLetterCase)
{
    // The names are stored in mixed case and sought in another, and each row has its own number,
    // so a hit on the wrong row shows. Unit 10 is not stored here; it has to be present after the
    // base SetUp.
    StoreItem(50, QStringLiteral("PieItem"), QStringLiteral("Pie"), 1, QStringLiteral("portion"), "0");
    StoreRecipe(60, QStringLiteral("Pie"), 1, 1, QStringLiteral("portion"), "0");
    StoreIngredient(70, QStringLiteral("Flour"), "1.00", 1, QStringLiteral("kg"));
    StoreRecipeLine(80, 60, IngredientLine, QStringLiteral("FLOUR"), 1, QStringLiteral("g"), "0");
    StoreRecipeLine(81, 60, SubRecipeLine, QStringLiteral("pie"), 1, QStringLiteral("g"), "0");
    struct Case {
        const char* table;
        const char* index;
        const char* key;
        int tno;
    };
    for (const Case& c :
         {Case{"Catalog.DB", "by Short Name", "PIEITEM", 50}, Case{"Catalog.DB", "by Recipe Short Name", "pie", 50},
          Case{"RecipeHeaders.DB", "by Recipe Short Name", "PIE", 60},
          Case{"Ingredients.DB", "by Ingredient Short Name", "flour", 70},
          Case{"RecipeLines.DB", "by Ingredient Short Name", "Flour", 80},
          Case{"RecipeLines.DB", "by Sub-Recipe Short Name", "PIE", 81},
          Case{"UnitsOfMeasure.DB", "by Unit Name", "KG", 10}}) {
        vdb::Table table(Db(), QString::fromLatin1(c.table));
        // FindKey is given a bare value, so the index chosen here decides which column is
        // searched.
        table.SetIndexName(QString::fromLatin1(c.index));
        table.Open();
        ASSERT_TRUE(table.FindKey({QString::fromLatin1(c.key)})) << c.table << " " << c.key;
        EXPECT_EQ(table.FieldByName(QStringLiteral("Transaction Number")).AsInteger(), c.tno) << c.table;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, CatalogTableTest, Storages(), CaseName());

} // namespace

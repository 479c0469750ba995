/*
 * Checks that an ingredient, supplier or unit still in use is refused removal with a message that
 * counts its users, and that an unused one goes, a supplier together with its phones and notes.
 * SetUp stores rows whose names differ in letter case, plus some that must not be counted, so the
 * exact numbers in the messages prove the counting rules. The tests first ask for the refusal text
 * and then call the removal itself on a table standing on the row, as a refusal must also hold
 * there. A changed row in SetUp therefore usually means a changed message below.
 */
#include "catalog/engine/CatalogRemovals.h"

#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <gtest/gtest.h>

namespace {

// FLOUR is used by two recipes (once in another letter case), SALT by none; ACME supplies FLOUR
// in both roles, NOBODY supplies nothing and has two phones and a note; "kg" is named by an
// ingredient, a recipe line, a recipe, a catalog item made from a recipe and the unit "g".
class RemovalTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One ingredient names the supplier in both roles, once in lower case, so each role must
        // count 1 and letter case must not matter.
        StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("kg"),
                        {{QStringLiteral("Primary Supplier"), QStringLiteral("acme")},
                         {QStringLiteral("Secondary Supplier"), QStringLiteral("ACME")}});
        StoreIngredient(2, QStringLiteral("SALT"), "1.00", 1, QStringLiteral("each"));
        StoreRecipe(60, QStringLiteral("BREAD"), 1, 1, QStringLiteral("kg"), "0");
        StoreRecipe(61, QStringLiteral("ROLLS"), 1, 1, QStringLiteral("portion"), "0");
        // Three lines name the ingredient but only two recipes do, so a count of lines would
        // wrongly give 3. Of their units only the "KG" of the third counts as a use of "kg".
        StoreRecipeLine(70, 60, IngredientLine, QStringLiteral("FLOUR"), 1, QStringLiteral("g"), "0");
        StoreRecipeLine(71, 60, IngredientLine, QStringLiteral("flour"), 2, QStringLiteral("g"), "0");
        StoreRecipeLine(72, 61, IngredientLine, QStringLiteral("Flour"), 1, QStringLiteral("KG"), "0");
        // LOAF is made from BREAD, so its unit counts as a use. BAG has no recipe, so the same
        // unit there does not.
        StoreItem(80, QStringLiteral("LOAF"), QStringLiteral("BREAD"), 1, QStringLiteral("Kg"), "0");
        StoreItem(81, QStringLiteral("BAG"), QString(), 1, QStringLiteral("kg"), "0");
        // "g" names "kg" and is the one other unit in the message. "kg" also names itself, which
        // must not stop its removal.
        EditUnit(QStringLiteral("g"), QStringLiteral("Larger Unit"), QStringLiteral("kg"));
        EditUnit(QStringLiteral("kg"), QStringLiteral("Smaller Unit"), QStringLiteral("kg"));
        StoreRow(QStringLiteral("Suppliers.db"), {{QStringLiteral("Transaction Number"), 90},
                                                  {QStringLiteral("Supplier Short Name"), QStringLiteral("ACME")}});
        StoreRow(QStringLiteral("Suppliers.db"), {{QStringLiteral("Transaction Number"), 91},
                                                  {QStringLiteral("Supplier Short Name"), QStringLiteral("NOBODY")}});
        // Two phones belong to NOBODY (91) and one to ACME (90), so removing NOBODY must take the
        // count from 3 to 1.
        for (const auto& [tno, owner] : {std::pair{100, 91}, std::pair{101, 91}, std::pair{102, 90}})
            StoreRow(QStringLiteral("PhoneNumbers.DB"), {{QStringLiteral("Transaction Number"), tno},
                                                         {QStringLiteral("Owner Transaction Number"), owner},
                                                         {QStringLiteral("Phone Number"), QStringLiteral("555")}});
        // The note names its owner's table besides the number, as numbers repeat between files:
        // both an ingredient and a unit have number 1.
        StoreRow(QStringLiteral("StickOnNotes.DB"), {{QStringLiteral("Transaction Number"), 110},
                                                     {QStringLiteral("Owner Transaction Number"), 91},
                                                     {QStringLiteral("Owner Table"), QStringLiteral("Suppliers.db")}});
    }

    void EditUnit(const QString& name, const QString& field, const QString& value)
    {
        vdb::Table units(Db(), QStringLiteral("UnitsOfMeasure.DB"));
        units.Open();
        // ASSERT leaves only this helper when the unit is missing; the test is marked as failed,
        // but the caller goes on.
        ASSERT_TRUE(units.Locate(QStringLiteral("Unit Name"), name));
        units.Edit();
        units.FieldByName(field).SetAsString(value);
        units.Post();
    }

    // A view of the file on the row, as the lists hand it over.
    std::unique_ptr<moxTable> RowOf(const char* file, int tno)
    {
        // The caller owns the table. Passed as a temporary, it lives until the end of the removal
        // call and is gone before the next check reads the file.
        auto table = std::make_unique<moxTable>(Db(), QString::fromLatin1(file));
        table->Open();
        EXPECT_TRUE(table->Locate(QStringLiteral("Transaction Number"), tno));
        return table;
    }

    // Looks the number up by name, since the base fixture numbers its units by a running counter:
    // "cup" is the seventh and gets 7. Adding a unit there then breaks nothing here.
    int UnitNumber(const QString& name)
    {
        return static_cast<int>(ValueOf(QStringLiteral("UnitsOfMeasure.DB"), QStringLiteral("Unit Name"), name,
                                        QStringLiteral("Transaction Number"))
                                    .AsInteger());
    }
};

TEST_P(RemovalTest, EachUseRefusesTheRemovalNamingWhatUsesIt)
{
    EXPECT_EQ(vcatalog::IngredientRemovalRefusal(QStringLiteral("FLOUR")),
              QStringLiteral("The ingredient \"FLOUR\" is used by 2 recipes and was not removed."));
    EXPECT_EQ(vcatalog::SupplierRemovalRefusal(QStringLiteral("ACME")),
              QStringLiteral("The supplier \"ACME\" is used by 1 ingredient as primary supplier and 1 ingredient as "
                             "secondary supplier and was not removed."));
    EXPECT_EQ(vcatalog::UnitRemovalRefusal(QStringLiteral("kg"), UnitNumber(QStringLiteral("kg"))),
              QStringLiteral("The unit of measure \"kg\" is used by 1 ingredient, 1 recipe line, 1 recipe, 1 catalog "
                             "item and 1 other unit and was not removed."))
        << "a catalog item without a recipe and the unit's own row do not count";

    for (const auto& [file, tno] : {std::pair{"Ingredients.DB", 1}, std::pair{"Suppliers.db", 90},
                                    std::pair{"UnitsOfMeasure.DB", UnitNumber(QStringLiteral("kg"))}}) {
        const auto row = RowOf(file, tno);
        const QString name = QString::fromLatin1(file);
        // The start of the file name picks the removal, with units as the remaining case. The
        // three functions share one signature, which the conditional expression needs.
        const auto remove = name.startsWith(QLatin1String("Ingredients")) ? &vcatalog::RemoveIngredient
                            : name.startsWith(QLatin1String("Suppliers")) ? &vcatalog::RemoveSupplier
                                                                          : &vcatalog::RemoveUnit;
        // The refusal must come as an exception and leave the row in place, which the next check
        // reads from the file again.
        EXPECT_THROW(remove(*row), velmoraException) << file;
        EXPECT_FALSE(Value(file, tno, QStringLiteral("Transaction Number")).IsEmpty()) << file << " stays";
    }
    // ACME was refused in the loop above, so its phone must not have been deleted ahead of the
    // check for uses.
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 3) << "a refused supplier keeps its phones";
}

TEST_P(RemovalTest, WhatNothingUsesIsRemovedAndASupplierTakesItsPhonesAndNotesAlong)
{
    EXPECT_TRUE(vcatalog::IngredientRemovalRefusal(QStringLiteral("SALT")).isEmpty());
    vcatalog::RemoveIngredient(*RowOf("Ingredients.DB", 2));
    EXPECT_TRUE(Value("Ingredients.DB", 2, QStringLiteral("Transaction Number")).IsEmpty());

    // Nothing names NOBODY, so its row goes with two phones and its note, while ACME's phone
    // stays.
    vcatalog::RemoveSupplier(*RowOf("Suppliers.db", 91));
    EXPECT_TRUE(Value("Suppliers.db", 91, QStringLiteral("Transaction Number")).IsEmpty());
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 1) << "only the other supplier's phone is left";
    EXPECT_EQ(RowCount(QStringLiteral("StickOnNotes.DB")), 0);

    // The number is fetched before the removal, because afterwards the name can no longer be
    // found.
    const int cup = UnitNumber(QStringLiteral("cup"));
    vcatalog::RemoveUnit(*RowOf("UnitsOfMeasure.DB", cup));
    EXPECT_TRUE(Value("UnitsOfMeasure.DB", cup, QStringLiteral("Transaction Number")).IsEmpty());
}

// Runs each test once per storage; without this line the TEST_P bodies would not run at all.
INSTANTIATE_TEST_SUITE_P(Catalog, RemovalTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Checks three ingredient rules: the cost of one unit of a case, the test for the case unit of
 * measure, and the assignment of a supplier to an ingredient. The first two are plain functions
 * tested by value. The third works on the current record of an open table, so its fixture stores
 * an ingredient, opens the table and locates the record before a test body runs.
 */
#include "catalog/engine/IngredientRules.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "tests/catalog/CatalogTestFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vcatalog::SupplierRole;

TEST(CostCaseUnit, IsTheCostOfOneUnitOfTheCaseRoundedHalfToEvenAndBlankWhileEitherIsZero)
{
    struct Case {
        const char* cost;
        double caseSize;
        const char* expected; // nullptr: blank
    };
    // 0.0005 / 2 is 0.00025, halfway between two steps of the fourth decimal, and goes down to the
    // even 0.0002; 0.0015 / 2 is 0.00075 and goes up to the even 0.0008. Rounding half up would
    // give 0.0003 for the first.
    for (const Case& c : {Case{"24.00", 12, "2.0000"}, Case{"10.00", 3, "3.3333"}, Case{"0.0005", 2, "0.0002"},
                          Case{"0.0015", 2, "0.0008"}, Case{"0.00", 12, nullptr}, Case{"24.00", 0, nullptr},
                          Case{"-6.00", 4, "-1.5000"}}) {
        const std::optional<Currency> unit =
            vcatalog::CostCaseUnit(Currency::Parse(QString::fromLatin1(c.cost)), c.caseSize);
        if (!c.expected) {
            EXPECT_FALSE(unit.has_value()) << c.cost << " / " << c.caseSize;
            // A blank result holds no value, so the comparison below must not dereference it.
            continue;
        }
        ASSERT_TRUE(unit.has_value()) << c.cost << " / " << c.caseSize;
        EXPECT_EQ(*unit, Currency::Parse(QString::fromLatin1(c.expected))) << c.cost << " / " << c.caseSize;
    }
}

TEST(IsCaseUnit, IgnoresLetterCaseOnly)
{
    EXPECT_TRUE(vcatalog::IsCaseUnit(QStringLiteral("CASE")));
    EXPECT_TRUE(vcatalog::IsCaseUnit(QStringLiteral("Case")));
    EXPECT_FALSE(vcatalog::IsCaseUnit(QStringLiteral("cases")));
    EXPECT_FALSE(vcatalog::IsCaseUnit(QString()));
}

// The ingredient starts with both roles filled, so a change to one role shows up against the
// untouched other.
class SupplierAssignmentTest : public vtest::CatalogTest {
protected:
    void SetUp() override
    {
        vtest::CatalogTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked about here.
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreIngredient(1, QStringLiteral("FLOUR"), "2.00", 1, QStringLiteral("kg"),
                        {{QStringLiteral("Primary Supplier"), QStringLiteral("OLDMILL")},
                         {QStringLiteral("Primary Supplier No"), QStringLiteral("A-17")},
                         {QStringLiteral("Secondary Supplier"), QStringLiteral("GRAINCO")},
                         {QStringLiteral("Secondary Supplier No"), QStringLiteral("G-2")}});
        m_ingredient = std::make_unique<moxTable>(Db(), QStringLiteral("Ingredients.DB"));
        UseCentralRules(*m_ingredient, Module().Ingredients);
        m_ingredient->Open();
        ASSERT_TRUE(m_ingredient->Locate(QStringLiteral("Transaction Number"), 1));
    }

    void TearDown() override
    {
        // The table was made from Db(), so it goes before the base TearDown. After a skipped SetUp
        // the pointer is still null and the reset does nothing.
        m_ingredient.reset();
        vtest::CatalogTest::TearDown();
    }

    std::unique_ptr<moxTable> m_ingredient;
};

TEST_P(SupplierAssignmentTest, AssigningClearsTheOrderNumberAndTakingOffEmptiesBothFields)
{
    vcatalog::SetIngredientSupplier(*m_ingredient, SupplierRole::Primary, QStringLiteral("ACME"));
    EXPECT_EQ(Value("Ingredients.DB", 1, QStringLiteral("Primary Supplier")), vbase::Variant(QStringLiteral("ACME")));
    EXPECT_TRUE(Value("Ingredients.DB", 1, QStringLiteral("Primary Supplier No")).IsNull());
    EXPECT_EQ(Value("Ingredients.DB", 1, QStringLiteral("Secondary Supplier No")),
              vbase::Variant(QStringLiteral("G-2")))
        << "the other role is left alone";

    vcatalog::SetIngredientSupplier(*m_ingredient, SupplierRole::Secondary, QString());
    EXPECT_TRUE(Value("Ingredients.DB", 1, QStringLiteral("Secondary Supplier")).IsNull());
    EXPECT_TRUE(Value("Ingredients.DB", 1, QStringLiteral("Secondary Supplier No")).IsNull());
    // Browse state shows that no edit is left pending on the caller's table.
    EXPECT_EQ(m_ingredient->State(), vdb::DataSetState::Browse);
}

INSTANTIATE_TEST_SUITE_P(Catalog, SupplierAssignmentTest, vtest::Storages(), vtest::CaseName());

} // namespace

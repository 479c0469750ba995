/*
 * Checks how a new cost on a template line is carried into the orders made from it. The fixture
 * stores two orders with matching costs at line, category and header level; the test has the
 * program copy lock one of them, carries the new cost over and reads all three levels back. The
 * free order must move at each level, and the locked one must stay whole and be reported.
 */
#include "catalog/engine/TemplateLineCosts.h"

#include "components/data/mxOrderBlobs.h"
#include "platform/db/Field.h"
#include "tests/rooms/RoomBookTestFixture.h"
#include "tests/support/Money.h"

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Two orders with a line of quantity 10 at 3.00 made from template line 77, in sales category 5;
// the second order is held by another program.
class TemplateLineCostTest : public vtest::RoomBookTest {
protected:
    // Asks the base fixture for the second program that holds an order's lock through m_copy.
    bool WithProgramCopy() const override { return true; }

    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The costs per sales category are kept in the header as one block of bytes, indexed by
        // category. Category 5 starts at 30.00, the same as the line's 10 x 3.00 and the header's
        // total, so the three levels agree before the change.
        SalesCategoryAmounts costs;
        costs.values[5] = Money("30.00");
        for (const int order : {50, 60}) {
            Store(QStringLiteral("OrderHeaders.DB"), {{QStringLiteral("Transaction Number"), order},
                                                      {QStringLiteral("Order Number"), order},
                                                      {QStringLiteral("Costs"), costs.ToBytes()},
                                                      {QStringLiteral("Amount Total Cost"), Money("30.00")}});
            // Lines are numbered one above their order, which gives 51 and 61.
            Store(QStringLiteral("DetailLines.DB"), {{QStringLiteral("Transaction Number"), order + 1},
                                                     {QStringLiteral("Owner Transaction Number"), order},
                                                     {QStringLiteral("Sequence Number"), 1000000},
                                                     {QStringLiteral("Template Transaction No"), 77},
                                                     {QStringLiteral("Quantity"), Money("10")},
                                                     {QStringLiteral("Unit Cost"), Money("3.00")},
                                                     {QStringLiteral("Extended Cost"), Money("30.00")},
                                                     {QStringLiteral("Sales Category"), 5}});
        }
        // A line of another template line stays as it is.
        Store(QStringLiteral("DetailLines.DB"), {{QStringLiteral("Transaction Number"), 52},
                                                 {QStringLiteral("Owner Transaction Number"), 50},
                                                 {QStringLiteral("Sequence Number"), 2000000},
                                                 {QStringLiteral("Template Transaction No"), 78},
                                                 {QStringLiteral("Unit Cost"), Money("3.00")}});
    }

    vbase::Currency Value(const char* file, int number, const char* field)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Transaction Number"), number));
        return rows.FieldByName(QString::fromLatin1(field)).AsCurrency();
    }

    // Unpacks the stored bytes again, so the test sees what was saved and not an amount held in
    // memory.
    vbase::Currency CategoryCost(int order, int category)
    {
        vdb::Table rows(Db(), QStringLiteral("OrderHeaders.DB"));
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Transaction Number"), order));
        return SalesCategoryAmounts::FromBytes(rows.FieldByName(QStringLiteral("Costs")).AsBytes())
            .values[std::size_t(category)];
    }
};

TEST_P(TemplateLineCostTest, ANewCostMovesTheLinesTheirCategoryCostAndTheTotalCostAndSkipsABusyOrder)
{
    ASSERT_EQ(m_copy->Ask("acquire TNO60"), "true");
    const vcatalog::CostCarryOutcome outcome = vcatalog::CarryTemplateLineCost(77, Money("4.00"));

    EXPECT_EQ(outcome.linesUpdated, 1);
    EXPECT_EQ(outcome.busy, QStringList{QStringLiteral("Order #60")});
    EXPECT_EQ(Value("DetailLines.DB", 51, "Unit Cost"), Money("4.00"));
    // 10 x 4.00 is 40.00, which is 10.00 more than before. That difference is what the category
    // cost and the order's total cost rise by.
    EXPECT_EQ(Value("DetailLines.DB", 51, "Extended Cost"), Money("40.00"));
    EXPECT_EQ(CategoryCost(50, 5), Money("40.00")) << "moved up by 10.00";
    EXPECT_EQ(Value("OrderHeaders.DB", 50, "Amount Total Cost"), Money("40.00"));
    EXPECT_EQ(Value("DetailLines.DB", 61, "Unit Cost"), Money("3.00")) << "busy";
    // The category cost of the busy order must match its unchanged line; moving just one of them
    // would break the agreement between them.
    EXPECT_EQ(CategoryCost(60, 5), Money("30.00"));
    EXPECT_EQ(Value("DetailLines.DB", 52, "Unit Cost"), Money("3.00")) << "another template line's";
}

INSTANTIATE_TEST_SUITE_P(Storages, TemplateLineCostTest, vtest::Storages(), vtest::CaseName());

} // namespace

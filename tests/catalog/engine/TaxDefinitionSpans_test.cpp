/*
 * Checks which dates a change to a tax definition affects, and what happens to the orders and
 * quotes dated in them. The first tests work on plain dates: a definition applies from its
 * effective date until the day before the next one, and a change yields a span whose missing end
 * means open-ended. The fixture tests then run re-totalling and the check for a removal against
 * stored headers dated around such spans.
 */
#include "catalog/engine/TaxDefinitionSpans.h"

#include "platform/db/Field.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::EncodeDate;
using vcatalog::FunctionDateSpan;

// Adding or subtracting 1 moves such a date by a day, so Jul1 - 1 in the tables below is June 30.
const vbase::TDateTime Jan1 = EncodeDate(2024, 1, 1);
const vbase::TDateTime Mar1 = EncodeDate(2024, 3, 1);
const vbase::TDateTime May1 = EncodeDate(2024, 5, 1);
const vbase::TDateTime Jul1 = EncodeDate(2024, 7, 1);
const vbase::TDateTime Sep1 = EncodeDate(2024, 9, 1);
const vbase::TDateTime Oct1 = EncodeDate(2024, 10, 1);

struct SavedCase {
    const char* name;
    // Empty for a definition that is being added, which has no earlier date.
    std::optional<vbase::TDateTime> oldDate;
    vbase::TDateTime newDate;
    // The dates of the remaining definitions, without the one being saved.
    std::vector<vbase::TDateTime> others;
    FunctionDateSpan expected;
};

TEST(TaxDefinitionSpans, ASavedDefinitionReachesTheDayBeforeTheNextOneOrHasNoEnd)
{
    const SavedCase cases[] = {
        {"rates of the first", Jan1, Jan1, {Jul1}, {Jan1, Jul1 - 1}},
        {"rates of the last: open-ended", Jul1, Jul1, {Jan1}, {Jul1, std::nullopt}},
        {"moved later", Jul1, Sep1, {Jan1}, {Jul1, std::nullopt}},
        {"moved earlier", Jul1, May1, {Jan1}, {May1, std::nullopt}},
        {"new one between", std::nullopt, Mar1, {Jan1, Jul1}, {Mar1, Jul1 - 1}},
        {"moved across a neighbour", Jan1, Sep1, {Jul1, Oct1}, {Jan1, Oct1 - 1}},
        {"moved back across a neighbour", Sep1, Mar1, {Jan1, Jul1, Oct1}, {Mar1, Oct1 - 1}},
        {"first of all", std::nullopt, May1, {}, {May1, std::nullopt}},
    };
    for (const SavedCase& c : cases)
        EXPECT_EQ(vcatalog::SavedDefinitionSpan(c.oldDate, c.newDate, c.others), c.expected) << c.name;
}

TEST(TaxDefinitionSpans, ARemovedDefinitionHandsItsSpanToTheOneBefore)
{
    EXPECT_EQ(vcatalog::RemovedDefinitionSpan(Jul1, {Jan1}), (FunctionDateSpan{Jul1, std::nullopt}));
    // Nothing comes before Jan1 here, yet the span is still reported; it ends on June 30 because
    // Jul1 takes over.
    EXPECT_EQ(vcatalog::RemovedDefinitionSpan(Jan1, {Jul1}), (FunctionDateSpan{Jan1, Jul1 - 1}));
}

// Orders and quotes with stale totals; a re-total of a header without lines makes its total 0.
class RetotalTest : public vtest::RoomBookTest {
protected:
    bool WithProgramCopy() const override { return true; }

    void SetUp() override
    {
        vtest::RoomBookTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{QStringLiteral("Transaction Number"), 900},
               {QStringLiteral("Effective Date"), vbase::Variant::FromDateTime(Jan1)}});
        int number = 0;
        // Orders 1 to 4 take these dates in turn and the quote becomes number 5. Order 1 lies one
        // day before the definition of Jan1.
        for (const vbase::TDateTime date : {EncodeDate(2023, 12, 31), Jan1, May1, Jul1})
            StoreHeader(QStringLiteral("OrderHeaders.DB"), QStringLiteral("Order Number"), ++number, date);
        StoreHeader(QStringLiteral("QuoteHeaders.DB"), QStringLiteral("Quote Number"), ++number, Mar1);
    }

    void StoreHeader(const QString& file, const QString& numberField, int number, vbase::TDateTime date)
    {
        // The 999 is a marker: a header that still has it was not re-totalled, while one that was
        // has 0.
        Store(file, {{QStringLiteral("Transaction Number"), number},
                     {numberField, number},
                     {QStringLiteral("Function Date"), vbase::Variant::FromDateTime(date)},
                     {QStringLiteral("Amount Total"), vbase::Currency::FromInt(999)}});
    }

    vbase::Currency TotalOf(const QString& file, int number)
    {
        vdb::Table rows(Db(), file);
        rows.Open();
        EXPECT_TRUE(rows.Locate(QStringLiteral("Transaction Number"), number));
        return rows.FieldByName(QStringLiteral("Amount Total")).AsCurrency();
    }
};

TEST_P(RetotalTest, OrdersAndQuotesInTheSpanAreRetotalledAndABusyOneIsSkippedAndReported)
{
    // The program copy holds the lock of transaction number 3, so order 3 is in the span but
    // cannot be taken.
    ASSERT_EQ(m_copy->Ask("acquire TNO3"), "true");
    const vcatalog::RetotalOutcome outcome = vcatalog::RetotalFunctionsInSpan({Jan1, Jul1 - 1});

    // Order 2 on Jan1 and quote 5 on Mar1 are the two. Order 4 is dated Jul1, one day past the end
    // of the span.
    EXPECT_EQ(outcome.retotalled, 2);
    EXPECT_EQ(outcome.busy, QStringList{QStringLiteral("Order 3")});
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_TRUE(outcome.Report().contains(QStringLiteral("Order 3")));
    const QString orders = QStringLiteral("OrderHeaders.DB");
    EXPECT_EQ(TotalOf(orders, 1), vbase::Currency::FromInt(999)) << "before the span";
    EXPECT_EQ(TotalOf(orders, 2), vbase::Currency());
    EXPECT_EQ(TotalOf(orders, 3), vbase::Currency::FromInt(999)) << "busy";
    EXPECT_EQ(TotalOf(orders, 4), vbase::Currency::FromInt(999)) << "after the span";
    EXPECT_EQ(TotalOf(QStringLiteral("QuoteHeaders.DB"), 5), vbase::Currency());
    // The re-total must have released the locks it took for the other headers.
    EXPECT_TRUE(vtest::LockRows(Db()).size() == 1) << "only the copy's lock is left";
}

TEST_P(RetotalTest, AnOpenSpanRunsToTheLastFunction)
{
    const vcatalog::RetotalOutcome outcome = vcatalog::RetotalFunctionsInSpan({May1, std::nullopt});
    // Orders 3 and 4, on May1 and Jul1; the quote of Mar1 comes before the span.
    EXPECT_EQ(outcome.retotalled, 2);
    EXPECT_TRUE(outcome.Report().isEmpty());
    EXPECT_EQ(TotalOf(QStringLiteral("OrderHeaders.DB"), 4), vbase::Currency());
}

TEST_P(RetotalTest, ARemovalThatLeavesFunctionsWithoutADefinitionNamesThem)
{
    struct Case {
        const char* name;
        vbase::TDateTime removed;
        std::vector<vbase::TDateTime> others;
        QStringList uncovered;
    };
    // Only the dates passed in vary; the stored headers are the same in each case. Orders are
    // named before quotes, whatever their dates, and order 1 is missing throughout because it
    // precedes each removed date.
    const Case cases[] = {
        {"the only one: everything from its date on", Jan1, {}, {"Order 2", "Order 3", "Order 4", "Quote 5"}},
        {"the first: up to the next one", Jan1, {Jul1}, {"Order 2", "Order 3", "Quote 5"}},
        {"a later one: the one before takes over", Jul1, {Jan1}, {}},
        {"the first, with nothing dated in its span", Oct1, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vcatalog::FunctionsUncoveredByRemoval(c.removed, c.others), c.uncovered) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Storages, RetotalTest, vtest::Storages(), vtest::CaseName());

} // namespace

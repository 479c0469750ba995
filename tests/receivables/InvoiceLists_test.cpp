#include "receivables/engine/InvoiceLists.h"

#include "tests/receivables/InvoicingFixture.h"

#include <gtest/gtest.h>

namespace {

using vtest::Money;

class InvoiceListsTest : public vtest::InvoicingTest {
protected:
    static vbase::Variant Day(int offset)
    {
        return vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 14) + offset);
    }

    void AddEventBar(int orderNumber)
    {
        vdb::Table bars(Db(), QStringLiteral("EventBarHeaders.DB"));
        bars.Open();
        bars.Insert();
        Set(bars, {{"Transaction Number", 4000 + orderNumber}, {"Order Number", orderNumber}});
        bars.Post();
    }

    static std::vector<int> Numbers(const std::vector<TInvoiceListLine>& lines)
    {
        std::vector<int> numbers;
        for (const TInvoiceListLine& line : lines)
            numbers.push_back(line.number);
        return numbers;
    }

    std::unique_ptr<vdb::Table> Order(int number) { return RowOf("OrderHeaders.DB", "Order Number", number); }
};

// In reach up to ten days on, without an event bar, and expecting at least the guaranteed guests.
TEST_P(InvoiceListsTest, OrdersOffered)
{
    const int tenth = AddOrder(single, {{"Function Date", Day(10)}});
    AddOrder(single, {{"Function Date", Day(11)}});
    const int undated = AddOrder(single, {{"Function Date", vbase::Variant()}});
    const int withBar = AddOrder(single, {{"Function Date", Day(1)}});
    AddEventBar(withBar);
    AddOrder(single, {{"Function Date", Day(2)}, {"Expected Guest Total", vbase::Variant()}});
    const int noCounts = AddOrder(single, {{"Function Date", Day(3)},
                                           {"Expected Guest Total", vbase::Variant()},
                                           {"Guaranteed Guest Count", vbase::Variant()}});
    AddOrder(single, {{"Function Date", Day(4)}, {"Expected Guest Total", 5}});
    EXPECT_EQ(Numbers(BuildOrderList(Db())), (std::vector<int>{undated, noCounts, tenth}));
}

TEST_P(InvoiceListsTest, OrderLineTextPieces)
{
    const int full = AddOrder(client, {{"Customer Company Name", "Smith\\Anna"},
                                       {"Customer Contact", "Lee\\Bo"},
                                       {"Booking Number", 12},
                                       {"Group Number", 3},
                                       {"Amount Total", Money("1250")}});
    EXPECT_EQ(OrderLineText(*Order(full)),
              QStringLiteral("Order #%1, on 1-May-2024, Client Anna Smith, Bo Lee, Room Hall, Booking #12, PART OF "
                             "GROUP #3, Total = $1,250.00")
                  .arg(full));
    const int empty = AddOrder(client, {{"Function Date", vbase::Variant()},
                                        {"Customer Company Name", vbase::Variant()},
                                        {"Customer Contact", vbase::Variant()},
                                        {"Room Short Name", vbase::Variant()},
                                        {"Amount Total", vbase::Variant()}});
    EXPECT_EQ(OrderLineText(*Order(empty)),
              QStringLiteral("Order #%1, on *Unknown Date*, Client *Name Missing*, Total = $0.00").arg(empty));
}

TEST_P(InvoiceListsTest, GroupsOfferedAndTheirLines)
{
    const int group = AddGroup(single, {{"Start Date", Day(10)}, {"Amount Total", Money("99.5")}});
    const int barred = AddOrder(single, {{"Group Number", group}, {"Expected Guest Total", 1}});
    AddEventBar(barred); // a short order with a bar does not keep the group out
    AddGroup(single, {{"Start Date", Day(11)}});
    const int short_ = AddGroup(single, {{"Start Date", Day(1)}});
    AddOrder(single, {{"Group Number", short_}, {"Expected Guest Total", 1}});
    EXPECT_EQ(Numbers(BuildGroupList(Db())), std::vector<int>{group});
    EXPECT_EQ(GroupLineText(*RowOf("GroupHeaders.DB", "Group Number", group)),
              QStringLiteral("Group #%1, Conference, From 24-May-2024 - 4-May-2024, Client Solo Inc, Greta Group, "
                             "Total = $99.50")
                  .arg(group));
    const int bare = AddGroup(single, {{"Group Name", vbase::Variant()},
                                       {"End Date", vbase::Variant()},
                                       {"Customer Company Name", vbase::Variant()},
                                       {"Customer Contact", vbase::Variant()}});
    EXPECT_EQ(GroupLineText(*RowOf("GroupHeaders.DB", "Group Number", bare)),
              QStringLiteral("Group #%1, Client *Missing Name*, Total = $0.00").arg(bare));
}

TEST_P(InvoiceListsTest, InvoiceLinesOfEachKind)
{
    const int order = AddOrder(single, {{"Customer Company Name", "Solo Inc"}});
    const int unnamed = AddOrder(client, {{"Group Number", 0}});
    SetClient(grandparent, {{"Company Name", vbase::Variant()}});
    const int group = AddGroup(single);
    AddOrder(single, {{"Group Number", group}});
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order, unnamed}), (std::vector<int>{1, 2}));
    ASSERT_EQ(Invoice(TInvoiceKind::Group, {group}), std::vector<int>{3});
    const std::vector<TInvoiceListLine> orders = BuildInvoiceList(Db(), false);
    ASSERT_EQ(Numbers(orders), (std::vector<int>{1, 2}));
    EXPECT_EQ(orders[0].text, QStringLiteral("Invoice #1, invoiced on 20-May-2024, event on 1-May-2024, Client Solo "
                                             "Inc, Olga Order, Room Hall, Order #%1, Total = $180.00")
                                  .arg(order));
    EXPECT_EQ(orders[1].text, QStringLiteral("Invoice #2, invoiced on 20-May-2024, event on 1-May-2024, Client "
                                             "unknown, Gina Grand, Room Hall, Order #%1, Total = $180.00")
                                  .arg(unnamed));
    const std::vector<TInvoiceListLine> groups = BuildInvoiceList(Db(), true);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].text, QStringLiteral("Invoice #3, GROUP invoiced on 20-May-2024, Client Solo Inc, Greta "
                                             "Group, Total = $180.00"));
}

INSTANTIATE_TEST_SUITE_P(Storages, InvoiceListsTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace

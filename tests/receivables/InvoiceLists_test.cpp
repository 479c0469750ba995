/*
 * Checks which orders and groups are offered for invoicing and how the lines of the order, group
 * and invoice lists read. The tests add rows through the invoicing fixture, or write them straight
 * into a table where odd values are needed, and compare the numbers or the exact text. Dates are
 * counted from the fixture's today, 14 May 2024. The expected texts hold the full wording, so a
 * change to a separator or a placeholder has to be made here too.
 */
#include "receivables/engine/InvoiceLists.h"

#include "tests/receivables/InvoicingFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using vtest::Money;

class InvoiceListsTest : public vtest::InvoicingTest {
protected:
    // Days from the fixture's today: Day(10) is 24 May 2024 and Day(-2) is 12 May 2024.
    static vbase::Variant Day(int offset)
    {
        return vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 5, 14) + offset);
    }

    // The order number links the bar to its order. The transaction number is derived from it, so
    // bars of different orders do not collide.
    void AddEventBar(int orderNumber)
    {
        vdb::Table bars(Db(), QStringLiteral("EventBarHeaders.DB"));
        bars.Open();
        bars.Insert();
        Set(bars, {{"Transaction Number", 4000 + orderNumber}, {"Order Number", orderNumber}});
        bars.Post();
    }

    // Keeps the order of the lines, so comparing the numbers checks the sorting as well as the
    // choice.
    static std::vector<int> Numbers(const std::vector<TInvoiceListLine>& lines)
    {
        std::vector<int> numbers;
        for (const TInvoiceListLine& line : lines)
            numbers.push_back(line.number);
        return numbers;
    }

    // The table comes back placed on the order's row, which is what the line text functions read
    // from.
    std::unique_ptr<vdb::Table> Order(int number) { return RowOf("OrderHeaders.DB", "Order Number", number); }
};

// In reach up to ten days on, without an event bar, and expecting at least the guaranteed guests.
TEST_P(InvoiceListsTest, OrdersOffered)
{
    // The last day still in reach, 24 May; the order after it, one day later, is left out.
    const int tenth = AddOrder(single, {{"Function Date", Day(10)}});
    AddOrder(single, {{"Function Date", Day(11)}});
    // An order without a date is offered too, and comes first in the list.
    const int undated = AddOrder(single, {{"Function Date", vbase::Variant()}});
    const int withBar = AddOrder(single, {{"Function Date", Day(1)}});
    AddEventBar(withBar);
    // Only the expected count is missing here. The fixture's guaranteed count of 8 remains, and a
    // missing count does not reach it, so the order is left out.
    AddOrder(single, {{"Function Date", Day(2)}, {"Expected Guest Total", vbase::Variant()}});
    // With both counts missing nothing is guaranteed, so there is nothing to fall short of.
    const int noCounts = AddOrder(single, {{"Function Date", Day(3)},
                                           {"Expected Guest Total", vbase::Variant()},
                                           {"Guaranteed Guest Count", vbase::Variant()}});
    // Five expected guests against the fixture's 8 guaranteed ones keep the order out.
    AddOrder(single, {{"Function Date", Day(4)}, {"Expected Guest Total", 5}});
    // The order without a date, then 17 May, then 24 May: sorted by date and not by number, since
    // the order of 24 May was added first.
    EXPECT_EQ(Numbers(BuildOrderList(Db())), (std::vector<int>{undated, noCounts, tenth}));
}

TEST_P(InvoiceListsTest, OrderLineTextPieces)
{
    // A backslash parts the last name from the first, so "Smith\Anna" reads as Anna Smith. The
    // total is the header's own 1250 and not the sum of the two lines that AddOrder adds, 100 and
    // 50.
    const int full = AddOrder(client, {{"Customer Company Name", "Smith\\Anna"},
                                       {"Customer Contact", "Lee\\Bo"},
                                       {"Booking Number", 12},
                                       {"Group Number", 3},
                                       {"Amount Total", Money("1250")}});
    EXPECT_EQ(OrderLineText(*Order(full)),
              QStringLiteral("Order #%1, on 1-May-2024, Client Anna Smith, Bo Lee, Room Hall, Booking #12, PART OF "
                             "GROUP #3, Total = $1,250.00")
                  .arg(full));
    // A missing date or client name gets a placeholder and a missing total reads as zero, while a
    // missing contact, room, booking or group drops its whole piece.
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
    // Only the start date decides the reach here. The end date stays at the fixture's 4 May, which
    // is why the expected text ends before it starts.
    const int group = AddGroup(single, {{"Start Date", Day(10)}, {"Amount Total", Money("99.5")}});
    const int barred = AddOrder(single, {{"Group Number", group}, {"Expected Guest Total", 1}});
    AddEventBar(barred); // a short order with a bar does not keep the group out
    AddGroup(single, {{"Start Date", Day(11)}});
    // In reach by its date, but its order expects 1 guest against 8 guaranteed and has no bar, and
    // one such order keeps the whole group out.
    const int short_ = AddGroup(single, {{"Start Date", Day(1)}});
    AddOrder(single, {{"Group Number", short_}, {"Expected Guest Total", 1}});
    EXPECT_EQ(Numbers(BuildGroupList(Db())), std::vector<int>{group});
    EXPECT_EQ(GroupLineText(*RowOf("GroupHeaders.DB", "Group Number", group)),
              QStringLiteral("Group #%1, Conference, From 24-May-2024 - 4-May-2024, Client Solo Inc, Greta Group, "
                             "Total = $99.50")
                  .arg(group));
    // Added after the list was checked, so it does not change that result. The start date is still
    // set, yet without an end date the whole From piece is dropped.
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
    // This client bills its parent, which bills the grandparent, so the invoice goes to the top of
    // the chain and shows Gina Grand as contact. Group number 0 counts as no group.
    const int unnamed = AddOrder(client, {{"Group Number", 0}});
    // Must come before the invoicing run, so that the invoice is written with no company name and
    // the line has to say unknown.
    SetClient(grandparent, {{"Company Name", vbase::Variant()}});
    const int group = AddGroup(single);
    AddOrder(single, {{"Group Number", group}});
    // Order and group invoices share one row of numbers: the two orders take 1 and 2, the group
    // then takes 3.
    ASSERT_EQ(Invoice(TInvoiceKind::Order, {order, unnamed}), (std::vector<int>{1, 2}));
    ASSERT_EQ(Invoice(TInvoiceKind::Group, {group}), std::vector<int>{3});
    const std::vector<TInvoiceListLine> orders = BuildInvoiceList(Db(), false);
    // An assertion, because the lines are read by index below.
    ASSERT_EQ(Numbers(orders), (std::vector<int>{1, 2}));
    // The total of 180 is made of 150 for the two lines, 15 for the service charge of 15 % on the
    // 100 line, and taxes of 10 % and 5 % on that same line, 10 and 5.
    EXPECT_EQ(orders[0].text, QStringLiteral("Invoice #1, invoiced on 20-May-2024, event on 1-May-2024, Client Solo "
                                             "Inc, Olga Order, Room Hall, Order #%1, Total = $180.00")
                                  .arg(order));
    EXPECT_EQ(orders[1].text, QStringLiteral("Invoice #2, invoiced on 20-May-2024, event on 1-May-2024, Client "
                                             "unknown, Gina Grand, Room Hall, Order #%1, Total = $180.00")
                                  .arg(unnamed));
    const std::vector<TInvoiceListLine> groups = BuildInvoiceList(Db(), true);
    ASSERT_EQ(groups.size(), 1u);
    // A group's line has no event day, room or order number. Its total is that of the one order in
    // the group.
    EXPECT_EQ(groups[0].text, QStringLiteral("Invoice #3, GROUP invoiced on 20-May-2024, Client Solo Inc, Greta "
                                             "Group, Total = $180.00"));
}

// Every piece of an invoice line with its value missing.
TEST_P(InvoiceListsTest, InvoiceLinePiecesWithoutTheirValues)
{
    // The fields to set in one register row, the line expected from it, and a name that is shown
    // when they differ.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, vbase::Variant>> fields;
        const char* text;
    };
    // With no event day the wording depends on the client: invoice 43 has a client and reads
    // *Unknown*, while 41 and 45 have none and read unknown. Invoice 44 is a group invoice, so it
    // leaves out the event and its group number; 45 is an order's invoice and names both its order
    // and the group.
    const Case cases[] = {
        {"nothing but the number",
         {{"Invoice Number", 41}},
         "Invoice #41, invoiced on unknown, event on unknown, Client unknown, Total = $0.00"},
        {"no client, an event day",
         {{"Invoice Number", 42},
          {"Invoice Date", Day(0)},
          {"Function Date", Day(-2)},
          {"Amount Total", Money("1250")}},
         "Invoice #42, invoiced on 14-May-2024, event on 12-May-2024, Client unknown, Total = $1,250.00"},
        {"a client, no event day",
         {{"Invoice Number", 43}, {"Invoice Company Name", "Smith\\Anna"}, {"Invoice Contact Name", ""}},
         "Invoice #43, invoiced on unknown, event on *Unknown*, Client Anna Smith, Total = $0.00"},
        {"a group invoice without a client",
         {{"Invoice Number", 44}, {"Group Invoice", true}, {"Group Number", 5}, {"Order Number", 0}},
         "Invoice #44, GROUP invoiced on unknown, Client unknown, Total = $0.00"},
        {"an order invoice of a group",
         {{"Invoice Number", 45}, {"Group Number", 5}, {"Order Number", 7}, {"Room Short Name", "Hall"}},
         "Invoice #45, invoiced on unknown, event on unknown, Client unknown, Room Hall, Order #7, PART OF GROUP #5, "
         "Total = $0.00"},
    };
    // Rows are written straight into the register, as an invoicing run would fill in the very
    // values that have to be missing.
    vdb::Table invoices(Db(), QStringLiteral("InvoiceRegister.db"));
    invoices.Open();
    for (const Case& c : cases) {
        invoices.Insert();
        for (const auto& [name, value] : c.fields)
            invoices.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        // The stored row stays the current one, so the text below is made from it.
        invoices.Post();
        EXPECT_EQ(InvoiceLineText(invoices), QString::fromLatin1(c.text)) << c.name;
    }
}

// A row that cannot be read whole, as an older or damaged file gives it: each piece that fails
// says so with the error's message, and the rest of the line still reads.
TEST_P(InvoiceListsTest, APieceThatCannotBeReadSaysSoAndTheLineGoesOn)
{
    // Declares a text column, the wrong type for the dates, numbers and amounts below.
    const auto text = [](const char* name) { return vdb::FieldDef{QString::fromLatin1(name), vdb::FieldType::String}; };
    // The columns for the client's company name, the room and the group's name are left out on
    // purpose, so those pieces fail for want of a field, while the dates and the total fail
    // because their text does not convert.
    Db().EnsureTables({{.fileName = QStringLiteral("DamagedRows.DB"),
                        .subsystem = QStringLiteral("tests"),
                        .purpose = QStringLiteral("rows of the wrong types, some fields missing"),
                        .fields = {{QStringLiteral("Transaction Number"), vdb::FieldType::Integer},
                                   text("Order Number"),
                                   text("Invoice Number"),
                                   text("Function Date"),
                                   text("Invoice Date"),
                                   text("Start Date"),
                                   text("End Date"),
                                   text("Customer Contact"),
                                   text("Booking Number"),
                                   text("Group Number"),
                                   text("Amount Total"),
                                   text("Expected Guest Total"),
                                   text("Guaranteed Guest Count")},
                        .primaryKey = {QStringLiteral("Transaction Number")},
                        .indexes = {}}});
    vdb::Table damaged(Db(), QStringLiteral("DamagedRows.DB"));
    damaged.Open();
    damaged.Insert();
    // "12" and "9" can still be read as numbers although they are stored as text, so those pieces
    // come out whole. The contact is proper text and reads as usual.
    Set(damaged, {{"Transaction Number", 1},
                  {"Order Number", "12"},
                  {"Invoice Number", "9"},
                  {"Function Date", "soon"},
                  {"Invoice Date", "soon"},
                  {"Start Date", "soon"},
                  {"End Date", "later"},
                  {"Customer Contact", "Lee\\Bo"},
                  {"Booking Number", "many"},
                  {"Group Number", "some"},
                  {"Amount Total", "lots"}});
    damaged.Post();
    // Stands for any message in quotes that is not empty, so the tests do not fix its wording. The
    // single arg call fills in each %1 of a pattern.
    const QString failed = QStringLiteral("\"[^\"]+\"");
    // The same damaged row goes through the three functions. "some" fails where a group number is
    // a piece of the order or invoice line, but heads the group line unchanged.
    const struct {
        QString text;
        QString pattern;
    } lines[] = {
        {OrderLineText(damaged), QStringLiteral("Order #12, on ERR:%1, Client ERR:%1, Bo Lee, Room ERR:%1, Booking # "
                                                "ERR:%1, Group # ERR:%1, Total ERR:%1")
                                     .arg(failed)},
        {GroupLineText(damaged),
         QStringLiteral("Group #some, Name ERR:%1, From ERR:%1Client ERR:%1, Bo Lee, Total ERR:%1").arg(failed)},
        {InvoiceLineText(damaged), QStringLiteral("Invoice #9, Invoice On ERR%1, ERR%1, Contact ERR%1, Room ERR%1, "
                                                  "Order #12, Group # ERR%1, Total ERR%1")
                                       .arg(failed)},
    };
    // The anchors make the pattern cover the whole line, so an extra or lost piece fails as well.
    for (const auto& line : lines)
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^") + line.pattern + QStringLiteral("$")).match(line.text).hasMatch())
            << line.text.toStdString();
}

// Parameterized tests do not run without this. A further storage added to the values would run the
// whole suite once more on it.
INSTANTIATE_TEST_SUITE_P(Storages, InvoiceListsTest, ::testing::Values(vtest::Storage::Sqlite), vtest::CaseName());

} // namespace

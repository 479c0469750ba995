/*
 * Checks how a bar is copied to another order, and what is left of a bar when it or its order is
 * deleted. SetUp prepares a source bar whose prices, guests and quantities differ from what the
 * copy should get, so a value carried over by mistake shows up. The tests follow a bar through two
 * pairs of files, the current header and lines and their register counterparts: a copy must appear
 * in both, a failed copy in neither, and a deletion empties the current files but leaves the
 * register, marked as voided.
 */
#include "catalog/engine/EventBarCopies.h"
#include "catalog/engine/EventBarPosting.h"
#include "catalog/engine/EventBarRegister.h"

#include "tests/catalog/EventBarTestFixture.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::Money;

// Used both to store the order's times and to state the expected ones, so the exact comparison of
// doubles holds.
double At(int hour)
{
    return vbase::EncodeTime(hour, 0);
}

// A source bar of the first order with three lines: a catalog item whose price has changed since
// (10.00 on price list 1 now),
// a line that opened from the guests, and a line that opened by hand; and a second order of 60
// guests to copy it to.
class EventBarCopyTest : public vtest::EventBarTest {
protected:
    void SetUp() override
    {
        EventBarTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only WINE gets a catalog item, so only its price can change in a copy; BEER and ICE are
        // expected to keep 3.00 and 1.00.
        AddCatalogItem("WINE", {{"Unit Cost", Money("1.50")}});
        m_source = AddBar({{"WINE", 5, 0, 0, "10", "9.00", "1.00"},
                           {"BEER", 5, 0, 0, "20", "3.00", "1.00"},
                           {"ICE", 12, 0, 0, "4", "1.00", "0.50"}},
                          true, "5.00", 7);
        // These edits go to the register's lines, not the current ones. The copy takes the guest
        // multiplier from here, which is why BEER can open with 15 in the test below.
        vdb::Table lines(Db(), QStringLiteral("EventBarDetailLinesRegister.DB"));
        lines.Open();
        lines.SetRange({m_source}, {m_source});
        for (lines.First(); !lines.Eof(); lines.Next()) {
            lines.Edit();
            // Values other than zero, so that the zeros expected in the copy prove a reset.
            lines.FieldByName("Quantity Add").SetAsCurrency(Money("3"));
            lines.FieldByName("Quantity Close").SetAsCurrency(Money("1"));
            if (lines.FieldByName("Catalog Short Name").AsString() == "BEER") {
                // With the 60 guests of the second order this opens the line with 60 x 0.25 = 15.
                // WINE and ICE get no multiplier and so open with 0.
                lines.FieldByName("Guest Multiplier").SetAsCurrency(Money("0.25"));
                lines.FieldByName("Guest Multiplier Rounding").SetAsInteger(1);
            }
            lines.Post();
        }
        moxTable* order = FormTable(Module().Orders);
        order->Insert();
        // Date, guests, name and company differ from the source bar's, and price list 1 is the one
        // on which WINE costs 10.00.
        Set(*order, {{"Function Date", vbase::EncodeDate(2024, 7, 4)},
                     {"Expected Guest Total", 60},
                     {"Function Name", "Summer party"},
                     {"Price List", 1},
                     {"Customer Company Name", "Acme"},
                     {"Start Time", vbase::Variant::FromDateTime(At(17))},
                     {"Client Out At", vbase::Variant::FromDateTime(At(23))}});
        order->Post();
        m_target = order->FieldByName("Order Number").AsInteger();
    }

    std::unique_ptr<vdb::Table> Row(const char* file, int transactionNumber)
    {
        auto row = Open(file);
        EXPECT_TRUE(row->Locate("Transaction Number", transactionNumber));
        return row;
    }

    int m_source = 0;
    int m_target = 0;
};

TEST_P(EventBarCopyTest, ACopyOpensFromTheNewGuestsAtTodaysPricesWithItsTotals)
{
    // A bar not yet posted proposes the order it belongs to already.
    EXPECT_EQ(vcatalog::ProposedOrderForCopy(m_source), m_orderNumber);
    EXPECT_FALSE(vcatalog::IsPostedBar(m_source));

    const int copy = vcatalog::CopyEventBar(m_source, m_target);

    // Opened after the copy was made. Description, company, guests and times must come from the
    // new order, while the bartender must come from the source bar.
    const auto header = Row("EventBarHeaders.DB", copy);
    EXPECT_EQ(header->FieldByName("Order Number").AsInteger(), m_target);
    EXPECT_EQ(header->FieldByName("Description").AsString(), "Summer party");
    EXPECT_EQ(header->FieldByName("Company Name").AsString(), "Acme");
    EXPECT_EQ(header->FieldByName("Expected Guests").AsInteger(), 60);
    EXPECT_EQ(header->FieldByName("Bartender").AsString(), "Sam");
    EXPECT_EQ(header->FieldByName("Bar Set-Up Time").AsFloat(), At(17));
    EXPECT_EQ(header->FieldByName("Bar Close Time").AsFloat(), At(23));
    EXPECT_GT(header->FieldByName("Bar Number").AsInteger(), 0);
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", copy), 0) << "registered as open";

    auto lines = Open("EventBarDetailLines.DB");
    lines->SetRange({copy}, {copy});
    struct Expected {
        const char* shortName;
        const char* start;
        const char* unitPrice;
    };
    // Opening quantity and price of each line in the source's order: WINE takes the catalog's
    // 10.00 in place of its old 9.00, and BEER opens from the guests.
    const Expected expected[] = {{"WINE", "0", "10.00"}, {"BEER", "15", "3.00"}, {"ICE", "0", "1.00"}};
    Currency sales;
    lines->First();
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.shortName);
        // Stops the test when a line is missing, before its fields are read past the end.
        ASSERT_FALSE(lines->Eof());
        EXPECT_EQ(lines->FieldByName("Catalog Short Name").AsString(), e.shortName);
        EXPECT_EQ(lines->FieldByName("Quantity Start").AsCurrency(), Money(e.start));
        EXPECT_EQ(lines->FieldByName("Quantity Add").AsCurrency(), Currency{});
        EXPECT_EQ(lines->FieldByName("Quantity Close").AsCurrency(), Currency{});
        // With nothing added and nothing left at close, what is consumed equals what the line
        // starts with.
        EXPECT_EQ(lines->FieldByName("Quantity Consumed").AsCurrency(), Money(e.start));
        EXPECT_EQ(lines->FieldByName("Unit Price").AsCurrency(), Money(e.unitPrice));
        EXPECT_EQ(lines->FieldByName("Extended Price").AsCurrency(), Money(e.unitPrice) * Money(e.start));
        sales += lines->FieldByName("Extended Price").AsCurrency();
        lines->Next();
    }
    // Three lines were read, so a fourth would show here.
    EXPECT_TRUE(lines->Eof());
    // The total is checked against the stored lines and then against the figure worked out by
    // hand: 0 + 15 x 3.00 + 0 = 45.00.
    EXPECT_EQ(header->FieldByName("Total Sales").AsCurrency(), sales);
    EXPECT_EQ(header->FieldByName("Total Sales").AsCurrency(), Money("45.00"));
    EXPECT_EQ(OwnedRows("EventBarDetailLinesRegister.DB", copy), 3);
}

TEST_P(EventBarCopyTest, APostedBarProposesNoOrderAndADeletedOneIsVoided)
{
    ASSERT_TRUE(vcatalog::PostEventBar(m_source, {}).posted);
    EXPECT_TRUE(vcatalog::IsPostedBar(m_source));
    // 0 means that no order is proposed. The bar can still be copied when the caller names the
    // order, as the next step does.
    EXPECT_EQ(vcatalog::ProposedOrderForCopy(m_source), 0);
    const int copy = vcatalog::CopyEventBar(m_source, m_target);
    EXPECT_EQ(OwnedRows("EventBarDetailLines.DB", copy), 3) << "copied from the register";

    // Deleting removes the current header and lines, but the register keeps its three lines and
    // its header changes to state 2.
    ASSERT_TRUE(vcatalog::DeleteCurrentEventBar(copy));
    EXPECT_FALSE(IsCurrent(copy));
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", copy), 2);
    EXPECT_EQ(OwnedRows("EventBarDetailLines.DB", copy), 0);
    EXPECT_EQ(OwnedRows("EventBarDetailLinesRegister.DB", copy), 3);
    EXPECT_FALSE(vcatalog::DeleteCurrentEventBar(copy)) << "gone already";
}

TEST_P(EventBarCopyTest, AFailureMidCopyLeavesNoNewBarAndAMissingOrderIsSaid)
{
    // Taken before the attempt, so the comparisons after it cover the header, its register row and
    // the lines.
    const QStringList bars = FileSnapshot("EventBarHeaders.DB");
    const QStringList registered = FileSnapshot("EventBarHeadersRegister.DB");
    const QStringList lines = FileSnapshot("EventBarDetailLines.DB");
    moxTable& central = Module().EventBarLines;
    const vdb::Table::NotifyEvent rule = central.BeforePost;
    int posted = 0;
    // The handler refers to local variables, so it must be replaced before this function ends.
    central.BeforePost = [&](vdb::Table& row) {
        if (rule)
            rule(row);
        // The real rule runs first and the first line gets through. The failure thus comes with a
        // header and a line already posted, which the copy has to take back.
        if (++posted == 2)
            throw std::runtime_error("disk full");
    };
    EXPECT_THROW(vcatalog::CopyEventBar(m_source, m_target), std::runtime_error);
    // Reached even if the copy throws nothing or something else, since EXPECT_THROW reports that
    // and goes on. The next copy then fails only for its missing order.
    central.BeforePost = rule;
    EXPECT_EQ(FileSnapshot("EventBarHeaders.DB"), bars);
    EXPECT_EQ(FileSnapshot("EventBarHeadersRegister.DB"), registered);
    EXPECT_EQ(FileSnapshot("EventBarDetailLines.DB"), lines);

    // Caught by hand because the message is checked too: it has to name the order number that was
    // not found.
    try {
        vcatalog::CopyEventBar(m_source, 4711);
        ADD_FAILURE() << "copied to a missing order";
    } catch (const velmoraException& error) {
        EXPECT_TRUE(error.Message().contains("4711"));
    }
}

TEST_P(EventBarCopyTest, AnOrderDeletedTakesItsBarsLinesVoidsThemAndLeavesTheirRegisterCopies)
{
    // The order is deleted through its form table, and its bar must follow without a call to
    // DeleteCurrentEventBar.
    m_order->Delete();
    EXPECT_FALSE(IsCurrent(m_source));
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", m_source), 2) << "voided, not left open";
    EXPECT_EQ(OwnedRows("EventBarDetailLines.DB", m_source), 0);
    EXPECT_EQ(OwnedRows("EventBarDetailLinesRegister.DB", m_source), 3);
}

// Each test runs on each storage, so undoing a failed copy is proved for all of them.
INSTANTIATE_TEST_SUITE_P(Storages, EventBarCopyTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Runs price, placement, removal and void edits on open sales credits against real tables and
 * compares the rows that result. The fixture fills the price lists, one catalog item and one
 * template through the module and its own table handles. Each test then adds a credit, acts
 * through a new SalesCreditEdits and reads lines, header and register back from storage. Tests of
 * failure and refusal take CreditTables() before the action and expect the same text after it.
 * Handlers put on the module's tables stay active until they are cleared, so the tests reset them
 * before they go on.
 */
#include "core/engine/velCodeLists.h"
#include "receivables/engine/velSalesCredits.h"
#include "tests/receivables/SalesCreditsFixture.h"

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Open credits changed as the editor changes them: a catalog item "WINE" costing 10.00, listed at
// 12.00 on list 0 and 25.00 on list 1, list 2 at 300 % of cost; a template "SETUP" with a direct
// line and a line of its own price.
class SalesCreditEditsTest : public vtest::SalesCreditsTest {
protected:
    // Seeds the data behind the expected prices. The unit costs 10.00 and 4.00 matter as much as
    // the listed prices, because list 2 is worked out from cost.
    void SetUp() override
    {
        vtest::SalesCreditsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked again here before the module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        moxCodeList& lists = Module().CodeLists().clPriceList;
        // Every code slot is rewritten: 0 to 2 become "List 0" to "List 2" and the rest get an
        // empty name, so no other names remain in the code list.
        for (int code = 0; code < lists.MaxEntries(); ++code)
            lists.SetEntry(code, {code, {}, code < 3 ? QStringLiteral("List %1").arg(code) : QString()});
        lists.Save();
        // List 1 takes the price entered for it. List 2 applies its percentage to the cost, so
        // WINE comes to 10.00 * 300 % = 30.00 and Chairs to 4.00 * 300 % = 12.00.
        SetPriceList(1, 0);
        SetPriceList(2, 1, "300");
        // Entry 2 stays unset on purpose of the expected values: a price of 30.00 on list 2 can
        // then come only from the cost, not from a stored price.
        PriceListArray prices;
        prices.entries[0].price = Money("12.00");
        prices.entries[1].price = Money("25.00");
        Insert("Catalog.DB", {{"Transaction Number", 900},
                              {"Catalog Short Name", "WINE"},
                              {"Title", "Red wine"},
                              {"Prices", prices.ToBytes()},
                              {"Unit Cost", Money("10.00")},
                              {"Sales Category", 4}});
        Insert("TemplateHeaders.DB",
               {{"Transaction Number", 910}, {"Template Short Name", "SETUP"}, {"Title", "Setup"}});
        PriceListArray linePrices;
        linePrices.entries[1].price = Money("8.00");
        Insert("TemplateDetails.DB", {{"Transaction Number", 911},
                                      {"Owner Transaction Number", 910},
                                      {"Sequence Number", 1000000},
                                      {"Line Type", 0},
                                      {"Title", "Chairs"},
                                      {"Quantity", Money("1")},
                                      {"Prices", linePrices.ToBytes()},
                                      {"Unit Cost", Money("4.00")},
                                      {"Sales Category", 3}});
    }

    // Updates the definition if the number is already there and inserts it otherwise, so a second
    // call for the same list changes the row instead of adding a duplicate. It writes through the
    // module's own table object.
    void SetPriceList(int number, int method, const char* percentage = "100")
    {
        moxTable& lists = Module().PriceListDefinitions;
        lists.Refresh();
        if (lists.Locate(QStringLiteral("Price List Number"), number)) {
            lists.Edit();
        } else {
            // The number is set only on a new row; an existing row was found by it and keeps it.
            lists.Insert();
            lists.FieldByName(QStringLiteral("Price List Number")).SetAsInteger(number);
        }
        Set(lists, {{"Method Of Calculation", method}, {"Based On", 0}, {"Percentage", Money(percentage)}});
        lists.Post();
    }

    // Writes one row through a table object local to the call, which leaves the position and state
    // of the module's tables alone. Fields that are not named are not set here.
    void Insert(const char* file, vtest::FieldValues fields)
    {
        vdb::Table table(Db(), QString::fromLatin1(file));
        table.Open();
        table.Insert();
        Set(table, fields);
        table.Post();
    }

    // A copy of the values, detached from the table, so lines read before an edit can still be
    // compared with those read after it. The transaction number tells whether a line is the same
    // one after it moved or changed its content.
    struct Line {
        int tno = 0;
        QString key; // the catalog item, else the title
        vbase::Currency quantity;
        vbase::Currency unitPrice;
        vbase::Currency unitCost;
        vbase::Currency extendedPrice;
    };

    // The credit's live lines in their order.
    std::vector<Line> Lines(int credit)
    {
        // A separate handle reads what was stored rather than what the module's table holds in its
        // buffers. The range keeps the loop to this credit, and the tests use the index in the
        // result as the line's position.
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        lines.SetRange({credit}, {credit});
        std::vector<Line> result;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // An empty catalog name means the line did not come from the catalog, so the title
            // stands in. A line "Second" that takes a catalog drop therefore reads as "WINE"
            // afterwards.
            const QString item = lines.FieldByName(QStringLiteral("Catalog Short Name")).AsString();
            result.push_back({lines.FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
                              item.isEmpty() ? lines.FieldByName(QStringLiteral("Title")).AsString() : item,
                              MoneyIn(lines, "Quantity"), MoneyIn(lines, "Unit Price"), MoneyIn(lines, "Unit Cost"),
                              MoneyIn(lines, "Extended Price")});
        }
        return result;
    }

    QStringList Keys(int credit)
    {
        QStringList keys;
        for (const Line& line : Lines(credit))
            keys << line.key;
        return keys;
    }

    // Reads the total stored in the header instead of adding up the lines, so a test notices when
    // an edit changes lines without updating the header. The credit must still have its header
    // row.
    vbase::Currency Total(int credit)
    {
        return MoneyIn(*RowOf("SalesCreditHeaders.db", "Transaction Number", credit), "Amount Total");
    }

    // The nth post of a credit line from now on fails.
    void FailLinePost(int nth)
    {
        // The count lives in the handler and starts at 0 when it is installed. With nth = 2 the
        // first post passes and the second throws; later posts pass again, until BeforePost is
        // cleared.
        Module().DetailLines.BeforePost = [this, nth, posts = 0](vdb::Table&) mutable {
            if (++posts == nth)
                throw velmoraException(QStringLiteral("disk full"));
        };
    }

    // Makes a new object for each action, so nothing kept in one can carry over to the next; what
    // they share is the module.
    SalesCreditEdits Edits() { return SalesCreditEdits(Module()); }
};

// Each line is priced again from its own source on the new list, negated; a line without a
// source keeps its price; the totals follow.
TEST_P(SalesCreditEditsTest, RepricingTakesEachLinesSourceOnTheList)
{
    // One line per kind of source: a catalog item, a template line, and a line with neither, whose
    // -7.00 has to survive both repricings.
    const int credit =
        AddCredit(single, 0,
                  {{{"Catalog Short Name", "WINE"}, {"Quantity", Money("2")}},
                   {{"Template Transaction No", 911}, {"Title", "Chairs"}},
                   {{"Title", "Goodwill"}, {"Unit Price", Money("-7.00")}, {"Extended Price", Money("-7.00")}}});
    // On list 1 the lines come to 2 * -25.00 - 8.00 - 7.00 = -65.00, on list 2 to 2 * -30.00 -
    // 12.00 - 7.00 = -79.00.
    const struct {
        int list;
        const char* winePrice;
        const char* chairsPrice;
        const char* total;
    } cases[] = {{1, "-25.00", "-8.00", "-65.00"}, {2, "-30.00", "-12.00", "-79.00"}};
    // Both cases reprice the same credit, one after the other. The second starts from lines
    // already at list 1 prices, so it also shows that a price is taken from the source again and
    // not derived from the line's current price.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        Edits().Reprice(credit, c.list);
        const std::vector<Line> lines = Lines(credit);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].unitCost, Money("-10.00"));
        EXPECT_EQ(lines[0].unitPrice, Money(c.winePrice));
        EXPECT_EQ(lines[0].extendedPrice, Money(c.winePrice) * std::int64_t{2});
        EXPECT_EQ(lines[1].unitCost, Money("-4.00"));
        EXPECT_EQ(lines[1].unitPrice, Money(c.chairsPrice));
        EXPECT_EQ(lines[2].unitPrice, Money("-7.00"));
        EXPECT_EQ(RowOf("SalesCreditHeaders.db", "Transaction Number", credit)->FieldByName("Price List").AsInteger(),
                  c.list);
        // The lines sell untaxed in class 0 here, taxed at 10 % and 5 %.
        const vbase::Currency sub = Money(c.total);
        // The two rates add up to 15 %: -65.00 gives -9.75 tax and a total of -74.75, and -79.00
        // gives -11.85 and -90.85.
        EXPECT_EQ(Total(credit), sub + vbase::RoundToCents(sub * Money("0.15")));
    }
}

// A line that fails to post leaves every line, the header and the register as they were, and
// raises the database's text.
TEST_P(SalesCreditEditsTest, RepricingIsAllOrNothing)
{
    const int credit = AddCredit(single, 0, {{{"Catalog Short Name", "WINE"}}, {{"Template Transaction No", 911}}});
    const std::string before = CreditTables();
    // Failing the second post rather than the first lets one line post go through before the
    // error, so the comparison below also proves that this post was undone.
    FailLinePost(2);
    // Caught by hand because the message matters too: the text of the handler's exception has to
    // reach the caller unchanged.
    try {
        Edits().Reprice(credit, 1);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "disk full");
    }
    Module().DetailLines.BeforePost = {};
    EXPECT_EQ(CreditTables(), before);
}

// The five drops from the picker, beside or on the line under the mouse; a drop on a line of a
// credit without lines appends.
TEST_P(SalesCreditEditsTest, TheFiveDropsLandWhereTheyPoint)
{
    const struct {
        const char* name;
        TCreditDrop kind;
        int onLine; // 1-based, 0 for none
        QStringList expected;
    } cases[] = {
        {"catalog before", TCreditDrop::CatalogBefore, 2, {"First", "WINE", "Second"}},
        {"catalog after", TCreditDrop::CatalogAfter, 1, {"First", "WINE", "Second"}},
        {"catalog on the line", TCreditDrop::CatalogOnLine, 2, {"First", "WINE"}},
        {"template before", TCreditDrop::TemplateBefore, 1, {"Chairs", "First", "Second"}},
        {"template after", TCreditDrop::TemplateAfter, 2, {"First", "Second", "Chairs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new credit for each case keeps an earlier drop from shifting the positions. The
        // quantity 3 on the second line is there for the drop that replaces that line's content.
        const int credit =
            AddCredit(single, 0, {{{"Title", "First"}}, {{"Title", "Second"}, {"Quantity", Money("3")}}});
        const std::vector<Line> before = Lines(credit);
        // All kinds get both the item and the template, and the kind decides which is used. The
        // result is the transaction number of the line the drop produced or changed, looked up
        // among the lines below.
        const int current =
            Edits().Drop(credit, c.kind, before[std::size_t(c.onLine - 1)].tno, QStringLiteral("WINE"), 910);
        EXPECT_EQ(Keys(credit), c.expected);
        const std::vector<Line> after = Lines(credit);
        const auto landed =
            std::find_if(after.begin(), after.end(), [&](const Line& line) { return line.tno == current; });
        ASSERT_NE(landed, after.end());
        EXPECT_TRUE(landed->key == QLatin1String("WINE") || landed->key == QLatin1String("Chairs"));
        // A drop on a line changes it in place: it keeps its transaction number and quantity and
        // takes the item's list 0 price, so 3 * -12.00 = -36.00.
        if (c.kind == TCreditDrop::CatalogOnLine) {
            EXPECT_EQ(landed->tno, before[1].tno);
            EXPECT_EQ(landed->quantity, Money("3"));
            EXPECT_EQ(landed->unitPrice, Money("-12.00"));
            EXPECT_EQ(landed->extendedPrice, Money("-36.00"));
        }
    }
    // With no line to point at, 0 is passed as the line. The total is -12.00 plus 15 % tax, -1.80.
    const int empty = AddCredit(single, 0, {});
    Edits().Drop(empty, TCreditDrop::CatalogOnLine, 0, QStringLiteral("WINE"), 0);
    EXPECT_EQ(Keys(empty), QStringList{"WINE"});
    EXPECT_EQ(Total(empty), Money("-13.80"));
}

// A moved line and the line at the drop row change places; a removed line leaves the totals and
// its register copy.
TEST_P(SalesCreditEditsTest, MovingAndRemovingLines)
{
    const int credit = AddCredit(single, 0, {{{"Title", "A"}}, {{"Title", "B"}}, {{"Title", "C"}}});
    // This copy is taken before the move. B is the middle line in both orders, so lines[1] still
    // names it when it is removed.
    std::vector<Line> lines = Lines(credit);
    Edits().MoveLine(credit, lines[0].tno, lines[2].tno);
    EXPECT_EQ(Keys(credit), (QStringList{"C", "B", "A"}));

    EXPECT_EQ(RemoveCreditLineQuestion(QStringLiteral("B")), QStringLiteral("Remove line B?"));
    Edits().RemoveLine(credit, lines[1].tno);
    EXPECT_EQ(Keys(credit), (QStringList{"C", "A"}));
    EXPECT_EQ(CountRows("DetailLinesRegister.DB", "Transaction Number", lines[1].tno), 0);
    // The expected total fits -200.00 for the two lines left plus 15 % tax, -30.00.
    EXPECT_EQ(Total(credit), Money("-230.00"));
}

// The void marks the register row, takes the credit and its live lines, keeps the lines'
// register copies, and asks no reason. A failure leaves every table as it was.
TEST_P(SalesCreditEditsTest, VoidIsOneTransaction)
{
    const int credit = AddCredit(single, 0, {{{"Title", "A"}}, {{"Title", "B"}}});
    const int number =
        RowOf("SalesCreditHeaders.db", "Transaction Number", credit)->FieldByName("Credit Number").AsInteger();
    EXPECT_EQ(VoidCreditQuestion(number), QStringLiteral("Void Credit #%1?").arg(number));

    const std::string before = CreditTables();
    // The failure is placed at the delete of the header, so whatever the void has written up to
    // then has to be rolled back for the tables to match the earlier text.
    Module().SalesCredits.BeforeDelete = [](vdb::Table&) { throw velmoraException(QStringLiteral("disk full")); };
    EXPECT_THROW(Edits().Void(credit), std::exception);
    Module().SalesCredits.BeforeDelete = {};
    EXPECT_EQ(CreditTables(), before);

    // The same credit is voided again without the handler, which also shows that the failed
    // attempt left nothing behind that blocks a second one.
    Edits().Void(credit);
    EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 0);
    EXPECT_EQ(CountRows("DetailLines.DB", "Owner Transaction Number", credit), 0);
    // Unlike RemoveLine, which takes the register copy along with the line, the void leaves both
    // copies in the register.
    EXPECT_EQ(CountRows("DetailLinesRegister.DB", "Owner Transaction Number", credit), 2);
    EXPECT_EQ(RowOf("SalesCreditHeadersRegister.DB", "Transaction Number", credit)->FieldByName("State").AsInteger(),
              1);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// "Sales Credits" at 2 changes a credit, at 3 voids it; below, nothing is read or written.
TEST_P(SalesCreditEditsTest, EachChangeAsksItsRight)
{
    const int credit = AddCredit(single, 0, {{{"Title", "A"}}});
    const int line = Lines(credit)[0].tno;
    const std::string before = CreditTables();
    vtest::LogInWithRights(Module(), {{"Sales Credits", 1}});
    // The void is left out because it needs a higher level and has its own message. The credit has
    // a single line, so line + 1 is not one of its lines; the refusal still comes first.
    const std::function<void()> changes[] = {
        [&] { Edits().Recalculate(credit); },
        [&] { Edits().Reprice(credit, 1); },
        [&] { Edits().MoveLine(credit, line, line + 1); },
        [&] { Edits().Drop(credit, TCreditDrop::CatalogAfter, line, QStringLiteral("WINE"), 0); },
        [&] { Edits().RemoveLine(credit, line); },
    };
    for (const auto& change : changes) {
        try {
            change();
            ADD_FAILURE() << "no refusal";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "You do not have the right to change sales credits.");
        }
    }
    // Level 2 is enough to change a credit, which makes it the highest level at which the void has
    // to be refused.
    vtest::LogInWithRights(Module(), {{"Sales Credits", 2}});
    try {
        Edits().Void(credit);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "You do not have the right to void sales credits.");
    }
    // One comparison covers all the refusals above, those at level 1 and the void at level 2.
    EXPECT_EQ(CreditTables(), before);
    vtest::LogInWithRights(Module(), {{"Sales Credits", 3}});
    Edits().Void(credit);
    EXPECT_EQ(CountRows("SalesCreditHeaders.db"), 0);
}

// Runs every test of the suite once for each storage that vtest::Storages() supplies.
INSTANTIATE_TEST_SUITE_P(Storages, SalesCreditEditsTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Checks how catalog items, single template lines and whole templates are turned into detail lines
 * of orders, quotes and sales credits, and how merge prefixes in their texts are rewritten. The
 * first fixture opens an order with one blank line, which the fill tests write on without posting.
 * A derived fixture posts that line, stores a small nested template and then tests expansion
 * order, cycles, rollback after a failure and the template editor's own copies. The database tests
 * run once per storage that vtest::Storages() supplies, while the prefix tests need no fixture
 * data.
 */
#include "orders/engine/velPriceListSupport.h"

#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using vbase::Currency;
using vtest::Money;

// Holds one order, its lines table and two lookup tables. The order and lines pointers are not
// owned here, whereas the catalog and template line tables are, and they are replaced whenever
// their helper is called.
class DetailLinesFillTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be asked for here before anything is built on the base.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Price list 0 is the one that nearly all the fill calls in these tests name.
        AddPriceList(0, 0);
        order = OrderForm();
        lines = LinesOf(*order);
        // Gives the tests a current line to fill, as the fill functions write on the line the
        // table stands on.
        lines->InsertAfter();
    }

    void TearDown() override
    {
        // Both tables were opened through the fixture, so they are released before the base class
        // takes its own parts down.
        catalog.reset();
        templateLine.reset();
        OrdersTest::TearDown();
    }

    // Opens the catalog afresh on every call and stands it on the given row. The assignment
    // destroys the table from the call before, so a reference obtained earlier must not be used
    // after a second call.
    vdb::Table& CatalogAt(int number)
    {
        catalog = Open("Catalog.DB");
        catalog->Locate("Transaction Number", number);
        return *catalog;
    }

    // Same lifetime rule as CatalogAt: the reference is good until the next call.
    vdb::Table& TemplateLineAt(int number)
    {
        templateLine = Open("TemplateDetails.DB");
        templateLine->Locate("Transaction Number", number);
        return *templateLine;
    }

    Currency Amount(const char* name) const { return lines->FieldByName(name).AsCurrency(); }
    QString Text(const char* name) const { return lines->FieldByName(name).AsString(); }
    bool Flag(const char* name) const { return lines->FieldByName(name).AsBoolean(); }

    moxTable* order = nullptr;
    moxOrderedTable* lines = nullptr;
    std::unique_ptr<vdb::Table> catalog;
    std::unique_ptr<vdb::Table> templateLine;
};

TEST_P(DetailLinesFillTest, ACatalogItemFillsTheLineFieldByField)
{
    const int item = AddCatalogItem("WINE");
    // The alias passed last decides the merge prefix in the filled texts, which is why Title,
    // Description and Work Order Note are all expected with Orders in their tags.
    FillDetailFromCatalog(CatalogAt(item), *lines, 0, 80, "Orders");
    EXPECT_EQ(lines->State(), vdb::DataSetState::Edit); // the caller posts
    EXPECT_EQ(Text("Title"), "Item <Orders.Title>");
    EXPECT_EQ(Text("Description"), "About <Orders.Description>");
    EXPECT_EQ(Text("Work Order Note"), "Cook <Orders.Note>");
    EXPECT_EQ(Amount("Unit Price"), Money("12.00"));
    EXPECT_EQ(Amount("Unit Cost"), Money("5.00"));
    EXPECT_EQ(Amount("Quantity"), Money("80")); // no quantity or multiplier: the guests
    // Extended amounts are the quantity times the unit amounts: 80 x 12.00 = 960.00 and 80 x 5.00
    // = 400.00.
    EXPECT_EQ(Amount("Extended Price"), Money("960.00"));
    EXPECT_EQ(Amount("Extended Cost"), Money("400.00"));
    EXPECT_EQ(Text("Catalog Short Name"), "WINE");
    // The flag name is streamed into the failure message, since the failing line alone would not
    // tell which of the seven was wrong.
    for (const char* flag : {"Calculate Service Charge", "Add To Price Per Person", "Suppress Price/Quantity",
                             "Use Formula", "Synchronize", "Must Be Returned", "Print On Flag 3"})
        EXPECT_TRUE(Flag(flag)) << flag;
    // One print flag has to stay off, so a fill that simply switched the print flags on would be
    // noticed.
    EXPECT_FALSE(Flag("Print On Flag 0"));
    // The sales, contract and work order categories hold 4, 2 and 3, so mixing up two of these
    // fields cannot go unseen.
    EXPECT_EQ(lines->FieldByName("Sales Category").AsInteger(), 4);
    EXPECT_EQ(lines->FieldByName("Contract Category").AsInteger(), 2);
    EXPECT_EQ(lines->FieldByName("Work Order Category").AsInteger(), 3);
    EXPECT_EQ(lines->FieldByName("Item Type").AsInteger(), 1);
    EXPECT_EQ(lines->FieldByName("Tax 1 Category").AsInteger(), 1);
    EXPECT_EQ(lines->FieldByName("Tax 2 Category").AsInteger(), 2);
    EXPECT_EQ(lines->FieldByName("Usage Start Time").AsFloat(), 0.0);
}

// Amounts are kept as text and converted with Money when the item is added. The first letter of
// the name is more than a label: it selects the guest count in the loop.
struct QuantityCase {
    const char* name;
    const char* defaultQuantity;
    const char* multiplier;
    int rounding;
    int priceList;
    const char* title;
    const char* expected;
};

TEST_P(DetailLinesFillTest, QuantityFollowsDefaultsAndGuests)
{
    // With neither a default quantity nor a multiplier the guest count is used, but only for an
    // item that has both a price on the chosen list and a title; otherwise the quantity is 0. A
    // multiplier of 0.5 for 25 guests gives 12.5, which rounding code 1 takes to 13. A default
    // quantity of 2 without a multiplier stays 2, whatever the guests.
    const QuantityCase cases[] = {
        {"QuoteOf80TakesGuests", "0", "0", 0, 0, "Soup", "80"},
        {"QuoteOf80WithoutPrice", "0", "0", 0, 2, "Soup", "0"},
        {"QuoteOf80WithoutTitle", "0", "0", 0, 0, "", "0"},
        {"HalfPerGuestRoundedUp", "0", "0.5", 1, 0, "Soup", "13"},
        {"DefaultQuantityWithoutMultiplier", "2", "0", 1, 0, "Soup", "2"},
    };
    AddPriceList(1, 0);
    AddPriceList(2, 0); // the items have no price on list 2
    int index = 0;
    for (const QuantityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives the items distinct short names, ITEM1 to ITEM5, as they are all added
        // to the same catalog.
        const QByteArray shortName = "ITEM" + QByteArray::number(++index);
        const int item = AddCatalogItem(shortName.constData(), {{"Default Quantity", Money(c.defaultQuantity)},
                                                                {"Default Guest Multiplier", Money(c.multiplier)},
                                                                {"Default Guest Mult Round", c.rounding},
                                                                {"Title", c.title}});
        // Names starting with Q are filled for 80 guests and the others for 25. The same unposted
        // line is filled again in each round, so the 0 of the second case has to replace the 80
        // left by the first.
        FillDetailFromCatalog(CatalogAt(item), *lines, c.priceList, c.name[0] == 'Q' ? 80 : 25, "Orders");
        EXPECT_EQ(Amount("Quantity"), Money(c.expected));
    }
}

TEST_P(DetailLinesFillTest, ASalesCreditLineIsNegatedAndKeepsNoOrderOnlyFields)
{
    const int item = AddCatalogItem("WINE", {{"Default Quantity", Money("2")}});
    // No alias is passed here, as the function supplies SalesCredits itself. The sign goes on the
    // unit amounts and carries over to the extended ones: 2 x -12.00 = -24.00 and 2 x -5.00 =
    // -10.00.
    FillSalesCreditLineFromCatalog(CatalogAt(item), *lines, 0, 80);
    EXPECT_EQ(Text("Title"), "Item <SalesCredits.Title>");
    EXPECT_EQ(Amount("Unit Price"), Money("-12.00"));
    EXPECT_EQ(Amount("Unit Cost"), Money("-5.00"));
    EXPECT_EQ(Amount("Extended Price"), Money("-24.00"));
    EXPECT_EQ(Amount("Extended Cost"), Money("-10.00"));
    // The guest multiplier, the two flags and the work order note are cleared or left empty on a
    // credit, although the same item sets both flags and the note on an order line.
    EXPECT_EQ(Amount("Guest Multiplier"), Currency{});
    EXPECT_FALSE(Flag("Add To Price Per Person"));
    EXPECT_FALSE(Flag("Must Be Returned"));
    EXPECT_TRUE(lines->FieldByName("Work Order Note").IsNull());
}

TEST_P(DetailLinesFillTest, ADirectTemplateLineFillsTheLine)
{
    const int menu = AddTemplate("MENU");
    // The stored quantity is 0, so the multiplier decides: 1 x 30 guests = 30. That gives 30 x
    // 4.00 = 120.00 for the price and 30 x 1.50 = 45.00 for the cost.
    const int direct = AddTemplateLine(menu, 1000000, 0,
                                       {{"Title", "Starter <Template.Name>"},
                                        {"Prices", Prices({{0, "4.00"}}).ToBytes()},
                                        {"Unit Cost", Money("1.50")},
                                        {"Quantity", Money("0")},
                                        {"Guest Multiplier", Money("1")},
                                        {"Guest Multiplier Rounding", 0},
                                        {"Include In Gratuity", true},
                                        {"Sales Category", 5},
                                        {"Use Formula", true}});
    CopyTemplateDirectLine(TemplateLineAt(direct), *lines, 0, 30, "Quotes");
    EXPECT_EQ(Text("Title"), "Starter <Quotes.Name>");
    EXPECT_EQ(Amount("Unit Price"), Money("4.00"));
    EXPECT_EQ(Amount("Quantity"), Money("30"));
    EXPECT_EQ(Amount("Extended Price"), Money("120.00"));
    EXPECT_EQ(Amount("Extended Cost"), Money("45.00"));
    EXPECT_EQ(Amount("Guest Multiplier"), Money("1"));
    // Comes from the template line's Include In Gratuity, which has a different name on the detail
    // line.
    EXPECT_TRUE(Flag("Calculate Service Charge"));
    EXPECT_TRUE(Flag("Use Formula"));
    EXPECT_FALSE(Flag("Synchronize"));
    EXPECT_EQ(lines->FieldByName("Sales Category").AsInteger(), 5);
    // The number kept is that of the template line itself, not of the template it belongs to.
    EXPECT_EQ(lines->FieldByName("Template Transaction No").AsInteger(), direct);

    // Drops the unposted quote values, so the credit fill starts from the stored line and cannot
    // pass on leftovers.
    lines->Cancel();
    lines->Edit();
    CopyTemplateDirectLineToSalesCredit(TemplateLineAt(direct), *lines, 0, 30);
    EXPECT_EQ(Text("Title"), "Starter <SalesCredits.Name>");
    EXPECT_EQ(Amount("Extended Price"), Money("-120.00"));
    EXPECT_EQ(Amount("Guest Multiplier"), Currency{});
}

struct PrefixCase {
    const char* alias;
    const char* text;
    const char* expected;
};

// Plain value-parameterized suite without the orders fixture, because the rewriting works on
// strings alone.
class MergePrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(MergePrefixTest, RewritesEveryPrefixOnce)
{
    const PrefixCase& c = GetParam();
    EXPECT_EQ(RewriteMergePrefixes(QString::fromLatin1(c.text), QString::fromLatin1(c.alias)),
              QString::fromLatin1(c.expected));
}

// A match needs the opening bracket, the exact case and the dot, so "Catalog. <catalog.X> <Catalog
// X" comes back unchanged. The closing bracket plays no part, which is why both prefixes in
// "<Catalog.<Catalog.X>" are rewritten. A prefix that already equals the alias stays as it is, and
// an empty alias leaves the text alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergePrefixTest,
    ::testing::Values(PrefixCase{"Orders", "<Template.A> <Catalog.B> <Orders.C> <Quotes.D>",
                                 "<Orders.A> <Orders.B> <Orders.C> <Orders.D>"},
                      PrefixCase{"Quotes", "<Orders.Title> and <Quotes.Title>", "<Quotes.Title> and <Quotes.Title>"},
                      PrefixCase{"SalesCredits", "<Orders.X><Quotes.Y>", "<SalesCredits.X><SalesCredits.Y>"},
                      PrefixCase{"Orders", "<Catalog.<Catalog.X>", "<Orders.<Orders.X>"},
                      PrefixCase{"Orders", "Catalog. <catalog.X> <Catalog X", "Catalog. <catalog.X> <Catalog X"},
                      PrefixCase{"", "<Catalog.X>", "<Catalog.X>"}));

TEST(MergePrefix, ReplacementsAreNotScannedAgain)
{
    // Here the replacement contains the prefix being searched for. Both occurrences grow by one
    // letter only, from A to AA.
    EXPECT_EQ(RewriteMergePrefix("A", "AA", "<A.<A."), "<AA.<AA.");
    // An empty replacement means no change; it does not strip the prefix.
    EXPECT_EQ(RewriteMergePrefix("Catalog", "", "<Catalog.X"), "<Catalog.X");
}

// Adds the stored templates to the base fixture. MENU holds a direct line A, a reference to SIDE
// and a reference to the catalog item BREAD, so a full expansion yields A, S1, S2, Bread.
class TemplateExpansionTest : public DetailLinesFillTest {
protected:
    void SetUp() override
    {
        DetailLinesFillTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The blank line gets a title and is posted, so it is a stored row that the order of
        // titles and the rollback can be checked against.
        lines->Edit();
        lines->FieldByName("Title").SetAsString("current");
        lines->Post();
        AddCatalogItem("BREAD", {{"Title", "Bread"}});
        side = AddTemplate("SIDE");
        AddTemplateLine(side, 1000000, 0, {{"Title", "S1"}});
        AddTemplateLine(side, 2000000, 0, {{"Title", "S2"}});
        menu = AddTemplate("MENU");
        AddTemplateLine(menu, 1000000, 0, {{"Title", "A"}, {"Prices", Prices({{0, "3.00"}}).ToBytes()}});
        // The third argument is the line type: 0 for a direct line, 1 for a sub template, 2 for a
        // catalog item. The names are in lower case on purpose, as the references have to find
        // SIDE and BREAD regardless of case.
        AddTemplateLine(menu, 2000000, 1, {{"Sub Template Short Name", "side"}});
        AddTemplateLine(menu, 3000000, 2,
                        {{"Catalog Short Name", "bread"}, {"Quantity", Money("3")}, {"Include In Gratuity", false}});
        headers = FormTable(Module().Templates);
    }

    // Moves the shared headers table and returns it, so two results of this helper are the same
    // object and the later call decides where it stands. It uses EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    moxTable& TemplateNamed(const char* name)
    {
        EXPECT_TRUE(headers->Locate("Template Short Name", name));
        return *headers;
    }

    // Counts this order's rows through a newly opened table, which shows what is stored rather
    // than what the form's table holds. The comparison adds 1 for a matching owner and 0
    // otherwise.
    int LineCount(const char* file)
    {
        auto rows = Open(file);
        const int owner = order->FieldByName("Transaction Number").AsInteger();
        int count = 0;
        for (rows->First(); !rows->Eof(); rows->Next())
            count += rows->FieldByName("Owner Transaction Number").AsInteger() == owner;
        return count;
    }

    int side = 0;
    int menu = 0;
    moxTable* headers = nullptr;
};

TEST_P(TemplateExpansionTest, LinesFollowTheCurrentLineInTemplateOrderWithSubTemplatesExpanded)
{
    InsertTemplate(TemplateNamed("MENU"), *lines, false, 0, 80, "Orders");
    EXPECT_EQ(Titles(*lines), QStringList({"current", "A", "S1", "S2", "Bread"}));
    EXPECT_EQ(Text("Title"), "A"); // the first inserted line is current
    ASSERT_TRUE(lines->Locate("Title", "Bread"));
    EXPECT_EQ(Amount("Quantity"), Money("3")); // the template line's quantity
    // 3 from the template line x 12.00 from the catalog item.
    EXPECT_EQ(Amount("Extended Price"), Money("36.00"));
    EXPECT_FALSE(Flag("Calculate Service Charge")); // the template line's gratuity
    // The register has to keep pace with the lines: the current one plus four inserted.
    EXPECT_EQ(LineCount("DetailLinesRegister.DB"), 5);
}

TEST_P(TemplateExpansionTest, DroppedBeforeALineItsLinesStillFollowASubTemplate)
{
    const int first = AddTemplate("FIRST");
    AddTemplateLine(first, 1000000, 1, {{"Sub Template Short Name", "SIDE"}});
    AddTemplateLine(first, 2000000, 0, {{"Title", "B"}});
    // The flag is true here, yet the lines land after the current one because the template opens
    // with a sub template. Contrast this with the editor test, where a direct first line does go
    // in front.
    InsertTemplate(TemplateNamed("FIRST"), *lines, true, 0, 80, "Orders");
    EXPECT_EQ(Titles(*lines), QStringList({"current", "S1", "S2", "B"}));
}

TEST_P(TemplateExpansionTest, AStoredSubTemplateCycleIsExpandedOnce)
{
    // MENU now contains SIDE and SIDE contains MENU. The inner MENU adds nothing, and the
    // expansion still goes on to Bread afterwards.
    AddTemplateLine(side, 3000000, 1, {{"Sub Template Short Name", "MENU"}});
    InsertTemplate(TemplateNamed("MENU"), *lines, false, 0, 80, "Orders");
    EXPECT_EQ(Titles(*lines), QStringList({"current", "A", "S1", "S2", "Bread"}));
}

TEST_P(TemplateExpansionTest, AFailurePartWayLeavesNoLine)
{
    // S2 is the third line of the expansion, so the refusal comes when the insertion is already
    // under way and there is earlier work to undo.
    Module().DetailLines.BeforePost = [](vdb::Table& line) {
        if (line.FieldByName("Title").AsString() == "S2")
            throw std::runtime_error("refused");
    };
    EXPECT_THROW(InsertTemplate(TemplateNamed("MENU"), *lines, false, 0, 80, "Orders"), std::runtime_error);
    EXPECT_EQ(Titles(*lines), QStringList({"current"}));
    // The stored rows are counted as well as the form's titles, since either could keep a leftover
    // that the other does not show.
    EXPECT_EQ(LineCount("DetailLines.DB"), 1);
    EXPECT_EQ(LineCount("DetailLinesRegister.DB"), 1);
    // The update counts must be back at zero on both tables even when the call ends in an
    // exception.
    EXPECT_EQ(lines->UpdateCount(), 0);
    EXPECT_EQ(headers->UpdateCount(), 0);
}

TEST_P(TemplateExpansionTest, SalesCreditTwinNegatesEveryLine)
{
    // The credit version keeps the template's quantities and turns the prices: A has -3.00, and
    // Bread 3 x -12.00 = -36.00.
    InsertTemplateIntoSalesCredit(TemplateNamed("MENU"), *lines, false, 0, 80);
    ASSERT_TRUE(lines->Locate("Title", "A"));
    EXPECT_EQ(Amount("Unit Price"), Money("-3.00"));
    ASSERT_TRUE(lines->Locate("Title", "Bread"));
    EXPECT_EQ(Amount("Extended Price"), Money("-36.00"));
}

TEST_P(TemplateExpansionTest, SubTemplateAllowedRefusesSelfInclusionAtAnyDepth)
{
    const int top = AddTemplate("TOP");
    AddTemplateLine(top, 1000000, 1, {{"Sub Template Short Name", "MENU"}});
    // The header stands on the template to be inserted and the name is that of the template to
    // receive it. The call is refused when the receiver is the same template or is found anywhere
    // below it: TOP holds MENU, MENU holds SIDE, so TOP may not go into SIDE, while SIDE may go
    // into TOP.
    EXPECT_FALSE(SubTemplateAllowed(TemplateNamed("MENU"), "menu")); // itself
    EXPECT_FALSE(SubTemplateAllowed(TemplateNamed("MENU"), "SIDE")); // directly inside
    EXPECT_FALSE(SubTemplateAllowed(TemplateNamed("TOP"), "side"));  // two levels down
    EXPECT_TRUE(SubTemplateAllowed(TemplateNamed("SIDE"), "TOP"));
    EXPECT_EQ(headers->FieldByName("Template Short Name").AsString(), "SIDE"); // position kept

    AddTemplateLine(side, 3000000, 1, {{"Sub Template Short Name", "MENU"}}); // a stored cycle
    // The search has to end although MENU and SIDE now contain each other. TOP is not among them,
    // so the answer is yes.
    EXPECT_TRUE(SubTemplateAllowed(TemplateNamed("MENU"), "TOP"));
}

TEST_P(TemplateExpansionTest, TemplateEditorCopiesLinesAndMakesLinesFromCatalogAndTemplates)
{
    // A second header table is needed: it stays on SIDE as the owner of the edited lines while
    // TemplateNamed moves the other one to MENU.
    moxTable* templateHeader = FormTable(Module().Templates);
    ASSERT_TRUE(templateHeader->Locate("Template Short Name", "SIDE"));
    auto templateLines = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("TemplateDetails.DB"));
    templateLines->SetMonitor(&Module().TemplateLines);
    templateLines->SetLinkOwner(templateHeader);
    templateLines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
    templateLines->Open();
    templateLines->Relink();
    templateLines->First();
    // Copying between templates does not expand anything. The three MENU lines go in front of S1
    // as they are, so the references to SIDE and BREAD show up as lines with empty titles, making
    // 3 + 2 = 5.
    CopyTemplateLines(TemplateNamed("MENU"), *templateLines, true);
    EXPECT_EQ(templateLines->RecordCount(), 5);
    EXPECT_EQ(templateLines->FieldByName("Title").AsString(), "A");
    EXPECT_EQ(Titles(*templateLines), QStringList({"A", "", "", "S1", "S2"}));

    auto bread = Open("Catalog.DB");
    ASSERT_TRUE(bread->Locate("Catalog Short Name", "BREAD"));
    SetTemplateLineFromCatalog(*bread, *templateLines);
    EXPECT_EQ(templateLines->FieldByName("Line Type").AsInteger(), 2);
    EXPECT_EQ(templateLines->FieldByName("Catalog Short Name").AsString(), "BREAD");
    // Prices are stored as bytes and have to be decoded before the entry for list 0 can be
    // compared.
    EXPECT_EQ(PriceListArray::FromBytes(templateLines->FieldByName("Prices").AsBytes()).entries[0].price,
              Money("12.00"));
    EXPECT_TRUE(templateLines->FieldByName("Include In Gratuity").AsBoolean());
    // Takes the line back to the stored direct line A, so the line type 1 checked next must come
    // from the sub template call.
    templateLines->Cancel();
    SetTemplateLineFromSubTemplate(TemplateNamed("MENU"), *templateLines);
    EXPECT_EQ(templateLines->FieldByName("Line Type").AsInteger(), 1);
    EXPECT_EQ(templateLines->FieldByName("Sub Template Short Name").AsString(), "MENU");
    templateLines->Cancel();
    templateLines->Close();
}

INSTANTIATE_TEST_SUITE_P(Storages, DetailLinesFillTest, vtest::Storages(), vtest::CaseName());
// A derived fixture is a suite of its own in GoogleTest: it does not repeat the base fixture's
// tests, and it needs its own instantiation to run.
INSTANTIATE_TEST_SUITE_P(Storages, TemplateExpansionTest, vtest::Storages(), vtest::CaseName());

} // namespace

/*
 * Checks that saving a catalog item or a template carries its new short name, title or unit cost
 * into the lines that use it, and a cost difference on into the header totals above them. A test
 * opens an editor table whose before-edit and before-insert steps go to ChangeCascades, stores
 * dependent rows, edits through that table and reads the files back by transaction number. The
 * editor row mostly goes in before the lines, so that only the later edit can have changed them.
 * Matching rules differ by file: template lines and order lines do not treat letter case and
 * retyped titles alike.
 */
#include "core/engine/velMainDatabase.h"

#include "components/data/mxOrderBlobs.h"
#include "platform/db/Field.h"
#include "tests/core/velCascadeTestFixture.h"
#include "components/data/FieldNames.h"

#include <stdexcept>

namespace {

using vbase::Variant;

using vfields::CatalogShortName;
using vfields::Title;
using vfields::UnitCost;
const QString ExtendedCost = QStringLiteral("Extended Cost");
using vfields::TransactionNumber;

class CatalogCascadeTest : public vtest::CascadeTest {
protected:
    // Both steps are hooked up: before-edit is the moment at which the old name, title and cost
    // are still in the row, and before-insert keeps a new item from being taken for a change of
    // the one edited earlier.
    moxTable* NewItem(const QString& shortName, const char* cost, const Variant& title)
    {
        moxTable* item = EditorTable(Module().Catalog, &vcore::ChangeCascades::CatalogBeforeEdit,
                                     &vcore::ChangeCascades::CatalogBeforeInsert);
        InsertRow(*item, {{CatalogShortName, shortName}, {UnitCost, Money(cost)}, {Title, title}});
        return item;
    }

    // Does for a template header what NewItem does for an item. Lines refer to such a template
    // through Sub Template Short Name, so that is the field its renames must follow.
    moxTable* NewTemplate(const QString& shortName, const QString& title)
    {
        moxTable* header = EditorTable(Module().Templates, &vcore::ChangeCascades::TemplatesBeforeEdit,
                                       &vcore::ChangeCascades::TemplatesBeforeInsert);
        InsertRow(*header, {{QStringLiteral("Template Short Name"), shortName}, {Title, title}});
        return header;
    }

    // A header with cost totals; "Costs" holds marker amounts in categories 11 and 13.
    void StoreHeader(const QString& tableFileName, int tno, const char* totalField, const char* total)
    {
        SalesCategoryAmounts costs;
        costs.values[11] = Money("1.11");
        // Category 12 starts at the header's whole total and is the category StoreLine uses by
        // default, so a cost difference must raise both by the same amount. The markers beside it
        // are not part of the total; they show up a cascade that writes into a neighbouring
        // category.
        costs.values[12] = Money(total);
        costs.values[13] = Money("1.13");
        Values values{{TransactionNumber, tno},
                      {QString::fromLatin1(totalField), Money(total)},
                      {QStringLiteral("Costs"), costs.ToBytes()}};
        // Order, quote and bar headers name their number field differently. FieldsOf leaves the
        // ones this table has, and each gets the transaction number.
        for (const QString& number : FieldsOf(tableFileName, {"Order Number", "Quote Number", "Bar Number"}))
            values.append({number, tno});
        StoreRow(tableFileName, values);
    }

    // Stores 10 at 2.00, so the extended cost of 20.00 fits, and a unit cost of 2.50 must give
    // 25.00, a difference of 5.00. The owner is the transaction number of a header, which need not
    // exist. Event bar lines keep their quantity in another field, so their callers pass Quantity
    // Consumed.
    void StoreLine(const QString& tableFileName, int tno, int owner, const QString& item, const Variant& title,
                   const char* quantityField = "Quantity", int category = 12)
    {
        // The sequence number follows from the transaction number, 3 giving 3000, so two lines of
        // one owner do not share it.
        StoreRow(tableFileName, {{TransactionNumber, tno},
                                 {QStringLiteral("Owner Transaction Number"), owner},
                                 {QStringLiteral("Sequence Number"), tno * 1000},
                                 {CatalogShortName, item},
                                 {Title, title},
                                 {QString::fromLatin1(quantityField), Money("10")},
                                 {UnitCost, Money("2.00")},
                                 {ExtendedCost, Money("20.00")},
                                 {QStringLiteral("Sales Category"), category}});
    }

    // These lines all go under owner 900 and are given no quantity or extended cost, so the tests
    // look at just their name, title and unit cost.
    void StoreTemplateLine(int tno, const QString& item, const QString& title)
    {
        StoreRow(QStringLiteral("TemplateDetails.DB"), {{TransactionNumber, tno},
                                                        {QStringLiteral("Owner Transaction Number"), 900},
                                                        {QStringLiteral("Sequence Number"), tno * 1000},
                                                        {CatalogShortName, item},
                                                        {Title, title},
                                                        {UnitCost, Money("2.00")}});
    }

    // Costs is stored as one block of bytes; decoding it lets the whole set of categories be
    // compared at once.
    SalesCategoryAmounts Costs(const char* tableFileName, int tno)
    {
        return SalesCategoryAmounts::FromBytes(Value(tableFileName, tno, QStringLiteral("Costs")).AsBytes());
    }

    // The header's total and its category 12 rose by the difference; the other categories stayed.
    void ExpectCostsMovedBy(const char* tableFileName, int tno, const char* totalField, const char* from,
                            const char* by)
    {
        // A start of 100.00 and a rise of 5.00 ask for 105.00 in the total field and in category
        // 12 alike. Because the whole set is compared, an amount written into some other category
        // fails as well.
        SCOPED_TRACE(tableFileName);
        EXPECT_EQ(Value(tableFileName, tno, QString::fromLatin1(totalField)), Variant(Money(from) + Money(by)));
        SalesCategoryAmounts expected;
        expected.values[11] = Money("1.11");
        expected.values[12] = Money(from) + Money(by);
        expected.values[13] = Money("1.13");
        EXPECT_EQ(Costs(tableFileName, tno), expected);
    }
};

TEST_F(CatalogCascadeTest, ARenameFindsTemplateLinesInAnyCaseButOrderLinesOnlyExactly)
{
    moxTable* item = NewItem(QStringLiteral("CHIX"), "2.00", QStringLiteral("Chicken"));
    StoreTemplateLine(1, QStringLiteral("chix"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 2, 50, QStringLiteral("chix"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 3, 50, QStringLiteral("CHIX"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("EventBarDetailLines.DB"), 4, 60, QStringLiteral("CHIX"), QStringLiteral("Chicken"),
              "Quantity Consumed");

    EditRow(*item, {{CatalogShortName, QStringLiteral("CHICKEN")}});

    EXPECT_EQ(Value("TemplateDetails.DB", 1, CatalogShortName), Variant(QStringLiteral("CHICKEN")));
    EXPECT_EQ(Value("DetailLines.DB", 2, CatalogShortName), Variant(QStringLiteral("chix")));
    EXPECT_EQ(Value("DetailLines.DB", 3, CatalogShortName), Variant(QStringLiteral("CHICKEN")));
    EXPECT_EQ(Value("EventBarDetailLines.DB", 4, CatalogShortName), Variant(QStringLiteral("CHICKEN")));
    // Posted through the central table: the register row follows.
    EXPECT_EQ(Value("DetailLinesRegister.DB", 3, CatalogShortName), Variant(QStringLiteral("CHICKEN")));
    // Only the name changed, so the amount stays at 10 times 2.00.
    EXPECT_EQ(Value("DetailLines.DB", 3, ExtendedCost), Variant(Money("20.00")));
}

// A walk that looks for the old name again after each renamed row would find its own result here,
// since Chix still matches CHIX when letter case is ignored. The test passes only if the walk
// comes to an end, with both template lines and the order line renamed by then.
TEST_F(CatalogCascadeTest, ARenameThatOnlyChangesLetterCaseEnds)
{
    moxTable* item = NewItem(QStringLiteral("CHIX"), "2.00", QStringLiteral("Chicken"));
    StoreTemplateLine(1, QStringLiteral("chix"), QStringLiteral("Chicken"));
    StoreTemplateLine(2, QStringLiteral("CHIX"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 3, 50, QStringLiteral("CHIX"), QStringLiteral("Chicken"));

    EditRow(*item, {{CatalogShortName, QStringLiteral("Chix")}});

    EXPECT_EQ(Value("TemplateDetails.DB", 1, CatalogShortName), Variant(QStringLiteral("Chix")));
    EXPECT_EQ(Value("TemplateDetails.DB", 2, CatalogShortName), Variant(QStringLiteral("Chix")));
    EXPECT_EQ(Value("DetailLines.DB", 3, CatalogShortName), Variant(QStringLiteral("Chix")));
}

TEST_F(CatalogCascadeTest, ARenameWithANewTitleKeepsTitlesTheUserRetyped)
{
    moxTable* item = NewItem(QStringLiteral("CHIX"), "2.00", QStringLiteral("Chicken"));
    StoreTemplateLine(1, QStringLiteral("CHIX"), QStringLiteral("Our own words"));
    StoreLine(QStringLiteral("DetailLines.DB"), 2, 50, QStringLiteral("CHIX"), QStringLiteral("CHICKEN"));
    StoreLine(QStringLiteral("DetailLines.DB"), 3, 50, QStringLiteral("CHIX"), Variant());
    StoreLine(QStringLiteral("DetailLines.DB"), 4, 50, QStringLiteral("CHIX"), QStringLiteral("Roast bird"));

    EditRow(*item, {{CatalogShortName, QStringLiteral("CHICKEN")}, {Title, QStringLiteral("Roast chicken")}});

    EXPECT_EQ(Value("TemplateDetails.DB", 1, Title), Variant(QStringLiteral("Roast chicken")));
    EXPECT_EQ(Value("DetailLines.DB", 2, Title), Variant(QStringLiteral("Roast chicken")));
    EXPECT_EQ(Value("DetailLines.DB", 3, Title), Variant(QStringLiteral("Roast chicken")));
    EXPECT_EQ(Value("DetailLines.DB", 4, Title), Variant(QStringLiteral("Roast bird")));
}

TEST_F(CatalogCascadeTest, ANewTitleAloneReachesTheItemsLinesOnly)
{
    moxTable* item = NewItem(QStringLiteral("CHIX"), "2.00", QStringLiteral("Chicken"));
    StoreTemplateLine(1, QStringLiteral("CHIX"), QStringLiteral("Chicken"));
    StoreTemplateLine(2, QStringLiteral("BEEF"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 3, 50, QStringLiteral("CHIX"), QStringLiteral("chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 4, 50, QStringLiteral("BEEF"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("EventBarDetailLines.DB"), 5, 60, QStringLiteral("CHIX"), QStringLiteral("Chicken"),
              "Quantity Consumed");

    EditRow(*item, {{Title, QStringLiteral("Roast chicken")}});

    EXPECT_EQ(Value("TemplateDetails.DB", 1, Title), Variant(QStringLiteral("Roast chicken")));
    EXPECT_EQ(Value("TemplateDetails.DB", 2, Title), Variant(QStringLiteral("Chicken")));
    EXPECT_EQ(Value("DetailLines.DB", 3, Title), Variant(QStringLiteral("Roast chicken")));
    EXPECT_EQ(Value("DetailLines.DB", 4, Title), Variant(QStringLiteral("Chicken")));
    EXPECT_EQ(Value("EventBarDetailLines.DB", 5, Title), Variant(QStringLiteral("Roast chicken")));
    // The item's cost did not change, so the line's cost must come through the extra post
    // untouched.
    EXPECT_EQ(Value("DetailLines.DB", 3, UnitCost), Variant(Money("2.00")));
}

// Order 50, quote 51 and bar 60 each own one line of 10 at 2.00. At 2.50 a line is extended to
// 25.00, and the difference of 5.00, not the new amount, goes to its header: 100.00 becomes
// 105.00, 70.00 becomes 75.00 and 40.00 becomes 45.00. Order and quote lines share DetailLines.DB,
// so the owner number has to be looked up among both kinds of header.
TEST_F(CatalogCascadeTest, ANewUnitCostReExtendsLinesAndMovesTheirHeadersCosts)
{
    moxTable* item = NewItem(QStringLiteral("CHIX"), "2.00", QStringLiteral("Chicken"));
    StoreHeader(QStringLiteral("OrderHeaders.DB"), 50, "Amount Total Cost", "100.00");
    StoreHeader(QStringLiteral("QuoteHeaders.DB"), 51, "Amount Total Cost", "70.00");
    StoreHeader(QStringLiteral("EventBarHeaders.DB"), 60, "Total Costs", "40.00");
    StoreTemplateLine(1, QStringLiteral("CHIX"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 2, 50, QStringLiteral("CHIX"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 3, 51, QStringLiteral("CHIX"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("EventBarDetailLines.DB"), 4, 60, QStringLiteral("CHIX"), QStringLiteral("Chicken"),
              "Quantity Consumed");

    EditRow(*item, {{UnitCost, Money("2.50")}});

    EXPECT_EQ(Value("TemplateDetails.DB", 1, UnitCost), Variant(Money("2.50")));
    for (const char* table : {"DetailLines.DB", "EventBarDetailLines.DB"}) {
        for (int line : {2, 3, 4}) {
            // Each line number is in one of the two files: 2 and 3 in DetailLines.DB, 4 in
            // EventBarDetailLines.DB. A number the file does not have reads as empty and is passed
            // over.
            if (Value(table, line, UnitCost).IsEmpty())
                continue;
            SCOPED_TRACE(line);
            EXPECT_EQ(Value(table, line, UnitCost), Variant(Money("2.50")));
            EXPECT_EQ(Value(table, line, ExtendedCost), Variant(Money("25.00")));
        }
    }
    ExpectCostsMovedBy("OrderHeaders.DB", 50, "Amount Total Cost", "100.00", "5.00");
    ExpectCostsMovedBy("QuoteHeaders.DB", 51, "Amount Total Cost", "70.00", "5.00");
    ExpectCostsMovedBy("EventBarHeaders.DB", 60, "Total Costs", "40.00", "5.00");
    // The headers went through their central tables, so their registers follow.
    EXPECT_EQ(Value("OrderHeadersRegister.DB", 50, QStringLiteral("Amount Total Cost")), Variant(Money("105.00")));
}

// Owner 77 has neither an order nor a quote header, so there is no total to move, and a change of
// cost alone leaves the line at 2.00. When the name changes in the same save, the line does take
// the cost: 10 at 3.00 gives 30.00.
TEST_F(CatalogCascadeTest, ALineOfNoOrderOrQuoteKeepsItsCostUnlessTheItemIsAlsoRenamed)
{
    moxTable* item = NewItem(QStringLiteral("CHIX"), "2.00", QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 2, 77, QStringLiteral("CHIX"), QStringLiteral("Chicken"));

    EditRow(*item, {{UnitCost, Money("2.50")}});
    EXPECT_EQ(Value("DetailLines.DB", 2, UnitCost), Variant(Money("2.00")));
    // Posted again all the same: its register row is written.
    EXPECT_EQ(Value("DetailLinesRegister.DB", 2, UnitCost), Variant(Money("2.00")));

    // The line is still at 2.00 while the item is already at 2.50. Ending at 3.00 shows that the
    // line takes the item's cost as it is; adding the item's own difference of 0.50 would give
    // 2.50.
    EditRow(*item, {{CatalogShortName, QStringLiteral("CHICKEN")}, {UnitCost, Money("3.00")}});
    EXPECT_EQ(Value("DetailLines.DB", 2, UnitCost), Variant(Money("3.00")));
    EXPECT_EQ(Value("DetailLines.DB", 2, ExtendedCost), Variant(Money("30.00")));
}

TEST_F(CatalogCascadeTest, ACostCascadeStoppedByABadCategoryIsFinishedByTheNextSaveWithoutCountingTwice)
{
    moxTable* item = NewItem(QStringLiteral("CHIX"), "2.00", QStringLiteral("Chicken"));
    StoreHeader(QStringLiteral("OrderHeaders.DB"), 50, "Amount Total Cost", "100.00");
    StoreHeader(QStringLiteral("OrderHeaders.DB"), 51, "Amount Total Cost", "100.00");
    StoreLine(QStringLiteral("DetailLines.DB"), 2, 50, QStringLiteral("CHIX"), QStringLiteral("Chicken"));
    StoreLine(QStringLiteral("DetailLines.DB"), 3, 51, QStringLiteral("CHIX"), QStringLiteral("Chicken"), "Quantity",
              300);

    // The edit is written out here in place of EditRow, so that the exception is expected from
    // Post and from no earlier step.
    item->Edit();
    item->FieldByName(UnitCost).SetAsCurrency(Money("2.50"));
    EXPECT_THROW(item->Post(), std::out_of_range);
    Later();
    EXPECT_EQ(Value("DetailLines.DB", 2, ExtendedCost), Variant(Money("25.00")));
    EXPECT_EQ(Value("DetailLines.DB", 3, UnitCost), Variant(Money("2.00")));
    EXPECT_EQ(Value("OrderHeaders.DB", 51, QStringLiteral("Amount Total Cost")), Variant(Money("100.00")));
    // Both central tables must be out of edit state, or the next cascade would meet a half-changed
    // row.
    EXPECT_EQ(Module().DetailLines.State(), vdb::DataSetState::Browse);
    EXPECT_EQ(Module().Orders.State(), vdb::DataSetState::Browse);
    {
        // A table of its own repairs the category, without touching the item, so the rest of the
        // cascade is left for the item's next save.
        vdb::Table lines(Db(), QStringLiteral("DetailLines.DB"));
        lines.Open();
        ASSERT_TRUE(lines.Locate(TransactionNumber, 3));
        lines.Edit();
        lines.FieldByName(QStringLiteral("Sales Category")).SetAsInteger(12);
        lines.Post();
    }

    EditRow(*item, {{Title, QStringLiteral("Chicken")}});

    for (int line : {2, 3})
        EXPECT_EQ(Value("DetailLines.DB", line, ExtendedCost), Variant(Money("25.00"))) << line;
    ExpectCostsMovedBy("OrderHeaders.DB", 50, "Amount Total Cost", "100.00", "5.00");
    ExpectCostsMovedBy("OrderHeaders.DB", 51, "Amount Total Cost", "100.00", "5.00");
}

// The lines are stored first here, so the inserts meet rows that already carry their names. A new
// row has no old values; treating it as a change would push the title New and the cost 9.00 into
// these lines.
TEST_F(CatalogCascadeTest, ANewItemOrTemplateChangesNothingOutsideItsRow)
{
    StoreTemplateLine(1, QStringLiteral("CHIX"), QStringLiteral("Old"));
    StoreRow(QStringLiteral("TemplateDetails.DB"), {{TransactionNumber, 2},
                                                    {QStringLiteral("Owner Transaction Number"), 900},
                                                    {QStringLiteral("Sequence Number"), 2000},
                                                    {QStringLiteral("Sub Template Short Name"), QStringLiteral("MENU")},
                                                    {Title, QStringLiteral("Old")}});
    NewItem(QStringLiteral("CHIX"), "9.00", QStringLiteral("New"));
    NewTemplate(QStringLiteral("MENU"), QStringLiteral("New"));
    EXPECT_EQ(Value("TemplateDetails.DB", 1, Title), Variant(QStringLiteral("Old")));
    EXPECT_EQ(Value("TemplateDetails.DB", 1, UnitCost), Variant(Money("2.00")));
    EXPECT_EQ(Value("TemplateDetails.DB", 2, Title), Variant(QStringLiteral("Old")));
}

TEST_F(CatalogCascadeTest, ARenamedSubTemplateIsRenamedAndRetitledInEveryTemplateUsingIt)
{
    moxTable* menu = NewTemplate(QStringLiteral("MENU"), QStringLiteral("Menu"));
    // Owners 901 and 902 stand for two different templates, so the walk may not stop at the first
    // one that uses the sub-template.
    for (int tno : {1, 2}) {
        StoreRow(QStringLiteral("TemplateDetails.DB"),
                 {{TransactionNumber, tno},
                  {QStringLiteral("Owner Transaction Number"), 900 + tno},
                  {QStringLiteral("Sequence Number"), 1000},
                  {QStringLiteral("Sub Template Short Name"), QStringLiteral("MENU")},
                  {Title, QStringLiteral("Menu")}});
    }
    StoreRow(QStringLiteral("TemplateDetails.DB"), {{TransactionNumber, 3},
                                                    {QStringLiteral("Owner Transaction Number"), 903},
                                                    {QStringLiteral("Sequence Number"), 1000},
                                                    {QStringLiteral("Sub Template Short Name"), QStringLiteral("menu")},
                                                    {Title, QStringLiteral("Menu")}});

    EditRow(*menu,
            {{QStringLiteral("Template Short Name"), QStringLiteral("DINNER")}, {Title, QStringLiteral("Dinner")}});
    for (int tno : {1, 2}) {
        EXPECT_EQ(Value("TemplateDetails.DB", tno, QStringLiteral("Sub Template Short Name")),
                  Variant(QStringLiteral("DINNER")));
        EXPECT_EQ(Value("TemplateDetails.DB", tno, Title), Variant(QStringLiteral("Dinner")));
    }
    EXPECT_EQ(Value("TemplateDetails.DB", 3, QStringLiteral("Sub Template Short Name")),
              Variant(QStringLiteral("menu")));

    // A new title alone follows the lines whatever the letter case of their sub-template name.
    EditRow(*menu, {{Title, QStringLiteral("Dinner menu")}});
    EXPECT_EQ(Value("TemplateDetails.DB", 1, Title), Variant(QStringLiteral("Dinner menu")));

    EditRow(*menu, {{QStringLiteral("Template Short Name"), QStringLiteral("MENU")}});
    EditRow(*menu, {{Title, QStringLiteral("Supper")}});
    for (int tno : {1, 2, 3})
        EXPECT_EQ(Value("TemplateDetails.DB", tno, Title), Variant(QStringLiteral("Supper"))) << tno;
}

} // namespace

// An editor's cursor that monitors a form table in its turn (a line editor on its caller's lines)
// reaches the central captures through the chain: a new item after an edit renames nobody's lines.
TEST_F(CatalogCascadeTest, ACursorMonitoringAFormTableCapturesThroughTheChain)
{
    // There are two links here: cursor monitors middle, and middle monitors the central catalog.
    // The test hands neither of them the ChangeCascades steps, as NewItem does, so the old values
    // have to be captured on the way through the chain.
    moxTable* middle = FormTable(Module().Catalog);
    moxTable* cursor = FormTable(*middle);
    StoreLine(QStringLiteral("EventBarDetailLines.DB"), 4, 60, QStringLiteral("CHIX"), QStringLiteral("Chicken"),
              "Quantity Consumed");
    InsertRow(
        *cursor,
        {{CatalogShortName, QStringLiteral("CHIX")}, {UnitCost, Money("2.00")}, {Title, QStringLiteral("Chicken")}});
    EditRow(*cursor, {{Title, QStringLiteral("Roast chicken")}});
    EXPECT_EQ(Value("EventBarDetailLines.DB", 4, Title), Variant(QStringLiteral("Roast chicken")));

    InsertRow(*cursor,
              {{CatalogShortName, QStringLiteral("BEEF")}, {UnitCost, Money("5.00")}, {Title, QStringLiteral("Beef")}});
    EditRow(*cursor, {{UnitCost, Money("6.00")}});

    EXPECT_EQ(Value("EventBarDetailLines.DB", 4, CatalogShortName), Variant(QStringLiteral("CHIX")));
    EXPECT_EQ(Value("EventBarDetailLines.DB", 4, Title), Variant(QStringLiteral("Roast chicken")));
    EXPECT_EQ(Value("EventBarDetailLines.DB", 4, UnitCost), Variant(Money("2.00")));
}

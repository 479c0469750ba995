/*
 * Checks what a report needs from its site: the layouts and data views a new database is given,
 * the code list behind a coded field, and the tables and pipelines built from data-view rows. The
 * tests that use a database share the module's tables, so a search or scan in one step moves the
 * cursor for the next. Two plain tests at the end cover the cascading parameter setters and the
 * cleaning of component names, which need no site.
 */
#include "tests/reporting/ReportSiteFixture.h"

#include "components/data/mxOrderedTable.h"
#include "core/engine/velCodeLists.h"
#include "reporting/engine/mgGeneralPParameters.h"
#include "reporting/engine/velRepCodeListSupport.h"
#include "reporting/engine/velRepDataViews.h"
#include "reporting/engine/velReportSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

namespace {

using vtest::ReportSiteTest;

TEST_P(ReportSiteTest, ANewDatabaseHasTheShippedLayoutsAndKeepsAClassThatHasItsOwn)
{
    EXPECT_EQ(ReportNamesOfClass("zzsystem"), QStringList{"<EMPTY>"});
    EXPECT_EQ(ReportNamesOfClass("Letterheads"), QStringList{"Standard Letterhead"});
    EXPECT_EQ(ReportNamesOfClass("Stick-On Notes"), (QStringList{"Note", "Notes List"}));
    EXPECT_EQ(ReportNamesOfClass("Orders"), (QStringList{"Contract", "Work Order"}));
    EXPECT_EQ(ReportNamesOfClass("Quotes"), QStringList{"Quote"});
    // The return value lists what was written. With these classes already having layouts there is
    // nothing to add, so a second run must come back empty.
    EXPECT_TRUE(WriteMissingReportLayouts(m_module->ReportLayouts).isEmpty());
    // Numbers of stored layouts are above zero, which leaves 0 free to mean a layout without a
    // row.
    EXPECT_GT(m_module->ReportLayouts.FieldByName("Transaction Number").AsInteger(), 0);
}

// The "class:pipeline" names of the data-view rows of the class, as stored.
QStringList DataViewNames(moxTable& views, const QString& reportClass)
{
    // Scans the whole table and leaves the cursor at its end, so a caller has to locate a row
    // again before reading fields. The names are sorted so that a comparison does not depend on
    // the storage's row order.
    QStringList names;
    for (views.First(); !views.Eof(); views.Next()) {
        if (views.FieldByName("Report Class").AsString() == reportClass)
            names << reportClass + ':' + views.FieldByName("Pipeline Name").AsString();
    }
    names.sort();
    return names;
}

TEST_P(ReportSiteTest, ANewSiteHasTheDocumentsDataViewsAndASiteLackingThemGetsThemOnce)
{
    moxTable& views = m_module->ReportDataViews;
    const QStringList orders{"Orders:Client", "Orders:Lines", "Orders:Order",
                             "Orders:Room",   "Orders:Rooms", "Orders:WoLines"};
    const QStringList quotes{"Quotes:Client", "Quotes:Lines", "Quotes:Quote", "Quotes:Room", "Quotes:Rooms"};
    EXPECT_EQ(DataViewNames(views, "Orders"), orders);
    EXPECT_EQ(DataViewNames(views, "Quotes"), quotes);
    ASSERT_TRUE(views.Locate("Report Class;Pipeline Name", {"Orders", "Lines"}));
    // Type 2 is a detail table linked to an owner, here following the order by its Transaction
    // Number.
    EXPECT_EQ(views.FieldByName("Table Type").AsInteger(), 2);
    EXPECT_EQ(views.FieldByName("Link Owner Name").AsString(), "Order");
    EXPECT_EQ(views.FieldByName("Link Owner Fields").AsString(), "Transaction Number");
    // Each booking's room, by the short name the booking holds.
    ASSERT_TRUE(views.Locate("Report Class;Pipeline Name", {"Orders", "Room"}));
    EXPECT_EQ(views.FieldByName("Link Owner Name").AsString(), "Rooms");
    EXPECT_EQ(views.FieldByName("Link Owner Fields").AsString(), "Room Short Name");
    EXPECT_TRUE(WriteMissingDataViews(views).isEmpty());

    // A site made before: the quotes' rows come back, a class with a row of its own keeps it alone.
    while (views.Locate("Report Class", "Quotes"))
        views.Delete();
    // Each pass deletes the row just found, so the search fails once the class has no rows left.
    while (views.Locate("Report Class", "Orders"))
        views.Delete();
    // This must come before the missing rows are written: one row of its own is enough for Orders
    // to be passed over as a whole, while Quotes, now empty, gets its five back.
    AddDataView("Orders", "Mine", "OrderHeaders.DB", true);
    QStringList written = WriteMissingDataViews(views);
    written.sort();
    EXPECT_EQ(written, quotes);
    EXPECT_EQ(DataViewNames(views, "Orders"), QStringList{"Orders:Mine"});
    EXPECT_EQ(DataViewNames(views, "Quotes"), quotes);
}

TEST_P(ReportSiteTest, ACodedFieldFindsItsCodeListAndAMissingListRaisesItsMessage)
{
    moxTable& coded = m_module->CodeListFields;
    // One row points to a list that exists, the other to a list nobody defined.
    for (const auto& [field, list] : {std::pair{"Category", "clSalesCategory"}, std::pair{"Kind", "clNoSuchList"}}) {
        coded.Append();
        coded.FieldByName("Table Name").SetAsString("OrderHeaders.DB");
        coded.FieldByName("Field Name").SetAsString(field);
        coded.FieldByName("Code List Name").SetAsString(list);
        coded.Post();
    }
    // Table and field names are matched without regard to letter case.
    EXPECT_EQ(CodeListOfField("orderheaders.db", "CATEGORY"), m_module->CodeLists().FindCodeList("clSalesCategory"));
    // A field with no row is simply not coded and gives null; only a row that names a missing list
    // throws.
    EXPECT_EQ(CodeListOfField("OrderHeaders.DB", "Total"), nullptr);
    // Caught by hand, not with EXPECT_THROW, so that the message can be compared too.
    try {
        CodeListOfField("OrderHeaders.DB", "Kind");
        ADD_FAILURE() << "no error";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), "Unable to locate code list \"clNoSuchList\".");
    }
}

TEST_P(ReportSiteTest, DataViewsMakeATableOfEachTypeLinkTheDetailsAndRefuseAnUnknownType)
{
    moxTable& views = m_module->ReportDataViews;
    // The owner is given as a pipeline name, not as a table name. Types 2 and 3 are the linked
    // kinds; "Unlinked" has type 2 with no owner.
    const struct {
        const char* pipeline;
        int type;
        const char* table;
        const char* owner;
        bool main;
    } rows[] = {{"Orders", 1, "OrderHeaders.DB", "", true},
                {"Plain", 0, "RoomList.DB", "", false},
                {"Lines", 2, "DetailLines.DB", "Orders", false},
                {"Ordered", 3, "DetailLines.DB", "Orders", false},
                {"Unlinked", 2, "DetailLines.DB", "", false}};
    for (const auto& row : rows) {
        views.Append();
        views.FieldByName("Report Class").SetAsString("Test Orders");
        views.FieldByName("Table Type").SetAsInteger(row.type);
        views.FieldByName("Pipeline Name").SetAsString(row.pipeline);
        views.FieldByName("Table Name").SetAsString(row.table);
        views.FieldByName("Link Owner Name").SetAsString(row.owner);
        // Set on rows without an owner as well; "Unlinked" must still end up with no link.
        views.FieldByName("Link Owner Fields").SetAsString("Transaction Number");
        views.FieldByName("Main Data Set").SetAsBoolean(row.main);
        views.Post();
    }
    TReportDataViews built;
    int asked = 0;
    // The class is passed in lower case although the rows say "Test Orders". The callback is asked
    // once, when all five tables exist, and it receives the main table and the list by reference.
    built.Build("test orders", views, m_module->dbReports(), [&asked](moxTable*& main, std::vector<moxTable*>& tables) {
        ++asked;
        EXPECT_EQ(main->objectName(), "tblOrders");
        EXPECT_EQ(tables.size(), 5u);
    });
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(built.Pipelines().size(), 5u);
    EXPECT_EQ(built.MainPipeline()->Name(), "Orders");
    // Table names are "tbl" and the pipeline name, and FindTable ignores letter case. The owner
    // name "Orders" has been resolved to the main table itself.
    EXPECT_EQ(dynamic_cast<moxSubTable*>(built.FindTable("tbllines"))->LinkOwner(), built.MainTable());
    EXPECT_NE(dynamic_cast<moxOrderedTable*>(built.FindTable("tblOrdered")), nullptr);
    EXPECT_EQ(dynamic_cast<moxSubTable*>(built.FindTable("tblUnlinked"))->LinkOwner(), nullptr);
    EXPECT_EQ(dynamic_cast<moxSubTable*>(built.FindTable("tblPlain")), nullptr);
    for (moxTable* table : built.Tables())
        EXPECT_TRUE(table->Active()) << table->objectName().toStdString();

    // One row of an unknown type makes the build of the whole class fail, although its five other
    // rows are good.
    views.Append();
    views.FieldByName("Report Class").SetAsString("Test Orders");
    views.FieldByName("Table Type").SetAsInteger(4);
    views.FieldByName("Pipeline Name").SetAsString("Wrong");
    views.Post();
    // A fresh object, so the tables already open in the first one play no part.
    TReportDataViews refused;
    try {
        refused.Build("Test Orders", views, m_module->dbReports(), {});
        ADD_FAILURE() << "built";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), "Unknown Table Type");
    }
}

// Turning the range selectors on brings the index selector with them, and turning the index
// selector off takes the range selectors away but leaves the palette.
TEST(ReportParametersTest, TheSettersCascadeOnlyOnAChange)
{
    mogGeneralPParameters parameters;
    parameters.SetShowRangeSelectors(true);
    EXPECT_TRUE(parameters.ShowIndexSelector());
    // The palette has to be on first, otherwise switching it off further down would be no change
    // and would cascade nothing.
    parameters.SetShowRangePalette(true);
    parameters.SetShowIndexSelector(false);
    EXPECT_FALSE(parameters.ShowRangeSelectors());
    EXPECT_TRUE(parameters.ShowRangePalette());
    parameters.SetShowRangeSelectors(true);
    parameters.SetShowRangePalette(false);
    EXPECT_FALSE(parameters.ShowIndexSelector());
    EXPECT_FALSE(parameters.ShowRangeSelectors());
    parameters.SetShowRangeSelectors(true);
    parameters.SetShowRangePalette(false); // no change: the others stay
    EXPECT_TRUE(parameters.ShowRangeSelectors());
}

// Characters that cannot stand in an identifier become underscores one for one. A digit is
// replaced only at the front: the 1 of "1st" goes, the 2 at the end of the other name stays.
TEST(InterfaceObjectTest, SanitizedNamesKeepLettersDigitsAndUnderscores)
{
    EXPECT_EQ(velReportSupportInterfaceObject::SanitizeComponentName("1st Course"), "_st_Course");
    EXPECT_EQ(velReportSupportInterfaceObject::SanitizeComponentName("Hors d'oeuvres_2"), "Hors_d_oeuvres_2");
}

// Runs each ReportSiteTest case above once for every value vtest::Storages() yields.
INSTANTIATE_TEST_SUITE_P(Storages, ReportSiteTest, vtest::Storages(), vtest::CaseName());

} // namespace

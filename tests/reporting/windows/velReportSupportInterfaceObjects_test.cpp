/*
 * Tests the objects that stand between a caller and the report window: each names a report class,
 * adds the detail tables the report needs and narrows the main table to the caller's records. One
 * group builds and releases the tables directly and compares names, files and owners with a table
 * of cases. The others post rows first, then open the report window through an object, the control
 * panel or an editor's print, and check its texts and records from a callback while it is open.
 * Category code lists have to be set before tables are made, because table names come from them.
 */
#include "tests/reporting/ReportWindowFixture.h"

#include "components/data/mxSubTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxIndexSelector.h"
#include "components/grid/mxTableSearcher.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "reporting/windows/velRepRegistration.h"
#include "reporting/windows/velRepReportInterfaces.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "tests/support/WindowShot.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>

#include <functional>

namespace {

using vtest::ReportWindowTest;

// What a table the object made should be: its name, file, and the list table it follows.
struct MadeTable {
    QString name;
    QString file;
    QString owner; // empty: no owner
};

using Tables = std::vector<MadeTable>;

// The categories of the fixture: "1st Course" sanitises with a leading "_", "Bar Service" and
// "Bar-Service" share one table, code 4 is not used.
Tables Categories(const QString& prefix, const QString& file, const QString& owner)
{
    // A character that cannot stand in a name becomes "_": the "1" and the space of "1st Course"
    // give "_st_Course". "Bar Service" and "Bar-Service" both give "Bar_Service", so four used
    // codes make three tables, listed in code order.
    return {
        {prefix + "Buffet", file, owner}, {prefix + "_st_Course", file, owner}, {prefix + "Bar_Service", file, owner}};
}

Tables WorkOrders(const QString& file, const QString& owner)
{
    // One table, as the test gives the work order list the single category "Kitchen".
    return {{"tblWOrd_Kitchen", file, owner}};
}

Tables Join(std::initializer_list<Tables> parts)
{
    // Keeps the order of the parts, because the test compares the made tables with the expected
    // ones by position.
    Tables all;
    for (const Tables& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct InterfaceCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    // The name the object is registered under; MakeInterface looks it up in the window registry.
    const char* className;
    // Compared with the ReportClass the made object carries.
    QString reportClass;
    QString mainFile;
    QStringList listTables; // tables of the data views before the object adds its own
    // In the order in which GetTables appends them, an owner ahead of the tables that follow it.
    Tables made;
};

// These strings have to stay above InterfaceCases: objects in one source file are initialised from
// top to bottom, and the cases copy them while they are being built.
const QString Lines = "DetailLines.DB";
const QString Register = "DetailLinesRegister.DB";
const QString Bars = "EventBarDetailLines.DB";
const QString BarsRegister = "EventBarDetailLinesRegister.DB";
const QString Guests = "GuestListGuests.DB";
const QString Hosts = "GuestListHosts.DB";

Tables OrderTables(const QString& file)
{
    // The two detail tables come first, then one table for each distinct category name, then the
    // work order category.
    return Join({{{"tblOrderDetails", file, "tblMain"}, {"tblWorkOrderDetails", file, "tblMain"}},
                 Categories("tblCCat_", file, "tblMain"),
                 WorkOrders(file, "tblMain")});
}

Tables QuoteTables(const QString& file)
{
    // Quotes have no work order tables, neither the details nor the categories.
    return Join({{{"tblQuoteDetails", file, "tblMain"}}, Categories("tblCCat_", file, "tblMain")});
}

Tables BarTables(const QString& file)
{
    // The same shape as the tables of an order, with tblBarDetails in place of tblOrderDetails.
    return Join({{{"tblBarDetails", file, "tblMain"}, {"tblWorkOrderDetails", file, "tblMain"}},
                 Categories("tblCCat_", file, "tblMain"),
                 WorkOrders(file, "tblMain")});
}

Tables CreditTables(const QString& file)
{
    // The same shape as the tables of a quote, with tblCreditDetails as the first one.
    return Join({{{"tblCreditDetails", file, "tblMain"}}, Categories("tblCCat_", file, "tblMain")});
}

Tables GroupTables()
{
    // A group has two list tables, so contracts and quotes each own a set. The quote categories
    // take the prefix tblQCCat_ because tables are looked up by name and tblCCat_ is already used
    // for the contracts. Just tblWorkOrderDetails is on DetailLines.DB; the rest are on the
    // register file.
    return Join({{{"tblOrderDetails", Register, "tblContracts"}, {"tblWorkOrderDetails", Lines, "tblContracts"}},
                 Categories("tblCCat_", Register, "tblContracts"),
                 WorkOrders(Register, "tblContracts"),
                 {{"tblQuoteDetails", Register, "tblQuotes"}},
                 Categories("tblQCCat_", Register, "tblQuotes")});
}

// An owner is the main table, one of listTables, or a table made earlier in the same case:
// tblARJournalDetailsTarget follows tblARJournalDetails, and each guest table of a host state
// follows its host table. Empty braces in the last place, as for SalesReports, mean that the
// object must add nothing.
const InterfaceCase InterfaceCases[] = {
    {"Orders", "velRSIOOrders", "Orders", "OrderHeaders.DB", {}, OrderTables(Lines)},
    {"OrderRegister", "velRSIOOrderRegister", "Order Register", "OrderHeadersRegister.DB", {}, OrderTables(Register)},
    {"VoidedOrders", "velRSIOVoidedOrders", "Voided Orders", "OrderHeadersRegister.DB", {}, OrderTables(Register)},
    {"InvoicedOrders",
     "velRSIOInvoicedOrders",
     "Invoiced Orders",
     "OrderHeadersRegister.DB",
     {},
     OrderTables(Register)},
    {"Quotes", "velRSIOQuotes", "Quotes", "QuoteHeaders.DB", {}, QuoteTables(Lines)},
    {"QuoteRegister", "velRSIOQuoteRegister", "Quote Register", "QuoteHeadersRegister.DB", {}, QuoteTables(Register)},
    {"VoidedQuotes", "velRSIOVoidedQuotes", "Voided Quotes", "QuoteHeadersRegister.DB", {}, QuoteTables(Register)},
    {"Invoices",
     "velRSIOInvoices",
     "Invoice Register",
     "InvoiceRegister.db",
     {"tblOrder"},
     Join({{{"tblOrderDetails", Register, "tblOrder"}}, Categories("tblCCat_", Register, "tblOrder")})},
    {"SalesReports", "velRSIOSalesReports", "Sales Reports", "SalesHistory.db", {}, {}},
    {"ARJournal",
     "velRSIOARJournal",
     "AR Journal",
     "AccountsReceivableJournal.DB",
     {"tblARJournal"},
     {{"tblARJournalDetails", "AccountsReceivableJournalDetails.DB", "tblARJournal"},
      {"tblARJournalDetailsTarget", "AccountsReceivableJournal.DB", "tblARJournalDetails"}}},
    {"EventBars", "velRSIOEventBars", "Event Bars", "EventBarHeaders.DB", {}, BarTables(Bars)},
    {"EventBarsHistory",
     "velRSIOEventBarsHistory",
     "Event Bars History",
     "EventBarHeadersHistory.DB",
     {},
     BarTables(Bars)},
    {"EventBarsRegister",
     "velRSIOEventBarsRegister",
     "Event Bars Register",
     "EventBarHeadersRegister.DB",
     {},
     BarTables(BarsRegister)},
    {"Groups", "velRSIOGroups", "Groups", "GroupHeaders.DB", {"tblContracts", "tblQuotes"}, GroupTables()},
    {"GroupsRegister",
     "velRSIOGroupsRegister",
     "Groups Register",
     "GroupHeaders.DB",
     {"tblContracts", "tblQuotes"},
     GroupTables()},
    {"GroupsHistory",
     "velRSIOGroupsHistory",
     "Groups History",
     "GroupHeaders.DB",
     {"tblContracts", "tblQuotes"},
     GroupTables()},
    {"SalesCredits", "velRSIOSalesCredits", "Sales Credits", "SalesCreditHeaders.db", {}, CreditTables(Lines)},
    {"SalesCreditsHistory",
     "velRSIOSalesCreditsHistory",
     "Sales Credits History",
     "SalesCreditHeadersHistory.db",
     {},
     CreditTables(Register)},
    {"SalesCreditRegister",
     "velRSIOSalesCreditRegister",
     "Sales Credit Register",
     "SalesCreditHeadersRegister.DB",
     {},
     CreditTables(Register)},
    {"GuestLists",
     "velRSIOGuestLists",
     "Guest Lists",
     "OrderHeaders.DB",
     {"tblTables"},
     {{"tblTableGuests", Guests, "tblTables"},
      {"tblActiveGuests", Guests, "tblMain"},
      {"tblHostsActive", Hosts, "tblMain"},
      {"tblHostsActiveGuests", Guests, "tblHostsActive"},
      {"tblHostsWaitList", Hosts, "tblMain"},
      {"tblHostsWaitListGuests", Guests, "tblHostsWaitList"},
      {"tblHostsCancelled", Hosts, "tblMain"},
      {"tblHostsCancelledGuests", Guests, "tblHostsCancelled"},
      {"tblHostsNoShow", Hosts, "tblMain"},
      {"tblHostsNoShowGuests", Guests, "tblHostsNoShow"}}},
};

// Making tables reads no rows, so one storage does.
class InterfaceObjectTablesTest : public ::testing::WithParamInterface<InterfaceCase>, public vtest::ReportWindowBase {
protected:
    // The parameter here is the case, so the storage is named outright instead of coming from the
    // parameter as in the run tests.
    void SetUp() override { SetUpSite(vtest::Storage::Sqlite); }
    void TearDown() override { TearDownSite(); }
};

// The list holds exactly these entries, whatever a new site starts it with.
void SetCategories(moxCodeList& list, const QStringList& texts)
{
    // Both calls belong together: they bracket the loop so that the entries are replaced as one
    // update.
    list.SetDoingUpdate(true);
    for (int code = 0; code < list.MaxEntries(); ++code) {
        CodeListEntry entry;
        entry.code = code;
        // Past the end of texts, value() returns an empty string, so the remaining codes are
        // cleared rather than left with old descriptions.
        entry.description = texts.value(code);
        list.SetEntry(code, entry);
    }
    list.SetDoingUpdate(false);
}

std::unique_ptr<velReportSupportInterfaceObject> MakeInterface(const char* className, vui::Form& owner, bool options)
{
    std::unique_ptr<TReportInterface> made = WindowRegistry().CreateReportInterface(className, owner, options);
    // The registry hands out the TReportInterface side, while the tests need the members of the
    // support object. An object of another class, or none at all, gives null here and stays with
    // made, which frees it.
    auto* report = dynamic_cast<velReportSupportInterfaceObject*>(made.get());
    if (!report)
        return nullptr;
    // The cast pointer refers to the same object, so made has to give up ownership before the new
    // pointer takes it; otherwise it would be deleted twice.
    made.release();
    return std::unique_ptr<velReportSupportInterfaceObject>(report);
}

// GetTables is called twice with separate lists, as two builds of the window would do, and
// ReleaseTables once for each. The tables must be the same objects both times and live until the
// second release.
TEST_P(InterfaceObjectTablesTest, MakesItsTablesOnceFindsThemAgainAndFreesThemWithTheLastRelease)
{
    const InterfaceCase& c = GetParam();
    // MakeInterface finds the class by name, so the classes have to be registered before it is
    // called.
    RegisterReportingWindows();
    // Code 4 is blank and must give no table.
    SetCategories(m_module->CodeLists().clContractCategory, {"Buffet", "1st Course", "Bar Service", "Bar-Service", ""});
    SetCategories(m_module->CodeLists().clWorkOrderCats, {"Kitchen"});
    vui::Form caller;
    TmogGeneralReportForm window;
    // Declared after caller and window and therefore destroyed before them.
    const std::unique_ptr<velReportSupportInterfaceObject> report = MakeInterface(c.className, caller, true);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->ReportClass, c.reportClass);
    EXPECT_TRUE(report->ShowOptions);

    std::vector<std::unique_ptr<moxTable>> views; // the window's data views of the class
    moxTable main(m_module->dbReports(), c.mainFile);
    main.setObjectName("tblMain");
    std::vector<moxTable*> list{&main};
    for (const QString& name : c.listTables) {
        // The views are on the main file whatever their name, because no rows are read here; their
        // object names are what owners are matched by.
        views.push_back(std::make_unique<moxTable>(m_module->dbReports(), c.mainFile));
        views.back()->setObjectName(name);
        list.push_back(views.back().get());
    }
    // Holds the list by reference, so after GetTables it also finds the tables the object has
    // added, which can be owners themselves.
    const auto listTable = [&list](const QString& name) -> moxTable* {
        for (moxTable* table : list) {
            if (table && table->objectName() == name)
                return table;
        }
        return nullptr;
    };

    moxTable* mainTable = &main;
    report->GetTables(window, mainTable, list);
    // What was made stands behind the main table and the views. For Groups that is from position 3
    // on: tblMain, tblContracts and tblQuotes come first.
    const std::vector<moxTable*> first(list.begin() + 1 + c.listTables.size(), list.end());
    // Stops the test on a different count, since the loop below indexes first by the positions of
    // c.made.
    ASSERT_EQ(first.size(), c.made.size());
    for (std::size_t i = 0; i < c.made.size(); ++i) {
        SCOPED_TRACE(c.made[i].name.toStdString());
        // LinkOwner is asked of a moxSubTable, so a made table of another kind ends the test here.
        auto* table = dynamic_cast<moxSubTable*>(first[i]);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->objectName(), c.made[i].name);
        EXPECT_EQ(table->TableName(), c.made[i].file);
        EXPECT_EQ(table->LinkOwner(), c.made[i].owner.isEmpty() ? nullptr : listTable(c.made[i].owner));
        // A table that has just been made has no filter switched on yet.
        EXPECT_FALSE(table->Filtered());
    }

    // A second build finds the same tables; they go only when both builds let them go.
    std::vector<moxTable*> again{&main};
    for (const auto& view : views)
        again.push_back(view.get());
    report->GetTables(window, mainTable, again);
    const std::vector<moxTable*> second(again.begin() + 1 + c.listTables.size(), again.end());
    // Compares pointers: the second build must get the same objects, not new ones with equal
    // names.
    EXPECT_EQ(second, first);
    // A QPointer turns null when its object is destroyed, so the checks below can tell freed
    // tables without touching their memory.
    std::vector<QPointer<moxTable>> watched(first.begin(), first.end());
    // The first release takes back one of two uses, so every table must still be there.
    report->ReleaseTables(window, mainTable, again);
    for (const QPointer<moxTable>& table : watched)
        EXPECT_FALSE(table.isNull());
    // The last use ends here: the count is 0 and the tables are gone.
    report->ReleaseTables(window, mainTable, list);
    EXPECT_EQ(report->UseCount, 0);
    for (const QPointer<moxTable>& table : watched)
        EXPECT_TRUE(table.isNull());
    EXPECT_EQ(list[0], &main); // tables the object did not make stay
}

INSTANTIATE_TEST_SUITE_P(Classes, InterfaceObjectTablesTest, ::testing::ValuesIn(InterfaceCases),
                         [](const ::testing::TestParamInfo<InterfaceCase>& tested) {
                             return std::string(tested.param.name);
                         });

class InterfaceObjectRunTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The codes differ from those of the table test: 0 is Buffet, 1 and 2 are the two
        // spellings of the bar. The rows below use these numbers as "Contract Category".
        SetCategories(m_module->CodeLists().clContractCategory, {"Buffet", "Bar Service", "Bar-Service"});
        SetCategories(m_module->CodeLists().clWorkOrderCats, {"Kitchen"});
        m_caller.setObjectName("TOrderEditForm");
    }

    // Rows of the table file: field name -> value.
    void AddRows(const QString& file, const std::vector<std::vector<std::pair<QString, vbase::Variant>>>& rows)
    {
        // Each call opens its own table and posts every row before it returns. Fields a row does
        // not name are left unset, which the tests on print flags and states make use of.
        vdb::Table table(m_module->db(), file);
        table.Open();
        for (const auto& row : rows) {
            table.Append();
            for (const auto& [field, value] : row)
                table.FieldByName(field).SetAsVariant(value);
            table.Post();
        }
    }

    // The values of the field in the table's rows as the report reads them.
    static QStringList Column(moxTable& table, const QString& field)
    {
        QStringList values;
        // Moves the table's own cursor and leaves it at the end, so a caller that needs a current
        // record afterwards has to go back with First.
        for (table.First(); !table.Eof(); table.Next())
            values << table.FieldByName(field).AsString();
        return values;
    }

    // Looks among the tables of the open window and gives null when none has the name. Entries
    // without a table are passed over.
    static moxTable* Table(TmogGeneralReportForm& window, const QString& name)
    {
        for (moxTable* table : window.DataTables()) {
            if (table && table->objectName() == name)
                return table;
        }
        return nullptr;
    }

    vui::Form m_caller;
};

TEST_P(InterfaceObjectRunTest, AnOrderPrintsItsOneRecordAndOnlyTheLinesMarkedForOrders)
{
    // Gives the class its data view, from which the window has a main table to narrow.
    AddDataView("Orders", "Orders", "OrderHeaders.DB", true);
    AddRows("OrderHeaders.DB",
            {{{"Transaction Number", 7}, {"Order Number", 1001}}, {{"Transaction Number", 8}, {"Order Number", 1002}}});
    // Flag 0 marks a line for the order, flag 1 for the work order.
    AddRows(
        "DetailLines.DB",
        {{{"Owner Transaction Number", 7},
          {"Sequence Number", 1},
          {"Contract Category", 0},
          {"Print On Flag 0", true},
          {"Print On Flag 1", false}},
         {{"Owner Transaction Number", 7},
          {"Sequence Number", 2},
          {"Contract Category", 1},
          {"Print On Flag 0", true},
          {"Print On Flag 1", true}},
         {{"Owner Transaction Number", 7},
          {"Sequence Number", 3},
          {"Contract Category", 2},
          {"Print On Flag 0", false},
          {"Print On Flag 1", true}},
         {{"Owner Transaction Number", 7}, {"Sequence Number", 4}, {"Contract Category", 2}, {"Print On Flag 0", true}},
         {{"Owner Transaction Number", 8},
          {"Sequence Number", 1},
          {"Contract Category", 0},
          {"Print On Flag 0", true}}});
    velRSIOOrders report(&m_caller, false);
    // The object selects by transaction number, while the text in the window quotes the order
    // number of the record found, 1001.
    report.TransactionNumber = 7;
    RunInWindow(m_caller, report, [&](TmogGeneralReportForm& window) {
        EXPECT_EQ(window.lblReportLimits->text(), "Pending Order #1001");
        EXPECT_EQ(window.Link->LimitsText, "Pending Order #1001");
        ASSERT_TRUE(window.MainTable());
        EXPECT_EQ(Column(*window.MainTable(), "Order Number"), QStringList({"1001"}));
        // Column has left the main table at its end. The detail tables follow its current record,
        // so it goes back to order 7 before they are read.
        window.MainTable()->First();
        EXPECT_EQ(Column(*Table(window, "tblOrderDetails"), "Sequence Number"), QStringList({"1", "2", "4"}));
        EXPECT_EQ(Column(*Table(window, "tblWorkOrderDetails"), "Sequence Number"), QStringList({"2", "3"}));
        // A category table keeps to the lines marked for the order as well as to its category.
        EXPECT_EQ(Column(*Table(window, "tblCCat_Buffet"), "Sequence Number"), QStringList({"1"}));
        // Both spellings of the bar share one table, which keeps the lines of both codes.
        EXPECT_EQ(Column(*Table(window, "tblCCat_Bar_Service"), "Sequence Number"), QStringList({"2", "4"}));
    });
}

// The texts of the one record, of a run of numbers and of a batch.
struct RangeCase {
    const char* name;
    // A function instead of a finished object, because each case sets members of its own class and
    // the owner does not exist until the test runs.
    std::function<std::unique_ptr<velReportSupportInterfaceObject>(QObject* owner)> make;
    QString reportClass;
    QString mainFile;
    // The single record posted to mainFile; the object's selection has to find it.
    std::vector<std::pair<QString, vbase::Variant>> row;
    // Expected in the window's limits label, to the character.
    QString text;
};

const RangeCase RangeCases[] = {
    {"OneInvoice",
     [](QObject* owner) {
         auto report = std::make_unique<velRSIOInvoices>(owner, false);
         // Equal ends count as one invoice, so the text names a single number.
         report->FirstInvoiceNumber = 100;
         report->LastInvoiceNumber = 100;
         return report;
     },
     "Invoice Register",
     "InvoiceRegister.db",
     {{"Invoice Number", 100}},
     "Invoice #100"},
    {"InvoiceRun",
     [](QObject* owner) {
         auto report = std::make_unique<velRSIOInvoices>(owner, false);
         // The text gives the run that was asked for, 100 to 105, although the file holds invoice
         // 100 alone.
         report->FirstInvoiceNumber = 100;
         report->LastInvoiceNumber = 105;
         return report;
     },
     "Invoice Register",
     "InvoiceRegister.db",
     {{"Invoice Number", 100}},
     "Invoice #100 Through 105"},
    {"BatchWinsOverEntry",
     [](QObject* owner) {
         auto report = std::make_unique<velRSIOARJournal>(owner, false);
         // Both numbers are set and both fit the record; the text must speak of the batch.
         report->BatchNumber = 12;
         report->JournalTransactionNumber = 40;
         return report;
     },
     "AR Journal",
     "AccountsReceivableJournal.DB",
     {{"Transaction Number", 40}, {"Batch Number", 12}, {"Journal Transaction No", 3}},
     "Batch Number 12"},
    {"JournalEntry",
     [](QObject* owner) {
         auto report = std::make_unique<velRSIOARJournal>(owner, false);
         // Without a batch number the entry is found by transaction number 40, and the text shows
         // its Journal Transaction No, 3.
         report->JournalTransactionNumber = 40;
         return report;
     },
     "AR Journal",
     "AccountsReceivableJournal.DB",
     {{"Transaction Number", 40}, {"Batch Number", 12}, {"Journal Transaction No", 3}},
     "Journal Entry #3"},
    {"OneCreditIssue",
     [](QObject* owner) {
         auto report = std::make_unique<velRSIOSalesCreditsHistory>(owner, false);
         // With LastNumber not set this is one issue. It is matched by Issue Number 5, as the
         // record's transaction number is 9, and the text shows Credit Number 31.
         report->FirstNumber = 5;
         return report;
     },
     "Sales Credits History",
     "SalesCreditHeadersHistory.db",
     {{"Transaction Number", 9}, {"Issue Number", 5}, {"Credit Number", 31}},
     "Sales Credit Issue #31"},
    {"CreditRun",
     [](QObject* owner) {
         auto report = std::make_unique<velRSIOSalesCredits>(owner, false);
         report->FirstNumber = 5;
         // The record's transaction number 9 is the upper end of the run 5 to 9, so the end
         // belongs to it. Credit Number 31 lies outside and plays no part in the selection.
         report->LastNumber = 9;
         return report;
     },
     "Sales Credits",
     "SalesCreditHeaders.db",
     {{"Transaction Number", 9}, {"Credit Number", 31}},
     "Selected Sales Credits"},
    {"GuestListWithoutFunctionName",
     [](QObject* owner) {
         auto report = std::make_unique<velRSIOGuestLists>(owner, false);
         // No function name is set, so the text ends right after the dash and its space.
         report->TransactionNumber = 7;
         return report;
     },
     "Guest Lists",
     "OrderHeaders.DB",
     {{"Transaction Number", 7}, {"Order Number", 1001}},
     "Guest List For Order #1001 - "},
};

using RangeParam = std::tuple<vtest::Storage, RangeCase>;

class InterfaceObjectRangeTest : public ::testing::WithParamInterface<RangeParam>, public vtest::ReportWindowBase {
protected:
    // The parameter is a pair: the storage opens the site and the case is read in the test.
    void SetUp() override { SetUpSite(std::get<0>(GetParam())); }
    void TearDown() override { TearDownSite(); }
};

TEST_P(InterfaceObjectRangeTest, TheWindowShowsTheObjectsSelection)
{
    const RangeCase& c = std::get<1>(GetParam());
    AddDataView(c.reportClass, "Main", c.mainFile, true);
    vdb::Table rows(m_module->db(), c.mainFile);
    rows.Open();
    rows.Append();
    for (const auto& [field, value] : c.row)
        rows.FieldByName(field).SetAsVariant(value);
    // The record has to be posted before the window opens and counts what it selects.
    rows.Post();
    vui::Form caller;
    const std::unique_ptr<velReportSupportInterfaceObject> report = c.make(&caller);
    RunInWindow(caller, *report, [&](TmogGeneralReportForm& window) {
        EXPECT_EQ(window.lblReportLimits->text(), c.text);
        ASSERT_TRUE(window.MainTable());
        // Shows that the selection really reaches the record, which the label alone would not
        // prove.
        EXPECT_EQ(window.MainTable()->RecordCount(), 1);
    });
}

// Runs each case on each storage.
INSTANTIATE_TEST_SUITE_P(Storages, InterfaceObjectRangeTest,
                         ::testing::Combine(vtest::Storages(), ::testing::ValuesIn(RangeCases)), vtest::CaseName());

// Order 3 and bar 2 have no state at all, so an unset state must be treated as different from 1.
TEST_P(InterfaceObjectRunTest, VoidedOrdersAndPostedBarsKeepOnlyRecordsInState1)
{
    AddDataView("Voided Orders", "Orders", "OrderHeadersRegister.DB", true);
    AddDataView("Event Bars Register", "Bars", "EventBarHeadersRegister.DB", true);
    AddRows("OrderHeadersRegister.DB", {{{"Transaction Number", 1}, {"Order Number", 1}, {"State", 1}},
                                        {{"Transaction Number", 2}, {"Order Number", 2}, {"State", 0}},
                                        {{"Transaction Number", 3}, {"Order Number", 3}}});
    AddRows("EventBarHeadersRegister.DB", {{{"Transaction Number", 1}, {"Bar Number", 1}, {"State", 1}},
                                           {{"Transaction Number", 2}, {"Bar Number", 2}}});
    velRSIOVoidedOrders voided(&m_caller, true);
    RunInWindow(m_caller, voided, [&](TmogGeneralReportForm& window) {
        EXPECT_EQ(Column(*window.MainTable(), "Order Number"), QStringList({"1"}));
    });
    // The same object class serves two lists: mode 1 keeps the bars in state 1, mode 0 keeps both
    // bars.
    for (const int mode : {1, 0}) {
        TReportInterfaceOf<velRSIOEventBarsRegister> bars(&m_caller, true); // as the registry makes it
        // The mode is set through the switch interface that the wrapper adds to the object, and it
        // has to be set before the window is opened.
        static_cast<TRegisterModeSwitch&>(bars).SetRegisterMode(mode);
        RunInWindow(m_caller, bars, [&](TmogGeneralReportForm& window) {
            EXPECT_EQ(Column(*window.MainTable(), "Bar Number"),
                      mode == 1 ? QStringList({"1"}) : QStringList({"1", "2"}));
        });
    }
}

// Goes through the names that the panel passes on, so the classes have to be registered first.
TEST_P(InterfaceObjectRunTest, TheControlPanelsReportsOpenTheReportWindowOfTheirClass)
{
    RegisterReportingWindows();
    AddDataView("Event Bars Register", "Bars", "EventBarHeadersRegister.DB", true);
    AddRows("EventBarHeadersRegister.DB", {{{"Transaction Number", 1}, {"Bar Number", 1}, {"State", 1}},
                                           {{"Transaction Number", 2}, {"Bar Number", 2}}});
    TMainControlPanelForm panel;
    // The posted bars of the menu are the register's mode 1.
    WorkReportWindow([&] { panel.RunReportInterface("velRSIOEventBarsRegister", 1); },
                     [](TmogGeneralReportForm& window) {
                         EXPECT_EQ(window.ReportClass(), "Event Bars Register");
                         EXPECT_EQ(Column(*window.MainTable(), "Bar Number"), QStringList({"1"}));
                         // Opened from the panel, the report lets the user set limits.
                         EXPECT_TRUE(window.grpSelectionCriteria->isVisible());
                     });
    // A general report is named by its report class alone, with no interface object named in the
    // call.
    WorkReportWindow([&] { panel.RunGeneralReport("Stick-On Notes"); },
                     [](TmogGeneralReportForm& window) {
                         EXPECT_EQ(window.ReportClass(), "Stick-On Notes");
                         EXPECT_EQ(window.cbxSelectReport->count(), 2);
                     });
}

TEST_P(InterfaceObjectRunTest, AnEditorsPrintNarrowsItsClassToTheOneRecord)
{
    RegisterReportingWindows();
    // keyField fills the file's other key fields so that its primary order differs from the numbers'.
    struct Narrowed {
        const char* reportClass;
        const char* file;
        const char* nameField;
        // Handed to the print with the record number. It is named for the files whose primary
        // order is not by transaction number and empty for the others.
        const char* indexName;
        // Null where no further key field has to be filled.
        const char* keyField;
        // Both passed to the print and expected in the label, so the window must show the caller's
        // text unchanged.
        const char* limits;
    };
    const Narrowed cases[] = {
        {"Catalog", "Catalog.DB", "Catalog Short Name", "", nullptr, "Catalog Item SOUP"},
        {"Templates", "TemplateHeaders.DB", "Template Short Name", "", nullptr, "Template SOUP - Soup"},
        {"Rooms", "RoomList.DB", "Room Short Name", "", nullptr, "Room SOUP - Soup Kitchen"},
        {"Room Book", "RoomBook.DB", "Room Short Name", "by Transaction Number", "Booking Number", "Booking #2"},
        {"Room Book Wait List", "RoomBookWaitList.DB", "Company Name", "by Transaction Number", "Date",
         "Client #2 - SOUP, For 1-Jul-2024"},
        {"Clients", "ClientList.DB", "Company Name", "by Transaction Number", "Customer Number", "Client #2 - SOUP"},
    };
    for (const Narrowed& c : cases) {
        SCOPED_TRACE(c.reportClass);
        AddDataView(c.reportClass, "Main", c.file, true);
        std::vector<std::vector<std::pair<QString, vbase::Variant>>> rows;
        // Counts down while the transaction numbers go up: 5, 6 and 7 get the keys 3, 2 and 1.
        // SOUP thus has key 2, the number in "Booking #2" and "Client #2", and a search for 6 in
        // the primary order would look at the wrong field.
        int key = 4;
        // The wanted record, 6, has a neighbour on either side, so a selection open at one end
        // would bring in a second name.
        for (const auto& [number, name] : {std::pair{5, "SALAD"}, {6, "SOUP"}, {7, "BREAD"}}) {
            rows.push_back({{"Transaction Number", number}, {c.nameField, name}});
            if (c.keyField)
                rows.back().push_back({c.keyField, --key});
        }
        AddRows(c.file, rows);
        WorkReportWindow(
            [&] {
                // Calls the installed print routine as an editor does, with the class and the
                // record to narrow it to.
                vcore::ReportPrintRoutine()(m_caller, {c.reportClass, vcore::NarrowedRecord{6, c.limits, c.indexName, {}}});
            },
            [&](TmogGeneralReportForm& window) {
                EXPECT_EQ(window.ReportClass(), c.reportClass);
                EXPECT_EQ(window.lblReportLimits->text(), c.limits);
                // The record is fixed by the caller, so no limits are offered.
                EXPECT_FALSE(window.grpSelectionCriteria->isVisible());
                ASSERT_TRUE(window.MainTable());
                EXPECT_EQ(Column(*window.MainTable(), c.nameField), QStringList({"SOUP"}));
                // The class name without its spaces becomes part of the picture's name, such as
                // narrowed-print-RoomBook.
                vtest::SaveWindowShot(window, QStringLiteral("narrowed-print-") +
                                                  QString::fromLatin1(c.reportClass).remove(u' '));
            });
    }
}

// The counterpart of the narrowed print: no record is passed, so both rooms are listed and the
// user gets the limits and the report order to choose from.
TEST_P(InterfaceObjectRunTest, AListsPrintOffersTheWholeClassWithItsSelectors)
{
    RegisterReportingWindows();
    AddDataView("Rooms", "Main", "RoomList.DB", true);
    AddRows("RoomList.DB", {{{"Transaction Number", 1}, {"Room Short Name", "HALL"}},
                            {{"Transaction Number", 2}, {"Room Short Name", "SNUG"}}});
    WorkReportWindow([&] { vcore::PrintReportClass(m_caller, QStringLiteral("Rooms")); },
                     [](TmogGeneralReportForm& window) {
                         EXPECT_EQ(window.ReportClass(), "Rooms");
                         EXPECT_TRUE(window.grpSelectionCriteria->isVisible());
                         EXPECT_TRUE(window.reportOrder->isVisible());
                         ASSERT_TRUE(window.MainTable());
                         EXPECT_EQ(Column(*window.MainTable(), "Room Short Name"), QStringList({"HALL", "SNUG"}));
                         vtest::SaveWindowShot(window, QStringLiteral("whole-class-print-Rooms"));
                     });
}

INSTANTIATE_TEST_SUITE_P(Storages, InterfaceObjectRunTest, vtest::Storages(), vtest::CaseName());

} // namespace

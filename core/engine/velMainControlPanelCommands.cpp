/*
 * Describes the main control panel as constant data: a table of commands, a table of menus and the
 * lookups that read them. A row of Commands gives its menu, the submenu it hangs under, its
 * caption and name, how it is started and what it starts, and the rights and visibility rule that
 * go with it. Callers walk the rows through PanelCommands, find one by name through
 * FindPanelCommand, and get a menu's own texts from PanelMenuInfo. Nothing changes at run time, so
 * the span, pointers and references handed out stay valid for the whole run.
 */
#include "core/engine/velMainControlPanelCommands.h"

#include <algorithm>
#include <iterator>

namespace {

using enum TPanelMenu;
using enum TCommandHow;
using enum TVisibleRule;

// Fills the first of the two rights and leaves the second value-initialised: Needs("Clients", 1)
// gives {"Clients", 1} and an empty right. The outer braces belong to std::array, the next to the
// array inside it, the innermost to one right. Only the pointer to the area is kept, so it has to
// be a literal or something else that lives as long as the table. The areas used below are spelled
// as in clSecurityFlags of velCodeListsDefaults.cpp; a misspelled one still compiles, as it is
// plain text here.
constexpr std::array<TCommandRight, 2> Needs(const char* area, quint8 level)
{
    return {{{area, level}, {}}};
}

// For commands that touch two areas; both slots are filled, in the order given. The pair is only
// recorded here, not tested. Being constexpr, like the overload above, it lets the whole command
// table be built at compile time. A level has to fit a quint8: the conversion happens at the call,
// before the braces, so a larger number is cut rather than refused, 300 becoming 44. The rows use
// levels 1 to 3, for instance 2 to block book space and 3 to free it.
constexpr std::array<TCommandRight, 2> Needs(const char* area, quint8 level, const char* second, quint8 secondLevel)
{
    return {{{area, level}, {second, secondLevel}}};
}

// Carried by the order requirements submenus and by the entries under them, in the Contracts menu
// and again under Reports. A submenu and its contents thus ask for the same two rights, and a
// change here reaches both menus at once.
constexpr auto OrderRequirements = Needs("Contracts", 1, "Item Requirements", 1);
// The counterpart for event bars, used by the requirements branch of the Event Bars menu and by
// its Event Bar Register. The rows under Reports that open the same parameter forms spell out
// Needs("Event Bars", 1) instead, so a change here does not reach them.
constexpr auto BarRequirements = Needs("Event Bars", 1, "Item Requirements", 1);
// Shared by the receivables commands, which appear once under Accounting and once under Reports
// with the same right. This constant and the two above have to stand before Commands, whose
// constant initialiser reads them.
constexpr auto AR = Needs("Accounts Receivable", 1);

// A submenu row stands before the rows that name it as parent, and has no target. Parents are
// given as text, so renaming a submenu means changing the rows under it too. Following them
// upwards, miRptCurrentBarWeekly leads to miRptCurrentBarRequirements, miRptBarItemRequirements
// and miRptEventBars, whose empty parent puts it directly in the menu. SingleCurrent and
// SingleHistory let one form class serve current and past records. Values are positional: a row
// that needs the last number also spells out the flag and rule before it, as the two
// velRSIOEventBarsRegister rows do with 1 and 0.
constexpr TPanelCommand Commands[] = {
    {Calendar, "", "Event Calendar", "miEventCalendar", Single, "TEventCalendar"},
    {Calendar, "", "Special Events List", "miSpecialEventsList", Single, "TSpecialEventsList",
     Needs("Special Events", 1), true},

    {Clients, "", "Customer List", "miCustomerList", Single, "TClientListForm", Needs("Clients", 1)},
    {Clients, "", "Mailing Lists", "miMailingLists", Single, "TMailingListForm", Needs("Mailing Lists", 1)},

    {Contracts, "", "Current Order (Contract) List", "miContractList", Single, "TContractListForm",
     Needs("Contracts", 1)},
    {Contracts, "", "Historical Order List", "miHistoricalOrderList", Single, "THistoricalOrderList",
     Needs("Contracts", 1)},
    {Contracts, "", "Guest Lists", "miGuestLists", Single, "TGuestListsLists"},
    {Contracts, "", "Item Requirements", "miOrderItemRequirements", SubMenu, "", OrderRequirements},
    {Contracts, "miOrderItemRequirements", "Current Order Requirements", "miCurrentOrderRequirements", SubMenu, "",
     OrderRequirements},
    {Contracts, "miCurrentOrderRequirements", "Weekly Requirements", "miCurrentOrderWeekly", SingleCurrent,
     "TItemRequirementsParametersForm", OrderRequirements},
    {Contracts, "miCurrentOrderRequirements", "Any Period Requirements", "miCurrentOrderAnyPeriod", SingleCurrent,
     "TItemRequirementsParametersAnyPeriodForm", OrderRequirements},
    {Contracts, "miOrderItemRequirements", "Historical Order Requirements", "miHistoricalOrderRequirements", SubMenu,
     "", OrderRequirements},
    {Contracts, "miHistoricalOrderRequirements", "Weekly Requirements", "miHistoricalOrderWeekly", SingleHistory,
     "TItemRequirementsParametersForm", OrderRequirements},
    {Contracts, "miHistoricalOrderRequirements", "Any Period Requirements", "miHistoricalOrderAnyPeriod", SingleHistory,
     "TItemRequirementsParametersAnyPeriodForm", OrderRequirements},
    {Contracts, "", "Voided Orders", "miVoidedOrders", Single, "TVoidedOrderList", Needs("Contracts", 1)},
    {Contracts, "", "Order (Contract) Register", "miOrderRegister", Single, "TOrderRegisterList",
     Needs("Contracts", 1)},

    {Quotes, "", "Current Quote List", "miQuoteList", Single, "TQuoteListForm", Needs("Quotes", 1)},
    {Quotes, "", "Voided Quote List", "miVoidedQuoteList", Single, "TVoidedQuotesList", Needs("Quotes", 1)},
    {Quotes, "", "Quote Register", "miQuoteRegister", Single, "TQuoteRegisterList", Needs("Quotes", 1)},

    {RoomBook, "", "Room Book", "miRoomBook", Single, "TRoomBookForm", Needs("Room Book", 1)},
    {RoomBook, "", "Room Book List", "miRoomBookList", Single, "TRoomBookListForm", Needs("Room Book", 1)},
    {RoomBook, "", "Wait List", "miWaitList", Single, "TWaitListForm", Needs("Wait List", 1)},
    {RoomBook, "", "Block Book Space", "miBlockBookSpace", Modal, "TBlockBookForm", Needs("Room Book", 2)},
    {RoomBook, "", "Block Free Space", "miBlockFreeSpace", Modal, "TBlockUnBookForm", Needs("Room Book", 3)},
    {RoomBook, "", "Room Book Register", "miRoomBookRegister", Single, "TRoomBookRegisterForm", Needs("Wait List", 1)},

    {Groups, "", "Current Group List", "miGroupList", Single, "TGroupListForm", Needs("Groups", 1)},
    {Groups, "", "Historical Group List", "miGroupHistory", Single, "TGroupListHistoryForm", Needs("Groups", 1)},
    {Groups, "", "Group Register", "miGroupRegister", Single, "TGroupListRegisterForm", Needs("Groups", 1)},

    {Accounting, "", "Open Sales Credits", "miOpenSalesCredits", Single, "TOpenSalesCreditsForm",
     Needs("Sales Credits", 1)},
    {Accounting, "", "Sales Credit History", "miSalesCreditHistory", Single, "TIssuedSalesCreditsForm"},
    {Accounting, "", "Invoice Orders", "miInvoiceOrders", Single, "TInvoiceOrdersForm", Needs("Invoicing", 2)},
    {Accounting, "", "Invoice Groups", "miInvoiceGroups", Single, "TInvoiceGroupsForm", Needs("Invoicing", 2)},
    {Accounting, "", "Issue Sales Credits", "miIssueSalesCredits", Single, "TInvoiceSalesCreditsForm",
     Needs("Invoicing", 2)},
    {Accounting, "", "Re-Print Invoices", "miRePrintInvoices", Single, "TInvoiceRePrintForm", Needs("Invoicing", 1)},
    {Accounting, "", "A/R Batch (UnPosted Items)", "miARBatch", Single, "TARBatchList", AR},
    {Accounting, "", "A/R Ledger", "miARLedger", Single, "TARJournalList", AR},
    {Accounting, "", "Aged Receivables", "miAgedReceivables", Launcher, "TAgedARForm", AR},
    {Accounting, "", "A/R Statements", "miARStatements", Single, "TARStatements", AR, true},
    {Accounting, "", "Change In A/R Position", "miARChangeInPosition", Single, "TARChangeInPosition", AR, true},
    {Accounting, "", "Invoice Register", "miInvoiceRegister", Single, "TInvoiceRegisterForm", Needs("Invoicing", 1)},
    {Accounting, "", "Sales Credits Register", "miSalesCreditsRegister", Single, "TSalesCreditsRegisterForm",
     Needs("Sales Credits", 1)},

    {EventBars, "", "Current Event Bar List", "miEventBarList", Single, "TEventBarListForm", Needs("Event Bars", 1)},
    {EventBars, "", "Posted (Closed) Event Bar List", "miEventBarHistory", Single, "TEventBarHistoryList",
     Needs("Event Bars", 1)},
    {EventBars, "", "Item Requirements", "miBarItemRequirements", SubMenu, "", BarRequirements},
    {EventBars, "miBarItemRequirements", "Current Event Bars", "miCurrentBarRequirements", SubMenu, "",
     BarRequirements},
    {EventBars, "miCurrentBarRequirements", "Weekly Requirements", "miCurrentBarWeekly", SingleCurrent,
     "TBarRequirementsParametersForm", BarRequirements},
    {EventBars, "miCurrentBarRequirements", "Any Period Requirements", "miCurrentBarAnyPeriod", SingleCurrent,
     "TBarRequirementsParametersAnyPeriodForm", BarRequirements},
    {EventBars, "miBarItemRequirements", "Posted Event Bars", "miPostedBarRequirements", SubMenu, "", BarRequirements},
    {EventBars, "miPostedBarRequirements", "Weekly Requirements", "miPostedBarWeekly", SingleHistory,
     "TBarRequirementsParametersForm", BarRequirements},
    {EventBars, "miPostedBarRequirements", "Any Period Requirements", "miPostedBarAnyPeriod", SingleHistory,
     "TBarRequirementsParametersAnyPeriodForm", BarRequirements},
    {EventBars, "", "Event Bar Register", "miEventBarRegister", Single, "TEventBarRegisterList", BarRequirements},

    {Recipes, "", "Recipe List", "miRecipeList", Single, "TRecipeListForm", Needs("Recipes", 1)},
    {Recipes, "", "Ingredient List", "miIngredientList", Single, "TIngredientListForm", Needs("Ingredient List", 1)},
    {Recipes, "", "Supplier List", "miSupplierList", Single, "TSupplierListForm", Needs("Ingredient Suppliers", 1)},
    {Recipes, "", "Ingredient Requirements In Period", "miIngredientRequirements", Single, "TIngredientRequirements"},
    {Recipes, "", "Scaled Period Production Recipes", "miPeriodProductionRecipes", Single, "TPeriodProductionRecipes"},

    {Reports, "", "Accounting", "miRptAccounting", SubMenu, ""},
    {Reports, "miRptAccounting", "Deposits", "miRptDeposits", Report, "Deposits", Needs("Deposits", 1)},
    {Reports, "miRptAccounting", "Invoice Register", "miRptInvoiceRegister", Interface, "velRSIOInvoices",
     Needs("Invoicing", 1)},
    {Reports, "miRptAccounting", "Re-Print Invoices", "miRptRePrintInvoices", Single, "TInvoiceRePrintForm",
     Needs("Invoicing", 1)},
    {Reports, "miRptAccounting", "Open Sales Credits", "miRptOpenSalesCredits", Interface, "velRSIOSalesCredits",
     Needs("Sales Credits", 1)},
    {Reports, "miRptAccounting", "Issued Sales Credits", "miRptIssuedSalesCredits", Interface,
     "velRSIOSalesCreditsHistory", Needs("Sales Credits", 1)},
    {Reports, "miRptAccounting", "Sales Credit Register", "miRptSalesCreditRegister", Interface,
     "velRSIOSalesCreditRegister", Needs("Sales Credits", 1)},
    {Reports, "miRptAccounting", "Accounts Receivable Batch", "miRptARBatch", Report, "AR Batch", AR},
    {Reports, "miRptAccounting", "Accounts Receivable Ledger", "miRptARLedger", Interface, "velRSIOARJournal", AR},
    {Reports, "miRptAccounting", "Aged Receivables", "miRptAgedReceivables", Launcher, "TAgedARForm", AR},
    {Reports, "miRptAccounting", "A/R Statements", "miRptARStatements", Single, "TARStatements", AR, true},
    {Reports, "miRptAccounting", "Change In A/R Position", "miRptARChangeInPosition", Single, "TARChangeInPosition", AR,
     true},
    {Reports, "", "Catalog", "miRptCatalog", SubMenu, ""},
    {Reports, "miRptCatalog", "Catalog", "miRptCatalogItems", Report, "Catalog", Needs("Catalog", 1)},
    {Reports, "miRptCatalog", "Price Lists", "miRptPriceLists", Report, "Price Lists", Needs("Price Lists", 1)},
    {Reports, "miRptCatalog", "Templates", "miRptTemplates", Report, "Templates", Needs("Templates", 1)},
    {Reports, "", "Clients", "miRptClients", SubMenu, ""},
    {Reports, "miRptClients", "Clients", "miRptClientList", Report, "Clients", Needs("Clients", 1)},
    {Reports, "miRptClients", "Contacts With Clients", "miRptClientContacts", Report, "Client Contacts",
     Needs("Clients", 1)},
    {Reports, "miRptClients", "Mailing Lists", "miRptMailingLists", Report, "Mailing Lists", Needs("Mailing Lists", 1)},
    {Reports, "", "Event Bars", "miRptEventBars", SubMenu, "", Needs("Event Bars", 1)},
    {Reports, "miRptEventBars", "Current (Open) Event Bars", "miRptCurrentEventBars", Interface, "velRSIOEventBars",
     Needs("Event Bars", 1)},
    {Reports, "miRptEventBars", "Item Requirements", "miRptBarItemRequirements", SubMenu, "", Needs("Event Bars", 1)},
    {Reports, "miRptBarItemRequirements", "Current Event Bars", "miRptCurrentBarRequirements", SubMenu, "",
     Needs("Event Bars", 1)},
    {Reports, "miRptCurrentBarRequirements", "Weekly Requirements", "miRptCurrentBarWeekly", SingleCurrent,
     "TBarRequirementsParametersForm", Needs("Event Bars", 1)},
    {Reports, "miRptCurrentBarRequirements", "Any Period Requirements", "miRptCurrentBarAnyPeriod", SingleCurrent,
     "TBarRequirementsParametersAnyPeriodForm", Needs("Event Bars", 1)},
    {Reports, "miRptBarItemRequirements", "Posted Event Bars", "miRptPostedBarRequirements", SubMenu, "",
     Needs("Event Bars", 1)},
    {Reports, "miRptPostedBarRequirements", "Weekly Requirements", "miRptPostedBarWeekly", SingleHistory,
     "TBarRequirementsParametersForm", Needs("Event Bars", 1)},
    {Reports, "miRptPostedBarRequirements", "Any Any Period Requirements", "miRptPostedBarAnyPeriod", SingleHistory,
     "TBarRequirementsParametersAnyPeriodForm", Needs("Event Bars", 1)},
    {Reports, "miRptEventBars", "Posted (Closed) Event Bars", "miRptPostedEventBars", Interface,
     "velRSIOEventBarsRegister", Needs("Event Bars", 1), false, Always, 1},
    {Reports, "miRptEventBars", "Event Bar Register", "miRptEventBarRegister", Interface, "velRSIOEventBarsRegister",
     Needs("Event Bars", 1), false, Always, 0},
    {Reports, "", "Groups", "miRptGroups", SubMenu, "", Needs("Groups", 1)},
    {Reports, "miRptGroups", "Current Groups", "miRptCurrentGroups", Interface, "velRSIOGroups", Needs("Groups", 1)},
    {Reports, "miRptGroups", "Historical Groups", "miRptHistoricalGroups", Interface, "velRSIOGroupsHistory",
     Needs("Groups", 1)},
    {Reports, "miRptGroups", "Group Register", "miRptGroupRegister", Interface, "velRSIOGroupsRegister",
     Needs("Groups", 1)},
    {Reports, "", "Guest Lists", "miRptGuestLists", Interface, "velRSIOGuestLists", Needs("Guest Lists", 1)},
    {Reports, "", "Notes", "miRptNotes", Interface, "velRSIOStickOnNotes"},
    {Reports, "", "Orders (Contracts)", "miRptOrders", SubMenu, ""},
    {Reports, "miRptOrders", "Item Requirements", "miRptOrderItemRequirements", SubMenu, "", OrderRequirements},
    {Reports, "miRptOrderItemRequirements", "Current Order Requirements", "miRptCurrentOrderRequirements", SubMenu, "",
     OrderRequirements},
    {Reports, "miRptCurrentOrderRequirements", "Weekly Requirements", "miRptCurrentOrderWeekly", SingleCurrent,
     "TItemRequirementsParametersForm", OrderRequirements},
    {Reports, "miRptCurrentOrderRequirements", "Any Period Requirements", "miRptCurrentOrderAnyPeriod", SingleCurrent,
     "TItemRequirementsParametersAnyPeriodForm", OrderRequirements},
    {Reports, "miRptOrderItemRequirements", "Historical Order Requirements", "miRptHistoricalOrderRequirements",
     SubMenu, "", OrderRequirements},
    {Reports, "miRptHistoricalOrderRequirements", "Weekly Requirements", "miRptHistoricalOrderWeekly", SingleHistory,
     "TItemRequirementsParametersForm", OrderRequirements},
    {Reports, "miRptHistoricalOrderRequirements", "Any Period Requirements", "miRptHistoricalOrderAnyPeriod",
     SingleHistory, "TItemRequirementsParametersAnyPeriodForm", OrderRequirements},
    {Reports, "miRptOrders", "Orders (Contracts)", "miRptOrderList", Interface, "velRSIOOrders", Needs("Contracts", 1)},
    {Reports, "miRptOrders", "Historical Orders", "miRptHistoricalOrders", Interface, "velRSIOInvoicedOrders",
     Needs("Contracts", 1)},
    {Reports, "miRptOrders", "Voided Orders", "miRptVoidedOrders", Interface, "velRSIOVoidedOrders",
     Needs("Contracts", 1)},
    {Reports, "miRptOrders", "Order Register", "miRptOrderRegister", Interface, "velRSIOOrderRegister",
     Needs("Contracts", 1)},
    {Reports, "", "Quotes", "miRptQuotes", SubMenu, "", Needs("Quotes", 1)},
    {Reports, "miRptQuotes", "Quotes", "miRptQuoteList", Interface, "velRSIOQuotes", Needs("Quotes", 1)},
    {Reports, "miRptQuotes", "Voided Quotes", "miRptVoidedQuotes", Interface, "velRSIOVoidedQuotes",
     Needs("Quotes", 1)},
    {Reports, "miRptQuotes", "Quote Register", "miRptQuoteRegister", Interface, "velRSIOQuoteRegister",
     Needs("Quotes", 1)},
    {Reports, "", "Recipes", "miRptRecipes", SubMenu, ""},
    {Reports, "miRptRecipes", "Ingredients", "miRptIngredients", Report, "Ingredients", Needs("Ingredient List", 1)},
    {Reports, "miRptRecipes", "Recipes", "miRptRecipeList", Report, "Recipes", Needs("Recipes", 1)},
    {Reports, "miRptRecipes", "Suppliers", "miRptSuppliers", Report, "Suppliers", Needs("Ingredient Suppliers", 1)},
    {Reports, "miRptRecipes", "Period Ingredient Requirements", "miRptIngredientRequirements", Single,
     "TIngredientRequirements"},
    {Reports, "miRptRecipes", "Period Production Recipes", "miRptPeriodProductionRecipes", Single,
     "TPeriodProductionRecipes"},
    {Reports, "miRptRecipes", "Units Of Measure", "miRptUnitsOfMeasure", Report, "Units Of Measure",
     Needs("Units Of Measure", 1)},
    {Reports, "", "Room Book", "miRptRoomBook", SubMenu, ""},
    {Reports, "miRptRoomBook", "Room Book", "miRptRoomBookReport", Report, "Room Book", Needs("Room Book", 1)},
    {Reports, "miRptRoomBook", "Wait List", "miRptWaitList", Report, "Room Book Wait List", Needs("Wait List", 1)},
    {Reports, "miRptRoomBook", "Room Book Register", "miRptRoomBookRegister", Report, "Room Book Register",
     Needs("Room Book", 1)},
    {Reports, "", "Rooms", "miRptRooms", Report, "Rooms", Needs("Rooms", 1)},
    {Reports, "", "Sales Reports", "miRptSalesReports", Interface, "velRSIOSalesReports", Needs("Sales Reports", 1)},
    {Reports, "", "Special Events", "miRptSpecialEvents", Report, "Special Events"},
    {Reports, "", "Tax Definitions", "miRptTaxDefinitions", Report, "Tax Definitions", Needs("Tax Definitions", 1),
     false, SpecialReportsRight},
    {Reports, "", "Archived Reports", "miArchivedReports", Single, "TArchivedReportsForm"},
    {Reports, "", "Report Manager", "miReportManager", Single, "TReportManager", Needs("Blank Reports", 1)},
    {Reports, "", "Blank (Starting) Reports", "miBlankReports", Single, "TDesignBlankReportsForm",
     Needs("Blank Reports", 1)},
    {Reports, "", "Letterheads", "miLetterheads", Single, "TDesignLetterheadsForm", Needs("Report Letterheads", 1)},
    {Reports, "", "Report Layouts", "miReportLayouts", Report, "Report Layouts"},
    {Reports, "", "Data Views", "miDataViews", Report, "Data Views"},

    {Maintenance, "", "Re-Build Room Book", "miReBuildRoomBook", Single, "TReBuildRoomBookForm",
     Needs("Rebuild Room Book", 2)},
    {Maintenance, "", "Re-Build Totals", "miReBuildTotals", ModalInSlot, "TReBuildTotals", Needs("ReCalc Totals", 2)},
    {Maintenance, "", "Re-Calculate Client A/R Totals", "miReCalcClientARTotals", Single, "TReCalcClientARTotals",
     Needs("Clients", 2)},
    {Maintenance, "", "Re-Calculate Recipe Costs", "miReCalcRecipeCosts", Single, "TRecalcRecipeForm"},
    {Maintenance, "", "Lock Monitor", "miLockMonitor", SingleWithoutFocus, "TLockMonitor", Needs("Lock Monitor", 1)},
    {Maintenance, "", "E-Mail Log", "miEMailLog", Single, "TEMailLog", {}, false, EMailEnabled},

    {Configuration, "", "Catalog", "MenuItem97121", SubMenu, ""},
    {Configuration, "MenuItem97121", "Catalog Item List", "miCatalogItemList", Single, "TCatalogListForm",
     Needs("Catalog", 1)},
    {Configuration, "MenuItem97121", "Template List", "miTemplateList", Single, "TTemplateListForm",
     Needs("Templates", 1)},
    {Configuration, "MenuItem97121", "Price List Methods Of Calculation", "miPriceListDefinitions", Single,
     "TPriceListDefinitionForm", Needs("Price Lists", 1)},
    {Configuration, "", "Rooms and Facilities", "MenuItem97120", SubMenu, "", Needs("Rooms", 1)},
    {Configuration, "MenuItem97120", "Room List", "miRoomList", Single, "TRoomListForm", Needs("Rooms", 1)},
    {Configuration, "MenuItem97120", "Facility (Buildings) List", "miFacilityList", Single, "TFacilityListForm",
     Needs("Rooms", 1)},
    {Configuration, "", "Users", "miUsers", Single, "TUserListForm", Needs("User List", 1), false, UseSecurity},
    {Configuration, "", "-", "miUsersSeparator", Separator, "", {}, false, UseSecurity},
    {Configuration, "", "Site Defined Types", "miSiteDefinedTypes", Single, "TCodeListForm",
     Needs("Site Defined Types", 1)},
    {Configuration, "", "Sales Taxes && Gratuities", "miTaxDefinitions", Single, "TTaxDefList",
     Needs("Tax Definitions", 1)},
    {Configuration, "", "Units Of Measure", "miUnitsOfMeasure", Single, "TUnitsOfMeasureListForm",
     Needs("Units Of Measure", 1)},
    {Configuration,
     "",
     "Package Price Allocation Formulas",
     "miPackageFormulas",
     Single,
     "TPackagePriceAllocationFormulas",
     {},
     false,
     PackageFormulasRight},
};

// PanelMenuInfo uses the enumerator's value as the index, so the rows have to follow the order of
// TPanelMenu; a swapped pair would compile and give two menus each other's texts. A new menu needs
// its enumerator, a higher PanelMenuCount and a row at the same position. Too many rows do not
// compile, but too few do, leaving value-initialised rows at the end. The numbers in the last
// column neither rise nor fall steadily (290000, 120000, and later 200000 after 90000), so sorting
// the rows by them would break the index.
constexpr TPanelMenuInfo MenuInfos[PanelMenuCount] = {
    {"Calendar", "pmBtnCalendar", " Cal.", 290000},
    {"Clients", "pmBtnCustomers", " Clients", 120000},
    {"Contracts", "pmBtnContracts", " Contracts", 110000},
    {"Quotes", "pmBtnQuotes", " Quotes", 100000},
    {"Room Book", "pmBtnRoomBook", " Room Book", 90000},
    {"Groups", "pmBtnGroups", " Groups", 200000},
    {"Accounting", "pmBtnAccounting", " Accounting", 80000},
    {"Event Bars", "pmBtnEventBars", " Event Bars", 70000},
    {"Recipes", "pmBtnRecipes", " Recipes", 60000},
    {"Reports", "pmBtnReports", " Reports", 50000},
    {"Maintenance", "pmBtnMaintenance", " Maint.", 40000},
    {"Configuration", "pmBtnConfiguration", " Configuration", 30000},
};

} // namespace

// Hands out a read-only view in table order, without copying. That order keeps submenus ahead of
// their contents, so a caller building menus can create each parent before it is needed. Captions
// come as written: "Sales Taxes && Gratuities" already has its ampersand doubled and would show
// two characters if it went through DoubleAmpersands as well.
std::span<const TPanelCommand> PanelCommands()
{
    // The span takes its length from the array type, so rows can be added or removed without a
    // count to keep in step.
    return Commands;
}

// Compares whole names from the top and returns the first match, or nullptr when there is none; an
// empty name finds nothing, since each row has a name. Names therefore have to differ by more than
// letter case across all menus, or the later row could never be found. That is why commands
// offered twice have two names, such as miRePrintInvoices and miRptRePrintInvoices. Submenus and
// the separator are found too, so a caller has to look at how a row is started before using its
// target. The pointer leads into the table and must not be deleted.
const TPanelCommand* FindPanelCommand(const QString& name)
{
    // A plain walk through the table is enough for a lookup of one name, and it leaves the rows
    // free to stand in menu order instead of being sorted by name.
    const auto found = std::find_if(std::begin(Commands), std::end(Commands), [&name](const TPanelCommand& command) {
        // QLatin1String wraps the row's characters without making a QString for each comparison.
        // It reads them as Latin-1, which fits as long as the names stay plain ASCII. With letter
        // case ignored, "miroombook" finds miRoomBook but not miRoomBookList, as the full length
        // has to match.
        return name.compare(QLatin1String(command.Name), Qt::CaseInsensitive) == 0;
    });
    // The end position is ruled out before it is dereferenced; otherwise the address of the row
    // itself is returned, not that of a copy.
    return found == std::end(Commands) ? nullptr : &*found;
}

// There is no range check and no "not found" answer: the argument has to be one of the real menus,
// with a value from 0 to PanelMenuCount - 1. A number cast to TPanelMenu from elsewhere has to be
// tested by the caller first.
const TPanelMenuInfo& PanelMenuInfo(TPanelMenu menu)
{
    // The cast turns the enumerator into the row number, which holds only while TPanelMenu counts
    // up from 0 without gaps.
    return MenuInfos[static_cast<int>(menu)];
}

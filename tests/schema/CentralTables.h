/*
 * Lists which table files the central data module opens, under which component name and on which
 * index, as plain data for the schema tests. One test looks each entry up in the catalogue,
 * another opens each one in a freshly created database. Both walk the same list, so an entry added
 * here is checked for its definition and for its opening without further code.
 */
#pragma once

#include <vector>

// The table components that the central data module opens at start-up: file and opening index
// (empty: the primary index).
struct CentralTable {
    // Serves to name the entry in failure messages; the lookups go by file name.
    const char* component;
    // The letter case may differ from the catalogue's, as "TaxDefinitions.db" does from
    // "TaxDefinitions.DB", so compare it without regard to case.
    const char* fileName;
    // Never null: the tests turn it into a string and take an empty one as the choice of the
    // primary index.
    const char* index;
};

// Being inline, the function can be included by several test sources and still give them one and
// the same list.
inline const std::vector<CentralTable>& CentralTables()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. An added or dropped entry also changes the count of 56 that the schema test expects.
    static const std::vector<CentralTable> tables{
        {"Clients", "ClientList.DB", "by Company Name"},
        {"ClientContacts", "ClientContacts.DB", ""},
        {"PhoneNumbers", "PhoneNumbers.DB", ""},
        {"Catalog", "Catalog.DB", "by Short Name"},
        {"PriceListDefinitions", "PriceListDefinitions.db", ""},
        {"Templates", "TemplateHeaders.db", ""},
        {"MailingLists", "MailingListEntries.DB", "by Customer Number"},
        {"Groups", "GroupHeaders.DB", ""},
        {"Orders", "OrderHeaders.DB", ""},
        {"Quotes", "QuoteHeaders.DB", ""},
        {"TemplateLines", "TemplateDetails.DB", ""},
        {"DetailLines", "DetailLines.DB", ""},
        {"Rooms", "RoomList.DB", ""},
        {"TaxDefs", "TaxDefinitions.db", ""},
        {"Deposits", "DepositRegister.db", ""},
        {"AlsoBooks", "RoomAlsoBooksList.db", ""},
        {"BookVector", "RoomBookVectors.DB", ""},
        {"Bookings", "RoomBook.DB", ""},
        {"WaitListEntries", "RoomBookWaitList.DB", ""},
        {"GuestLists", "GuestLists.db", ""},
        {"SeatingCapacities", "RoomSeatingCapacities.DB", ""},
        {"Hosts", "GuestListHosts.DB", ""},
        {"Guests", "GuestListGuests.DB", ""},
        {"Tables", "GuestListTables.db", ""},
        {"UnitsOfMeasure", "UnitsOfMeasure.db", ""},
        {"Suppliers", "Suppliers.db", ""},
        {"Ingredients", "Ingredients.DB", ""},
        {"Recipes", "RecipeHeaders.DB", ""},
        {"RecipeLines", "RecipeLines.db", ""},
        {"EventBars", "EventBarHeaders.db", "by Bar Type & Date"},
        {"EventBarLines", "EventBarDetailLines.db", ""},
        {"RoomBookRegister", "RoomBookRegister.DB", ""},
        {"OrderRegister", "OrderHeadersRegister.DB", ""},
        {"QuoteRegister", "QuoteHeadersRegister.DB", ""},
        {"ReportLayouts", "ReportLayouts.db", "by Report Class and Name"},
        {"ReportDataViews", "ReportDataViews.DB", ""},
        {"CodeListFields", "CodeListFields.db", ""},
        {"DetailLinesRegister", "DetailLinesRegister.DB", "by Transaction Number"},
        {"InvoiceRegister", "InvoiceRegister.db", ""},
        {"EventBarsRegister", "EventBarHeadersRegister.DB", "by Transaction Number"},
        {"EventBarLinesRegister", "EventBarDetailLinesRegister.DB", ""},
        {"UserDisplaySettings", "UserDisplaySettings.db", ""},
        {"PercentFields", "PercentFields.db", ""},
        {"UserList", "UserList.DB", ""},
        {"Semaphors", "Locks.db", ""},
        {"GroupsHistory", "GroupHeadersHistory.DB", ""},
        {"GroupRegister", "GroupHeadersRegister.DB", ""},
        {"SalesCredits", "SalesCreditHeaders.db", ""},
        {"SalesCreditsRegister", "SalesCreditHeadersRegister.db", ""},
        {"SalesCreditsHistory", "SalesCreditHeadersHistory.db", ""},
        {"EventBarHistory", "EventBarHeadersHistory.DB", ""},
        {"SpecialEvents", "SpecialEvents.db", ""},
        {"PackageFormulas", "PackagePriceAllocationFormulas.db", ""},
        {"OrderHistory", "OrderHeadersHistory.DB", ""},
        {"SalesHistory", "SalesHistory.DB", ""},
        {"tblNotes", "StickOnNotes.DB", ""}};
    return tables;
}

#pragma once

#include <QString>

class moxTable;
class TCodeLists;
class TMainDatabase;

namespace vdb {
class Table;
}

namespace vcore {

// The starting values of new records: the assign-defaults handler of each central table, which
// the table base runs for every form's new row through the monitor chain. Code fields take their
// code list's default code, amounts and text the site's defaults.
class NewRecordDefaults final {
public:
    explicit NewRecordDefaults(TMainDatabase& module) : m_module(module) {}

    void ClientsAssignDefaults(moxTable& dataSet);
    void ClientContactsAssignDefaults(moxTable& dataSet);
    void PhoneNumbersAssignDefaults(moxTable& dataSet);
    void MailingListsAssignDefaults(moxTable& dataSet);
    void OrdersAssignDefaults(moxTable& dataSet);
    void QuotesAssignDefaults(moxTable& dataSet);
    void DetailLinesAssignDefaults(moxTable& dataSet);
    void TemplateLinesAssignDefaults(moxTable& dataSet);
    void EventBarLinesAssignDefaults(moxTable& dataSet);
    void CatalogAssignDefaults(moxTable& dataSet);
    void PriceListDefinitionsAssignDefaults(moxTable& dataSet);
    void TemplatesAssignDefaults(moxTable& dataSet);
    void PackageFormulasAssignDefaults(moxTable& dataSet);
    void TaxDefsAssignDefaults(moxTable& dataSet);
    void RoomsAssignDefaults(moxTable& dataSet);
    void SeatingCapacitiesAssignDefaults(moxTable& dataSet);
    void BookingsAssignDefaults(moxTable& dataSet);
    void BookVectorAssignDefaults(moxTable& dataSet);
    void WaitListEntriesAssignDefaults(moxTable& dataSet);
    void GuestListsAssignDefaults(moxTable& dataSet);
    void HostsAssignDefaults(moxTable& dataSet);
    void GuestsAssignDefaults(moxTable& dataSet);
    void TablesAssignDefaults(moxTable& dataSet);
    void UnitsOfMeasureAssignDefaults(moxTable& dataSet);
    void SuppliersAssignDefaults(moxTable& dataSet);
    void IngredientsAssignDefaults(moxTable& dataSet);
    void RecipesAssignDefaults(moxTable& dataSet);
    void RecipeLinesAssignDefaults(moxTable& dataSet);
    void EventBarsAssignDefaults(moxTable& dataSet);
    void DepositsAssignDefaults(moxTable& dataSet);
    void SalesCreditsAssignDefaults(moxTable& dataSet);
    void OrderRegisterAssignDefaults(moxTable& dataSet);
    void QuoteRegisterAssignDefaults(moxTable& dataSet);
    void RoomBookRegisterAssignDefaults(moxTable& dataSet);
    void ReportLayoutsAssignDefaults(moxTable& dataSet);

    // The starting values of a special event, written into the new row of the central
    // special-events table ("SpecialEvents.db"). The module runs it once the row exists (its
    // new-record event), since before the insert there is no row to write to.
    static void SpecialEventsBeforeInsert(vdb::Table& dataSet);

private:
    TCodeLists& CodeLists() const;
    void AssignOrderOrQuoteDefaults(moxTable& dataSet, const QString& numberField);

    TMainDatabase& m_module;
};

} // namespace vcore

#pragma once

#include "components/data/mxCodeList.h"

#include <QObject>
#include <QString>
#include <vector>

namespace vdb {
class Database;
}

// Gives list the design of the module's list of that component name (letter case ignored): its
// name, file, capacity, default code, blank rules, site-editing switch and prompt, image margin 2.
// False, and the list untouched, when the module has no such list. Set before the list has a
// database, so that nothing is loaded or saved on the way.
bool ApplyCodeListDesign(moxCodeList& list, const QString& componentName);

// The data module of the main program's code lists: one moxCodeList per list, each reading its
// file from the directory of the main database. Forms and reports reach a list by its member or by
// its component name.
class TCodeLists final : public QObject {
    Q_OBJECT

public:
    // Loads every list whose file exists; a damaged file raises moxCodeListException naming it.
    // The database must outlive the module.
    explicit TCodeLists(const vdb::Database& database, QObject* owner = nullptr);
    ~TCodeLists() override;

    // The module of the run: the one created last, nullptr once that one is gone.
    static TCodeLists* Current();

    // Letter case ignored, as components are found by name; nullptr when there is none.
    moxCodeList* FindCodeList(const QString& componentName) const;
    // Every list, in the module's order.
    const std::vector<moxCodeList*>& Lists() const { return m_lists; }

    TCodeLists(const TCodeLists&) = delete;
    TCodeLists& operator=(const TCodeLists&) = delete;

    moxCodeList clErrorsAndWarnings{this};
    moxCodeList clSalesCategory{this};
    moxCodeList clPrintOnFlags{this};
    moxCodeList clPriceList{this};
    moxCodeList clFunctionType{this};
    moxCodeList clAccountStatus{this};
    moxCodeList clClientContact{this};
    moxCodeList clClientResponse{this};
    moxCodeList clAccountType{this};
    moxCodeList clLanguagePreference{this};
    moxCodeList clSeatingStyles{this};
    moxCodeList clGuestMultiplierRounding{this};
    moxCodeList clCatalogItemType{this};
    moxCodeList clUserCustCode{this};
    moxCodeList clCustomerType{this};
    moxCodeList clCustomerCategory{this};
    moxCodeList clPhoneTypes{this};
    moxCodeList clMailingLists{this};
    moxCodeList clBookingTypes{this};
    moxCodeList clTax1Categories{this};
    moxCodeList clIngredientTypes{this};
    moxCodeList clContractCategory{this};
    moxCodeList clCustomerSource{this};
    moxCodeList clRoomTypes{this};
    moxCodeList clGuestRoom{this};
    moxCodeList clGroupType{this};
    moxCodeList clGroupStatus{this};
    moxCodeList clTax2Categories{this};
    moxCodeList clRecipeTypes{this};
    moxCodeList clRecipeShipCodes{this};
    moxCodeList clQuoteOrderStatus{this};
    moxCodeList clWorkOrderCats{this};
    moxCodeList clAREntryTypes{this};
    moxCodeList clPriceCalcMethods{this};
    moxCodeList clPriceCalcRounding{this};
    moxCodeList clTemplateTypes{this};
    moxCodeList clTemplateLineType{this};
    moxCodeList clFacilities{this};
    moxCodeList clFunctionCategories{this};
    moxCodeList clBarTypes{this};
    moxCodeList clSystemsOfMeasure{this};
    moxCodeList clMeasureTypes{this};
    moxCodeList clRecipeCategory{this};
    moxCodeList clRecipeLineTypes{this};
    moxCodeList clVoidReasons{this};
    moxCodeList clDataViewTableTypes{this};
    moxCodeList clQuoteOrderStates{this};
    moxCodeList clEventBarStates{this};
    moxCodeList clSecurityFlags{this};
    moxCodeList clAccessRights{this};
    moxCodeList clSpecialEventTypes{this};
    moxCodeList clSettlementType{this};
    moxCodeList clSpecialAccounts{this};

private:
    std::vector<moxCodeList*> m_lists;
};

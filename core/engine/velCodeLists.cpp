/*
 * Sets up the program's code lists from one table of fixed designs and finds them by name. The
 * TCodeLists constructor walks the table, applies each row to the member list it points to, and
 * attaches the database to the lists in a second pass. The object built last is the current one,
 * reached through a file-level pointer that its destructor clears. A list outside the set can be
 * given one of the same designs through ApplyCodeListDesign.
 */
#include "core/engine/velCodeLists.h"

#include <array>

namespace {

// Shared by every list that Apply sets up; it is not a column of the table.
constexpr int ListImageMargin = 2;

// One row of the table. The pointer to member names a list without needing an object, so the table
// can be constant and serve whichever TCodeLists is being built. The texts are string literals and
// stay valid for the whole run.
struct CodeListDesign {
    moxCodeList TCodeLists::*member;
    // The name that lookups use. It can differ from the file name: clCatalogItemType has the file
    // name "clCatalogEntryTypes", and searching for the latter finds nothing.
    const char* component;
    const char* fileName;
    int maxEntries;
    // Must lie within maxEntries, or the list refuses it.
    int defaultCode;
    bool blankAllow;
    bool blankWarn;
    bool userDefineable;
    const char* userDefineablePrompt;
};

constexpr bool No = false;
constexpr bool Yes = true;

// The three flags of a row are blankAllow, blankWarn and userDefineable, in that order.
// clSalesCategory thus holds up to 100 entries, has default code 10, allows a blank without a
// warning and can be extended by the user. The array size has to equal the number of rows: a
// surplus row does not compile, while a missing one leaves an entry with null pointers that the
// constructor would follow. Row order becomes the order of m_lists.
constexpr std::array<CodeListDesign, 53> Designs{{
    {&TCodeLists::clErrorsAndWarnings, "clErrorsAndWarnings", "clErrorsAndWarnings.CDL", 100, 0, No, No, No,
     "Errors and Warnings"},
    {&TCodeLists::clSalesCategory, "clSalesCategory", "clSalesCategory", 100, 10, Yes, No, Yes, "Sales Categories"},
    {&TCodeLists::clPrintOnFlags, "clPrintOnFlags", "clPrintOnFlags", 15, 0, Yes, No, No, "Print On Flags"},
    {&TCodeLists::clPriceList, "clPriceList", "clPriceList", 20, 1, Yes, No, No, "Price Lists"},
    {&TCodeLists::clFunctionType, "clFunctionType", "clFunctionType", 100, 19, Yes, Yes, Yes, "Function/Event Types"},
    {&TCodeLists::clAccountStatus, "clAccountStatus", "clAccountStatus", 100, 1, Yes, Yes, Yes, "Account Status Types"},
    {&TCodeLists::clClientContact, "clClientContact", "clClientContact", 100, 1, Yes, Yes, Yes,
     "Customer Contact Types"},
    {&TCodeLists::clClientResponse, "clClientResponse", "clClientResponse", 100, 1, Yes, Yes, Yes,
     "Customer Contact Response Types"},
    {&TCodeLists::clAccountType, "clAccountType", "clAccountType", 100, 0, Yes, No, Yes, "Account Types"},
    {&TCodeLists::clLanguagePreference, "clLanguagePreference", "clLanguagePreference", 25, 0, Yes, No, Yes,
     "Language Preferences"},
    {&TCodeLists::clSeatingStyles, "clSeatingStyles", "clSeatingStyles", 257, 0, Yes, No, Yes, "Seating Styles"},
    {&TCodeLists::clGuestMultiplierRounding, "clGuestMultiplierRounding", "clGuestMultiplierRounding", 4, 0, Yes, No,
     No, "Guest Multiplier Rounding Types"},
    {&TCodeLists::clCatalogItemType, "clCatalogItemType", "clCatalogEntryTypes", 100, 4, Yes, Yes, Yes,
     "Catalog Item Types"},
    {&TCodeLists::clUserCustCode, "clUserCustCode", "clUserCustomerCode", 100, 0, Yes, No, Yes,
     "Site Defined Customer Types"},
    {&TCodeLists::clCustomerType, "clCustomerType", "clCustomerType", 100, 0, Yes, No, Yes, "Customer Types"},
    {&TCodeLists::clCustomerCategory, "clCustomerCategory", "clCustomerCategory", 100, 1, Yes, No, Yes,
     "Customer Categories"},
    {&TCodeLists::clPhoneTypes, "clPhoneTypes", "clPhoneTypes", 25, 0, Yes, No, Yes, "Phone Number Types"},
    {&TCodeLists::clMailingLists, "clMailingLists", "clMailingLists", 100, 0, Yes, No, No, "Mailing Lists"},
    {&TCodeLists::clBookingTypes, "clBookingTypes", "clBookingTypes", 15, 1, No, No, Yes, "Booking Types"},
    {&TCodeLists::clTax1Categories, "clTax1Categories", "clTax1Categories", 5, 1, Yes, No, No, "Tax 1 Categories"},
    {&TCodeLists::clIngredientTypes, "clIngredientTypes", "clIngredientTypes", 100, 0, No, No, Yes, "Ingredient Types"},
    {&TCodeLists::clContractCategory, "clContractCategory", "clContractCategory", 100, 1, No, No, Yes,
     "Contract Categories"},
    {&TCodeLists::clCustomerSource, "clCustomerSource", "clCustomerSource", 100, 1, Yes, No, Yes,
     "Customer Source Types"},
    {&TCodeLists::clRoomTypes, "clRoomTypes", "clRoomTypes", 100, 0, No, No, Yes, "Room Types"},
    {&TCodeLists::clGuestRoom, "clGuestRoom", "clGuestRoom", 100, 0, Yes, Yes, Yes, "Guest Room Types"},
    {&TCodeLists::clGroupType, "clGroupType", "clGroupType", 100, 0, Yes, Yes, Yes, "Group Types"},
    {&TCodeLists::clGroupStatus, "clGroupStatus", "clGroupStatus", 100, 1, Yes, Yes, Yes, "Group Status Types"},
    {&TCodeLists::clTax2Categories, "clTax2Categories", "clTax2Categories", 5, 1, Yes, No, No, "Tax 2 Categories"},
    {&TCodeLists::clRecipeTypes, "clRecipeTypes", "clRecipeTypes", 100, 0, Yes, No, Yes, "Recipe Types"},
    {&TCodeLists::clRecipeShipCodes, "clRecipeShipCodes", "clRecipeShipCodes", 3, 0, Yes, No, No,
     "Recipe Shipping Codes"},
    {&TCodeLists::clQuoteOrderStatus, "clQuoteOrderStatus", "clQuoteOrderStatus", 100, 4, Yes, Yes, Yes,
     "Quote & Order Status Codes"},
    {&TCodeLists::clWorkOrderCats, "clWorkOrderCats", "clWorkOrderCats", 100, 1, Yes, No, Yes,
     "Catalog Item Work Order Categories"},
    {&TCodeLists::clAREntryTypes, "clAREntryTypes", "clAREntryTypes.DAT", 10, 0, Yes, No, No, "A/R Entry Types"},
    {&TCodeLists::clPriceCalcMethods, "clPriceCalcMethods", "clPriceCalcMethods", 100, 0, Yes, No, No,
     "Price List Methods Of Calculation"},
    {&TCodeLists::clPriceCalcRounding, "clPriceCalcRounding", "clPriceCalcRounding", 100, 0, Yes, No, No,
     "Price List Rounding Methods"},
    {&TCodeLists::clTemplateTypes, "clTemplateTypes", "clTemplateTypes", 100, 0, Yes, Yes, Yes, "Template Types"},
    {&TCodeLists::clTemplateLineType, "clTemplateLineType", "clTemplateLineTypes", 5, 0, Yes, No, No,
     "Template Line Types"},
    {&TCodeLists::clFacilities, "clFacilities", "clFacilities", 100, 0, Yes, No, No, "Facilities"},
    {&TCodeLists::clFunctionCategories, "clFunctionCategories", "clFunctionCategories", 100, 0, Yes, No, Yes,
     "Function Categories"},
    {&TCodeLists::clBarTypes, "clBarTypes", "clBarTypes", 100, 0, Yes, No, Yes, "Bar Types"},
    {&TCodeLists::clSystemsOfMeasure, "clSystemsOfMeasure", "clSystemsOfMeasure.DAT", 10, 0, Yes, No, No,
     "Systems Of Measure"},
    {&TCodeLists::clMeasureTypes, "clMeasureTypes", "clMeasureTypes.DAT", 10, 0, Yes, No, No, "Unit Of Measure Types"},
    {&TCodeLists::clRecipeCategory, "clRecipeCategory", "clRecipeCategories", 100, 0, Yes, No, Yes,
     "Recipe Categories"},
    {&TCodeLists::clRecipeLineTypes, "clRecipeLineTypes", "clRecipeLineTypes", 100, 0, Yes, No, No,
     "Recipe Line Types"},
    {&TCodeLists::clVoidReasons, "clVoidReasons", "clVoidReasons.DAT", 100, 0, Yes, Yes, Yes, "Void Reasons"},
    {&TCodeLists::clDataViewTableTypes, "clDataViewTableTypes", "clDataViewTableTypes.DAT", 5, 0, Yes, No, No,
     "Data View Table Types"},
    {&TCodeLists::clQuoteOrderStates, "clQuoteOrderStates", "clQuoteOrderStates.DAT", 5, 0, Yes, No, No,
     "Quote/Order States"},
    {&TCodeLists::clEventBarStates, "clEventBarStates", "clEventBarStates.CLF", 5, 0, Yes, No, No, "Event Bar States"},
    {&TCodeLists::clSecurityFlags, "clSecurityFlags", "xclSecurityFlags.XCL", 100, 0, No, No, No, "Security Flags"},
    {&TCodeLists::clAccessRights, "clAccessRights", "xclAccessRights.xcl", 5, 0, No, No, No, "User Access Rights"},
    {&TCodeLists::clSpecialEventTypes, "clSpecialEventTypes", "xclSpecialEventTypes.xcl", 100, 0, Yes, Yes, Yes,
     "Special Event Types"},
    {&TCodeLists::clSettlementType, "clSettlementType", "xclSettlementType", 100, 0, Yes, No, Yes, "Settlement Types"},
    {&TCodeLists::clSpecialAccounts, "clSpecialAccounts", "xclSpecialAccounts", 100, 0, No, No, No, ""},
}};

// Searches row by row without regard to letter case and returns null for an unknown name. The
// result points into the constant table, so it stays valid and must not be deleted.
const CodeListDesign* FindDesign(const QString& componentName)
{
    for (const CodeListDesign& design : Designs) {
        if (componentName.compare(QLatin1String(design.component), Qt::CaseInsensitive) == 0)
            return &design;
    }
    return nullptr;
}

void Apply(moxCodeList& list, const CodeListDesign& design)
{
    // FindCodeList compares against this object name, so it has to be set before a list can be
    // found.
    list.setObjectName(QLatin1String(design.component));
    list.SetFileName(QLatin1String(design.fileName));
    // Capacity first: a default code is refused beyond it.
    list.SetMaxEntries(design.maxEntries);
    // For clFunctionType the capacity of 100 is already in place when code 19 arrives.
    list.SetDefaultCode(design.defaultCode);
    list.SetBlankAllow(design.blankAllow);
    list.SetBlankWarn(design.blankWarn);
    list.SetUserDefineable(design.userDefineable);
    list.SetUserDefineablePrompt(QLatin1String(design.userDefineablePrompt));
    list.SetImageMargin(ListImageMargin);
}

// The current set, not owned here. Null until a TCodeLists has been fully constructed.
TCodeLists* g_codeLists = nullptr;

} // namespace

bool ApplyCodeListDesign(moxCodeList& list, const QString& componentName)
{
    // An unknown name returns false and leaves the list exactly as it was.
    const CodeListDesign* design = FindDesign(componentName);
    if (design == nullptr)
        return false;
    // The list also takes the table's spelling of the name as its object name: "clfacilities"
    // becomes "clFacilities". It gets no database here and does not join the current set, so the
    // caller has to see to the database.
    Apply(list, *design);
    return true;
}

TCodeLists::TCodeLists(const vdb::Database& database, QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("CodeLists"));
    // The number of lists is known, so the vector does not have to grow while it is filled.
    m_lists.reserve(Designs.size());
    for (const CodeListDesign& design : Designs) {
        // Resolves the row's pointer to member against this object. The list is a member, so the
        // pointer stored below stays valid as long as the object lives and is not an owning one.
        moxCodeList& list = this->*design.member;
        Apply(list, design);
        m_lists.push_back(&list);
    }
    // A separate pass, so that the lists have their file names, limits and flags before one of
    // them receives the database. They are given the address of the caller's database.
    for (moxCodeList* list : m_lists)
        list->SetDatabase(&database);
    // Done last, so Current does not hand out a set that is still being configured. A second
    // object takes the place of the first.
    g_codeLists = this;
}

TCodeLists::~TCodeLists()
{
    // The test matters when a newer set has taken over: destroying the older one must not clear
    // the pointer to the newer. When the current set goes, the pointer becomes null and does not
    // return to an older one.
    if (g_codeLists == this)
        g_codeLists = nullptr;
}

TCodeLists* TCodeLists::Current()
{
    // Callers have to expect null before the first set is built and after the current one is
    // destroyed.
    return g_codeLists;
}

moxCodeList* TCodeLists::FindCodeList(const QString& componentName) const
{
    for (moxCodeList* list : m_lists) {
        // Compares the lists' present object names and not the table, so a list renamed after
        // construction is found under its new name. Letter case is ignored, and a name that
        // matches no list gives null.
        if (list->objectName().compare(componentName, Qt::CaseInsensitive) == 0)
            return list;
    }
    return nullptr;
}

#include "moc_velCodeLists.cpp"

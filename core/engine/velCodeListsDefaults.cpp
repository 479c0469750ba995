/*
 * Holds the entries a code list starts with and brings a site's database up to them. MakeDefaults
 * builds the table, DefaultCodeLists keeps and hands it out, and WriteMissingCodeListFiles turns
 * each row into a file where the directory has none. AddMissingMessageTexts fills the gaps in a
 * message file that is already there, and DefineMissingPriceLists carries the named price lists
 * over into a table of definitions. These three add only what is absent, so they can run again on
 * the same database without replacing what the site has.
 */
#include "core/engine/velCodeListsDefaults.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxTable.h"
#include "core/engine/velCodeLists.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/os/FileNames.h"

#include <initializer_list>
#include <utility>

namespace {

// Descriptions by code; codes left out stay unused.
QStringList Entries(std::initializer_list<std::pair<int, const char*>> entries)
{
    // The list grows just far enough to hold each code, and the gap fills with empty strings. In
    // clFunctionType, {6, "Meeting"} leaves a size of 7, then {19, "Event"} pads it to 20, so
    // codes 7 to 18 are empty, as is code 0. The pairs may come in any order, a repeated code
    // keeps its last text, and a code must not be negative.
    QStringList descriptions;
    for (const auto& [code, description] : entries) {
        while (descriptions.size() <= code)
            descriptions << QString();
        descriptions[code] = QString::fromLatin1(description);
    }
    return descriptions;
}

// Codes as the editors name them; the codes between are free.
QStringList ErrorsAndWarnings()
{
    // The size is the highest code plus one: 67 strings for codes 0 to 66, all empty until set
    // below. A text for code 67 needs a larger size first, because operator[] does not grow the
    // list.
    QStringList texts(67);
    texts[4] = "A client must be chosen";
    texts[5] = "A valid entry is required";
    texts[6] = "A valid date is required";
    texts[7] = "No time has been entered";
    texts[8] = "Entry is missing or out of range";
    texts[9] = "Value is zero";
    texts[12] = "This name is already used";
    texts[13] = "Calculated from the recipe";
    texts[14] = "Cannot be based on this list";
    texts[15] = "A unique name is required";
    texts[16] = "Value should be greater than zero";
    texts[17] = "Capacity is below the expected guests";
    texts[18] = "Date is before today";
    texts[23] = "Room already has this seating style";
    texts[24] = "Definition is in use, cannot be changed";
    texts[28] = "Quantity is below zero";
    texts[29] = "Number is assigned when saved";
    texts[30] = "Unable to save the booking";
    texts[31] = "Choose an order without a guest list";
    texts[32] = "Maximum is below the guests on order";
    texts[33] = "Recipe is missing or would use itself";
    texts[34] = "A bar type is required";
    texts[36] = "End is before the start";
    texts[41] = "Must be greater than the period before";
    texts[42] = "Must be greater than the period before";
    texts[43] = "Amount should be below zero";
    texts[44] = "Amount should be above zero";
    texts[47] = "Statement date is before the period end";
    texts[48] = "Client range is out of order";
    texts[50] = "Below the guaranteed guest count";
    texts[51] = "Above the expected guest total";
    texts[52] = "Enter the expected number of guests";
    texts[53] = "Client is exempt from this tax";
    texts[54] = "Account on hold: no new bookings";
    texts[55] = "Account on hold; choose another client";
    texts[56] = "Deposits taken: client cannot change";
    texts[57] = "Number belongs to another client";
    texts[58] = "Client is purged within ten days";
    texts[59] = "Capacity is below zero";
    texts[60] = "A time is required for the room book";
    texts[61] = "Room booked from the day before; check it";
    texts[62] = "Room booked into the day after; check it";
    texts[63] = "Longer than the event; check the minutes";
    texts[64] = "Returned before the date it was due";
    texts[65] = "Below the minimum order quantity";
    texts[66] = "No seating capacity for this room";
    return texts;
}

// In a plain list of texts the position is the code, so "Food" in clSalesCategory is code 3 and a
// leading "" leaves code 0 unused. Inserting or removing a text in the middle renumbers each one
// after it, while files already written keep their old numbering; new texts belong at the end.
// Lists with gaps go through Entries instead, which names each code.
std::vector<CodeListDefaults> MakeDefaults()
{
    return {
        {"clErrorsAndWarnings", ErrorsAndWarnings()},
        // Every area a screen asks about; the code is the area's byte in a user's rights.
        {"clSecurityFlags",
         {"Account Hold",
          "Accounts Receivable",
          "Blank Reports",
          "Catalog",
          "Client Import",
          "Clients",
          "Contracts",
          "Day Names",
          "Deposits",
          "Event Bars",
          "Groups",
          "Guest Lists",
          "Ingredient List",
          "Ingredient Suppliers",
          "Invoicing",
          "Item Requirements",
          "Lock Monitor",
          "Mailing Lists",
          "Package Formulas",
          "Price Lists",
          "Print On Flags",
          "Purge Dates",
          "Quotes",
          "ReCalc Totals",
          "Rebuild Room Book",
          "Recipes",
          "Report Letterheads",
          "Room Book",
          "Rooms",
          "Sales Credits",
          "Sales Reports",
          "Site Defined Types",
          "Special Events",
          "Special Reports",
          "Tax Definitions",
          "Templates",
          "Units Of Measure",
          "User List",
          "Wait List"}},
        {"clAccessRights", {"No Access", "View", "Add and Change", "Void and Delete"}},
        // 0 to 2 hold the taxes and the gratuity in every sales summary.
        {"clSalesCategory",
         {"Tax 1", "Gratuity", "Tax 2", "Food", "Beverages", "Liquor", "Wine", "Beer", "Room Rental",
          "Equipment Rental", "Miscellaneous"}},
        {"clPriceList", {"Base Price List", "Regular Prices"}},
        // A small starter set of the lists the editors want filled; each list's default code names
        // an entry, and the site renames, adds or removes them in "Site Defined Types". Lists whose
        // editors take code 0 as blank start at code 1.
        {"clContractCategory", {"", "Food", "Beverages", "Rentals", "Service"}},
        {"clCatalogItemType", {"", "Beverage", "Rental", "Service", "Food"}},
        {"clWorkOrderCats", {"", "Kitchen", "Bar", "Setup", "Delivery"}},
        {"clQuoteOrderStatus", {"", "Confirmed", "Tentative", "Awaiting Deposit", "New"}},
        {"clSeatingStyles", {"Banquet", "Theatre", "Classroom", "Reception"}},
        // A new function, client or group takes the list's default code, so each default names
        // an entry; the codes between stay free for the site.
        {"clFunctionType", Entries({{1, "Breakfast"},
                                    {2, "Lunch"},
                                    {3, "Dinner"},
                                    {4, "Reception"},
                                    {5, "Wedding"},
                                    {6, "Meeting"},
                                    {19, "Event"}})},
        {"clAccountStatus", {"", "Active", "Prospect", "Inactive"}},
        {"clClientContact", {"", "Telephone", "E-Mail", "Letter", "Visit"}},
        {"clClientResponse", {"", "Follow Up", "Interested", "Not Interested", "Booked"}},
        {"clGroupStatus", {"", "Tentative", "Definite"}},
        // A new template has no type (the editor warns) until the site picks one.
        {"clTemplateTypes", {"", "Menu", "Package", "Bar"}},
        // The system's own voids (bookings released or removed by a rebuild) record code 1.
        {"clVoidReasons",
         {"No Reason Given", "Released By The System", "Cancelled By Client", "Entered In Error", "Duplicate Entry",
          "Date Or Room Changed"}},
        {"clPrintOnFlags",
         {"Quotes and Orders", "Work Orders", "Invoices", "Print On Flag 3", "Production Reports", "Event Bar Sheets",
          "Print On Flag 6", "Print On Flag 7", "Print On Flag 8", "Print On Flag 9"}},
        {"clGuestMultiplierRounding",
         {"Exact", "Up To A Whole Number", "Down To A Whole Number", "Down, At Least One"}},
        {"clTax1Categories", {"Zero Rated", "Standard", "Reduced", "Special", "Other"}},
        {"clTax2Categories", {"Zero Rated", "Standard", "Reduced", "Special", "Other"}},
        // Type 0 marks the shadows of also-booked rooms; 2 is a booking that may not be moved.
        {"clBookingTypes", {"Shadow", "Regular", "Not Moveable", "Tentative"}},
        // "Payment" is looked up by its text.
        {"clAREntryTypes",
         {"Invoice", "Deposit", "Payment", "Miscellaneous Debit", "Miscellaneous Credit", "Sales Credit",
          "Interest Charge"}},
        {"clPriceCalcMethods",
         {"Typed Price", "Percentage Of Unit Cost", "Percentage Of Another List", "Unit Cost Plus Premium",
          "Another List Plus Premium"}},
        {"clPriceCalcRounding",
         {"No Rounding", "Up To 5 Cents, 0 Goes Up To 5", "Up To The Next 10 Cents", "Up To A Quarter, Whole Goes Up",
          "Up To The Next Dollar", "Up To End In 9 Cents", "Up To End In 5 Or 9 Cents", "Up To End In 0, 5 Or 9 Cents",
          "Up To The Next 5 Cents", "Up To The Next Quarter"}},
        {"clTemplateLineType", {"Entered Line", "Sub-Template", "Catalog Item"}},
        {"clRecipeLineTypes", {"Ingredient", "Sub-Recipe", "Comment"}},
        // The words of the measure types are fixed.
        {"clMeasureTypes", {"Counts", "Volume", "Weight", "Length"}},
        {"clSystemsOfMeasure",
         {"Common Units", "U.S. Volume", "Imperial Volume", "Imperial Length", "Avoirdupois Weight", "Metric"}},
        {"clDataViewTableTypes", {"Plain Table", "Standard Table", "Detail Table", "Ordered Detail Table"}},
        {"clQuoteOrderStates", {"Current", "Voided", "Converted", "Invoiced"}},
        {"clEventBarStates", {"Open", "Closed", "Voided"}},
        {"clMailingLists", {"Everyone"}},
        // The client import looks these up by their texts.
        {"clPhoneTypes", {"Office", "Home", "Fax", "E-Mail", "Mobile", "Home (2)", "Office (2)"}},
        {"clSettlementType", {"Cash", "Cheque", "Credit Card", "Debit Card"}},
        // The A/R export's accounts 2001 to 2003.
        {"clSpecialAccounts", {"", "Deposits", "Accounts Receivable", "Default Customer"}},
    };
}

} // namespace

const std::vector<CodeListDefaults>& DefaultCodeLists()
{
    // Built on the first call and kept for the rest of the run, so the reference stays valid and
    // no strings are made before main starts.
    static const std::vector<CodeListDefaults> defaults = MakeDefaults();
    return defaults;
}

// A list that cannot be written ends the run through the exception, and the files written before
// it stay. The next call finds those in the directory, passes over them and goes on with the rest.
QStringList WriteMissingCodeListFiles(const vdb::Database& database)
{
    QStringList written;
    for (const CodeListDefaults& defaults : DefaultCodeLists()) {
        // A list of its own for each file, so the lists of a TCodeLists module are not involved
        // and do not take up the new entries from here.
        moxCodeList list;
        // The design comes first because it supplies the file name tested below, and because it
        // has to be set while the list has no database.
        ApplyCodeListDesign(list, defaults.component);
        if (!vos::FindFileNoCase(database.Directory(), list.FileName()).isEmpty())
            continue;
        list.SetDatabase(&database);
        // Holds back saving while the entries go in; without it the file could be written once for
        // each entry.
        list.SetDoingUpdate(true);
        // Empty descriptions are set too, so the codes run on without a break and each entry's
        // code equals its position.
        for (int code = 0; code < defaults.descriptions.size(); ++code) {
            CodeListEntry entry;
            entry.code = code;
            entry.description = defaults.descriptions[code];
            list.SetEntry(code, entry);
        }
        // Saves once, with the design's default code as the file's first record.
        list.SetDoingUpdate(false);
        // Reached only after the save has gone through, so the result names no file that failed.
        written << list.FileName();
    }
    return written;
}

QList<int> AddMissingMessageTexts(const vdb::Database& database)
{
    // The same texts a new file gets, so an older file completed here and a new one agree on the
    // codes the site left free.
    const QStringList texts = ErrorsAndWarnings();
    moxCodeList list;
    ApplyCodeListDesign(list, QStringLiteral("clErrorsAndWarnings"));
    // Without a file there is nothing to complete. WriteMissingCodeListFiles creates the whole
    // file, these texts included.
    if (vos::FindFileNoCase(database.Directory(), list.FileName()).isEmpty())
        return {};
    list.SetDatabase(&database);
    QList<int> added;
    list.SetDoingUpdate(true);
    // Two limits apply: the number of texts known here, and the capacity from the list's design,
    // beyond which no code may be set.
    for (int code = 0; code < texts.size() && code < list.MaxEntries(); ++code) {
        // A code without a text of its own, such as 10 or 11, is left as the site has it.
        if (texts[code].isEmpty())
            continue;
        // A fresh entry for each code, so nothing read for one code carries over to the next.
        CodeListEntry entry;
        list.GetEntry(code, entry);
        // Both an empty description and the "not used" text count as free. The comparison is
        // exact, so any other wording, even in different letter case, counts as the site's own and
        // is kept.
        if (!entry.description.isEmpty() && entry.description != moxCodeList::NotUsedText())
            continue;
        // Only the code and description are replaced; whatever else GetEntry filled in goes back
        // with the entry.
        entry.code = code;
        entry.description = texts[code];
        list.SetEntry(code, entry);
        added << code;
    }
    // Saves once, and only when a text was added.
    list.SetDoingUpdate(false);
    return added;
}

// Works on the open table and does not put its current record back afterwards. The caller's list
// is only read.
QList<int> DefineMissingPriceLists(moxCodeList& priceLists, moxTable& definitions)
{
    const QString number = QStringLiteral("Price List Number");
    QList<int> defined;
    // Starts at 0, so the base price list gets a definition like the others. With the default
    // entries, codes 0 and 1 are looked up, as "Base Price List" and "Regular Prices".
    for (int code = 0; code < priceLists.UsedEntries(); ++code) {
        const QString name = priceLists.GetDescription(code);
        if (name.isEmpty() || name.compare(moxCodeList::NotUsedText(), Qt::CaseInsensitive) == 0)
            continue;
        // Searched by number and not by name, so a definition that bears another name than its
        // list still counts and is kept.
        if (definitions.Locate(number, code))
            continue;
        definitions.Insert();
        // Only the number and name are set; the other fields keep what Insert gave them.
        definitions.FieldByName(number).SetAsInteger(code);
        definitions.FieldByName(QStringLiteral("Name")).SetAsString(name);
        // Locate and Post are separate steps, and another program can add the same number between
        // them. The table's key then refuses the second record; an error of another kind goes on
        // to the caller.
        try {
            definitions.Post();
        } catch (const vdb::KeyViolation&) {
            // Another workstation opening the same new site defined it first.
            definitions.Cancel();
            continue;
        }
        // Added only after a successful Post, so a number defined elsewhere in the meantime is not
        // reported.
        defined << code;
    }
    return defined;
}

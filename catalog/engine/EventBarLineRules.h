#pragma once

#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"

#include <functional>

class moxBarCalculator;

namespace vdb {
class Table;
}

// The rules of a bar line's quantities and amounts that the bar editor, its line editor, the bar
// copy and the drops from the catalog/template picker share, on plain values so that each form
// reads and writes its own row.
namespace vcatalog {

// The quantity a line takes from the guest count: (rounding code, guests, default quantity,
// multiplier), the order of the orders' price-list routine, which the forms pass as it is.
using GuestQuantity = std::function<vbase::Currency(int rounding, int guests, vbase::Currency defaultQuantity,
                                                    vbase::Currency multiplier)>;

struct BarLineAmounts {
    vbase::Currency QuantityStart;
    vbase::Currency QuantityAdd;
    vbase::Currency QuantityClose;
    vbase::Currency QuantityConsumed;
    vbase::Currency GuestMultiplier;
    int GuestMultiplierRounding = 0;
    vbase::Currency UnitPrice;
    vbase::Currency UnitCost;
    vbase::Currency ExtendedPrice;
    vbase::Currency ExtendedCost;
    bool ChargeCorkage = false;

    bool operator==(const BarLineAmounts&) const = default;
};

// The fields of "EventBarDetailLines.DB" (or its register) that hold these values; an empty field
// reads as 0.
BarLineAmounts ReadBarLine(const vdb::Table& line);
// Writes every value; the line is in edit or insert state.
void WriteBarLine(vdb::Table& line, const BarLineAmounts& amounts);

// Extended price and cost of the consumed quantity, each rounded once to four decimals.
void ExtendBarLine(BarLineAmounts& line);
// Consumed = start + added - closing, then the extensions.
void ConsumeBarLine(BarLineAmounts& line);

// Before a line is posted: a line with a multiplier takes its opening quantity from the guests
// (a failure keeps the quantity), then a changed consumption is stored with its extensions.
void PrepareBarLineForPost(BarLineAmounts& line, int expectedGuests, const GuestQuantity& fromGuests);

// The line editor's opening quantity: 0 without guests or a multiplier, or when the guest
// quantity fails; a new opening quantity recomputes the consumption. False when nothing changed.
bool OpenFromGuests(BarLineAmounts& line, int expectedGuests, bool guestsKnown, const GuestQuantity& fromGuests);

// A copied line: an opening quantity again from the new bar's guests (0 when the source had none),
// nothing added or closed, the opening quantity consumed.
void CopyBarLineQuantities(BarLineAmounts& line, int expectedGuests, const GuestQuantity& fromGuests);

// What the catalog items and template lines give a new bar line.
struct CatalogItemDefaults {
    vbase::Currency DefaultQuantity;
    vbase::Currency DefaultGuestMultiplier;
    int DefaultGuestMultRound = 0;
    vbase::Currency UnitCost;
    vbase::Currency ListPrice; // the item's price on the bar's price list
};

struct TemplateLineValues {
    vbase::Currency Quantity;
    vbase::Currency GuestMultiplier;
    int GuestMultiplierRounding = 0;
    vbase::Currency UnitCost;
    vbase::Currency ListPrice; // the template line's price on the bar's price list
};

// A line filled from a catalog item: its default quantity, else its guest multiplier on the
// guests; nothing added or closed; the header's corkage.
BarLineAmounts BarLineFromCatalogItem(const CatalogItemDefaults& item, int expectedGuests, bool chargeCorkage,
                                      const GuestQuantity& fromGuests);
// A template's directly entered line: its quantity, else its guest multiplier.
BarLineAmounts BarLineFromTemplateLine(const TemplateLineValues& templateLine, int expectedGuests, bool chargeCorkage,
                                       const GuestQuantity& fromGuests);
// A template's catalog line: the template line's quantity, else its multiplier, else the item's
// default quantity, else the item's multiplier; prices from the item. Without an item in the
// catalog pass nullptr: its defaults count as 0.
BarLineAmounts BarLineFromTemplateItem(const TemplateLineValues& templateLine, const CatalogItemDefaults* item,
                                       int expectedGuests, bool chargeCorkage, const GuestQuantity& fromGuests);

// The totals a bar header stores from its calculator: corkage only while charged, the category
// amounts for the codes of the sales-category list (categoryCount entries), all others 0.
struct BarHeaderTotals {
    std::int32_t CorkageBottles = 0;
    vbase::Currency CorkageFees;
    vbase::Currency TotalSales;
    vbase::Currency TotalCosts;
    SalesCategoryAmounts Sales{};
    SalesCategoryAmounts Costs{};
};
BarHeaderTotals BarTotals(moxBarCalculator& calculator, int categoryCount);
// Writes the totals into the bar header, which is in edit or insert state.
void WriteBarTotals(vdb::Table& header, const BarHeaderTotals& totals);

} // namespace vcatalog

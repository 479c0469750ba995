/*
 * Works out a bar line's quantities and extended amounts, and the totals of a bar header, on plain
 * structs apart from the database rows. A caller reads a row with ReadBarLine, changes the struct
 * through one of the rules and puts it back with WriteBarLine; new lines from the catalog or a
 * template are built through NewLine. The rules lead to ExtendBarLine, so that extended price and
 * cost follow the consumed quantity. Guest-based quantities come from the function the caller
 * passes in, and no state is kept between calls.
 */
#include "catalog/engine/EventBarLineRules.h"

#include "catalog/engine/mxBarCalculator.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <exception>

using vbase::Currency;

namespace vcatalog {

namespace {

Currency MoneyOf(const vdb::Table& line, const char* field)
{
    const vdb::Field& value = line.FieldByName(QString::fromLatin1(field));
    return value.IsNull() ? Currency() : value.AsCurrency();
}

// Consumption equals the opening because additions and closing are cleared. Unit price and cost
// must already be in the line, since the extension at the end multiplies by them.
void StartWith(BarLineAmounts& line, Currency quantity, Currency multiplier)
{
    line.QuantityStart = quantity;
    line.GuestMultiplier = multiplier;
    line.QuantityAdd = {};
    line.QuantityClose = {};
    line.QuantityConsumed = quantity;
    ExtendBarLine(line);
}

// A new line opening with the quantity when it is not 0, else with the multiplier on the guests.
BarLineAmounts NewLine(int rounding, Currency price, Currency cost, bool chargeCorkage, Currency quantity,
                       Currency multiplier, int guests, const GuestQuantity& fromGuests)
{
    BarLineAmounts line;
    line.GuestMultiplierRounding = rounding;
    line.UnitPrice = price;
    line.UnitCost = cost;
    line.ChargeCorkage = chargeCorkage;
    // A fixed quantity wins and the multiplier is stored as 0, so PrepareBarLineForPost will not
    // replace it later. Quantity 12 with multiplier 0.5 opens at 12 and keeps no multiplier;
    // quantity 0 with that multiplier opens at what fromGuests returns and keeps 0.5.
    if (!quantity.IsZero())
        StartWith(line, quantity, {});
    else if (!multiplier.IsZero())
        StartWith(line, fromGuests(rounding, guests, {}, multiplier), multiplier);
    else
        StartWith(line, {}, {});
    return line;
}

} // namespace

BarLineAmounts ReadBarLine(const vdb::Table& line)
{
    const vdb::Field& rounding = line.FieldByName(QStringLiteral("Guest Multiplier Rounding"));
    // An empty corkage field reads as not charged.
    const vdb::Field& corkage = line.FieldByName(QStringLiteral("Charge Corkage"));
    return {.QuantityStart = MoneyOf(line, "Quantity Start"),
            .QuantityAdd = MoneyOf(line, "Quantity Add"),
            .QuantityClose = MoneyOf(line, "Quantity Close"),
            .QuantityConsumed = MoneyOf(line, "Quantity Consumed"),
            .GuestMultiplier = MoneyOf(line, "Guest Multiplier"),
            .GuestMultiplierRounding = rounding.IsNull() ? 0 : rounding.AsInteger(),
            .UnitPrice = MoneyOf(line, "Unit Price"),
            .UnitCost = MoneyOf(line, "Unit Cost"),
            .ExtendedPrice = MoneyOf(line, "Extended Price"),
            .ExtendedCost = MoneyOf(line, "Extended Cost"),
            .ChargeCorkage = !corkage.IsNull() && corkage.AsBoolean()};
}

void WriteBarLine(vdb::Table& line, const BarLineAmounts& amounts)
{
    const auto money = [&line](const char* field, Currency value) {
        line.FieldByName(QString::fromLatin1(field)).SetAsCurrency(value);
    };
    money("Quantity Start", amounts.QuantityStart);
    money("Quantity Add", amounts.QuantityAdd);
    money("Quantity Close", amounts.QuantityClose);
    money("Quantity Consumed", amounts.QuantityConsumed);
    money("Guest Multiplier", amounts.GuestMultiplier);
    line.FieldByName(QStringLiteral("Guest Multiplier Rounding")).SetAsInteger(amounts.GuestMultiplierRounding);
    money("Unit Price", amounts.UnitPrice);
    money("Unit Cost", amounts.UnitCost);
    money("Extended Price", amounts.ExtendedPrice);
    money("Extended Cost", amounts.ExtendedCost);
    line.FieldByName(QStringLiteral("Charge Corkage")).SetAsBoolean(amounts.ChargeCorkage);
}

// Must run after a change of consumption, unit price or unit cost. Consumed 3 at 8.50 gives an
// extended price of 25.50.
void ExtendBarLine(BarLineAmounts& line)
{
    line.ExtendedPrice = line.QuantityConsumed * line.UnitPrice;
    line.ExtendedCost = line.QuantityConsumed * line.UnitCost;
}

// Opening 10, added 4 and closing 3 give 11 consumed.
void ConsumeBarLine(BarLineAmounts& line)
{
    line.QuantityConsumed = line.QuantityStart + line.QuantityAdd - line.QuantityClose;
    ExtendBarLine(line);
}

void PrepareBarLineForPost(BarLineAmounts& line, int expectedGuests, const GuestQuantity& fromGuests)
{
    // With a multiplier the guests decide the opening, even over a typed one; without it the typed
    // quantity stands.
    if (!line.GuestMultiplier.IsZero()) {
        try {
            line.QuantityStart =
                fromGuests(line.GuestMultiplierRounding, expectedGuests, line.QuantityStart, line.GuestMultiplier);
        } catch (const std::exception&) {
            // The opening quantity stays as typed.
        }
    }
    try {
        // Summed into a local first, so a failing sum leaves the line as it was.
        const Currency consumed = line.QuantityStart + line.QuantityAdd - line.QuantityClose;
        // Opening 20, added 5 and closing 8 give 17; a stored 17 keeps its extensions untouched. A
        // new unit price at equal consumption is therefore not extended here and needs its own
        // ExtendBarLine call.
        if (consumed != line.QuantityConsumed) {
            line.QuantityConsumed = consumed;
            ExtendBarLine(line);
        }
    } catch (const std::exception&) {
        // An amount out of range leaves the stored consumption.
    }
}

bool OpenFromGuests(BarLineAmounts& line, int expectedGuests, bool guestsKnown, const GuestQuantity& fromGuests)
{
    // Stays 0 unless the guests give a quantity, so a typed opening without a multiplier is reset
    // too: opening 5, added 2 and closing 1 become opening 0 and consumed 1.
    Currency quantity;
    if (guestsKnown && !line.GuestMultiplier.IsZero()) {
        try {
            quantity =
                fromGuests(line.GuestMultiplierRounding, expectedGuests, line.QuantityStart, line.GuestMultiplier);
        } catch (const std::exception&) {
            quantity = {};
        }
    }
    // An unchanged opening returns early and leaves the stored consumption and extensions as they
    // are.
    if (quantity == line.QuantityStart)
        return false;
    line.QuantityStart = quantity;
    // Keeps the additions and the closing. It stands outside the try, so a failure in this
    // arithmetic reaches the caller.
    ConsumeBarLine(line);
    return true;
}

void CopyBarLineQuantities(BarLineAmounts& line, int expectedGuests, const GuestQuantity& fromGuests)
{
    // The default quantity passed is 0 and not the source's opening, so the old bar's count is not
    // handed on to the guest routine. Multiplier and rounding stay on the line for later guest
    // changes.
    const Currency start = line.QuantityStart.IsZero()
                               ? Currency()
                               : fromGuests(line.GuestMultiplierRounding, expectedGuests, {}, line.GuestMultiplier);
    StartWith(line, start, line.GuestMultiplier);
}

// The default quantity goes before the multiplier here, the reverse of BarLineFromTemplateItem.
BarLineAmounts BarLineFromCatalogItem(const CatalogItemDefaults& item, int expectedGuests, bool chargeCorkage,
                                      const GuestQuantity& fromGuests)
{
    return NewLine(item.DefaultGuestMultRound, item.ListPrice, item.UnitCost, chargeCorkage, item.DefaultQuantity,
                   item.DefaultGuestMultiplier, expectedGuests, fromGuests);
}

BarLineAmounts BarLineFromTemplateLine(const TemplateLineValues& templateLine, int expectedGuests, bool chargeCorkage,
                                       const GuestQuantity& fromGuests)
{
    return NewLine(templateLine.GuestMultiplierRounding, templateLine.ListPrice, templateLine.UnitCost, chargeCorkage,
                   templateLine.Quantity, templateLine.GuestMultiplier, expectedGuests, fromGuests);
}

BarLineAmounts BarLineFromTemplateItem(const TemplateLineValues& templateLine, const CatalogItemDefaults* item,
                                       int expectedGuests, bool chargeCorkage, const GuestQuantity& fromGuests)
{
    const CatalogItemDefaults defaults = item ? *item : CatalogItemDefaults{};
    Currency quantity = templateLine.Quantity;
    Currency multiplier = templateLine.GuestMultiplier;
    // Neither given on the template line: the item's multiplier goes before its default quantity.
    if (quantity.IsZero() && multiplier.IsZero()) {
        // An item with default quantity 6 and multiplier 0.25 passes on quantity 0 and multiplier
        // 0.25, so the guests decide; dropped straight from the catalog it opens at 6. The
        // quantity has to be 0 here, because NewLine would prefer it to the multiplier.
        multiplier = defaults.DefaultGuestMultiplier;
        quantity = multiplier.IsZero() ? defaults.DefaultQuantity : Currency();
    }
    // Price and cost come from the item even if the template line has its own, while the rounding
    // code is the template line's.
    return NewLine(templateLine.GuestMultiplierRounding, defaults.ListPrice, defaults.UnitCost, item && chargeCorkage,
                   quantity, multiplier, expectedGuests, fromGuests);
}

BarHeaderTotals BarTotals(moxBarCalculator& calculator, int categoryCount)
{
    BarHeaderTotals totals;
    totals.TotalSales = calculator.GetTotalSales();
    totals.TotalCosts = calculator.GetTotalCost();
    // Without the charge, bottles and fees stay at the zeros the struct starts with.
    if (calculator.ChargeCorkage()) {
        totals.CorkageBottles = calculator.CorkageBottles();
        totals.CorkageFees = calculator.CorkageTotal();
    }
    // Bounded by the code list and by the array: a list of 5 entries fills codes 0 to 4, and codes
    // from Count on are not asked for.
    for (int code = 0; code < categoryCount && code < SalesCategoryAmounts::Count; ++code) {
        totals.Sales.values[code] = calculator.GetCategorySales(code);
        totals.Costs.values[code] = calculator.GetCategoryCost(code);
    }
    return totals;
}

void WriteBarTotals(vdb::Table& header, const BarHeaderTotals& totals)
{
    header.FieldByName(QStringLiteral("Total Corkage Bottles")).SetAsInteger(totals.CorkageBottles);
    header.FieldByName(QStringLiteral("Total Corkage Fees")).SetAsCurrency(totals.CorkageFees);
    header.FieldByName(QStringLiteral("Total Sales")).SetAsCurrency(totals.TotalSales);
    header.FieldByName(QStringLiteral("Total Costs")).SetAsCurrency(totals.TotalCosts);
    // The amounts of the categories go into a single field as bytes, not into a column per
    // category.
    header.FieldByName(QStringLiteral("Sales")).SetAsBytes(totals.Sales.ToBytes());
    header.FieldByName(QStringLiteral("Costs")).SetAsBytes(totals.Costs.ToBytes());
}

} // namespace vcatalog

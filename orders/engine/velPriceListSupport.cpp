/*
 * Works out an item's price on a numbered list from its stored prices, its cost and the list's row
 * in the definitions table. A list may be derived from another, so ListPrice recurses towards the
 * list a price comes from, while StampListPrice recurses towards the lists that depend on it; a
 * visited set carried through each walk stops stored cycles. The definitions are read through one
 * shared cursor, so a row is copied into a Definition before a nested step moves it. The rounding,
 * guest quantity and print flag helpers work without that table.
 */
#include "orders/engine/velPriceListSupport.h"

#include "components/data/mxTable.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"

#include <cstdint>
#include <exception>
#include <vector>

namespace {

using vbase::Currency;

const QString PriceListNumber = QStringLiteral("Price List Number");

// These numbers are compared with the stored "Method Of Calculation", so they must not be
// renumbered. A value outside them falls to the default case in ListPrice and keeps the stored
// price.
enum Method { Fixed = 0, CostPercentage = 1, ListPercentage = 2, CostPremium = 3, ListPremium = 4 };

struct Definition {
    int method = Fixed;
    int rounding = 0;
    int basedOn = 0;
    Currency percentage;
    Currency premium;
};

bool IsBasedOnAnother(int method)
{
    return method == ListPercentage || method == ListPremium;
}

// The braces fill Definition by position, so the reads must stay in the order of its fields. The
// result holds copies, which stay good after the cursor moves on.
Definition ReadDefinition(const vdb::Table& row)
{
    return {row.FieldByName(QStringLiteral("Method Of Calculation")).AsInteger(),
            row.FieldByName(QStringLiteral("Method Of Rounding")).AsInteger(),
            row.FieldByName(QStringLiteral("Based On")).AsInteger(),
            row.FieldByName(QStringLiteral("Percentage")).AsCurrency(),
            row.FieldByName(QStringLiteral("Premium")).AsCurrency()};
}

moxTable& Definitions()
{
    return RequireMainDatabase().PriceListDefinitions;
}

// Puts the definitions' cursor back where it was, with its users quiet meanwhile.
class DefinitionsPositionScope final {
public:
    // Members are initialised in declaration order and destroyed after the destructor's body, so
    // the table is quiet before the bookmark is taken and still quiet while the cursor goes back.
    DefinitionsPositionScope() : m_table(Definitions()), m_quiet(m_table), m_position(m_table.GetBookmark()) {}
    ~DefinitionsPositionScope()
    {
        // An exception leaving a destructor would end the program, so a failed return is
        // swallowed. The bookmark is tested first because its row may have gone meanwhile.
        try {
            if (!m_position.IsNull() && m_table.BookmarkValid(m_position))
                m_table.GotoBookmark(m_position);
        } catch (...) {
        }
    }
    DefinitionsPositionScope(const DefinitionsPositionScope&) = delete;
    DefinitionsPositionScope& operator=(const DefinitionsPositionScope&) = delete;

    moxTable& Table() { return m_table; }

private:
    moxTable& m_table;
    moxUpdateScope m_quiet;
    vdb::Bookmark m_position;
};

bool LocateDefinition(moxTable& definitions, int listNumber)
{
    return definitions.Locate(PriceListNumber, listNumber);
}

// Count keeps the index inside the entries array; the code list may use fewer.
bool IsUsedList(int listNumber)
{
    return listNumber >= 0 && listNumber < PriceListArray::Count &&
           listNumber < RequireMainDatabase().CodeLists().clPriceList.UsedEntries();
}

Currency ListPrice(const PriceListArray* prices, int listNumber, Currency base, std::bitset<256>& visited)
{
    if (!prices || !IsUsedList(listNumber))
        return {};
    const PriceListEntry& entry = prices->entries[std::size_t(listNumber)];
    // An override wins over the definition, also when another list is based on this one, so the
    // dependent prices follow the override.
    if (entry.overridden || visited.test(std::size_t(listNumber)))
        return entry.price;
    visited.set(std::size_t(listNumber));
    Currency price = entry.price;
    try {
        Definitions().Refresh();
        DefinitionsPositionScope scope;
        if (!LocateDefinition(scope.Table(), listNumber))
            return price;
        const Definition definition = ReadDefinition(scope.Table());
        // The percentage is the whole price, not a markup: 150 gives 1.5, so a cost of 10.00
        // becomes 15.00 before rounding.
        const Currency fraction = definition.percentage / std::int64_t{100};
        switch (definition.method) {
        case CostPercentage: price = RoundPrice(definition.rounding, base * fraction); break;
        case ListPercentage:
            // The other list's price arrives already rounded by its own definition and is then
            // scaled and rounded by this one: 15.00 there and 90 percent here give 13.50. The
            // nested call moves the cursor, which does not matter because definition is a copy.
            price = RoundPrice(definition.rounding, ListPrice(prices, definition.basedOn, base, visited) * fraction);
            break;
        // Without a cost the price is 0 rather than the bare premium, and ListPremium treats a
        // zero list price the same way. Premium prices skip RoundPrice: 10.00 plus 2.53 stays
        // 12.53.
        case CostPremium: price = base.IsZero() ? Currency{} : base + definition.premium; break;
        case ListPremium: {
            const Currency basePrice = ListPrice(prices, definition.basedOn, base, visited);
            price = basePrice.IsZero() ? Currency{} : basePrice + definition.premium;
            break;
        }
        default: break;
        }
    } catch (const std::exception&) {
        // A failed lookup or an overflowing amount gives the stored price instead of reaching the
        // caller.
        return entry.price;
    }
    return price;
}

void StampListPrice(PriceListArray& prices, int listNumber, vbase::TDateTime when, Currency cost,
                    std::bitset<256>& visited)
{
    // The range is tested first because the bitset raises std::out_of_range beyond its 256 bits.
    if (listNumber < 0 || listNumber >= PriceListArray::Count || visited.test(std::size_t(listNumber)))
        return;
    visited.set(std::size_t(listNumber));
    PriceListEntry& entry = prices.entries[std::size_t(listNumber)];
    // Only the date and the cost are stamped; the stored price is left alone.
    entry.dateSet = when;
    entry.costWhenSet = cost;
    // Dependants are collected before the recursion, since each nested call walks the same cursor
    // and would upset this loop. With list 2 based on 1 and 3 based on 2, stamping 1 reaches 2 and
    // then 3.
    std::vector<int> dependants;
    {
        DefinitionsPositionScope scope;
        moxTable& definitions = scope.Table();
        for (definitions.First(); !definitions.Eof(); definitions.Next()) {
            const Definition definition = ReadDefinition(definitions);
            if (IsBasedOnAnother(definition.method) && definition.basedOn == listNumber)
                dependants.push_back(definitions.FieldByName(PriceListNumber).AsInteger());
        }
    }
    for (const int dependant : dependants)
        StampListPrice(prices, dependant, when, cost, visited);
}

} // namespace

Currency CalculateListPrice(const PriceListArray* prices, int listNumber, Currency base)
{
    std::bitset<256> visited;
    return ListPrice(prices, listNumber, base, visited);
}

Currency RoundPrice(int method, Currency amount)
{
    if (amount.IsZero())
        return amount;
    const std::int64_t raw = amount.Raw();
    const std::int64_t whole = raw / Currency::Scale;
    // An amount of 2.32 has the raw value 23200, which gives whole 2, cents 32, last digit 2 and
    // dimes 3.
    const std::int64_t cents = (raw % Currency::Scale) / 100;
    const std::int64_t lastDigit = cents > 0 ? cents % 10 : 0;
    const std::int64_t dimes = cents / 10;
    const Currency units = Currency::FromInt(whole);
    const auto at = [&](std::int64_t hundredths) { return units + Currency::FromRaw(hundredths * 100); };
    // Past 90 cents the next dime carries into the units: 2.97 has 9 dimes, and at(100) makes
    // 3.00.
    const Currency nextDime = at((dimes + 1) * 10);
    const Currency dimeAnd5 = at(dimes * 10 + 5);
    const Currency dimeAnd9 = at(dimes * 10 + 9);
    const Currency nextUnit = units + Currency::FromInt(1);
    switch (method) {
    case 1: return lastDigit == 5 ? amount : lastDigit < 5 ? dimeAnd5 : nextDime;
    case 2: return lastDigit == 0 ? amount : nextDime;
    // Methods 3 and 9 both go up to the next quarter, 2.32 to 2.50, but differ at whole prices:
    // 2.00 becomes 2.25 under 3 and stays 2.00 under 9.
    case 3:
        if (cents == 0)
            return at(25);
        if (cents % 25 == 0)
            return amount;
        return cents >= 75 ? nextUnit : cents < 25 ? at(25) : cents < 50 ? at(50) : at(75);
    case 4: return cents == 0 ? amount : nextUnit;
    case 5: return lastDigit == 9 ? amount : dimeAnd9;
    // Methods 6 to 8 differ in the endings they keep and in where a high last digit goes: 2.30
    // becomes 2.35 under 6 but stays under 7 and 8, while 2.36 becomes 2.39 under 6 and 7 and 2.40
    // under 8.
    case 6: return lastDigit == 5 || lastDigit == 9 ? amount : lastDigit < 5 ? dimeAnd5 : dimeAnd9;
    case 7: return lastDigit == 0 || lastDigit == 5 || lastDigit == 9 ? amount : lastDigit < 5 ? dimeAnd5 : dimeAnd9;
    case 8: return lastDigit == 0 || lastDigit == 5 ? amount : lastDigit < 5 ? dimeAnd5 : nextDime;
    case 9:
        if (cents % 25 == 0)
            return amount;
        return cents > 75 ? nextUnit : cents < 25 ? at(25) : cents < 50 ? at(50) : at(75);
    default: return amount;
    }
}

bool CanEditListPrice(const PriceListArray* prices, int listNumber)
{
    if (!UserHasRight(QStringLiteral("Catalog"), 2))
        return false;
    if (listNumber < 0 || listNumber >= PriceListArray::Count)
        return true;
    // The override is asked before the definition, because an overridden price can be edited even
    // on a calculated list.
    if (prices && prices->entries[std::size_t(listNumber)].overridden)
        return true;
    try {
        moxTable& definitions = Definitions();
        if (!LocateDefinition(definitions, listNumber))
            return false;
        return ReadDefinition(definitions).method == Fixed;
    } catch (const std::exception&) {
        return true;
    }
}

void SetListPriceChange(PriceListArray& prices, int listNumber, vbase::TDateTime when, Currency cost)
{
    std::bitset<256> visited;
    StampListPrice(prices, listNumber, when, cost, visited);
}

// True when the links end at a list that needs no other; false at a missing definition or at a
// list already in visited, which the caller seeds with its starting lists. The walk leaves the
// shared cursor on the last list located, so CanBasePriceListOn holds a position scope around it.
bool CheckBasedOnChain(int listNumber, std::bitset<256>& visited)
{
    moxTable& definitions = Definitions();
    if (!LocateDefinition(definitions, listNumber))
        return false;
    const Definition definition = ReadDefinition(definitions);
    if (!IsBasedOnAnother(definition.method))
        return true;
    const int basedOn = definition.basedOn;
    const bool tracked = basedOn >= 0 && basedOn < int(visited.size());
    if (tracked && visited.test(std::size_t(basedOn)))
        return false;
    if (tracked)
        visited.set(std::size_t(basedOn));
    return CheckBasedOnChain(basedOn, visited);
}

bool CanBasePriceListOn(int listNumber, int basedOn)
{
    const auto inRange = [](int list) { return list >= 0 && list < PriceListArray::Count; };
    if (listNumber == basedOn || !inRange(listNumber) || !inRange(basedOn))
        return false;
    DefinitionsPositionScope scope;
    std::bitset<256> visited;
    // Seeding both ends refuses a loop through either: if list 5 is already based on 3, basing 3
    // on 5 meets 3 again and gives false.
    visited.set(std::size_t(listNumber));
    visited.set(std::size_t(basedOn));
    return CheckBasedOnChain(basedOn, visited);
}

// A multiplier of 0.1 and 25 guests make 2.5, which becomes 3 under rounding 1, 2 under 2 or 3,
// and otherwise stays 2.5. Rounding 3 has a floor of 1, so 4 guests (0.4) or none still give 1.
Currency QuantityFromGuests(int rounding, int guests, Currency defaultQuantity, Currency multiplier)
{
    if (multiplier.IsZero())
        return defaultQuantity;
    const Currency quantity = multiplier * std::int64_t{guests};
    const Currency whole = Currency::FromInt(quantity.Raw() / Currency::Scale);
    switch (rounding) {
    case 1: return quantity == whole ? quantity : whole + Currency::FromInt(1);
    case 2: return whole;
    case 3: return quantity >= Currency::FromInt(1) ? whole : Currency::FromInt(1);
    default: return quantity;
    }
}

void CopyPrintOnFlags(const vdb::Table& source, vdb::Table& destination)
{
    // The flags go over one by one, so those copied before a failure keep their new values.
    try {
        for (int flag = 0; flag < 10; ++flag) {
            const QString name = QStringLiteral("Print On Flag %1").arg(flag);
            destination.FieldByName(name).SetAsBoolean(source.FieldByName(name).AsBoolean());
        }
    } catch (const std::exception&) {
    }
}

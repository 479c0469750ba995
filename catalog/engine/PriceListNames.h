#pragma once

#include <QString>

class moxCodeList;

// The price lists' names, kept in clPriceList at the list's code, and what a list's method of
// calculation uses.
namespace vcatalog {

// The list's name is taken out of clPriceList: "<not used>" in its place, or, for the last list in
// use, the entry cleared so that the lists end one earlier. The code to show next.
int RemovePriceListName(moxCodeList& priceLists, int code);
// The list's definition was stored under name: clPriceList takes it at the code and is saved.
void StorePriceListName(moxCodeList& priceLists, int code, const QString& name);
// Another list than code has the name, letter case ignored.
bool PriceListNameTaken(moxCodeList& priceLists, int code, const QString& name);

// The fields a "Method Of Calculation" works with; the others are kept at 0.
struct PriceListMethodUse {
    bool percentage = false; // "Percentage" and "Method Of Rounding"
    bool basedOn = false;    // "Based On"
    bool premium = false;    // "Premium"
};
PriceListMethodUse PriceListMethodUses(int method);

} // namespace vcatalog

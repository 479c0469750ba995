#pragma once

#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QString>
#include <bitset>

class moxOrderedTable;
class moxTable;

namespace vdb {
class Table;
}

// Prices of the twenty price lists. The definitions are the central "PriceListDefinitions.db"
// table's rows; each lookup that moves its cursor puts it back and keeps its users quiet meanwhile,
// since the editors share that cursor. None of these routines shows a message.

// 0 for a list outside 0..19 or beyond clPriceList's used entries, or without prices. A list met
// again on its "Based On" chain gives its stored price, so a stored cycle ends.
vbase::Currency CalculateListPrice(const PriceListArray* prices, int listNumber, vbase::Currency base);
// Raises std::overflow_error rather than wrap.
vbase::Currency RoundPrice(int method, vbase::Currency amount);
// Asks the "Catalog" right at level 2 itself.
bool CanEditListPrice(const PriceListArray* prices, int listNumber);
// Stamps the list and every list based on it, over the whole tree (a stored cycle stamped once).
void SetListPriceChange(PriceListArray& prices, int listNumber, vbase::TDateTime when, vbase::Currency cost);
bool CanBasePriceListOn(int listNumber, int basedOn);
bool CheckBasedOnChain(int listNumber, std::bitset<256>& visited);
vbase::Currency QuantityFromGuests(int rounding, int guests, vbase::Currency defaultQuantity,
                                   vbase::Currency multiplier);
// Stops silently at the first flag that fails.
void CopyPrintOnFlags(const vdb::Table& source, vdb::Table& destination);

// Detail lines from catalog items and templates, into whichever line table the caller passes. A
// merge field's prefix is rewritten to alias ("Orders", "Quotes", "SalesCredits"). Lines are left
// unposted by the fills; the template routines post each line they add.

void FillDetailFromCatalog(const vdb::Table& catalog, vdb::Table& line, int priceList, int guests,
                           const QString& alias);
void CopyTemplateDirectLine(const vdb::Table& templateLine, vdb::Table& line, int priceList, int guests,
                            const QString& alias);
// All of the template's lines or none: one transaction. The first inserted line ends current.
void InsertTemplate(moxTable& templateHeader, moxOrderedTable& lines, bool before, int priceList, int guests,
                    const QString& alias);
// Without a transaction of its own; a sub-template already on the expansion path is not expanded
// again.
void AddTemplateLines(const vdb::Table& templateHeader, moxOrderedTable& lines, bool first, int priceList, int guests,
                      const QString& alias);

void FillSalesCreditLineFromCatalog(const vdb::Table& catalog, vdb::Table& line, int priceList, int guests);
void CopyTemplateDirectLineToSalesCredit(const vdb::Table& templateLine, vdb::Table& line, int priceList, int guests);
void InsertTemplateIntoSalesCredit(moxTable& templateHeader, moxOrderedTable& lines, bool before, int priceList,
                                   int guests);
void AddSalesCreditTemplateLines(const vdb::Table& templateHeader, moxOrderedTable& lines, bool first, int priceList,
                                 int guests);

// Left to right; text a replacement put in is not scanned again. An empty alias changes nothing.
QString RewriteMergePrefix(const QString& source, const QString& target, const QString& text);
// Catalog and template prefixes, then orders' unless alias names orders, quotes' unless it names
// quotes, all to alias.
QString RewriteMergePrefixes(const QString& text, const QString& alias);

// The template editor's own.
void SetTemplateLineFromCatalog(const vdb::Table& catalog, vdb::Table& templateLines);
void SetTemplateLineFromSubTemplate(const vdb::Table& templateHeader, vdb::Table& templateLines);
void CopyTemplateLines(const vdb::Table& sourceTemplateHeader, moxOrderedTable& templateLines, bool before);
// False when the template at templateHeaders' cursor is name or contains it at any depth; a stored
// cycle that does not pass through name ends the walk.
bool SubTemplateAllowed(moxTable& templateHeaders, const QString& name);

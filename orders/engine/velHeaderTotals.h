#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

class moxTaxCalculator;

namespace vdb {
class Table;
}

// The stored totals of order, quote and sales-credit headers, worked out by the totals engine
// outside the editors (rebuild, tax-definition change, headers made from bookings).

// Writes the engine's totals into the header (in edit or insert state); does not post. The
// calculated price and cost per person are stored per expected guest, rounded to cents (0 without
// guests), and "Amount Balance", where the header has it, is the total less the deposits.
void StoreHeaderTotals(moxTaxCalculator& calculator, vdb::Table& header);
// An order's or quote's values that choose the tax definition, the service charge, the package
// and the guests, before its lines; the discounts are the caller's. An empty "Function Date"
// raises "Invalid function date".
void FeedHeader(moxTaxCalculator& calculator, const vdb::Table& header);
// Feeds the header, its discounts and its lines to the engine and, when the calculation
// succeeded, stores the totals and posts the header, whatever the total. A failed calculation
// stores nothing and raises the engine's error (velmoraException with its text when the engine
// only reports it); an empty "Function Date" raises "Invalid function date". The caller
// repositions the lines.
void RecalculateHeaderTotals(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator);
// The same as of that day (an invoice date): the taxes and site service charge in force then, the
// order's own function date and fixed definition set aside. The calculation is whole or fails: a
// line that cannot be read raises "Error in detail line. " and a package formula that cannot be
// loaded "Error loading formula. ", each with the error's text.
void RecalculateHeaderTotalsAsOf(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator,
                                 vbase::TDateTime date);
// The same for a sales credit: "Issue Date" (today when empty), the site gratuity, no package and
// no guests.
void RecalculateCreditTotals(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator);
// The same as of the issue date, whole: a line that cannot be read raises "Error in detail line. ".
void RecalculateCreditTotalsAsOf(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator,
                                 vbase::TDateTime date);

namespace vorders {

// An amount shared among the guests, rounded to cents; 0 without guests.
vbase::Currency PerGuest(vbase::Currency amount, int guests);

} // namespace vorders

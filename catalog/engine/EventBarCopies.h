#pragma once

// A saved bar, current or posted, read from the register, copied as a new current bar of a
// pending order.
namespace vcatalog {

// Whether the register row of that "Transaction Number" is a posted bar (its copy proposes no
// order); the pending order the copy proposes, 0 for none.
bool IsPostedBar(int sourceTransactionNumber);
int ProposedOrderForCopy(int sourceTransactionNumber);

// Copies the bar as a new bar of the order, in one transaction: the header from the order and the
// source's bartender, corkage, bar type and notes; each line with its opening quantity again from
// the new guests and today's price of its catalog item (or template line) on the bar's price
// list; the totals from the bar calculator. The new bar's "Transaction Number"; a failure leaves
// no new bar and reaches the caller, a missing source or order raises velmoraException.
int CopyEventBar(int sourceTransactionNumber, int orderNumber);

} // namespace vcatalog

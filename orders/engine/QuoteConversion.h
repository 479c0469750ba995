#pragma once

namespace vorders {

// Where a conversion is started: the question and the closing text differ.
enum class ConversionEntry { QuoteEditor, QuoteList };

// Turns the quote of that transaction number into a pending order. Needs "Quotes" at level 3 and
// "Contracts" at level 2; asks first. The quote's lock and its booking's are taken before one
// transaction makes the order with the quote's phones and lines, confirms the booking, gives the
// quote's register row State 2 with its note, moves the stick-on notes and deletes the quote with
// its live lines (their register copies and the quote's phone rows stay); the locks go after it.
// A failure leaves everything as it was and is shown; a booking that cannot be confirmed only
// stays unconfirmed. Answers the new order's transaction number, 0 when nothing was converted.
int ConvertQuoteToOrder(int quoteTransactionNumber, ConversionEntry entry);

} // namespace vorders

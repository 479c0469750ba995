#pragma once

#include "components/data/mxTypSupFormat.h"

#include <QString>
#include <optional>

// How the numeric editor reads its text under the regional settings: blanks, thousands
// separators, the currency symbol and "%" go; parentheses mean a negative amount ("($1,234.50)"
// reads as -1234.50); an empty text reads as 0.
QString CleanNumericText(const QString& text, const vbase::NumberFormats& settings);

// The cleaned text cut at the first decimal separator (decimals dropped, not rounded); 0 when it is
// no 32-bit integer.
int NumericTextAsInteger(const QString& text, const vbase::NumberFormats& settings);

// The cleaned text rounded to four decimals; 0 when it is no number or does not fit.
vbase::Currency NumericTextAsCurrency(const QString& text, const vbase::NumberFormats& settings);

// A value of the kind as the messages show one: 85, $12.50, 12.5%.
QString NumericExample(moxNumericTypes kind);

// Why a typed text is no value of the kind within lo..hi ("" when it is one): unreadable text, decimals
// in a whole number and values out of the range are refused, never turned into 0 or cut.
QString TypedNumericFault(const QString& text, moxNumericTypes kind, vbase::Currency lo, vbase::Currency hi,
                          const vbase::NumberFormats& settings);

#pragma once

#include "components/data/mxTypSupFormat.h"

#include <QString>

// How the numeric editor reads its text under the regional settings: blanks, thousands
// separators, the currency symbol and "%" go; parentheses mean a negative amount ("($1,234.50)"
// reads as -1234.50); an empty text reads as 0.
QString CleanNumericText(const QString& text, const vbase::NumberFormats& settings);

// The cleaned text cut at the first decimal separator (decimals dropped, not rounded); 0 when it is
// no 32-bit integer.
int NumericTextAsInteger(const QString& text, const vbase::NumberFormats& settings);

// The cleaned text rounded to four decimals; 0 when it is no number or does not fit.
vbase::Currency NumericTextAsCurrency(const QString& text, const vbase::NumberFormats& settings);

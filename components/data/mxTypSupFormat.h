#pragma once

#include "platform/base/Currency.h"
#include "platform/base/RegionalSettings.h"

#include <QString>

// The kinds of numeric editors and cells.
enum class moxNumericTypes { ntInteger, ntPercent, ntCurrency, ntQuantity };

// Integers have thousands separators and no decimals; percents and quantities 4 decimals with the
// trailing zeros trimmed (percents then get "%"); currency the regional currency format. A value
// with more integer digits than the kind's precision (10, 7, 18, 9) is written as "1.5E10".
QString FormatNumeric(moxNumericTypes kind, vbase::Currency value);
// As FormatNumeric with the given decimals for percent, currency and quantity, not trimmed.
QString FormatNumericDigits(moxNumericTypes kind, int decimals, vbase::Currency value);
// Drops the trailing "0"s and then a trailing decimal separator of a text that has a decimal
// separator; a text in exponent notation is returned as it is.
QString TrimTrailingZeros(const QString& text);

#pragma once

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/Variant.h"

#include <QString>
#include <functional>

namespace vrep {

// Display formats of report components, the same under every locale.
//
// Numbers: a print pattern "%d" (whole number), "%g" (shortest general number, 15 digits) or "%m"
// (money in the site's format), with an optional width and precision ("%8.2m", "%-5d") and any
// text around it ("Total: %m").
// Dates and times: d dd ddd dddd (day, two digits, Sun, Sunday), m mm mmm mmmm (month, two digits,
// Jan, January), yy yyyy, h hh (hour, two digits), nn (minutes), am/pm (12-hour clock; AM/PM
// prints capitals); text in quotes and every other character print as written.

// The site's money format, given the amount and the decimals a pattern asks for ("%.0m"), or -1 for
// the site's own; the default prints "$1,234.56" and "-$1,234.56".
using MoneyFormatter = std::function<QString(vbase::Currency, int decimals)>;
void SetMoneyFormatter(MoneyFormatter formatter); // an empty function restores the default
QString FormatMoney(vbase::Currency value);

QString FormatNumber(const QString& pattern, double value);
QString FormatCurrency(const QString& pattern, vbase::Currency value);
QString FormatDateTime(const QString& pattern, vbase::TDateTime value);

// A field value through a display format: numbers through a print pattern, dates and times through
// a date pattern, everything else (and an empty format) as its text. Null prints empty.
QString FormatValue(const vbase::Variant& value, const QString& format);

} // namespace vrep

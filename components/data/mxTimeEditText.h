#pragma once

#include "components/data/mxDateEditText.h"

#include <QString>
#include <optional>

// Quick time entry: upper-cases the text and, when it has no time separator, makes 1 to 4 leading
// digits a time (9 -> 9:00, 930 -> 9:30, 1030 -> 10:30; digits past the fourth are dropped); a
// trailing A or P becomes the AM or PM designator, "N" noon and "M" one minute before midnight.
QString NormalizeTimeText(const QString& text, const vbase::DateTimeFormats& settings);

// 24:00, the midnight that ends a day (an end time reaching midnight), is the time 1.0; 0 is the
// midnight that starts it.
constexpr vbase::TDateTime EndOfDay = 1.0;
// A time of day (0 to 1) that is 24:00 to the millisecond.
bool IsEndOfDay(vbase::TDateTime time);

// A time text: hours and minutes, optional seconds, joined by the time separator, optionally
// followed by the AM or PM designator; 24:00 without a designator is EndOfDay. nullopt for an
// empty text or one that is no time of day.
std::optional<vbase::TDateTime> ParseTimeText(const QString& text, const vbase::DateTimeFormats& settings);

// The time of day in the short time format; EndOfDay shows as 24:00, or 12:00 AM on a 12-hour
// clock.
QString FormatShortTime(vbase::TDateTime time, const vbase::DateTimeFormats& settings);

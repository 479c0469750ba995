#pragma once

#include "platform/base/RegionalSettings.h"

#include <QFontMetrics>
#include <QString>
#include <optional>

// The date editor's format: the short date format with the century always shown.
QString EditDateFormat(const vbase::DateTimeFormats& settings);
// Empty for the date 0 ("no date") and for a value that is no date.
QString FormatEditDate(vbase::TDateTime date, const vbase::DateTimeFormats& settings);

// The width of the widest text the format gives for any date, in the metrics' font: every month
// with days of every weekday, at a morning and an evening time.
int WidestDateWidth(const QFontMetrics& metrics, const QString& format, const vbase::DateTimeFormats& settings);

// A typed date: day, month and year in the short format's order, each required, separated by any
// non-digits (a year of one or two digits falls within 50 years of today's); or the text as the
// editor shows it, month names included; or the ISO form 2024-06-01. todayText alone stands for
// today. Empty text gives 0; nullopt when the text is no date.
std::optional<vbase::TDateTime> ParseEditDate(const QString& text, const vbase::DateTimeFormats& settings,
                                              const QString& todayText = {});

#pragma once

#include "platform/base/DateTime.h"

#include <QLocale>
#include <QString>
#include <optional>

// The regional date and time settings the date and time editors follow. Formats use Qt's
// letters (d M yy yyyy; h hh H HH m mm s ss AP ap).
struct moxDateTimeSettings {
    QString shortDateFormat = QStringLiteral("M/d/yyyy");
    QString shortTimeFormat = QStringLiteral("h:mm AP");
    QString timeSeparator = QStringLiteral(":");
    // Both empty on a 24-hour clock.
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");

    static moxDateTimeSettings FromLocale(const QLocale& locale);
    bool operator==(const moxDateTimeSettings&) const = default;
};

// The settings in force: QLocale::system()'s until SetDateTimeSettings replaces them.
const moxDateTimeSettings& DateTimeSettings();
void SetDateTimeSettings(const moxDateTimeSettings& settings);

// The short date format with the century always shown ("M/d/yy" becomes "M/d/yyyy").
QString EditDateFormat(const moxDateTimeSettings& settings);
// Empty for the date 0 ("no date") and for a value that is no date.
QString FormatEditDate(vbase::TDateTime date, const moxDateTimeSettings& settings);

// A typed date: day, month and year in the short format's order, each required, separated by any
// non-digits; a year of one or two digits falls within 50 years of today's. todayText alone stands
// for today. Empty text gives 0; nullopt when the text is no date.
std::optional<vbase::TDateTime> ParseEditDate(const QString& text, const moxDateTimeSettings& settings,
                                              const QString& todayText = {});

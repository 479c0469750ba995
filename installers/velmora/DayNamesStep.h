#pragma once

#include <QString>
#include <QStringList>

namespace vinstaller {

// The special-day sets a main install can write: the answers' "Country" word, or the welcome
// page's choice, Canada unless told otherwise.
enum class DayNameCountry { Canada, Usa, Neither };
// "USA" or "U.S.A." the U.S. set, "Neither" none, anything else (empty included) Canada.
DayNameCountry CountryFromAnswer(const QString& answer);
// Dayseed's set word for the country.
QString DayseedWord(DayNameCountry country);

// Runs Dayseed on the day-names table of a database this install made: the program and its
// arguments as an array (no shell), at most timeoutMs, after which it is stopped. Returns what
// went wrong for the final page, empty when it wrote the days.
QString RunDayNames(const QString& dayseed, const QString& dayNamesTable, DayNameCountry country,
                    int timeoutMs = 180000);

} // namespace vinstaller

/*
 * Checks how date, time and number formats are taken from a QLocale and how the settings in force
 * are replaced. The C locale must give the built-in defaults, while other locales supply their own
 * patterns, names and separators. Formatting functions receive the formats as arguments, but
 * Regional returns one shared set, so the test that changes it saves and restores it.
 */
#include "platform/base/RegionalSettings.h"

#include <gtest/gtest.h>

namespace {

using vbase::EncodeDate;
using vbase::RegionalSettings;

TEST(RegionalSettingsTest, TheCLocaleGivesTheProgramsDefaults)
{
    // The same locale reached in three ways; a check that recognised only one of them would miss
    // the others.
    for (const QLocale& locale : {QLocale::c(), QLocale(QStringLiteral("C")), QLocale(QStringLiteral("POSIX"))}) {
        const RegionalSettings settings = RegionalSettings::FromLocale(locale);
        EXPECT_EQ(settings, RegionalSettings{}) << locale.name().toStdString();
        EXPECT_EQ(settings.dates.shortDateFormat, QStringLiteral("M/d/yyyy"));
        EXPECT_EQ(settings.dates.shortTimeFormat, QStringLiteral("h:mm AP"));
        EXPECT_EQ(settings.numbers.thousandSeparator, QStringLiteral(","));
        EXPECT_EQ(settings.numbers.currencyString, QStringLiteral("$"));
    }
}

TEST(RegionalSettingsTest, OtherLocalesGiveTheirOwnFormatsAndNames)
{
    // The expected texts are UTF-8 literals compared with formatted output, so a case covers the
    // pattern and the names put into it together.
    const struct {
        QLocale locale;
        const char* shortDate;
        const char* longDate;
        const char* longTime;
        const char* decimal;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/15/2026", "Tuesday, December 15, 2026", "1:05:09 PM",
         "."},
        {QLocale(QLocale::German, QLocale::Germany), "15.12.2026", "Dienstag, 15. Dezember 2026", "13:05:09", ","},
    };
    // The afternoon hour separates 12-hour from 24-hour patterns: 13:05:09 must appear as "1:05:09
    // PM" in one case and unchanged in the other.
    const vbase::TDateTime when = EncodeDate(2026, 12, 15) + vbase::EncodeTime(13, 5, 9);
    for (const auto& c : cases) {
        const RegionalSettings settings = RegionalSettings::FromLocale(c.locale);
        const auto& dates = settings.dates;
        // A locale's short pattern may have a two-digit year, so it is widened before use;
        // otherwise the year could appear as 26.
        EXPECT_EQ(vbase::FormatDateAs(when, vbase::WithCentury(dates.shortDateFormat), dates),
                  QString::fromUtf8(c.shortDate));
        EXPECT_EQ(vbase::FormatDateAs(when, dates.longDateFormat, dates), QString::fromUtf8(c.longDate));
        EXPECT_EQ(dates.names.toString(vbase::ToQTime(when), dates.longTimeFormat), QString::fromUtf8(c.longTime));
        EXPECT_EQ(settings.numbers.decimalSeparator, QString::fromUtf8(c.decimal));
    }
}

TEST(RegionalSettingsTest, NoDateFormatsEmptyAndTheCenturyIsAlwaysShown)
{
    // Zero stands for no date here, so 30 December 1899 cannot be shown through this function.
    EXPECT_EQ(vbase::FormatDateAs(0, QStringLiteral("M/d/yyyy"), {}), QString());
    EXPECT_EQ(vbase::WithCentury(QStringLiteral("M/d/yy")), QStringLiteral("M/d/yyyy"));
    // A year that already has four digits must be left alone, not widened again.
    EXPECT_EQ(vbase::WithCentury(QStringLiteral("dd.MM.yyyy")), QStringLiteral("dd.MM.yyyy"));
}

TEST(RegionalSettingsTest, InstalledSettingsAreTheOnesInForce)
{
    // Kept for the end of the test, because the setters below change what other tests would see.
    const RegionalSettings saved = vbase::Regional();
    vbase::DateTimeFormats dates;
    dates.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    vbase::SetDateTimeFormats(dates);
    vbase::NumberFormats numbers;
    numbers.decimalSeparator = QStringLiteral(",");
    vbase::SetNumberFormats(numbers);
    // Checked after both setters have run, so replacing the numbers must not have reset the dates.
    EXPECT_EQ(vbase::Regional().dates, dates);
    EXPECT_EQ(vbase::Regional().numbers, numbers);
    vbase::SetRegional(saved);
    EXPECT_EQ(vbase::Regional(), saved);
}

} // namespace

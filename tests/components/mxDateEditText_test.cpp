/*
 * Checks the conversion between dates and edit text without any widget, under several regional
 * formats. Parsing gives three kinds of result: a date, zero for a blank text, and no value for a
 * text that is not a date. Formatting goes the other way, shows the year in four digits and turns
 * zero into an empty text. Tests whose result may depend on today fix the clock first.
 */
#include "components/data/mxDateEditText.h"

#include <gtest/gtest.h>

namespace {

using vbase::EncodeDate;

vbase::DateTimeFormats DayFirst()
{
    vbase::DateTimeFormats settings;
    // Has a two-digit year on purpose, to show that the edit format widens it to four.
    settings.shortDateFormat = QStringLiteral("dd.MM.yy");
    return settings;
}

TEST(DateEditTextTest, TypedDatesNeedDayMonthAndYearInTheFormatsOrder)
{
    // Noon on 14 March 2025. The two-digit years below fall between 1975 and 2074: 74 becomes 2074
    // and 75 becomes 1975.
    const vbase::FixedClock clock(EncodeDate(2025, 3, 14) + 0.5);
    const vbase::DateTimeFormats us;
    const struct {
        const char* text;
        std::optional<vbase::TDateTime> date;
    } cases[] = {
        {"", 0.0},
        {"  ", 0.0},
        {"6/1/2024", EncodeDate(2024, 6, 1)},
        {"06-01-2024", EncodeDate(2024, 6, 1)},
        {" 12/31/1999 ", EncodeDate(1999, 12, 31)},
        {"2/29/2024", EncodeDate(2024, 2, 29)},
        {"1/2/24", EncodeDate(2024, 1, 2)},
        {"1/2/74", EncodeDate(2074, 1, 2)},
        {"1/2/75", EncodeDate(1975, 1, 2)},
        {"2/29/2023", std::nullopt},
        {"13/1/2024", std::nullopt},
        {"6/1", std::nullopt},
        {"6/1/2024/5", std::nullopt},
        {"6/1/202", std::nullopt},
        {"June 1 2024", std::nullopt},
        {"6/1/2024x", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseEditDate(QString::fromLatin1(c.text), us), c.date) << c.text;

    // The format gives the order of the parts, not their length: one-digit days and four-digit
    // years are accepted under dd.MM.yy.
    EXPECT_EQ(ParseEditDate(QStringLiteral("1.6.2024"), DayFirst()), EncodeDate(2024, 6, 1));
    // The third argument is the text that stands for today; without it "-" is no date, as in the
    // table above. The clock's half day is dropped.
    EXPECT_EQ(ParseEditDate(QStringLiteral("-"), us, QStringLiteral("-")), EncodeDate(2025, 3, 14));
}

TEST(DateEditTextTest, DatesShowWithTheCenturyAndNoDateShowsEmpty)
{
    EXPECT_EQ(FormatEditDate(EncodeDate(2024, 6, 1), vbase::DateTimeFormats{}), QStringLiteral("6/1/2024"));
    EXPECT_EQ(FormatEditDate(EncodeDate(2024, 6, 1), DayFirst()), QStringLiteral("01.06.2024"));
    EXPECT_EQ(EditDateFormat(DayFirst()), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(FormatEditDate(0, vbase::DateTimeFormats{}), QString());
}

TEST(DateEditTextTest, SettingsComeFromTheLocale)
{
    const vbase::DateTimeFormats us =
        vbase::DateTimeFormats::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.timeSeparator, QStringLiteral(":"));
    EXPECT_EQ(us.amDesignator, QStringLiteral("AM"));
    EXPECT_EQ(us.pmDesignator, QStringLiteral("PM"));
    const vbase::DateTimeFormats german =
        vbase::DateTimeFormats::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.amDesignator, QString()); // a 24-hour clock
    EXPECT_EQ(german.timeSeparator, QStringLiteral(":"));
    EXPECT_EQ(EditDateFormat(german), QStringLiteral("dd.MM.yyyy"));
}

TEST(DateEditTextTest, WhatIsShownAndTheIsoFormReadBackUnderEachLocale)
{
    // The date tested is the 16th, which cannot be read as a month, so a swapped day and month
    // would fail.
    const vbase::FixedClock clock(EncodeDate(2026, 12, 15));
    vbase::DateTimeFormats named;
    named.shortDateFormat = QStringLiteral("d MMM yyyy");
    const struct {
        const char* name;
        vbase::DateTimeFormats settings;
        const char* shown;
    } cases[] = {
        {"C", vbase::RegionalSettings::FromLocale(QLocale::c()).dates, "12/16/2026"},
        {"en_US", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)), "12/16/2026"},
        {"de_DE", vbase::DateTimeFormats::FromLocale(QLocale(QLocale::German, QLocale::Germany)), "16.12.2026"},
        {"month names", named, "16 Dec 2026"},
    };
    const vbase::TDateTime date = EncodeDate(2026, 12, 16);
    for (const auto& c : cases) {
        EXPECT_EQ(FormatEditDate(date, c.settings), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(ParseEditDate(QString::fromLatin1(c.shown), c.settings), date) << c.name;
        EXPECT_EQ(ParseEditDate(QStringLiteral("2026-12-16"), c.settings), date) << c.name;
        // A day that February lacks is refused and does not roll over into March.
        EXPECT_EQ(ParseEditDate(QStringLiteral("2026-02-30"), c.settings), std::nullopt) << c.name;
    }
}

} // namespace

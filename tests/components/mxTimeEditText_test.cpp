/*
 * Checks, without any widget, the free functions that complete quickly typed time texts, read them
 * as fractions of a day and format such fractions for display. The clock settings go into each
 * call, so two small helpers supply a 12-hour and a 24-hour set. The cases also pin down two
 * midnights: 0.0 starts a day, while 1.0, written 24:00, ends it.
 */
#include "components/data/mxTimeEditText.h"

#include <gtest/gtest.h>

namespace {

using vbase::EncodeTime;

vbase::DateTimeFormats TwelveHour()
{
    return {};
}

vbase::DateTimeFormats TwentyFourHour()
{
    vbase::DateTimeFormats settings;
    settings.shortTimeFormat = QStringLiteral("HH:mm");
    settings.amDesignator.clear();
    settings.pmDesignator.clear();
    return settings;
}

TEST(TimeEditTextTest, QuickEntryOnATwelveHourClock)
{
    // One or two digits are an hour, three or four split before the last two (930 gives 9:30), and
    // six lose their seconds. Normalising does not validate: x merely becomes X, and refusing it
    // is left to the parser.
    const struct {
        const char* typed;
        const char* normalized;
    } cases[] = {
        {"", ""},
        {"7", "7:00"},
        {"9a", "9:00AM"},
        {"9P", "9:00PM"},
        {"10", "10:00"},
        {"930", "9:30"},
        {"930p", "9:30PM"},
        {"1030", "10:30"},
        {"103045", "10:30"},
        {"1030a", "10:30AM"},
        {"12:15p", "12:15PM"},
        {"m", "11:59PM"},
        {"n", "12:00PM"},
        {"N", "12:00PM"},
        {"10:30 am", "10:30 AM"},
        {"2400", "24:00"},
        {"x", "X"},
        {"p", "PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeTimeText(QString::fromLatin1(c.typed), TwelveHour()), QString::fromLatin1(c.normalized))
            << c.typed;
}

TEST(TimeEditTextTest, QuickEntryOnATwentyFourHourClock)
{
    EXPECT_EQ(NormalizeTimeText(QStringLiteral("m"), TwentyFourHour()), QStringLiteral("23:59"));
    EXPECT_EQ(NormalizeTimeText(QStringLiteral("1745"), TwentyFourHour()), QStringLiteral("17:45"));
    // This clock has no AM designator to complete the letter with, so a bare A stays.
    EXPECT_EQ(NormalizeTimeText(QStringLiteral("9a"), TwentyFourHour()), QStringLiteral("9:00A"));
}

TEST(TimeEditTextTest, TimeTextsReadAsTimesOfDay)
{
    // An empty optional means refusal and must stay distinct from 0.0, a real midnight. Hour 24 is
    // read only with zero minutes and no designator, and a lone 9 is refused because it has not
    // been normalised to 9:00.
    const struct {
        const char* text;
        std::optional<vbase::TDateTime> time;
    } cases[] = {
        {"9:00AM", EncodeTime(9, 0)},
        {"9:30PM", EncodeTime(21, 30)},
        {"12:00PM", EncodeTime(12, 0)},
        {"12:00AM", 0.0},
        {"10:30 am", EncodeTime(10, 30)},
        {"11:59PM", EncodeTime(23, 59)},
        {"17:45", EncodeTime(17, 45)},
        {"0:00", 0.0},
        {"10:30:15", EncodeTime(10, 30, 15)},
        {"24:00", 1.0}, // the midnight that ends the day
        {"24:00:00", 1.0},
        {"24:01", std::nullopt},
        {"24:00AM", std::nullopt},
        {"25:00", std::nullopt},
        {"13:00PM", std::nullopt},
        {"9:60", std::nullopt},
        {"9", std::nullopt},
        {"", std::nullopt},
        {"9:3x", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"PM", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeText(QString::fromLatin1(c.text), TwelveHour()), c.time) << c.text;
}

TEST(TimeEditTextTest, TimesShowInTheShortTimeFormat)
{
    EXPECT_EQ(FormatShortTime(EncodeTime(7, 0), TwelveHour()), QStringLiteral("7:00 AM"));
    EXPECT_EQ(FormatShortTime(EncodeTime(12, 30), TwelveHour()), QStringLiteral("12:30 PM"));
    EXPECT_EQ(FormatShortTime(0, TwelveHour()), QStringLiteral("12:00 AM"));
    EXPECT_EQ(FormatShortTime(EncodeTime(23, 59), TwelveHour()), QStringLiteral("11:59 PM"));
    EXPECT_EQ(FormatShortTime(EncodeTime(7, 5), TwentyFourHour()), QStringLiteral("07:05"));
    EXPECT_EQ(FormatShortTime(0, TwentyFourHour()), QStringLiteral("00:00"));
    EXPECT_EQ(FormatShortTime(1.0, TwentyFourHour()), QStringLiteral("24:00")) << "the midnight that ends the day";
    // Both midnights give the same text on a 12-hour clock, so the value cannot be recovered from
    // the text.
    EXPECT_EQ(FormatShortTime(1.0, TwelveHour()), QStringLiteral("12:00 AM"));
    EXPECT_EQ(FormatShortTime(45000.0, TwentyFourHour()), QStringLiteral("00:00")) << "a date's midnight starts it";
    vbase::DateTimeFormats lower = TwelveHour();
    // The quoted h is literal text; ap asks for lower-case designators.
    lower.shortTimeFormat = QStringLiteral("h.mm' h' ap");
    EXPECT_EQ(FormatShortTime(EncodeTime(19, 5), lower), QStringLiteral("7.05 h pm"));
}

} // namespace

/*
 * Checks which number patterns are accepted and what text they produce. NumberFormat::Parse
 * returns an optional that is empty for a refused pattern; Apply then turns a double into text.
 * The table covers rounding, grouping, signs, percent and optional digits, and the last test
 * covers refusals and the stored pattern.
 */
#include "platform/sheet/NumberFormat.h"

#include <gtest/gtest.h>

using vsheet::NumberFormat;

namespace {

struct FormatCase {
    const char* pattern;
    double number;
    const char* shown;
};

class NumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatTest, Shows)
{
    const auto format = NumberFormat::Parse(QString::fromLatin1(GetParam().pattern));
    // Stops here on a refused pattern, because the next line dereferences the optional.
    ASSERT_TRUE(format) << GetParam().pattern;
    EXPECT_EQ(format->Apply(GetParam().number), QString::fromLatin1(GetParam().shown))
        << GetParam().pattern << " " << GetParam().number;
}

// Halves round away from zero, and 2.675 gives 2.68 although the nearest double lies slightly
// below it. Rounding comes before grouping and sign: 999.5 becomes 1,000, and -0.001 shows no
// minus.
INSTANTIATE_TEST_SUITE_P(
    Patterns, NumberFormatTest,
    ::testing::Values(FormatCase{"General", 1234.5, "1234.5"}, FormatCase{"", 0.1 + 0.2, "0.3"},
                      FormatCase{"general", -7, "-7"}, FormatCase{"General", 1e20, "1E+20"}, FormatCase{"0", 2.5, "3"},
                      FormatCase{"0", -2.5, "-3"}, FormatCase{"0", 0.4, "0"}, FormatCase{"0.00", 2.675, "2.68"},
                      FormatCase{"0.00", -0.001, "0.00"}, FormatCase{"0.00", 7, "7.00"},
                      FormatCase{"#,0", 1234567, "1,234,567"}, FormatCase{"#,0", 999.5, "1,000"},
                      FormatCase{"#,0", 12, "12"}, FormatCase{"#,0", -1234, "-1,234"},
                      FormatCase{"#,##0.00", 1234.5, "1,234.50"}, FormatCase{"#,##0.00", -1234.567, "-1,234.57"},
                      FormatCase{"#,##0.00", 0, "0.00"}, FormatCase{"#,##0.00", 1234567.891, "1,234,567.89"},
                      FormatCase{"0%", 0.155, "16%"}, FormatCase{"0.0%", 0.07, "7.0%"},
                      FormatCase{"$#,##0.00", 5, "$5.00"}, FormatCase{"$#,##0.00", -5, "-$5.00"},
                      FormatCase{"#.##", 0.5, ".5"}, FormatCase{"0.0#", 1.5, "1.5"}, FormatCase{"0.0#", 1.456, "1.46"},
                      FormatCase{"000", 7, "007"}, FormatCase{"0.00", 1e20, "100000000000000000000.00"}));

TEST(NumberFormatPatterns, OnlyTheKnownFormsAreAccepted)
{
    for (const char* bad :
         {"abc", "0,", ",0", "0.0.0", "0#", ".#0", "#,,0", "0.00 kg", "$", "%", "0%%", "[Red]0", "0;-0", "@"})
        EXPECT_FALSE(NumberFormat::Parse(QString::fromLatin1(bad))) << bad;
    // General is matched in any case but reported in one spelling.
    EXPECT_EQ(NumberFormat::Parse(u"GENERAL")->Pattern(), QStringLiteral("General"));
    EXPECT_EQ(NumberFormat::Parse(u"#,##0.00")->Pattern(), QStringLiteral("#,##0.00"));
    // A run of zeros is a valid form, as 000 above shows; 65 of them are refused for their number.
    EXPECT_FALSE(NumberFormat::Parse(QString(65, u'0')));
}

} // namespace

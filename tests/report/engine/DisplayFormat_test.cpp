/*
 * Pins down how numbers, money, dates and field values turn into text through their display
 * patterns. The fixture sets both the C library's locale and Qt's default one before each test,
 * and afterwards resets them together with the money formatter, which the money test replaces.
 * Each test runs once per locale listed at the end with the same expected texts, so a formatter
 * that took its decimal mark or month names from the locale would fail.
 */
#include "platform/report/DisplayFormat.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vbase::Variant;

// Every case holds under each of these locales: formats never read the locale.
class DisplayFormatTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Copied into a string because the text setlocale points to may be overwritten by the next
        // call.
        m_previous = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, GetParam());
        // Qt gets the name up to the dot: de_DE.UTF-8 becomes de_DE.
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()).section('.', 0, 0)));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(QLocale::c());
        vrep::SetMoneyFormatter({});
    }
    std::string m_previous;
};

TEST_P(DisplayFormatTest, NumbersThroughPrintPatterns)
{
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    };
    // %d rounds rather than cuts, -3.6 to -4; %.0m rounds 2.5 to the even 2; a pattern without a
    // placeholder gives the bare number.
    const Case cases[] = {
        {"%d", 42.0, "42"},        {"%d", -3.6, "-4"},        {"%5d", 42.0, "   42"},
        {"%-5d|", 42.0, "42   |"}, {"%g", 1234.5, "1234.5"},  {"%g", 0.1 + 0.2, "0.3"},
        {"%g", 1e21, "1e+21"},     {"%.3g", 3.14159, "3.14"}, {"Total: %m", 1234.5, "Total: $1,234.50"},
        {"%m", -0.5, "-$0.50"},    {"%.0m", 2.5, "$2"},       {"no pattern", 2.5, "2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vrep::FormatNumber(QString::fromLatin1(c.pattern), c.value).toStdString(), c.expected)
            << c.pattern << " " << c.value;
}

TEST_P(DisplayFormatTest, MoneyIsExactAndUsesTheSiteFormat)
{
    const Currency amount = Currency::FromRaw(12345678905); // 1,234,567.8905
    EXPECT_EQ(vrep::FormatCurrency("%m", amount), "$1,234,567.89");
    EXPECT_EQ(vrep::FormatCurrency("%.4m", amount), "$1,234,567.8905");
    EXPECT_EQ(vrep::FormatCurrency("%m", Currency::FromRaw(125)), "$0.01"); // half to even
    EXPECT_EQ(vrep::FormatCurrency("%d", amount), "1234568");
    // A negative number of decimals counts as none given and becomes two here, while %.0m asks for
    // 0 and gets whole units.
    vrep::SetMoneyFormatter(
        [](Currency value, int decimals) { return value.ToString(decimals < 0 ? 2 : decimals) + " EUR"; });
    EXPECT_EQ(vrep::FormatCurrency("%m", amount), "1234567.89 EUR");
    EXPECT_EQ(vrep::FormatCurrency("%.0m", amount), "1234568 EUR");
    EXPECT_EQ(vrep::FormatValue(Variant(amount), "Due %m"), "Due 1234567.89 EUR");
}

TEST_P(DisplayFormatTest, DatesAndTimesThroughDatePatterns)
{
    const vbase::TDateTime when = vbase::EncodeDate(2024, 3, 5) + vbase::EncodeTime(14, 7);
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // m is the month and nn the minutes; text in quotation marks is copied as it stands.
    const Case cases[] = {
        {"d/m/yy", "5/3/24"},       {"dd.mm.yyyy", "05.03.2024"},
        {"ddd d mmm", "Tue 5 Mar"}, {"dddd, mmmm d, yyyy", "Tuesday, March 5, 2024"},
        {"h:nn am/pm", "2:07 pm"},  {"hh:nn AM/PM", "02:07 PM"},
        {"h:nn", "14:07"},          {"d-mmm-yyyy \"at\" h:nn", "5-Mar-2024 at 14:07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vrep::FormatDateTime(QString::fromLatin1(c.pattern), when).toStdString(), c.expected) << c.pattern;
    EXPECT_EQ(vrep::FormatDateTime("h am/pm", vbase::EncodeDate(2024, 3, 5)), "12 am");
    EXPECT_EQ(vrep::FormatValue(Variant::FromDateTime(when), ""), "3/5/2024");
}

TEST_P(DisplayFormatTest, FieldValuesByKind)
{
    // An empty value prints as nothing even under a number pattern, whereas text passes through
    // such a pattern unchanged.
    EXPECT_EQ(vrep::FormatValue(Variant(), "%d"), "");
    EXPECT_EQ(vrep::FormatValue(Variant(7), ""), "7");
    EXPECT_EQ(vrep::FormatValue(Variant(7), "%3d"), "  7");
    EXPECT_EQ(vrep::FormatValue(Variant(2.5), ""), "2.5");
    EXPECT_EQ(vrep::FormatValue(Variant(Currency::FromRaw(15000)), ""), "1.50");
    EXPECT_EQ(vrep::FormatValue(Variant("text"), "%d"), "text");
}

INSTANTIATE_TEST_SUITE_P(Locales, DisplayFormatTest, ::testing::Values("C", "en_US.UTF-8", "de_DE.UTF-8"));

} // namespace

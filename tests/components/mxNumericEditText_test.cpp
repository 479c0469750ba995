/*
 * Checks how typed or formatted number text is cleaned and then read as an integer and as a
 * currency, under dollar and euro formats. Each row of the tables runs the same text through the
 * three functions, so their differing answers to one text can be compared.
 */
#include "components/data/mxNumericEditText.h"

#include <gtest/gtest.h>

namespace {

using vbase::Currency;

vbase::NumberFormats Dollars()
{
    return {};
}

vbase::NumberFormats Euros()
{
    vbase::NumberFormats settings;
    settings.decimalSeparator = QStringLiteral(",");
    settings.thousandSeparator = QStringLiteral(".");
    settings.currencyString = QStringLiteral("€");
    return settings;
}

// The raw currency counts ten-thousandths, so 12.99 is 129900.
struct TextCase {
    const char* text;
    const char* cleaned;
    int integer;
    std::int64_t currencyRaw;
};

TEST(NumericEditTextTest, DollarTextsReadAsTheirValues)
{
    // The integer reading drops decimals, 12.99 giving 12, whereas the currency reading rounds to
    // four places, 1.23456 giving 12346. 99999999999 exceeds an int and reads as 0 but still fits
    // a currency. "1.2.3" reads as 1 and as 0.
    const TextCase cases[] = {
        {"", "0", 0, 0},
        {"   ", "0", 0, 0},
        {"1,234", "1234", 1234, 12340000},
        {"12.99", "12.99", 12, 129900},
        {"12.75", "12.75", 12, 127500},
        {"($1,234.50)", "-1234.50", -1234, -12345000},
        {"($5.00)", "-5.00", -5, -50000},
        {"-$5.00", "-5.00", -5, -50000},
        {"(-5)", "-5", -5, -50000},
        {"15 %", "15", 15, 150000},
        {"12.5%", "12.5", 12, 125000},
        {" 1 000 ", "1000", 1000, 10000000},
        {"+7", "+7", 7, 70000},
        {"1.23456", "1.23456", 1, 12346},
        {"abc", "abc", 0, 0},
        {"1.2.3", "1.2.3", 1, 0},
        {"-", "-", 0, 0},
        {"99999999999", "99999999999", 0, 999999999990000},
        {"1E5", "1E5", 0, 0},
    };
    for (const TextCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CleanNumericText(text, Dollars()), QString::fromUtf8(c.cleaned)) << c.text;
        EXPECT_EQ(NumericTextAsInteger(text, Dollars()), c.integer) << c.text;
        EXPECT_EQ(NumericTextAsCurrency(text, Dollars()), Currency::FromRaw(c.currencyRaw)) << c.text;
    }
}

TEST(NumericEditTextTest, TheRegionalSeparatorsAndSymbolAreTheOnesRemoved)
{
    // Cleaning keeps the decimal comma. The dollar sign is foreign to these settings, so "$5"
    // keeps it and reads as 0.
    const TextCase cases[] = {
        {"1.234,50 €", "1234,50", 1234, 12345000},
        {"(1.234,50 €)", "-1234,50", -1234, -12345000},
        {"0,5", "0,5", 0, 5000},
        {"$5", "$5", 0, 0},
    };
    for (const TextCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CleanNumericText(text, Euros()), QString::fromUtf8(c.cleaned)) << c.text;
        EXPECT_EQ(NumericTextAsInteger(text, Euros()), c.integer) << c.text;
        EXPECT_EQ(NumericTextAsCurrency(text, Euros()), Currency::FromRaw(c.currencyRaw)) << c.text;
    }
}

} // namespace

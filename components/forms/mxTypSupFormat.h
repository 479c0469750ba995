#pragma once

#include "platform/base/Currency.h"

#include <QLocale>
#include <QString>

// The kinds of numeric editors and cells.
enum class moxNumericTypes { ntInteger, ntPercent, ntCurrency, ntQuantity };

// The regional number and currency settings the formatting follows.
struct moxFormatSettings {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandSeparator = QStringLiteral(",");
    QString currencyString = QStringLiteral("$");
    int currencyDecimals = 2;
    // Positive amounts: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int currencyFormat = 0;
    // Negative amounts, the sixteen regional orders: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)",
    // 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
    // 14 "($ 1)", 15 "(1 $)".
    int negCurrFormat = 0;

    // Orders the locale does not match fall back to "$1" and "-$1".
    static moxFormatSettings FromLocale(const QLocale& locale);
    bool operator==(const moxFormatSettings&) const = default;
};

// The settings in force: QLocale::system()'s until SetFormatSettings replaces them.
const moxFormatSettings& FormatSettings();
void SetFormatSettings(const moxFormatSettings& settings);

// Integers have thousands separators and no decimals; percents and quantities 4 decimals with the
// trailing zeros trimmed (percents then get "%"); currency the regional currency format. A value
// with more integer digits than the kind's precision (10, 7, 18, 9) is written as "1.5E10".
QString FormatNumeric(moxNumericTypes kind, vbase::Currency value);
// As FormatNumeric with the given decimals for percent, currency and quantity, not trimmed.
QString FormatNumericDigits(moxNumericTypes kind, int decimals, vbase::Currency value);
// Drops the trailing "0"s and then a trailing decimal separator of a text that has a decimal
// separator; a text in exponent notation is returned as it is.
QString TrimTrailingZeros(const QString& text);

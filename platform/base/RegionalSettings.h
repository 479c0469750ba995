#pragma once

#include "platform/base/DateTime.h"

#include <QLocale>
#include <QString>

namespace vbase {

// How numbers and amounts are written.
struct NumberFormats {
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

    // The currency symbol placed around an unsigned amount by the order for its sign.
    QString PlaceCurrency(const QString& amount, bool negative) const;
    // Orders the locale does not match fall back to "$1" and "-$1".
    static NumberFormats FromLocale(const QLocale& locale);
    bool operator==(const NumberFormats&) const = default;
};

// How dates and times are written. Formats use Qt's letters (d M yy yyyy; h hh H HH m mm s ss AP ap);
// month and day names are those of `names`.
struct DateTimeFormats {
    QString shortDateFormat = QStringLiteral("M/d/yyyy");
    QString longDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    QString shortTimeFormat = QStringLiteral("h:mm AP");
    QString longTimeFormat = QStringLiteral("h:mm:ss AP");
    QString timeSeparator = QStringLiteral(":");
    // Both empty on a 24-hour clock.
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");
    QLocale names = QLocale::c();

    static DateTimeFormats FromLocale(const QLocale& locale);
    bool operator==(const DateTimeFormats&) const = default;
};

// The regional settings every editor, cell, label and list of the program writes and reads by.
struct RegionalSettings {
    NumberFormats numbers;
    DateTimeFormats dates;

    // The locale's settings; under the C or POSIX locale the program's own defaults above, since
    // that locale's formats ("16 Dec 2026", no thousands separator) are no user's choice.
    static RegionalSettings FromLocale(const QLocale& locale);
    bool operator==(const RegionalSettings&) const = default;
};

// The settings in force: those of QLocale::system() until replaced.
const RegionalSettings& Regional();
void SetRegional(const RegionalSettings& settings);
void SetNumberFormats(const NumberFormats& numbers);
void SetDateTimeFormats(const DateTimeFormats& dates);

// A date in a format of Qt's letters with the settings' month and day names; empty for the date 0
// and for a value that is no date.
QString FormatDateAs(TDateTime date, const QString& format, const DateTimeFormats& settings = Regional().dates);
// The format with the century always shown ("M/d/yy" becomes "M/d/yyyy").
QString WithCentury(const QString& format);

} // namespace vbase

/*
 * Holds the process-wide regional settings and derives them from a QLocale. The settings are
 * filled from the system locale on first use unless SetRegional came earlier, and the setters then
 * change that one shared object. Qt does not give its currency layout as a code, so the amounts 1
 * and -1 are formatted and compared with tables of known orders; PlaceCurrency later uses the same
 * tables to write amounts.
 */
#include "platform/base/RegionalSettings.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace vbase {
namespace {

// The position in each table is the code stored in currencyFormat or negCurrFormat, so entries
// must not be moved.
const std::array<const char*, 4> PositiveCurrencyOrders = {"$1", "1$", "$ 1", "1 $"};
const std::array<const char*, 16> NegativeCurrencyOrders = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                                            "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                                            "$ -1", "1- $", "($ 1)", "(1 $)"};

std::optional<RegionalSettings>& InstalledSettings()
{
    static std::optional<RegionalSettings> settings;
    return settings;
}

RegionalSettings& Current()
{
    if (!InstalledSettings())
        InstalledSettings() = RegionalSettings::FromLocale(QLocale::system());
    return *InstalledSettings();
}

// '$' and '1' are placeholders and other characters are copied: "(1 $)" with symbol "kr" and
// number "5.00" gives "(5.00 kr)".
QString ApplyOrder(const char* order, const QString& symbol, const QString& number)
{
    QString text;
    for (const char* at = order; *at; ++at) {
        if (*at == '$')
            text += symbol;
        else if (*at == '1')
            text += number;
        else
            text += QChar::fromLatin1(*at);
    }
    return text;
}

// The locale's amounts with its own minus sign and non-breaking spaces written plainly, so they
// can be matched against the orders above.
QString Plain(QString text, const QLocale& locale)
{
    text.replace(locale.negativeSign(), QStringLiteral("-"));
    text.replace(QChar(0x00A0), u' ');
    text.replace(QChar(0x202F), u' ');
    return text;
}

template <std::size_t N>
std::optional<int> MatchOrder(const std::array<const char*, N>& orders, const QString& symbol, const QString& number,
                              const QString& sample)
{
    // The whole text must match, spaces included, and the position of the first match is the code.
    for (std::size_t code = 0; code < N; ++code) {
        if (ApplyOrder(orders[code], symbol, number) == sample)
            return static_cast<int>(code);
    }
    return std::nullopt;
}

} // namespace

QString NumberFormats::PlaceCurrency(const QString& amount, bool negative) const
{
    // A negative code becomes a huge unsigned value, so it fails the size check just as a too
    // large one does, and order 0 is used.
    const auto code = static_cast<std::size_t>(negative ? negCurrFormat : currencyFormat);
    if (negative)
        return ApplyOrder(NegativeCurrencyOrders[code < NegativeCurrencyOrders.size() ? code : 0], currencyString,
                          amount);
    return ApplyOrder(PositiveCurrencyOrders[code < PositiveCurrencyOrders.size() ? code : 0], currencyString, amount);
}

NumberFormats NumberFormats::FromLocale(const QLocale& locale)
{
    NumberFormats settings;
    settings.decimalSeparator = locale.decimalPoint();
    settings.thousandSeparator = locale.groupSeparator();
    settings.currencyString = locale.currencySymbol(QLocale::CurrencySymbol);

    // The decimals are counted from a sample: for "1,00 €" the separator is at 1, two digits
    // follow and the count stops at the space, giving 2.
    const QString one = Plain(locale.toCurrencyString(1.0), locale);
    const qsizetype point = one.indexOf(settings.decimalSeparator);
    settings.currencyDecimals = 0;
    if (point >= 0) {
        while (point + 1 + settings.currencyDecimals < one.size() &&
               one.at(point + 1 + settings.currencyDecimals).isDigit())
            ++settings.currencyDecimals;
    }

    // Written with the same number of decimals as the sample, or no order could match. It stays
    // unsigned for the negative search as well, because those orders carry the minus or the
    // brackets themselves.
    const QString number = locale.toString(1.0, 'f', settings.currencyDecimals);
    settings.currencyFormat = MatchOrder(PositiveCurrencyOrders, settings.currencyString, number, one).value_or(0);
    const QString minusOne = Plain(locale.toCurrencyString(-1.0), locale);
    settings.negCurrFormat = MatchOrder(NegativeCurrencyOrders, settings.currencyString, number, minusOne).value_or(1);
    return settings;
}

DateTimeFormats DateTimeFormats::FromLocale(const QLocale& locale)
{
    DateTimeFormats settings;
    settings.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    settings.longDateFormat = locale.dateFormat(QLocale::LongFormat);
    settings.shortTimeFormat = locale.timeFormat(QLocale::ShortFormat);
    // The long time format of Qt carries the time zone, which no value of ours has.
    settings.longTimeFormat =
        locale.timeFormat(QLocale::LongFormat).remove(QRegularExpression(QStringLiteral("\\s*t+"))).trimmed();
    // The separator is the first character after the run of hour letters: "HH.mm" gives ".", while
    // a format without an hour keeps ":".
    const qsizetype hour = settings.shortTimeFormat.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    settings.timeSeparator = QStringLiteral(":");
    for (qsizetype i = hour + 1; hour >= 0 && i < settings.shortTimeFormat.size(); ++i) {
        const QChar c = settings.shortTimeFormat.at(i);
        if (c != u'h' && c != u'H') {
            settings.timeSeparator = QString(c);
            break;
        }
    }
    // An "a" in the format can only be the AP marker, which means a 12-hour clock.
    const bool twelveHour = settings.shortTimeFormat.contains(u'a', Qt::CaseInsensitive);
    settings.amDesignator = twelveHour ? locale.amText() : QString();
    settings.pmDesignator = twelveHour ? locale.pmText() : QString();
    settings.names = locale;
    return settings;
}

RegionalSettings RegionalSettings::FromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return {};
    return {NumberFormats::FromLocale(locale), DateTimeFormats::FromLocale(locale)};
}

const RegionalSettings& Regional()
{
    // The reference is to the shared object, so later calls of the setters show through it.
    return Current();
}

void SetRegional(const RegionalSettings& settings)
{
    InstalledSettings() = settings;
}

void SetNumberFormats(const NumberFormats& numbers)
{
    // Going through Current first fills the date half from the system locale if nothing was
    // installed yet.
    Current().numbers = numbers;
}

void SetDateTimeFormats(const DateTimeFormats& dates)
{
    Current().dates = dates;
}

QString FormatDateAs(TDateTime date, const QString& format, const DateTimeFormats& settings)
{
    if (date == 0)
        return {};
    const QDate day = ToQDate(date);
    return day.isValid() ? settings.names.toString(day, format) : QString();
}

QString WithCentury(const QString& format)
{
    // The pattern takes a whole run of y at once, so "yy" and "yyyy" both end up as a single
    // "yyyy".
    static const QRegularExpression years(QStringLiteral("y+"));
    return QString(format).replace(years, QStringLiteral("yyyy"));
}

} // namespace vbase

/*
 * Turns field values into display text. FormatValue picks the route by the value's kind: numbers
 * and money go through a parsed print pattern, dates through a letter-by-letter scan of their
 * pattern. Money output with a pattern passes through one formatter shared by the whole process,
 * or the built-in dollar style while none is set.
 */
#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <QTime>
#include <array>
#include <cmath>

namespace vrep {

namespace {

MoneyFormatter& SiteMoneyFormatter()
{
    // A function-local static is built on first use, so a formatter can be set even during another
    // file's static initialization.
    static MoneyFormatter formatter;
    return formatter;
}

QString DefaultMoney(vbase::Currency value)
{
    if (value.Raw() < 0)
        return QStringLiteral("-$") + (-value).ToString(2, true);
    return QStringLiteral("$") + value.ToString(2, true);
}

// The one conversion of a print pattern: text before, flags, width, precision, type, text after.
struct PrintPattern {
    QString before;
    bool leftAlign = false;
    int width = 0;
    int precision = -1;
    QChar type;
    QString after;
};

// Splits a pattern at its first percent sign: "Total: %8.2m net" gives before "Total: ", width 8,
// precision 2, type m and after " net". Returns false without a percent sign or a known type; the
// output may then be partly filled, and callers fall back to a default text.
bool ParsePattern(const QString& pattern, PrintPattern& out)
{
    const qsizetype percent = pattern.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return false;
    qsizetype i = percent + 1;
    if (i < pattern.size() && pattern[i] == QLatin1Char('-')) {
        out.leftAlign = true;
        ++i;
    }
    // The bound keeps the number from overflowing. It stops after the digit that reaches 1000, so
    // a fifth digit in "%12345d" is taken as the type and the pattern is refused.
    while (i < pattern.size() && pattern[i].isDigit() && out.width < 1000)
        out.width = out.width * 10 + pattern[i++].digitValue();
    if (i < pattern.size() && pattern[i] == QLatin1Char('.')) {
        // A point with no digits after it means precision 0, whereas -1 means that no precision
        // was given.
        out.precision = 0;
        ++i;
        while (i < pattern.size() && pattern[i].isDigit() && out.precision < 100)
            out.precision = out.precision * 10 + pattern[i++].digitValue();
    }
    if (i >= pattern.size())
        return false;
    out.type = pattern[i].toLower();
    if (out.type != QLatin1Char('d') && out.type != QLatin1Char('g') && out.type != QLatin1Char('m'))
        return false;
    out.before = pattern.left(percent);
    out.after = pattern.mid(i + 1);
    return true;
}

QString Pad(const PrintPattern& p, const QString& text)
{
    // The width applies to the converted value alone, not to the text around it, and a longer
    // value is kept whole: 42 through "%5d" gets three spaces in front.
    const QString padded = p.leftAlign ? text.leftJustified(p.width) : text.rightJustified(p.width);
    return p.before + padded + p.after;
}

QString MoneyText(const PrintPattern& p, vbase::Currency value)
{
    // Without a precision, or with one above 4, the amount prints in the site's own style instead.
    if (p.precision < 0 || p.precision > 4)
        return FormatMoney(value);
    // Rounding comes before the sign test, so -0.004 at two decimals prints as "$0.00" and not
    // "-$0.00".
    const vbase::Currency rounded = vbase::RoundToDecimals(value, p.precision);
    if (const MoneyFormatter& site = SiteMoneyFormatter())
        return site(rounded, p.precision);
    const QString digits = (rounded.Raw() < 0 ? -rounded : rounded).ToString(p.precision, true);
    return (rounded.Raw() < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString NumberText(const PrintPattern& p, double value)
{
    if (p.type == QLatin1Char('d'))
        return QString::number(static_cast<qint64>(std::llround(value)));
    if (p.type == QLatin1Char('g'))
        return QString::number(value, 'g', p.precision > 0 ? p.precision : 15);
    return MoneyText(p, vbase::Currency::FromDouble(value));
}

// Sunday comes first because QDate numbers Monday 1 to Sunday 7, and the remainder by 7 turns
// Sunday into 0.
constexpr std::array<const char*, 7> ShortDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> LongDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> ShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> LongMonths{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

// Counts how often the letter at this position repeats, ignoring case. The position must lie
// inside the pattern; the result is then at least 1, which keeps the scan in FormatDateTime
// moving.
int RunLength(const QString& pattern, qsizetype at)
{
    const QChar c = pattern[at].toLower();
    int n = 0;
    while (at + n < pattern.size() && pattern[at + n].toLower() == c)
        ++n;
    return n;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

void SetMoneyFormatter(MoneyFormatter formatter)
{
    SiteMoneyFormatter() = std::move(formatter);
}

QString FormatMoney(vbase::Currency value)
{
    const MoneyFormatter& site = SiteMoneyFormatter();
    return site ? site(value, -1) : DefaultMoney(value);
}

QString FormatNumber(const QString& pattern, double value)
{
    PrintPattern p;
    // A pattern that can't be parsed is dropped with its surrounding text, and the bare number
    // prints.
    if (!ParsePattern(pattern, p))
        return QString::number(value, 'g', 15);
    return Pad(p, NumberText(p, value));
}

QString FormatCurrency(const QString& pattern, vbase::Currency value)
{
    PrintPattern p;
    if (!ParsePattern(pattern, p))
        return FormatMoney(value);
    // The money type keeps the amount as Currency throughout; the other types need a double.
    if (p.type == QLatin1Char('m'))
        return Pad(p, MoneyText(p, value));
    return Pad(p, NumberText(p, value.ToDouble()));
}

// Reads the pattern from left to right, handling quoted text first, then the am/pm mark, then runs
// of one letter, whose length selects the form. For 5 March 2024, "mmm d, yyyy" gives "Mar 5,
// 2024".
QString FormatDateTime(const QString& pattern, vbase::TDateTime value)
{
    const QDate date = vbase::ToQDate(value);
    const QTime time = vbase::ToQTime(value);
    // Looked up before the scan because the hour usually stands ahead of the mark that changes it.
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = pattern.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the pattern as text.
            const qsizetype stop = close < 0 ? pattern.size() : close;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // This must come before the run handling, which would read the m of the mark as a month.
        // The first letter's case decides the case of the whole mark.
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const bool pm = time.hour() >= 12;
            QString mark = QLatin1String(pm ? "pm" : "am");
            out += c.isUpper() ? mark.toUpper() : mark;
            i += 5;
            continue;
        }
        const int run = RunLength(pattern, i);
        if (lower == QLatin1Char('d')) {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += TwoDigits(date.day());
            else
                out += QLatin1String((run == 3 ? ShortDays : LongDays)[date.dayOfWeek() % 7]);
        } else if (lower == QLatin1Char('m')) {
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += TwoDigits(date.month());
            else
                out += QLatin1String((run == 3 ? ShortMonths : LongMonths)[date.month() - 1]);
        } else if (lower == QLatin1Char('y')) {
            out += run <= 2 ? TwoDigits(date.year() % 100)
                            : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        } else if (lower == QLatin1Char('h')) {
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += run == 1 ? QString::number(hour) : TwoDigits(hour);
        } else if (lower == QLatin1Char('n')) {
            out += run == 1 ? QString::number(time.minute()) : TwoDigits(time.minute());
        } else {
            // Copied from the pattern itself, so the original case survives.
            out += pattern.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString FormatValue(const vbase::Variant& value, const QString& format)
{
    using Kind = vbase::Variant::Kind;
    switch (value.kind()) {
    case Kind::Null:
    case Kind::Empty: return {};
    case Kind::Integer: return format.isEmpty() ? value.AsString() : FormatNumber(format, double(value.AsInteger()));
    case Kind::Float:
        return format.isEmpty() ? QString::number(value.AsFloat(), 'g', 15) : FormatNumber(format, value.AsFloat());
    case Kind::Currency:
        return format.isEmpty() ? value.AsCurrency().ToString(2) : FormatCurrency(format, value.AsCurrency());
    case Kind::DateTime:
        // An empty format prints the date alone, without the time.
        return FormatDateTime(format.isEmpty() ? QStringLiteral("m/d/yyyy") : format, value.AsDateTime());
    default: return value.AsString();
    }
}

} // namespace vrep

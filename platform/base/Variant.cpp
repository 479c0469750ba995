/*
 * Converts a field value between the kinds it can hold. The value sits in a std::variant whose
 * active alternative is its kind, and each As method visits it with one lambda per alternative.
 * Null and Empty give the target's zero or empty value, while a conversion with no meaning ends in
 * ThrowCannotConvert, which names both kinds. Texts are read and written in a fixed form
 * independent of the regional settings, with the helpers at the top doing the parsing and
 * formatting.
 */
#include "platform/base/Variant.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vbase {
namespace {

const char* KindName(Variant::Kind kind)
{
    switch (kind) {
    case Variant::Kind::Null: return "Null";
    case Variant::Kind::Empty: return "Empty";
    case Variant::Kind::Integer: return "Int64";
    case Variant::Kind::Float: return "Double";
    case Variant::Kind::Currency: return "Currency";
    case Variant::Kind::String: return "String";
    case Variant::Kind::Boolean: return "Boolean";
    case Variant::Kind::DateTime: return "Date";
    case Variant::Kind::Bytes: return "Array Byte";
    }
    return "Unknown";
}

// Being noreturn, it can end a lambda that must return a value without a dummy return after it.
[[noreturn]] void ThrowCannotConvert(Variant::Kind from, Variant::Kind to)
{
    throw std::invalid_argument(std::string("Could not convert variant of type (") + KindName(from) + ") into type (" +
                                KindName(to) + ")");
}

// Whole numbers from fractions round half to even, as the variant conversions always did.
qint64 RoundToInteger(double value)
{
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(value);
    // The upper bound is exclusive because 2^63 itself does not fit in a qint64, while -2^63 does.
    // The condition is written as a negation so that NaN, for which both comparisons are false,
    // throws as well instead of reaching the cast.
    if (!(rounded >= -0x1p63 && rounded < 0x1p63))
        throw std::overflow_error("Integer overflow");
    return static_cast<qint64>(rounded);
}

bool ParseFloat(const QString& text, double& value)
{
    bool ok = false;
    // The C locale keeps the decimal point a "." whatever the user's settings are. An empty text
    // is no number and returns false.
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

// Digits of a fixed width written directly into a text's buffer: every date or time field read
// as text comes here, and Qt's own forms format through printf or a parsed pattern, costing more
// than reading the row.
char16_t* PutDigits(char16_t* at, int value, int width)
{
    // Fills from the right, so short values get leading zeros: 7 at width 2 becomes "07". Digits
    // beyond the width would be lost, so the caller must keep the value within it. The result
    // points just behind the field, where the next separator goes.
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return at + width;
}

QString TextOf(const char16_t* begin, const char16_t* end)
{
    // This constructor copies the characters, so the callers may pass buffers on their own stack.
    return QString(reinterpret_cast<const QChar*>(begin), qsizetype(end - begin));
}

// As QDate::toString(Qt::ISODate): "yyyy-MM-dd", empty outside the years 0 to 9999.
QString DateText(const QDate& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Keeps the year to the four digits that the ten-character buffer has room for.
    if (year < 0 || year > 9999)
        return QString();
    char16_t text[10];
    char16_t* at = PutDigits(text, year, 4);
    *at++ = u'-';
    at = PutDigits(at, month, 2);
    *at++ = u'-';
    return TextOf(text, PutDigits(at, day, 2));
}

QString TimeText(const QTime& time)
{
    // Twelve characters hold the longest form, "hh:mm:ss.zzz"; the fraction is added only when
    // there is one, as in "08:05:00" against "08:05:00.250".
    char16_t text[12];
    char16_t* at = PutDigits(text, time.hour(), 2);
    *at++ = u':';
    at = PutDigits(at, time.minute(), 2);
    *at++ = u':';
    at = PutDigits(at, time.second(), 2);
    if (time.msec() != 0) {
        *at++ = u'.';
        at = PutDigits(at, time.msec(), 3);
    }
    return TextOf(text, at);
}

// Invariant form: the date alone at midnight, the time alone on day 0, both otherwise.
QString DateTimeText(TDateTime value)
{
    const QDate date = ToQDate(value);
    const QTime time = ToQTime(value);
    // A value outside the calendar is still written, as its plain number, rather than lost.
    if (!date.isValid())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Tested before day 0, so the value 0 reads "1899-12-30" and not "00:00:00". Likewise 0.5
    // gives "12:00:00" and 1.5 gives "1899-12-31 12:00:00".
    if (time.msecsSinceStartOfDay() == 0)
        return DateText(date);
    if (date == QDate(1899, 12, 30))
        return TimeText(time);
    return DateText(date) + u' ' + TimeText(time);
}

bool ParseDateTime(const QString& original, TDateTime& value)
{
    const QString text = original.trimmed();
    // A format has to match the whole text: "2024-03-01 10:30" fails the two forms with seconds
    // and is taken by the third.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd hh:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd hh:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime parsed = QDateTime::fromString(text, format);
        if (parsed.isValid()) {
            value = EncodeDateTime(parsed.date(), parsed.time());
            return true;
        }
    }
    for (const QString& format :
         {QStringLiteral("hh:mm:ss.zzz"), QStringLiteral("hh:mm:ss"), QStringLiteral("hh:mm")}) {
        const QTime parsed = QTime::fromString(text, format);
        if (parsed.isValid()) {
            // A time alone is placed on day 0, so "12:00" becomes 0.5, the reverse of how
            // DateTimeText writes such a value.
            value = EncodeDateTime(QDate(1899, 12, 30), parsed);
            return true;
        }
    }
    return false;
}

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the conversion by the type stored.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

} // namespace

Variant Variant::Empty()
{
    return Variant(Storage(EmptyTag{}));
}

Variant Variant::FromDateTime(TDateTime value)
{
    // The tag keeps a date apart from a plain double, which would otherwise be the same
    // alternative and be reported as Float.
    return Variant(Storage(DateTag{value}));
}

Variant::Kind Variant::kind() const
{
    // Depends on Kind listing its values in the order of the alternatives in Storage: index 0 is
    // Null, 2 is Integer, 8 is Bytes. A kind added or moved in one must be changed the same way in
    // the other.
    return static_cast<Kind>(m_value.index());
}

qint64 Variant::AsInteger() const
{
    // Fractions are rounded, not cut, for Float, Currency, DateTime and text alike. A Currency is
    // rounded to no decimals before the division by Scale, so that the integer division has no
    // fraction left to drop.
    return std::visit<qint64>(
        Overloaded{
            [](std::monostate) -> qint64 { return 0; },
            [](EmptyTag) -> qint64 { return 0; },
            [](qint64 v) { return v; },
            [](double v) { return RoundToInteger(v); },
            [](vbase::Currency v) { return RoundToDecimals(v, 0).Raw() / vbase::Currency::Scale; },
            [this](const QString& v) -> qint64 {
                bool ok = false;
                // Whole numbers are tried first because a double is exact only up to 2^53:
                // "9007199254740993" would come back as 9007199254740992. Texts such as "2.5" or
                // "1e3" fail here and go through the double, giving 2 and 1000.
                const qint64 whole = v.trimmed().toLongLong(&ok);
                if (ok)
                    return whole;
                double number = 0;
                if (!ParseFloat(v, number))
                    ThrowCannotConvert(kind(), Kind::Integer);
                return RoundToInteger(number);
            },
            [](bool v) -> qint64 { return v ? 1 : 0; },
            [](DateTag v) { return RoundToInteger(v.value); },
            [this](const QByteArray&) -> qint64 { ThrowCannotConvert(kind(), Kind::Integer); },
        },
        m_value);
}

double Variant::AsFloat() const
{
    // A date gives its day count with the time as the fraction, the same number that AsDateTime
    // accepts back from a Float.
    return std::visit<double>(Overloaded{
                                  [](std::monostate) { return 0.0; },
                                  [](EmptyTag) { return 0.0; },
                                  [](qint64 v) { return static_cast<double>(v); },
                                  [](double v) { return v; },
                                  [](vbase::Currency v) { return v.ToDouble(); },
                                  [this](const QString& v) {
                                      double number = 0;
                                      if (!ParseFloat(v, number))
                                          ThrowCannotConvert(kind(), Kind::Float);
                                      return number;
                                  },
                                  [](bool v) { return v ? 1.0 : 0.0; },
                                  [](DateTag v) { return v.value; },
                                  [this](const QByteArray&) -> double { ThrowCannotConvert(kind(), Kind::Float); },
                              },
                              m_value);
}

vbase::Currency Variant::AsCurrency() const
{
    using vbase::Currency;
    return std::visit<vbase::Currency>(
        Overloaded{
            [](std::monostate) { return Currency(); },
            [](EmptyTag) { return Currency(); },
            [](qint64 v) { return Currency::FromInt(v); },
            [](double v) { return Currency::FromDouble(v); },
            [](Currency v) { return v; },
            [this](const QString& v) {
                try {
                    return Currency::Parse(v);
                } catch (const std::invalid_argument&) {
                    // Replaces the parser's own message with the one naming both kinds; other
                    // exception types pass through unchanged.
                    ThrowCannotConvert(kind(), Kind::Currency);
                }
            },
            [](bool v) { return Currency::FromInt(v ? 1 : 0); },
            [](DateTag v) { return Currency::FromDouble(v.value); },
            [this](const QByteArray&) -> Currency { ThrowCannotConvert(kind(), Kind::Currency); },
        },
        m_value);
}

QString Variant::AsString() const
{
    return std::visit<QString>(Overloaded{
                                   [](std::monostate) { return QString(); },
                                   [](EmptyTag) { return QString(); },
                                   [](qint64 v) { return QString::number(v); },
                                   [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); },
                                   [](vbase::Currency v) {
                                       // The shortest exact form: "12.5", "12", "-0.0001".
                                       QString text = v.ToString(4);
                                       // The text has a decimal point at this stage, and it stops
                                       // the loop: "100.0000" shrinks to "100." and then to "100",
                                       // never to "1". "12.5000" ends as "12.5".
                                       while (text.endsWith(u'0'))
                                           text.chop(1);
                                       if (text.endsWith(u'.'))
                                           text.chop(1);
                                       return text;
                                   },
                                   [](const QString& v) { return v; },
                                   [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
                                   [](DateTag v) { return DateTimeText(v.value); },
                                   [this](const QByteArray&) -> QString { ThrowCannotConvert(kind(), Kind::String); },
                               },
                               m_value);
}

bool Variant::AsBoolean() const
{
    return std::visit<bool>(Overloaded{
                                [](std::monostate) { return false; },
                                [](EmptyTag) { return false; },
                                [](qint64 v) { return v != 0; },
                                [](double v) { return v != 0.0; },
                                [](vbase::Currency v) { return !v.IsZero(); },
                                [this](const QString& v) {
                                    const QString text = v.trimmed();
                                    // Accepts the words that AsString writes for a Boolean, in
                                    // either case. Other texts must be numbers, so "0" is false,
                                    // "2" is true and "yes" throws.
                                    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
                                        return true;
                                    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
                                        return false;
                                    double number = 0;
                                    if (!ParseFloat(text, number))
                                        ThrowCannotConvert(kind(), Kind::Boolean);
                                    return number != 0.0;
                                },
                                [](bool v) { return v; },
                                [](DateTag v) { return v.value != 0.0; },
                                [this](const QByteArray&) -> bool { ThrowCannotConvert(kind(), Kind::Boolean); },
                            },
                            m_value);
}

TDateTime Variant::AsDateTime() const
{
    // Numbers count as days, but a text must be a written date or time: the integer 45000 converts
    // while the text "45000" throws. A Boolean throws too, although AsFloat would give 0 or 1 for
    // it.
    return std::visit<TDateTime>(
        Overloaded{
            [](std::monostate) { return 0.0; },
            [](EmptyTag) { return 0.0; },
            [](qint64 v) { return static_cast<double>(v); },
            [](double v) { return v; },
            [](vbase::Currency v) { return v.ToDouble(); },
            [this](const QString& v) {
                TDateTime value = 0;
                if (!ParseDateTime(v, value))
                    ThrowCannotConvert(kind(), Kind::DateTime);
                return value;
            },
            [this](bool) -> TDateTime { ThrowCannotConvert(kind(), Kind::DateTime); },
            [](DateTag v) { return v.value; },
            [this](const QByteArray&) -> TDateTime { ThrowCannotConvert(kind(), Kind::DateTime); },
        },
        m_value);
}

QByteArray Variant::AsBytes() const
{
    // Bytes are not made from other kinds, so even a String throws here.
    if (const auto* bytes = std::get_if<QByteArray>(&m_value))
        return *bytes;
    if (IsNullOrEmpty())
        return {};
    ThrowCannotConvert(kind(), Kind::Bytes);
}

bool Variant::operator==(const Variant& other) const
{
    // The variant compares the active alternative before the value, so Integer 1 and Float 1.0
    // differ, and so do Null and Empty.
    return m_value == other.m_value;
}

} // namespace vbase

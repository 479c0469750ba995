/*
 * Builds the values formulas work with, converts them between kinds, and parses, prints and
 * compares them. The variant alternative assigned decides what Kind() reports, and the conversions
 * switch on that. Number() turns infinities and NaN into #NUM!, so no Number value holds either.
 * Text becomes a number through ParseNumber and a number becomes text through NumberText, both
 * with a point as decimal sign whatever the locale.
 */
#include "platform/sheet/Value.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>

namespace vsheet {

namespace {

// Indexed by ErrorCode, so the order must follow the enumerators, and a new code needs its text in
// the same place.
constexpr std::array<const char16_t*, 7> ErrorTexts = {u"#DIV/0!", u"#REF!",  u"#NAME?", u"#VALUE!",
                                                       u"#NUM!",   u"#CIRC!", u"#CALC!"};

// Empty and Error share rank 0 with numbers, so a caller must replace or exclude them before
// relying on the rank.
int KindRank(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text: return 1;
    case ValueKind::Boolean: return 2;
    default: return 0;
    }
}

// An empty kind gives 0 as well, so two empty operands compare as 0 with 0.
Value EmptyAs(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text: return Value::Text(QString());
    case ValueKind::Boolean: return Value::Boolean(false);
    default: return Value::Number(0);
    }
}

} // namespace

QString ErrorText(ErrorCode code)
{
    return QString::fromUtf16(ErrorTexts[size_t(code)]);
}

Value Value::Number(double number)
{
    if (!std::isfinite(number))
        return Error(ErrorCode::Num);
    Value v;
    v.m_value = number == 0 ? 0.0 : number; // no "-0"
    return v;
}

Value Value::Text(QString text)
{
    Value v;
    v.m_value = std::move(text);
    return v;
}

Value Value::Boolean(bool value)
{
    Value v;
    v.m_value = value;
    return v;
}

Value Value::Error(ErrorCode code)
{
    Value v;
    v.m_value = code;
    return v;
}

Value Value::ToNumber() const
{
    switch (Kind()) {
    case ValueKind::Empty: return Number(0);
    case ValueKind::Number:
    case ValueKind::Error: return *this;
    case ValueKind::Boolean: return Number(AsBoolean() ? 1 : 0);
    case ValueKind::Text:
        // The text "15%" gives 0.15, while an empty text has no digits and gives #VALUE!, unlike
        // an empty value.
        if (const auto number = ParseNumber(AsText()))
            return Number(*number);
        return Error(ErrorCode::Value);
    }
    return Error(ErrorCode::Value);
}

Value Value::ToText() const
{
    switch (Kind()) {
    case ValueKind::Empty: return Text(QString());
    case ValueKind::Number: return Text(NumberText(AsNumber()));
    case ValueKind::Boolean: return Text(AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    case ValueKind::Text:
    case ValueKind::Error: return *this;
    }
    return Error(ErrorCode::Value);
}

Value Value::ToBoolean() const
{
    switch (Kind()) {
    case ValueKind::Empty: return Boolean(false);
    case ValueKind::Number: return Boolean(AsNumber() != 0);
    case ValueKind::Boolean:
    case ValueKind::Error: return *this;
    case ValueKind::Text:
        // Only the two words count, without trimming: the text "1" gives #VALUE! although the
        // number 1 gives TRUE.
        if (AsText().compare(u"TRUE", Qt::CaseInsensitive) == 0)
            return Boolean(true);
        if (AsText().compare(u"FALSE", Qt::CaseInsensitive) == 0)
            return Boolean(false);
        return Error(ErrorCode::Value);
    }
    return Error(ErrorCode::Value);
}

QString NumberText(double number)
{
    // Catches -0.0 too, which equals 0 but would print as "-0".
    if (number == 0)
        return QStringLiteral("0");
    char buffer[40];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
    std::snprintf(buffer, sizeof buffer, "%.15G", number);
    // printf writes the C library's decimal point, a comma once the application has taken a German
    // locale; the text is always written with a point.
    QString text = QString::fromLatin1(buffer);
    if (const char point = *std::localeconv()->decimal_point; point != '.')
        text.replace(QLatin1Char(point), u'.');
    return text;
}

std::optional<double> ParseNumber(QStringView text)
{
    text = text.trimmed();
    bool percent = false;
    if (text.endsWith(u'%')) {
        percent = true;
        text.chop(1);
        text = text.trimmed();
    }
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Counted on both sides of the point together, so "5." and ".5" pass while "." and "-" fail.
    qsizetype digits = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    double number = text.toString().toDouble(&ok); // the C locale: "." is the decimal point
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    if (percent)
        number /= 100;
    return number;
}

int CompareValues(const Value& a, const Value& b)
{
    // An empty operand takes the other's kind: empty against "a" compares "" with "a" and gives
    // -1.
    const Value left = a.Kind() == ValueKind::Empty ? EmptyAs(b.Kind()) : a;
    const Value right = b.Kind() == ValueKind::Empty ? EmptyAs(a.Kind()) : b;
    const int rankLeft = KindRank(left.Kind());
    const int rankRight = KindRank(right.Kind());
    // Different kinds are not compared by content: the number 5 comes before the text "3", as rank
    // 0 is below 1.
    if (rankLeft != rankRight)
        return rankLeft < rankRight ? -1 : 1;
    switch (left.Kind()) {
    case ValueKind::Text: {
        const int c = left.AsText().compare(right.AsText(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueKind::Boolean: return int(left.AsBoolean()) - int(right.AsBoolean());
    default: {
        const double x = left.AsNumber();
        const double y = right.AsNumber();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
}

} // namespace vsheet

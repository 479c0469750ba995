/*
 * Turns a number format pattern into a few flags and digit counts, and uses them to write numbers
 * as text. Parse reads the pattern once from left to right, as currency sign, whole part, decimals
 * and percent sign, and refuses it if anything is left over. Apply rounds first and then works on
 * the decimal digits as a string, so the later steps cannot change the value.
 */
#include "platform/sheet/NumberFormat.h"

#include "platform/sheet/DecimalRound.h"
#include "platform/sheet/Limits.h"
#include "platform/sheet/Value.h"

#include <cmath>

namespace vsheet {

std::optional<NumberFormat> NumberFormat::Parse(QStringView pattern)
{
    NumberFormat format;
    if (pattern.isEmpty() || pattern.compare(General, Qt::CaseInsensitive) == 0) {
        format.m_pattern = General.toString();
        return format;
    }
    if (pattern.size() > limits::MaxNumberFormatLength)
        return std::nullopt;
    format.m_general = false;
    format.m_pattern = pattern.toString();
    qsizetype i = 0;
    // The empty pattern has returned above, so there is a first character to read.
    if (pattern[i] == u'$') {
        format.m_currency = true;
        ++i;
    }
    // Whole part: '#' and '0' placeholders, ',' only between placeholders, zeros after any '#'.
    bool anyPlaceholder = false;
    bool lastWasComma = false;
    for (; i < pattern.size() && (pattern[i] == u'#' || pattern[i] == u'0' || pattern[i] == u','); ++i) {
        if (pattern[i] == u',') {
            if (!anyPlaceholder || lastWasComma)
                return std::nullopt;
            format.m_grouping = true;
            lastWasComma = true;
            continue;
        }
        if (pattern[i] == u'0')
            ++format.m_minWholeDigits;
        else if (format.m_minWholeDigits > 0)
            return std::nullopt; // "0#"
        anyPlaceholder = true;
        lastWasComma = false;
    }
    if (lastWasComma)
        return std::nullopt; // a trailing "," would scale by thousands
    if (i < pattern.size() && pattern[i] == u'.') {
        format.m_point = true;
        ++i;
        for (; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i) {
            if (pattern[i] == u'0') {
                // The two counts stay equal until a '#' is read among the decimals, so a
                // difference means this '0' follows a '#'.
                if (format.m_maxDecimals > format.m_minDecimals)
                    return std::nullopt; // ".#0"
                ++format.m_minDecimals;
            }
            ++format.m_maxDecimals;
            anyPlaceholder = true;
        }
    }
    if (i < pattern.size() && pattern[i] == u'%') {
        format.m_percent = true;
        ++i;
    }
    // Refuses patterns without any digit place, such as "$" or ".", and those with characters left
    // over, such as "0x".
    if (!anyPlaceholder || i != pattern.size())
        return std::nullopt;
    return format;
}

QString NumberFormat::Apply(double number) const
{
    if (m_general)
        return NumberText(number);
    // Scaling comes before rounding: 0.125 with "0%" becomes 12.5 and then 13%. An overflow here
    // is caught by the isfinite test below.
    if (m_percent)
        number *= 100;
    const double rounded = RoundDecimal(number, m_maxDecimals, RoundMode::HalfAwayFromZero);
    if (!std::isfinite(rounded))
        return ErrorText(ErrorCode::Num);
    QString digits = QString::number(std::fabs(rounded), 'f', m_maxDecimals);
    QString whole = digits;
    QString fraction;
    if (const qsizetype point = digits.indexOf(u'.'); point >= 0) {
        whole = digits.left(point);
        fraction = digits.mid(point + 1);
    }
    // Drops the zeros that only '#' places would hold: 1.5 with "0.0##" goes from "1.500" to
    // "1.5".
    while (fraction.size() > m_minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole == u"0" && m_minWholeDigits == 0)
        whole.clear();
    while (whole.size() < m_minWholeDigits)
        whole.prepend(u'0');
    if (m_grouping) {
        // Going from right to left keeps the positions still to come valid: "1234567" gets commas
        // at 4 and then at 1. Padding zeros are grouped too, so 5 with "0,000" gives "0,005".
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, u',');
    }
    QString text;
    // The sign comes from the rounded value, so -0.001 with "0.00" shows "0.00" without a minus.
    if (rounded < 0)
        text += u'-';
    if (m_currency)
        text += u'$';
    text += whole;
    if (m_point)
        text += u'.' + fraction;
    if (m_percent)
        text += u'%';
    return text;
}

} // namespace vsheet

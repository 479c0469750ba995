/*
 * Turns what a user types for a time of day into a value, and a value back into text.
 * NormalizeTimeText expands shorthand such as "930" or "9P" but does not check the result;
 * ParseTimeText does the checking and needs at least one separator, so bare digits must be
 * normalized first. Midnight at the end of a day is kept apart from 0:00 in both directions,
 * through EndOfDay and IsEndOfDay.
 */
#include "components/data/mxTimeEditText.h"

#include <QStringList>
#include <cmath>

QString NormalizeTimeText(const QString& text, const vbase::DateTimeFormats& settings)
{
    if (text.isEmpty())
        return text;
    QString result = text.toUpper();
    const QString& separator = settings.timeSeparator;
    if (!result.contains(separator)) {
        qsizetype digits = 0;
        while (digits < result.size() && result.at(digits).isDigit() && result.at(digits).unicode() < 128)
            ++digits;
        // Only the first four leading digits count: "12345" becomes "1234" and then "12:34".
        if (digits > 4) {
            result.remove(4, digits - 4);
            digits = 4;
        }
        // Without a separator, the digit count decides where it goes: "9" gives "9:00", "930"
        // gives "9:30" and "1430" gives "14:30". Text with no leading digit, such as "N", passes
        // unchanged.
        switch (digits) {
        case 1:
        case 2: result.insert(digits, separator + QStringLiteral("00")); break;
        case 3: result.insert(1, separator); break;
        case 4: result.insert(2, separator); break;
        default: break;
        }
    }
    const QString& am = settings.amDesignator;
    const QString& pm = settings.pmDesignator;
    // A lone M stands for the last minute of the day and a lone N for noon.
    if (result == QStringLiteral("M")) {
        result = am.isEmpty() ? QStringLiteral("23") + separator + QStringLiteral("59")
                              : QStringLiteral("11") + separator + QStringLiteral("59") + pm;
    } else if (result == QStringLiteral("N")) {
        // A final letter equal to the first letter of a designator is replaced by the whole
        // designator: with "AM", "9:00A" becomes "9:00AM". Reading the last character is fine here
        // because empty text returned at the top.
        result = QStringLiteral("12") + separator + QStringLiteral("00") + pm;
    } else if (!am.isEmpty() && result.back() == am.front().toUpper()) {
        result.chop(1);
        result += am;
    } else if (!pm.isEmpty() && result.back() == pm.front().toUpper()) {
        result.chop(1);
        result += pm;
    }
    return result;
}

std::optional<vbase::TDateTime> ParseTimeText(const QString& text, const vbase::DateTimeFormats& settings)
{
    QString time = text.trimmed();
    if (time.isEmpty())
        return std::nullopt;
    enum class Half { None, Am, Pm } half = Half::None;
    for (const auto& [designator, which] :
         {std::pair{settings.amDesignator, Half::Am}, std::pair{settings.pmDesignator, Half::Pm}}) {
        // The designator comes off before the split, otherwise its letters would fail the digit
        // check on the last part.
        if (!designator.isEmpty() && time.endsWith(designator, Qt::CaseInsensitive)) {
            time.chop(designator.size());
            time = time.trimmed();
            half = which;
            break;
        }
    }
    const QStringList parts = time.split(settings.timeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part.size() > 2)
            return std::nullopt;
        // Only one or two ASCII digits get through, so toInt below cannot fail and the values stay
        // within 0 to 99.
        for (const QChar c : part) {
            if (!c.isDigit() || c.unicode() >= 128)
                return std::nullopt;
        }
        values[i] = part.toInt();
    }
    int hour = values[0];
    const int minute = values[1];
    const int second = values[2];
    if (minute > 59 || second > 59)
        return std::nullopt;
    if (half != Half::None) {
        if (hour > 12)
            return std::nullopt;
        // 12 AM becomes hour 0, 12 PM stays 12 and 1 PM becomes 13.
        if (half == Half::Am && hour == 12)
            hour = 0;
        else if (half == Half::Pm && hour < 12)
            hour += 12;
    }
    // Must come before the limit of 23, which would reject 24:00. Only the exact hour without a
    // designator qualifies; 24:01 is refused.
    if (hour == 24 && minute == 0 && second == 0 && half == Half::None)
        return EndOfDay;
    if (hour > 23)
        return std::nullopt;
    return vbase::EncodeTime(hour, minute, second);
}

// Compares in whole milliseconds, so a value that falls short of a full day by less than half a
// millisecond through floating-point error still counts.
bool IsEndOfDay(vbase::TDateTime time)
{
    constexpr double MsecsPerDay = 86'400'000.0;
    return time > 0 && time <= EndOfDay && std::llround(time * MsecsPerDay) == std::llround(MsecsPerDay);
}

QString FormatShortTime(vbase::TDateTime time, const vbase::DateTimeFormats& settings)
{
    // 24:00 is the next day's 0:00 on the clock; a 12-hour clock calls it 12 AM.
    const QTime clock = vbase::ToQTime(time);
    const int hour24 = IsEndOfDay(time) ? 24 : clock.hour();
    const QString& format = settings.shortTimeFormat;
    const bool twelveHour = format.contains(u'a', Qt::CaseInsensitive);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
    QString result;
    // Handles one run of equal characters per pass; run is also how far to advance, so cases that
    // consume more must enlarge it.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        // Two or more letters pad to two digits: "hh" shows 09 where "h" shows 9.
        const auto number = [run](int value) { return QString::number(value).rightJustified(run >= 2 ? 2 : 1, u'0'); };
        switch (c.unicode()) {
        case u'h': result += number(twelveHour ? hour12 : hour24); break;
        case u'H': result += number(hour24); break;
        case u'm': result += number(clock.minute()); break;
        case u's': result += number(clock.second()); break;
        case u'A':
        case u'a': {
            const QString& designator = clock.hour() < 12 ? settings.amDesignator : settings.pmDesignator;
            result += c == u'A' ? designator.toUpper() : designator.toLower();
            // "AP" and "ap" are one designator.
            if (i + run < format.size() && format.at(i + run).toLower() == u'p')
                ++run;
            break;
        }
        // Quoted text is copied literally and run covers both quotes: for 'h' it is 3. Without a
        // closing quote, the rest of the format is literal.
        case u'\'': {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            result += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            run = (end < 0 ? format.size() : end + 1) - i;
            break;
        }
        // Separators come from the format itself, not from settings.timeSeparator.
        default: result += QString(run, c); break;
        }
        i += run;
    }
    return result;
}

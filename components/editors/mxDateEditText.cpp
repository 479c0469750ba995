/*
 * Turns date values into editor text and typed text back into dates, following regional settings
 * that come from the system locale or from SetDateTimeSettings. Both directions take the settings
 * as an argument and keep no state of their own. Formatting uses the short format with four-digit
 * years, while parsing takes just the order of day, month and year from it and accepts other
 * separators.
 */
#include "components/editors/mxDateEditText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

std::optional<moxDateTimeSettings>& PinnedSettings()
{
    static std::optional<moxDateTimeSettings> settings;
    return settings;
}

// Where day, month and year stand in the format: the order of their first letters.
QString FieldOrder(const QString& format)
{
    // "dd.MM.yyyy" gives "dMy". A format that lacks one of the three letters falls back to "Mdy",
    // so the result has three letters whatever the format.
    QString order;
    for (const QChar c : format) {
        const QChar field = c == u'd' ? u'd' : c == u'M' ? u'M' : c == u'y' ? u'y' : QChar();
        if (!field.isNull() && !order.contains(field))
            order += field;
    }
    return order.size() == 3 ? order : QStringLiteral("Mdy");
}

} // namespace

moxDateTimeSettings moxDateTimeSettings::FromLocale(const QLocale& locale)
{
    moxDateTimeSettings settings;
    settings.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    settings.shortTimeFormat = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hour = settings.shortTimeFormat.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    settings.timeSeparator = QStringLiteral(":");
    // The separator is the first character after the hour letters: in "HH:mm" the second H is
    // skipped and ":" taken. Without an hour letter the index is -1, the loop does not run and ":"
    // stays.
    for (qsizetype i = hour + 1; hour >= 0 && i < settings.shortTimeFormat.size(); ++i) {
        const QChar c = settings.shortTimeFormat.at(i);
        if (c != u'h' && c != u'H') {
            settings.timeSeparator = QString(c);
            break;
        }
    }
    const bool twelveHour = settings.shortTimeFormat.contains(u'a', Qt::CaseInsensitive);
    settings.amDesignator = twelveHour ? locale.amText() : QString();
    settings.pmDesignator = twelveHour ? locale.pmText() : QString();
    return settings;
}

const moxDateTimeSettings& DateTimeSettings()
{
    // The system locale is read once, at the first call; later changes to it are not followed.
    static const moxDateTimeSettings system = moxDateTimeSettings::FromLocale(QLocale::system());
    return PinnedSettings() ? *PinnedSettings() : system;
}

void SetDateTimeSettings(const moxDateTimeSettings& settings) { PinnedSettings() = settings; }

QString EditDateFormat(const moxDateTimeSettings& settings)
{
    QString format = settings.shortDateFormat;
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(years, QStringLiteral("yyyy"));
    return format;
}

QString FormatEditDate(vbase::TDateTime date, const moxDateTimeSettings& settings)
{
    if (date == 0)
        return {};
    const QDate day = vbase::ToQDate(date);
    return day.isValid() ? day.toString(EditDateFormat(settings)) : QString();
}

std::optional<vbase::TDateTime> ParseEditDate(const QString& text, const moxDateTimeSettings& settings,
                                              const QString& todayText)
{
    const QString typed = text.trimmed();
    // Empty text is a valid "no date" and gives 0, unlike nullopt for a text that cannot be read.
    if (typed.isEmpty())
        return 0.0;
    if (!todayText.isEmpty() && typed == todayText)
        return vbase::Clock::Today();
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    const QStringList parts = typed.split(separators, Qt::SkipEmptyParts);
    static const QRegularExpression digitsAtEnds(QStringLiteral("^[0-9].*[0-9]$|^[0-9]$"));
    // The split ignores separators at the ends, so "12/31/2027/" also yields three parts; the
    // pattern rejects it because the text must start and end with a digit.
    if (parts.size() != 3 || !digitsAtEnds.match(typed).hasMatch())
        return std::nullopt;
    const QString order = FieldOrder(settings.shortDateFormat);
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts.at(i);
        // Two digits at most for day and month, four for the year: "2027-12-31" is refused in
        // month-day-year order because "2027" stands in the month's place.
        if (part.size() > (order.at(i) == u'y' ? 4 : 2))
            return std::nullopt;
        const int value = part.toInt();
        switch (order.at(i).unicode()) {
        case u'd': day = value; break;
        case u'M': month = value; break;
        default:
            if (part.size() == 3)
                return std::nullopt;
            year = value;
            if (part.size() <= 2) {
                const int thisYear = vbase::ToQDate(vbase::Clock::Today()).year();
                // With 2027 as this year the window starts at 1977 and the base century is 1900:
                // "80" becomes 1980, while "27" gives 1927, lies before 1977 and moves to 2027.
                // The results run from 1977 to 2076.
                year += (thisYear - 50) / 100 * 100;
                if (year < thisYear - 50)
                    year += 100;
            }
            break;
        }
    }
    const QDate date(year, month, day);
    // Catches what the digit counts let through, such as month 13 or day 31 in February.
    if (!date.isValid())
        return std::nullopt;
    return vbase::FromQDate(date);
}

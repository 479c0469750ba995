/*
 * Turns dates into edit text and typed text back into dates, both based on the short date format
 * of the settings. EditDateFormat supplies the format for showing a date and for reading one with
 * month or day names. ParseEditDate tries its readings from strict to lenient: blank, the today
 * text, year-month-day, the shown format, and last three plain numbers in the order FieldOrder
 * finds.
 */
#include "components/data/mxDateEditText.h"

#include <QRegularExpression>
#include <algorithm>
#include <QStringList>

namespace {

// Where day, month and year stand in the format: the order of their first letters.
QString FieldOrder(const QString& format)
{
    QString order;
    for (const QChar c : format) {
        const QChar field = c == u'd' ? u'd' : c == u'M' ? u'M' : c == u'y' ? u'y' : QChar();
        if (!field.isNull() && !order.contains(field))
            order += field;
    }
    // "dd/MM/yyyy" gives "dMy". A format that lacks one of the three, such as "MM/yyyy", falls
    // back to month, day, year, so the caller can index three places.
    return order.size() == 3 ? order : QStringLiteral("Mdy");
}

} // namespace

QString EditDateFormat(const vbase::DateTimeFormats& settings)
{
    return vbase::WithCentury(settings.shortDateFormat);
}

QString FormatEditDate(vbase::TDateTime date, const vbase::DateTimeFormats& settings)
{
    return vbase::FormatDateAs(date, EditDateFormat(settings), settings);
}

int WidestDateWidth(const QFontMetrics& metrics, const QString& format, const vbase::DateTimeFormats& settings)
{
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        // Seven days in a row cover every weekday name, and all of them have two digits; the two
        // times cover both the morning and the evening marker.
        for (int day = 22; day <= 28; ++day) {
            for (const QTime& time : {QTime(10, 58, 58), QTime(22, 58, 58)}) {
                const QString text = settings.names.toString(QDateTime(QDate(2028, month, day), time), format);
                widest = std::max(widest, metrics.horizontalAdvance(text));
            }
        }
    }
    return widest;
}

std::optional<vbase::TDateTime> ParseEditDate(const QString& text, const vbase::DateTimeFormats& settings,
                                              const QString& todayText)
{
    const QString typed = text.trimmed();
    // Blank text is a valid answer and gives 0.0, while nullopt is kept for text that cannot be
    // read.
    if (typed.isEmpty())
        return 0.0;
    if (!todayText.isEmpty() && typed == todayText)
        return vbase::Clock::Today();
    static const QRegularExpression iso(QStringLiteral("^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}$"));
    if (iso.match(typed).hasMatch()) {
        const QDate date = QDate::fromString(typed, QStringLiteral("yyyy-M-d"));
        // Text of this shape is settled here: 2024-02-30 is refused and not tried in another field
        // order.
        return date.isValid() ? std::optional(vbase::FromQDate(date)) : std::nullopt;
    }
    // A format with month or day names reads the text as shown; numbers are read more leniently below.
    const QString format = EditDateFormat(settings);
    if (format.contains(QStringLiteral("MMM")) || format.contains(QStringLiteral("ddd"))) {
        if (const QDate shown = settings.names.toDate(typed, format); shown.isValid())
            return vbase::FromQDate(shown);
    }
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    const QStringList parts = typed.split(separators, Qt::SkipEmptyParts);
    static const QRegularExpression digitsAtEnds(QStringLiteral("^[0-9].*[0-9]$|^[0-9]$"));
    // Any run of non-digits separates, so "3/4/2025" and "3 4 2025" both pass, but a sign or mark
    // at either end, as in "-3/4/2025", is refused.
    if (parts.size() != 3 || !digitsAtEnds.match(typed).hasMatch())
        return std::nullopt;
    const QString order = FieldOrder(settings.shortDateFormat);
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts.at(i);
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
                // Puts a short year between 50 years back and 49 ahead. In 2025 the base is 1975 /
                // 100 * 100 = 1900: "80" gives 1980, while "30" gives 1930, which is before 1975
                // and becomes 2030.
                year += (thisYear - 50) / 100 * 100;
                if (year < thisYear - 50)
                    year += 100;
            }
            break;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return vbase::FromQDate(date);
}

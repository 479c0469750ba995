#include "components/data/mxNumericEditText.h"

#include <QRegularExpression>

QString CleanNumericText(const QString& text, const vbase::NumberFormats& settings)
{
    QString cleaned = text.trimmed();
    cleaned.remove(u' ');
    if (!settings.thousandSeparator.isEmpty())
        cleaned.remove(settings.thousandSeparator);
    if (!settings.currencyString.isEmpty())
        cleaned.remove(settings.currencyString);
    cleaned.remove(u'%');
    const bool parenthesised = cleaned.contains(u'(') || cleaned.contains(u')');
    cleaned.remove(u'(');
    cleaned.remove(u')');
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("0");
    if (parenthesised && !cleaned.startsWith(u'-'))
        cleaned.prepend(u'-');
    return cleaned;
}

int NumericTextAsInteger(const QString& text, const vbase::NumberFormats& settings)
{
    QString cleaned = CleanNumericText(text, settings);
    if (const qsizetype decimal = cleaned.indexOf(settings.decimalSeparator); decimal >= 0)
        cleaned.truncate(decimal);
    bool ok = false;
    const int value = cleaned.toInt(&ok, 10);
    return ok ? value : 0;
}

vbase::Currency NumericTextAsCurrency(const QString& text, const vbase::NumberFormats& settings)
{
    QString cleaned = CleanNumericText(text, settings);
    if (settings.decimalSeparator != QStringLiteral("."))
        cleaned.replace(settings.decimalSeparator, QStringLiteral("."));
    if (cleaned.startsWith(u'+'))
        cleaned.remove(0, 1);
    // Parse also reads "$", "," and "(...)": only a plain number may reach it.
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
    if (!plain.match(cleaned).hasMatch())
        return {};
    try {
        return vbase::Currency::Parse(cleaned);
    } catch (const std::exception&) {
        return {};
    }
}

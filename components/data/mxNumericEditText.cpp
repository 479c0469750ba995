/*
 * Turns typed numeric text into integers or currency amounts, and explains why a text is refused.
 * Every reading starts with CleanNumericText, which strips the regional decoration but leaves the
 * decimal separator for its callers to handle. The two converting functions answer 0 for text they
 * cannot read, while TypedNumericFault returns a message instead and so applies a stricter
 * pattern.
 */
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
    // Noted before the parentheses are removed; either one alone is enough to make the amount
    // negative. "($1,234.50)" is "(1234.50)" by now and ends as "-1234.50".
    const bool parenthesised = cleaned.contains(u'(') || cleaned.contains(u')');
    cleaned.remove(u'(');
    cleaned.remove(u')');
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("0");
    // Text such as "(-5)" keeps its one minus sign and does not become "--5".
    if (parenthesised && !cleaned.startsWith(u'-'))
        cleaned.prepend(u'-');
    return cleaned;
}

int NumericTextAsInteger(const QString& text, const vbase::NumberFormats& settings)
{
    QString cleaned = CleanNumericText(text, settings);
    // "12.9" gives 12 and "-12.9" gives -12. With ".5" nothing is left, so the conversion fails
    // and the result is 0.
    if (const qsizetype decimal = cleaned.indexOf(settings.decimalSeparator); decimal >= 0)
        cleaned.truncate(decimal);
    bool ok = false;
    const int value = cleaned.toInt(&ok, 10);
    return ok ? value : 0;
}

vbase::Currency NumericTextAsCurrency(const QString& text, const vbase::NumberFormats& settings)
{
    QString cleaned = CleanNumericText(text, settings);
    // The thousands separators are already gone, so the new point cannot be confused with one:
    // with "." for thousands and "," for decimals, "1.234,5" is "1234,5" here and becomes
    // "1234.5".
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

QString NumericExample(moxNumericTypes kind)
{
    return FormatNumeric(kind, kind == moxNumericTypes::ntInteger ? vbase::Currency::FromInt(85)
                                                                  : vbase::Currency::FromRaw(125000));
}

QString TypedNumericFault(const QString& text, moxNumericTypes kind, vbase::Currency lo, vbase::Currency hi,
                          const vbase::NumberFormats& settings)
{
    const bool whole = kind == moxNumericTypes::ntInteger;
    const QString example = NumericExample(kind);
    QString cleaned = CleanNumericText(text, settings);
    if (settings.decimalSeparator != QStringLiteral("."))
        cleaned.replace(settings.decimalSeparator, QStringLiteral("."));
    if (cleaned.startsWith(u'+'))
        cleaned.remove(0, 1);
    // At least one digit is required, so "5." and ".5" pass but "." does not. Empty text arrives
    // as "0" and is judged as that value.
    static const QRegularExpression plain(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    std::optional<vbase::Currency> value;
    if (plain.match(cleaned).hasMatch()) {
        try {
            value = vbase::Currency::Parse(cleaned);
        } catch (const std::exception&) {
        }
    }
    if (!value)
        return QStringLiteral("\"%1\" is no number: enter one such as %2.").arg(text.trimmed(), example);
    // The raw value counts ten-thousandths: 12.5 is 125000 and leaves 5000, while 12.00 leaves
    // nothing and passes as whole.
    if (whole && value->Raw() % vbase::Currency::Scale != 0)
        return QStringLiteral("\"%1\" is no whole number: enter one such as %2.").arg(text.trimmed(), example);
    // All parts go into a single arg call, so a typed "%2" is shown as typed and not filled in as
    // a placeholder.
    if (*value < lo || *value > hi)
        return QStringLiteral("\"%1\" is out of range: enter a number from %2 to %3.")
            .arg(text.trimmed(), FormatNumeric(kind, lo), FormatNumeric(kind, hi));
    return {};
}

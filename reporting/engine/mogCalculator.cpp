/*
 * Prints a calculated value as empty text when it is zero, and can also give up its space; both
 * decisions rest on one zero test over the printed text.
 */
#include "reporting/engine/mogCalculator.h"

#include "platform/report/LayoutNode.h"

bool mogCalculator::IsZero(vrep::PrintContext& context)
{
    // Only digits and points are kept, so "-0.00" counts as zero and "$1,200.50" reads as 1200.50.
    QString digits;
    for (const QChar c : DataCalc::Text(context))
        if (c.isDigit() || c == QLatin1Char('.'))
            digits += c;
    return digits.toDouble() == 0.0; // empty reads 0
}

QString mogCalculator::Text(vrep::PrintContext& context)
{
    if ((BlankWhenZero() || m_suppressZeroBlank) && IsZero(context))
        return {};
    return DataCalc::Text(context);
}

bool mogCalculator::TakesNoSpace(vrep::PrintContext& context, const QString&)
{
    return m_suppressZeroBlank && IsZero(context);
}

void mogCalculator::Write(vrep::LayoutNode& node) const
{
    DataCalc::Write(node);
    if (m_suppressZeroBlank)
        node.Set(QStringLiteral("suppressZeroBlank"), true);
}

void mogCalculator::Read(const vrep::LayoutNode& node)
{
    DataCalc::Read(node);
    m_suppressZeroBlank = node.Bool(QStringLiteral("suppressZeroBlank"));
}

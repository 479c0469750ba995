/*
 * Divides one running calculation by another at the moment its text is asked for, so the result
 * covers the records counted so far. Text calls Value, which looks both calculations up by name in
 * the main report and then picks money or plain number arithmetic.
 */
#include "platform/report/DataRatio.h"

#include "platform/report/DataCalc.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/FormatError.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/PrintContext.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <cmath>

namespace vrep {

const DataCalc* DataRatio::Calc(PrintContext& context, const QString& name) const
{
    // The cast gives null both for an unknown name and for a component of another kind, so both
    // end in the same error.
    const auto* calc = dynamic_cast<const DataCalc*>(context.MainReport().FindComponent(name));
    if (!calc)
        throw FormatError(QStringLiteral("The report's ratio %1 names no calculation \"%2\".").arg(Name(), name));
    return calc;
}

vbase::Variant DataRatio::Value(PrintContext& context) const
{
    const vbase::Variant top = Calc(context, m_numerator)->Value();
    const vbase::Variant bottom = Calc(context, m_denominator)->Value();
    // Money over money is a plain number: costs of 30 over sales of 120 with factor 100 give 25.
    const bool money = top.kind() == vbase::Variant::Kind::Currency && bottom.kind() != vbase::Variant::Kind::Currency;
    const double divisor = bottom.IsNullOrEmpty() ? 0.0 : bottom.AsFloat();
    if (divisor == 0.0 || top.IsNullOrEmpty())
        return money ? vbase::Variant(vbase::Currency()) : vbase::Variant(0.0);
    if (money)
        return vbase::Variant(top.AsCurrency() * static_cast<double>(m_factor) / divisor);
    // With 2 decimals, 1 over 3 times 100 becomes 3333.33, then 3333, then 33.33. The money branch
    // above doesn't use the decimals.
    const double scale = std::pow(10.0, m_decimals);
    return vbase::Variant(std::nearbyint(top.AsFloat() * m_factor / divisor * scale) / scale);
}

QString DataRatio::Text(PrintContext& context)
{
    const vbase::Variant value = Value(context);
    if (BlankWhenZero() && IsZeroValue(value))
        return {};
    return FormatValue(value, DisplayFormat());
}

void DataRatio::Write(LayoutNode& node) const
{
    TextComponent::Write(node);
    node.Set(QStringLiteral("numerator"), m_numerator);
    node.Set(QStringLiteral("denominator"), m_denominator);
    if (m_factor != 1)
        node.Set(QStringLiteral("factor"), m_factor);
    if (m_decimals != 2)
        node.Set(QStringLiteral("decimals"), m_decimals);
}

void DataRatio::Read(const LayoutNode& node)
{
    TextComponent::Read(node);
    m_numerator = node.Text(QStringLiteral("numerator"));
    m_denominator = node.Text(QStringLiteral("denominator"));
    // These defaults must match the values Write leaves out, or a saved layout would read back
    // differently.
    m_factor = node.Int(QStringLiteral("factor"), 1);
    m_decimals = node.Int(QStringLiteral("decimals"), 2);
}

} // namespace vrep

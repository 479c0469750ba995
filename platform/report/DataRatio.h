#pragma once

#include "platform/report/TextComponent.h"

namespace vrep {

class DataCalc;

// One running calculation divided by another, times a factor: an average price from the summed
// sales and quantities, a cost percentage from the summed costs and sales; never an average of
// the rows' own ratios. Money divided by a number stays money; anything else is a number rounded to
// the decimals. A denominator of 0 or none prints 0.
class DataRatio : public TextComponent {
public:
    DataRatio() : TextComponent(QStringLiteral("DataRatio")) {}

    const QString& Numerator() const { return m_numerator; } // a DataCalc's name
    void SetNumerator(const QString& name) { m_numerator = name; }
    const QString& Denominator() const { return m_denominator; }
    void SetDenominator(const QString& name) { m_denominator = name; }
    int Factor() const { return m_factor; }
    void SetFactor(int factor) { m_factor = factor; }
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals) { m_decimals = decimals; }

    vbase::Variant Value(PrintContext& context) const;
    QString Text(PrintContext& context) override;

    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

private:
    const DataCalc* Calc(PrintContext& context, const QString& name) const;

    QString m_numerator;
    QString m_denominator;
    int m_factor = 1;
    int m_decimals = 2;
};

} // namespace vrep

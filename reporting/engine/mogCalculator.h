#pragma once

#include "platform/report/DataCalc.h"

// The report's calculated value, printed empty (and, with SuppressZeroBlank, taking no space) when zero.
class mogCalculator final : public vrep::DataCalc {
public:
    mogCalculator() : DataCalc(QStringLiteral("mogCalculator")) {}

    bool SuppressZeroBlank() const { return m_suppressZeroBlank; }
    void SetSuppressZeroBlank(bool on) { m_suppressZeroBlank = on; }

    QString Text(vrep::PrintContext& context) override;
    void Write(vrep::LayoutNode& node) const override;
    void Read(const vrep::LayoutNode& node) override;

protected:
    bool TakesNoSpace(vrep::PrintContext& context, const QString& text) override;

private:
    bool IsZero(vrep::PrintContext& context);

    bool m_suppressZeroBlank = false;
};

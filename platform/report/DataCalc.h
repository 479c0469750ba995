#pragma once

#include "platform/base/Currency.h"
#include "platform/base/Variant.h"
#include "platform/report/TextComponent.h"

namespace vrep {

enum class CalcType { Count, Sum, Minimum, Maximum, Average };

// A running calculation over the records of its pipeline, from the start of the report or of
// each break of its reset group. Money fields add up exactly.
class DataCalc : public TextComponent {
public:
    DataCalc() : TextComponent(QStringLiteral("DataCalc")) {}

    CalcType Calculation() const { return m_calc; }
    void SetCalculation(CalcType calc) { m_calc = calc; }
    const QString& ResetGroup() const { return m_resetGroup; } // a group's name; "" for the report
    void SetResetGroup(const QString& group) { m_resetGroup = group; }

    // The value so far (the average divided out), null before the first record.
    vbase::Variant Value() const;
    QString Text(PrintContext& context) override;

    void StartRun(PrintContext& context) override;
    void RecordTraversed(PrintContext& context, const DataPipeline& pipeline) override;
    void GroupStarted(const QString& group) override;
    void Write(LayoutNode& node) const override;
    void Read(const LayoutNode& node) override;

protected:
    explicit DataCalc(QString kind) : TextComponent(std::move(kind)) {}
    // What the current record adds: the data field's value unless a field of the system works it out.
    virtual vbase::Variant RecordValue(const DataPipeline& pipeline) const;

private:
    void Reset();

    CalcType m_calc = CalcType::Sum;
    QString m_resetGroup;
    int m_count = 0;
    bool m_money = false;
    vbase::Currency m_moneyValue;
    double m_value = 0;
};

} // namespace vrep

/*
 * Keeps a running count, sum, minimum, maximum or average over the records of one pipeline and
 * prints it as text. Each RecordTraversed adds a record, GroupStarted clears the total when the
 * chosen group begins, and Value works out the result only when asked. Currency amounts and other
 * numbers have separate totals, and m_money tells which one counts.
 */
#include "platform/report/DataCalc.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/FormatError.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/TextComponents.h"

#include <array>

namespace vrep {

namespace {

// Indexed by the number of the CalcType, so the order must match that enumeration; the words are
// also what layouts store.
constexpr std::array<const char*, 5> CalcNames{"count", "sum", "minimum", "maximum", "average"};

} // namespace

// A zero count is what makes the next record the first one, whose amount replaces the total.
void DataCalc::Reset()
{
    m_count = 0;
    m_money = false;
    m_moneyValue = {};
    m_value = 0;
}

void DataCalc::StartRun(PrintContext& context)
{
    TextComponent::StartRun(context);
    Reset();
}

void DataCalc::GroupStarted(const QString& group)
{
    // With no reset group the total runs through the whole report.
    if (!m_resetGroup.isEmpty() && group.compare(m_resetGroup, Qt::CaseInsensitive) == 0)
        Reset();
}

void DataCalc::RecordTraversed(PrintContext&, const DataPipeline& pipeline)
{
    // Records of other pipelines are ignored; an unbound calculation has a null pipeline and so
    // counts nothing.
    if (&pipeline != Pipeline())
        return;
    const bool first = m_count == 0;
    ++m_count;
    // Counts records without looking at the field, so empty values count too.
    if (m_calc == CalcType::Count) {
        m_value = m_count;
        return;
    }
    const vbase::Variant value = RecordValue(pipeline);
    const bool money = value.kind() == vbase::Variant::Kind::Currency;
    if (first)
        m_money = money;
    // Generic, so one switch serves both totals. For a minimum, 5, 3, 8 leave 5, 3, 3; starting
    // from the first amount instead of 0 is what keeps the 0 out.
    const auto update = [&](auto& total, auto amount) {
        switch (m_calc) {
        case CalcType::Sum:
        // An average keeps the plain sum here; Value divides it.
        case CalcType::Average: total = first ? amount : total + amount; break;
        case CalcType::Minimum:
            if (first || amount < total)
                total = amount;
            break;
        case CalcType::Maximum:
            if (first || amount > total)
                total = amount;
            break;
        case CalcType::Count: break;
        }
    };
    if (m_money && money)
        update(m_moneyValue, value.AsCurrency());
    else
        update(m_value, value.IsNullOrEmpty() ? 0.0 : value.AsFloat());
}

vbase::Variant DataCalc::RecordValue(const DataPipeline& pipeline) const
{
    return pipeline.FieldValue(DataField());
}

vbase::Variant DataCalc::Value() const
{
    // Null for no records, which also keeps the averages below from dividing by zero. For 10, 20
    // and 30 the average is 60 / 3 = 20.
    if (m_count == 0)
        return {};
    if (m_calc == CalcType::Count)
        return vbase::Variant(m_count);
    if (m_money)
        return m_calc == CalcType::Average ? vbase::Variant(m_moneyValue / m_count) : vbase::Variant(m_moneyValue);
    return m_calc == CalcType::Average ? vbase::Variant(m_value / m_count) : vbase::Variant(m_value);
}

QString DataCalc::Text(PrintContext&)
{
    const vbase::Variant value = Value();
    if (BlankWhenZero() && IsZeroValue(value))
        return {};
    // A total without records is shown as a formatted 0, not as an empty text.
    return FormatValue(value.IsNull() ? vbase::Variant(0) : value, DisplayFormat());
}

void DataCalc::Write(LayoutNode& node) const
{
    TextComponent::Write(node);
    node.Set(QStringLiteral("calculation"), CalcNames[static_cast<size_t>(m_calc)]);
    if (!m_resetGroup.isEmpty())
        node.Set(QStringLiteral("resetGroup"), m_resetGroup);
}

void DataCalc::Read(const LayoutNode& node)
{
    TextComponent::Read(node);
    // A layout without the property means a sum; a word outside CalcNames is refused below.
    const QString name = node.Text(QStringLiteral("calculation"), QStringLiteral("sum"));
    bool known = false;
    for (size_t i = 0; i < CalcNames.size(); ++i)
        if (name == QLatin1String(CalcNames[i])) {
            m_calc = static_cast<CalcType>(i);
            known = true;
        }
    if (!known)
        throw FormatError(QStringLiteral("The report layout cannot be read (calculation \"%1\").").arg(name));
    m_resetGroup = node.Text(QStringLiteral("resetGroup"));
}

} // namespace vrep

/*
 * Sums a recipe's line costs and adds three percentage allowances. Lines and percentages feed
 * MarkDirty, which recalculates immediately when the calculator is active and no batch is open;
 * otherwise the change waits for SetUpdating(false) or the next getter. Results are stored as
 * money, and OnReCalc is told once they are complete.
 */
#include "catalog/engine/mxRecipeCalculator.h"

#include <algorithm>

using vbase::Currency;

moxRecipeCalculator::moxRecipeCalculator(QObject* owner) : QObject(owner)
{
}

moxRecipeCalculator::~moxRecipeCalculator() = default;

void moxRecipeCalculator::Clear()
{
    // Only the lines go. Percentages, the last results and a waiting change stay, so an allowance
    // set before the first Clear is counted at the next recalculation.
    m_lines.clear();
    m_active = true;
}

void moxRecipeCalculator::SetLine(std::int32_t lineId, double cost)
{
    const auto held = std::find_if(m_lines.begin(), m_lines.end(),
                                   [lineId](const std::optional<Line>& line) { return line && line->id == lineId; });
    if (held != m_lines.end()) {
        (*held)->cost = cost;
    } else {
        // Slots emptied by RemoveLine are filled before the list grows, so the order of the slots
        // need not be the order of entry.
        const auto empty = std::find(m_lines.begin(), m_lines.end(), std::nullopt);
        if (empty != m_lines.end())
            *empty = Line{lineId, cost};
        else
            m_lines.push_back(Line{lineId, cost});
    }
    MarkDirty();
}

void moxRecipeCalculator::RemoveLine(std::int32_t lineId)
{
    const auto held = std::find_if(m_lines.begin(), m_lines.end(),
                                   [lineId](const std::optional<Line>& line) { return line && line->id == lineId; });
    if (held == m_lines.end())
        return;
    // The slot is emptied, not erased, and Recalculate skips it.
    held->reset();
    MarkDirty();
}

// Shared by the three setters; stored refers to the member that the percentage belongs to.
void moxRecipeCalculator::SetAllowance(Currency& stored, Currency percent)
{
    if (stored == percent)
        return;
    stored = percent;
    MarkDirty();
}

void moxRecipeCalculator::SetAllowanceSpice(Currency percent)
{
    SetAllowance(m_spicePercent, percent);
}

void moxRecipeCalculator::SetAllowanceGarnish(Currency percent)
{
    SetAllowance(m_garnishPercent, percent);
}

void moxRecipeCalculator::SetAllowanceOther(Currency percent)
{
    SetAllowance(m_otherPercent, percent);
}

void moxRecipeCalculator::SetUpdating(bool updating)
{
    if (m_updating == updating)
        return;
    m_updating = updating;
    if (!m_updating && m_dirty && m_active)
        Recalculate();
}

void moxRecipeCalculator::MarkDirty()
{
    m_dirty = true;
    if (!m_updating && m_active)
        Recalculate();
}

void moxRecipeCalculator::Recalculate()
{
    // The running sum is money after every line, as the stored line costs are.
    Currency total;
    for (const std::optional<Line>& line : m_lines) {
        if (line)
            total = Currency::FromDouble(total.ToDouble() + line->cost);
    }
    // Captures the line sum before any allowance is added, so allowances don't build on each
    // other: on 200, allowances of 5 and 2 percent are 10 and 4, and the total is 214.
    const auto allowance = [total](Currency percent) {
        return percent.IsZero() ? Currency() : total.AtPercent(percent);
    };
    m_spice = allowance(m_spicePercent);
    m_garnish = allowance(m_garnishPercent);
    m_other = allowance(m_otherPercent);
    m_total = total + m_spice + m_garnish + m_other;
    // Reset ahead of the callback so that getters called from it don't recalculate again.
    m_dirty = false;
    if (OnReCalc)
        OnReCalc(*this);
}

void moxRecipeCalculator::RecalculateIfDirty()
{
    if (m_dirty && m_active)
        Recalculate();
}

Currency moxRecipeCalculator::GetCostTotal()
{
    RecalculateIfDirty();
    return m_total;
}

Currency moxRecipeCalculator::GetCostSpice()
{
    RecalculateIfDirty();
    return m_spice;
}

Currency moxRecipeCalculator::GetCostGarnish()
{
    RecalculateIfDirty();
    return m_garnish;
}

Currency moxRecipeCalculator::GetCostOther()
{
    RecalculateIfDirty();
    return m_other;
}

#include "moc_mxRecipeCalculator.cpp"

/*
 * Adds up one event bar's sales, cost and corkage from lines held by key. Setters store a value
 * and go through Changed, which marks the totals stale and recalculates at once unless updates are
 * being batched or Clear hasn't yet been called. The sales and cost getters catch up on a waiting
 * change first, so they are current even in the middle of a batch. Each recalculation starts from
 * zero and goes over all lines.
 */
#include "catalog/engine/mxBarCalculator.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

using vbase::Currency;

namespace {

// A part bottle counts as a whole one: (q + 9999) / 10000 truncated toward zero.
std::int64_t Bottles(Currency quantity)
{
    // With 10000 to the unit, 2.5 is 25000 raw, and 34999 / 10000 gives 3; exactly 2 gives 29999 /
    // 10000, still 2.
    return (quantity.Raw() + (Currency::Scale - 1)) / Currency::Scale;
}

} // namespace

moxBarCalculator::moxBarCalculator(QObject* owner) : QObject(owner)
{
}

moxBarCalculator::~moxBarCalculator() = default;

void moxBarCalculator::Clear()
{
    m_lines.clear();
    m_active = true;
    m_categorySales = {};
    m_categoryCost = {};
}

void moxBarCalculator::SetLine(std::int32_t key, std::int32_t category, bool chargeCorkage, Currency quantity,
                               Currency price, Currency cost)
{
    const BarCalculatorLine line{key, category, quantity, price, cost, chargeCorkage};
    const auto held =
        std::find_if(m_lines.begin(), m_lines.end(), [key](const BarCalculatorLine& l) { return l.Key == key; });
    // Overwriting in place keeps one line per key, so setting a line twice doesn't count it twice.
    if (held != m_lines.end())
        *held = line;
    else
        m_lines.push_back(line);
    Changed();
}

void moxBarCalculator::RemoveLine(std::int32_t key)
{
    const auto held =
        std::find_if(m_lines.begin(), m_lines.end(), [key](const BarCalculatorLine& l) { return l.Key == key; });
    if (held == m_lines.end())
        return;
    m_lines.erase(held);
    Changed();
}

void moxBarCalculator::SetUpdating(bool updating)
{
    if (m_updating == updating)
        return;
    m_updating = updating;
    // Ending a batch costs at most one recalculation, however many changes were made in it.
    if (!m_updating)
        RecalculateIfDirty();
}

void moxBarCalculator::SetChargeCorkage(bool charge)
{
    if (m_chargeCorkage == charge)
        return;
    m_chargeCorkage = charge;
    Changed();
}

void moxBarCalculator::SetCorkageFee(Currency fee)
{
    if (m_corkageFee == fee)
        return;
    m_corkageFee = fee;
    Changed();
}

void moxBarCalculator::Changed()
{
    m_dirty = true;
    if (!m_updating && m_active)
        Recalculate();
}

void moxBarCalculator::Recalculate()
{
    m_totalSales = {};
    m_totalCost = {};
    m_corkageBottles = 0;
    m_categorySales = {};
    m_categoryCost = {};
    for (const BarCalculatorLine& line : m_lines) {
        if (line.ChargeCorkage) {
            // Summed in 64 bits so that the limit can be tested before the value is narrowed to
            // 32.
            const std::int64_t bottles = std::int64_t{m_corkageBottles} + Bottles(line.Quantity);
            using Limits = std::numeric_limits<std::int32_t>;
            if (bottles > Limits::max() || bottles < Limits::min())
                throw std::overflow_error("Integer overflow");
            m_corkageBottles = static_cast<std::int32_t>(bottles);
        }
        // Checked before the category is used as an index into the arrays below.
        if (line.Category < 0 || line.Category >= SalesCategoryAmounts::Count)
            throw std::out_of_range("Range check error");
        // Sales use the exact quantity and corkage the rounded one: 2.5 at a price of 30 adds 75
        // to sales but 3 bottles.
        const Currency sales = line.Price * line.Quantity;
        const Currency cost = line.Cost * line.Quantity;
        m_totalSales += sales;
        m_totalCost += cost;
        m_categorySales.values[line.Category] += sales;
        m_categoryCost.values[line.Category] += cost;
    }
    if (m_chargeCorkage)
        m_corkageTotal = m_corkageFee * std::int64_t{m_corkageBottles};
    // Cleared before the callback, so a getter called from OnReCalc returns the new totals without
    // starting another recalculation.
    m_dirty = false;
    if (m_active && OnReCalc)
        OnReCalc(*this);
}

void moxBarCalculator::RecalculateIfDirty()
{
    if (m_active && m_dirty)
        Recalculate();
}

Currency moxBarCalculator::GetTotalSales()
{
    RecalculateIfDirty();
    return m_totalSales;
}

Currency moxBarCalculator::GetTotalCost()
{
    RecalculateIfDirty();
    return m_totalCost;
}

Currency moxBarCalculator::GetCategorySales(int code)
{
    if (code < 0 || code >= SalesCategoryAmounts::Count)
        return {};
    RecalculateIfDirty();
    return m_categorySales.values[code];
}

Currency moxBarCalculator::GetCategoryCost(int code)
{
    if (code < 0 || code >= SalesCategoryAmounts::Count)
        return {};
    RecalculateIfDirty();
    return m_categoryCost.values[code];
}

#include "moc_mxBarCalculator.cpp"

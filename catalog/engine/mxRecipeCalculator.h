#pragma once

#include "platform/base/Currency.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Totals one recipe: the costs of its lines, keyed by the line's "Transaction Number", plus the
// spice, garnish and other allowances, each a percentage of the line sum alone. Inactive until
// the first Clear; while active and not updating, every change recalculates at once.
class moxRecipeCalculator final : public QObject {
    Q_OBJECT

public:
    explicit moxRecipeCalculator(QObject* owner = nullptr);
    ~moxRecipeCalculator() override;

    // Fired after every recalculation.
    std::function<void(moxRecipeCalculator&)> OnReCalc;

    // The first call makes the calculator active; later ones drop every line. Never recalculates.
    void Clear();
    void SetLine(std::int32_t lineId, double cost);
    void RemoveLine(std::int32_t lineId);
    // A percentage equal to the stored one changes nothing.
    void SetAllowanceSpice(vbase::Currency percent);
    void SetAllowanceGarnish(vbase::Currency percent);
    void SetAllowanceOther(vbase::Currency percent);
    // Switching it off recalculates once when a change waits and the calculator is active.
    void SetUpdating(bool updating);
    bool Updating() const { return m_updating; }
    bool Active() const { return m_active; }

    void Recalculate();

    // Recalculate first when a change waits and the calculator is active.
    vbase::Currency GetCostTotal();
    vbase::Currency GetCostSpice();
    vbase::Currency GetCostGarnish();
    vbase::Currency GetCostOther();

private:
    struct Line {
        std::int32_t id;
        double cost;
    };

    void MarkDirty();
    void SetAllowance(vbase::Currency& stored, vbase::Currency percent);
    void RecalculateIfDirty();

    std::vector<std::optional<Line>> m_lines; // a removed line leaves its slot for the next
    bool m_active = false;
    bool m_dirty = false;
    bool m_updating = false;
    vbase::Currency m_spicePercent;
    vbase::Currency m_garnishPercent;
    vbase::Currency m_otherPercent;
    vbase::Currency m_spice;
    vbase::Currency m_garnish;
    vbase::Currency m_other;
    vbase::Currency m_total;
};

#pragma once

#include "components/data/mxOrderBlobs.h"
#include "platform/base/Currency.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

// One line of a bar as the calculator holds it; quantities are carried as money values (four
// decimals).
struct BarCalculatorLine {
    std::int32_t Key = 0;      // the bar line's "Transaction Number"
    std::int32_t Category = 0; // its "Sales Category", 0..255
    vbase::Currency Quantity;  // consumed
    vbase::Currency Price;
    vbase::Currency Cost;
    bool ChargeCorkage = false;
};

// The totals of one event bar: sales and cost, both per sales category, and the bottles and fees
// of corkage. Inactive until the first Clear; while active and not updating every change
// recalculates at once and fires OnReCalc.
class moxBarCalculator final : public QObject {
    Q_OBJECT

public:
    explicit moxBarCalculator(QObject* owner = nullptr);
    ~moxBarCalculator() override;

    // Fired after every recalculation of an active calculator.
    std::function<void(moxBarCalculator&)> OnReCalc;

    // Drops every line and zeroes the category amounts (the first call makes the calculator
    // active); the totals and the corkage keep their values until the next recalculation.
    void Clear();
    // Adds the line, or overwrites every field of the line held under its key.
    void SetLine(std::int32_t key, std::int32_t category, bool chargeCorkage, vbase::Currency quantity,
                 vbase::Currency price, vbase::Currency cost);
    // A key not held changes nothing.
    void RemoveLine(std::int32_t key);
    void SetUpdating(bool updating);
    bool Updating() const { return m_updating; }
    void SetChargeCorkage(bool charge);
    bool ChargeCorkage() const { return m_chargeCorkage; }
    void SetCorkageFee(vbase::Currency fee);
    vbase::Currency CorkageFee() const { return m_corkageFee; }
    bool Active() const { return m_active; }

    // Raises std::out_of_range for a line's category outside 0..255 and std::overflow_error when
    // the bottle count leaves 32 bits; the calculator then stays dirty with the totals partly summed.
    void Recalculate();

    // Recalculate first when active and dirty.
    vbase::Currency GetTotalSales();
    vbase::Currency GetTotalCost();
    // 0 for a code outside 0..255, without recalculating.
    vbase::Currency GetCategorySales(int code);
    vbase::Currency GetCategoryCost(int code);
    // As stored: read them from OnReCalc or after SetUpdating(false).
    std::int32_t CorkageBottles() const { return m_corkageBottles; }
    vbase::Currency CorkageTotal() const { return m_corkageTotal; }

private:
    void Changed();
    void RecalculateIfDirty();

    std::vector<BarCalculatorLine> m_lines; // in the order first set
    bool m_active = false;
    bool m_dirty = false;
    bool m_updating = false;
    bool m_chargeCorkage = false;
    vbase::Currency m_corkageFee;
    vbase::Currency m_corkageTotal;
    vbase::Currency m_totalSales;
    vbase::Currency m_totalCost;
    SalesCategoryAmounts m_categorySales{};
    SalesCategoryAmounts m_categoryCost{};
    std::int32_t m_corkageBottles = 0;
};

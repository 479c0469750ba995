#pragma once

#include "components/data/mxTaxCalculator.h"

// The totals rules of the order and quote editors and the registered entry views; their panels
// and grids are in orders/windows/OrderTotalsWidgets.h.
namespace vorders {

// Holds the calculator for a batch of changes: one recalculation when the hold ends.
class CalculatorHold final {
public:
    explicit CalculatorHold(moxTaxCalculator& calculator);
    // The recalculation's error reaches the caller, unless the hold ends by an exception.
    ~CalculatorHold() noexcept(false);
    CalculatorHold(const CalculatorHold&) = delete;
    CalculatorHold& operator=(const CalculatorHold&) = delete;

private:
    moxTaxCalculator& m_calculator;
    int m_exceptions;
};

// An amount column (1 to 4) of the "Sales && Cost Summary" grid: sales, costs, costs per sales and
// share of the sub-total; false leaves the cell blank (a quotient by zero).
bool SalesSummaryAmount(int col, vbase::Currency sales, vbase::Currency cost, vbase::Currency subTotal,
                        vbase::Currency& amount);

} // namespace vorders

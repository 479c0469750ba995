/*
 * Batches changes to a tax calculator by switching its updating state for the life of a hold, and
 * works out the cells of the sales summary.
 */
#include "orders/engine/OrderEditorTotals.h"

#include <exception>

namespace vorders {

CalculatorHold::CalculatorHold(moxTaxCalculator& calculator)
    : m_calculator(calculator), m_exceptions(std::uncaught_exceptions())
{
    m_calculator.SetUpdating(true);
}

CalculatorHold::~CalculatorHold() noexcept(false)
{
    // A count above the one taken at construction means this hold is ending because of an
    // exception, where a second throw would terminate the program.
    if (std::uncaught_exceptions() == m_exceptions) {
        m_calculator.SetUpdating(false);
        return;
    }
    try {
        m_calculator.SetUpdating(false);
    } catch (const std::exception&) {
        // The exception already on its way is the one the caller hears of.
    }
}

bool SalesSummaryAmount(int col, vbase::Currency sales, vbase::Currency cost, vbase::Currency subTotal,
                        vbase::Currency& amount)
{
    const vbase::Currency hundred = vbase::Currency::FromInt(100);
    switch (col) {
    case 1: amount = sales; return true;
    case 2: amount = cost; return true;
    case 3:
        if (cost.IsZero() || sales.IsZero())
            return false;
        // Cost 30 on sales 120 gives 30 * 100 / 120 = 25.
        amount = cost * hundred / sales;
        return true;
    case 4:
        if (sales.IsZero() || subTotal.IsZero())
            return false;
        amount = sales * hundred / subTotal;
        return true;
    default: return false;
    }
}

} // namespace vorders

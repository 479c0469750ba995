#pragma once

#include "components/data/mxTaxCalculator.h"

#include <QObject>
#include <functional>

class QWidget;
class moxBaseGrid;
class moxCodeList;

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

// Runs enter and leave for a widget's own focus changes (a popup or another window taking the
// focus for a moment is no leave). Owned by the widget.
class FocusHooks final : public QObject {
public:
    FocusHooks(QWidget* widget, std::function<void()> enter, std::function<void()> leave);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_enter;
    std::function<void()> m_leave;
};

// The discount grid of the editors' Accounting page: category, per cent, target category and
// text line per sales category, for a moxDiscountEditManager.
moxBaseGrid* MakeDiscountGrid(QWidget* parent, moxCodeList& categories);
// The read-only "Sales && Cost Summary" grid: a sales category a row below the heading, its sales,
// costs, costs per sales and share of the sub-total.
moxBaseGrid* MakeSalesSummaryGrid(QWidget* parent, moxCodeList& categories);
// An amount column (1 to 4) of that grid; false leaves the cell blank (a quotient by zero).
bool SalesSummaryAmount(int col, vbase::Currency sales, vbase::Currency cost, vbase::Currency subTotal,
                        vbase::Currency& amount);

} // namespace vorders

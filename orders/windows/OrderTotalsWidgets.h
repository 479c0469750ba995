#pragma once

#include "platform/base/Currency.h"

#include <QObject>
#include <functional>

class QWidget;
class moxBaseGrid;
class moxCodeList;

// What the totals pages of the order and quote editors and of the registered entry views are made
// of; their rules are in orders/engine/OrderEditorTotals.h.
namespace vorders {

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
// costs, costs per sales and share of the sub-total (vorders::SalesSummaryAmount).
moxBaseGrid* MakeSalesSummaryGrid(QWidget* parent, moxCodeList& categories);

} // namespace vorders

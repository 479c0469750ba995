#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The read-only lists of credits that have left the open state: "Issued Sales Credits" over the
// history and "Sales Credits Register" over the register, each with its extra column. Print runs
// the list's report with its selection panel. Both ask "Sales Credits" at level 1.
class SalesCreditListForm : public TListWindow {
    Q_OBJECT
public:
    ~SalesCreditListForm() override;

    void Print() override;

    moxTable* Credits = nullptr;
    moxBaseGrid* CreditList = nullptr;
    moxFormSettings* FormSettings = nullptr;

protected:
    enum class Extra { IssueDate, State };
    SalesCreditListForm(const QString& objectName, const QString& caption, moxTable& central, Extra extra,
                        const QString& viewClass, QWidget* parent);

private:
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;

    bool m_history;
};

class TIssuedSalesCreditsForm final : public SalesCreditListForm {
    Q_OBJECT
public:
    explicit TIssuedSalesCreditsForm(QWidget* parent = nullptr);
};

class TSalesCreditsRegisterForm final : public SalesCreditListForm {
    Q_OBJECT
public:
    explicit TSalesCreditsRegisterForm(QWidget* parent = nullptr);
};

#pragma once

#include "core/windows/ListWindow.h"

class QMenu;
class moxBaseGrid;
class moxFormSettings;
class moxTable;

// "Open Sales Credits": the credits not yet issued. Void asks "Void Credit #"... and voids through
// the engine; Tools holds "Quick Credit"; Print runs the credits' report with its selection panel.
// Insert and Zoom In open the credit editor "TOpenSalesCreditEditForm".
class TOpenSalesCreditsForm final : public TListWindow {
    Q_OBJECT
public:
    explicit TOpenSalesCreditsForm(QWidget* parent = nullptr);
    ~TOpenSalesCreditsForm() override;

    void Void() override;
    void Print() override;
    void MenuItem971Click(); // Quick Credit

    moxTable* Credits = nullptr;
    moxBaseGrid* CreditList = nullptr;
    QMenu* ToolsPopup = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
};

#pragma once

#include "core/windows/ListWindow.h"

class QComboBox;
class moxBaseGrid;
class moxTable;

// "Package Price Allocation Formulas": the formulas by name, opened and added in the formula
// editor (reached by class name; not available until it is registered) and deleted after asking,
// and the site's default calculation method. Needs "Package Formulas" level 2 to open and add,
// level 3 to delete.
class TPackagePriceAllocationFormulas final : public TListWindow {
    Q_OBJECT
public:
    explicit TPackagePriceAllocationFormulas(QWidget* parent = nullptr);

    void RefreshList() override;
    void EditorClosed(int result) override;
    // The chosen method becomes the site's default when its name differs.
    void DefaultMethodChosen();

    moxTable* Formulas = nullptr;
    moxBaseGrid* FormulaList = nullptr;
    QComboBox* DefaultCalculationMethod = nullptr;

private:
    void FirstShown() override;
    void Shown() override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
    QString EditorCaption() const override;
    void RemoveActiveRow() override;
};

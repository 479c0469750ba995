#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The "Supplier List", by company name. Insert and Zoom In open the supplier editor; Void removes
// a supplier no ingredient names, with its phone numbers and notes, after asking. Viewing needs
// "Ingredient Suppliers" level 1, adding and changing level 2, removing level 3.
class TSupplierListForm final : public TListWindow {
    Q_OBJECT
public:
    explicit TSupplierListForm(QWidget* parent = nullptr);

    moxTable* Suppliers = nullptr;
    moxBaseGrid* SupplierList = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
};

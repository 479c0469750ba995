#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The "Ingredient List": every ingredient with its cost, costing and case units and the company
// names of its two suppliers. Insert and Zoom In open the ingredient editor; Void removes an
// ingredient no recipe uses, after asking. Viewing needs "Ingredient List" level 1, adding and
// changing level 2, removing level 3.
class TIngredientListForm final : public TListWindow {
    Q_OBJECT
public:
    static constexpr int PrimaryCompanyColumn = 9;
    static constexpr int SecondaryCompanyColumn = 10;

    explicit TIngredientListForm(QWidget* parent = nullptr);

    moxTable* Ingredients = nullptr;
    moxTable* Suppliers = nullptr;
    moxBaseGrid* IngredientList = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    // The company name of the supplier the row names in that field; empty when there is none.
    QString CompanyOf(const moxTable& row, const QString& supplierField);

    QString m_company;
};

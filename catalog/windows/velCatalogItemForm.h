#pragma once

#include "core/windows/RecordEditor.h"

class QTabWidget;
class TPriceListGrid;
class moxCTEdit;
class moxCheckListFields;
class moxCheckBox;
class moxEdit;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;

// The catalog item editor: "New Catalog Item" while inserting, else "Catalog Item " and the short
// name. Opened through the form launcher with the item's "Transaction Number", or 0 for a new item;
// the launch result is the item's number after each save. Saving needs "Catalog" level 2; a refused
// or failed save says so and keeps the edit.
class TCatalogItemForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int RecipeCostMessage = 13; // of clErrorsAndWarnings
    static constexpr int ShortNameMessage = 15;
    static constexpr int NegativeMessage = 16;

    explicit TCatalogItemForm(QWidget* parent = nullptr);
    ~TCatalogItemForm() override;

    // The cost from the named recipe, written when it differs.
    void RecomputeRecipeCost();

    moxTable* Items = nullptr;
    QTabWidget* Pages = nullptr;
    moxEdit* edtShortName = nullptr;
    moxEdit* edtTitle = nullptr;
    moxFormattedText* edtDescription = nullptr;
    moxEdit* edtWorkOrderNote = nullptr;
    moxNumericEdit* edtDefaultQuantity = nullptr;
    moxNumericEdit* edtGuestMultiplier = nullptr;
    moxNumericEdit* edtMinimumQuantity = nullptr;
    moxNumericEdit* edtUnitCost = nullptr;
    moxCTEdit* cbTax1Category = nullptr;
    moxCTEdit* cbTax2Category = nullptr;
    TPriceListGrid* Prices = nullptr;
    moxCheckListFields* PrintOn = nullptr;
    // The recipe the cost comes from, chosen from the recipes; its title beside it.
    moxTable* Recipes = nullptr;
    moxLookUpCombo* edtRecipe = nullptr;
    moxEdit* edtRecipeTitle = nullptr;
    moxNumericEdit* edtServingQuantity = nullptr;
    moxEdit* edtServingUOM = nullptr;

private:
    void FormShow();
    void RecordSaved() override { ItemLoaded(); }
    void ShowRecord() override { ItemLoaded(); }
    // False when the item is not there.
    bool LoadItem(int id);
    void ItemLoaded();
    void PriceEdited(int list);
    void QuantityTyped(moxNumericEdit& typed, moxNumericEdit& other);
    void RecipeChanged();
    void RefreshCaption();

    bool m_shown = false;
};

#pragma once

#include "core/windows/RecordEditor.h"

#include <array>

class QGridLayout;
class QLabel;
class QTabWidget;
class moxBaseGrid;
class moxCTEdit;
class moxEdit;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;

// The ingredient editor: "New Ingredient" while entering one, else "Ingredient " + description +
// " (" + short name + ")". Its "Summary" holds the fields, the equivalent measures and the
// costing, its "Used In Recipes" the recipe lines using the ingredient. Saving needs "Ingredient
// List" level 2; with level 1 the editor only shows. A saved cost reaches the recipe lines and the
// catalog items through the central rules.
class TIngredientForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int ShortNameMessage = 15; // of clErrorsAndWarnings
    static constexpr int RequiredMessage = 5;
    static constexpr int ScaleFactorMessage = 9;

    explicit TIngredientForm(QWidget* parent = nullptr);
    ~TIngredientForm() override;

    // A quantity and its unit: the unit is in error while the quantity is not 0 and no unit is chosen.
    struct Measure {
        moxNumericEdit* quantity = nullptr;
        moxLookUpCombo* unit = nullptr;
    };

    // The rules run when a field of the costing is validated or a unit chosen or cleared.
    void CostUnitChanged();
    void CostCaseUnitRecompute();
    bool CaseFieldsShown() const;

    moxTable* Ingredient = nullptr;
    moxTable* tIngredient = nullptr;
    moxTable* Supplliers = nullptr;
    moxTable* UOM = nullptr;
    moxTable* tRLines = nullptr;
    moxTable* tRecipes = nullptr;
    QTabWidget* Pages = nullptr;
    moxEdit* edtShortName = nullptr;
    moxFormattedText* edtName = nullptr;
    moxCTEdit* cbIngredientType = nullptr;
    moxNumericEdit* edtScaleFactor = nullptr;
    moxLookUpCombo* cbPrimarySupplier = nullptr;
    moxLookUpCombo* cbSecondarySupplier = nullptr;
    moxEdit* edtPrimaryNo = nullptr;
    moxEdit* edtSecondaryNo = nullptr;
    moxEdit* edtExternalId = nullptr;
    moxFormattedText* edtNotes = nullptr;
    moxFormattedText* edtPreparationNotes = nullptr;
    // Volume, weight, counts and length.
    std::array<Measure, 4> Equivalents{};
    moxNumericEdit* edtCost = nullptr;
    Measure Costing{};
    Measure Case{};
    moxNumericEdit* edtCostCaseUnit = nullptr;
    moxBaseGrid* UsedInRecipes = nullptr;

private:
    void FormShow();
    void RecordSaved() override { IngredientLoaded(); }
    void ShowRecord() override { IngredientLoaded(); }
    void IngredientLoaded();
    void RefreshCaption();
    void ShowCaseFields(bool shown);
    void CheckMeasure(const Measure& measure);
    void ValidateShortName();
    QWidget* SummaryPage();
    QWidget* UsedInRecipesPage();
    moxLookUpCombo* UnitCombo(QWidget* parent, const QString& field);

    QGridLayout* m_costing = nullptr;
    QString m_lookedUp;
};

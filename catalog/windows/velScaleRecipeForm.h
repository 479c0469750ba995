#pragma once

#include "platform/ui/Form.h"

class QLabel;
class moxEdit;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;
class moxToolBar;

// "Print Scaled Recipe": the recipe of the launch id scaled to a number of servings of a size and
// unit, written under a run of its own, printed through the report class "Scaled Recipes" ranged on
// that run, and removed again, also after a failure. A recipe without a yield, or a unit that does
// not convert into the recipe's serving unit, is said so instead of opening an empty report.
class TScaleRecipeForm final : public vui::Form {
    Q_OBJECT
public:
    explicit TScaleRecipeForm(QWidget* parent = nullptr);
    ~TScaleRecipeForm() override;

    void ToolBarPrint();
    int RunId() const { return m_runId; }

    moxToolBar* ToolBar = nullptr;
    moxTable* orgRecipe = nullptr;
    moxTable* UOM = nullptr;
    moxEdit* RecipeName = nullptr;
    moxEdit* Description = nullptr;
    moxNumericEdit* Servings = nullptr;
    moxNumericEdit* Quantity = nullptr;
    moxLookUpCombo* scaledUOM = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

private:
    void FormShow();

    bool m_shown = false;
    bool m_hasRecipe = false; // the launch named a recipe that was found
    int m_runId = 0;
};

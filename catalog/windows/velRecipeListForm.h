#pragma once

#include "core/windows/ListWindow.h"

class QAction;
class QMenu;
class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The "Recipe List": every recipe with its serving cost, size and codes. Insert and Zoom In open
// the recipe editor; Tools copies a recipe with its lines; Void removes a recipe that no recipe
// line and no catalog item names (letter case ignored), with its lines, after asking. Print offers
// the recipe report class and the scaled print of the row's recipe. Viewing and printing need
// "Recipes" level 1, adding, changing and copying level 2, removing level 3.
class TRecipeListForm final : public TListWindow {
    Q_OBJECT
public:
    explicit TRecipeListForm(QWidget* parent = nullptr);

    void CopyRecipe();
    void PrintScaledRecipe();
    void RefreshList() override;

    moxTable* Recipes = nullptr;
    moxBaseGrid* RecipeList = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miCopyRecipe = nullptr;
    QMenu* mnuPrint = nullptr;
    QAction* miPrintRecipes = nullptr;
    QAction* miPrintScaled = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
};

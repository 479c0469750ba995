#pragma once

#include "catalog/windows/RecipeLineEditor.h"

class moxFormattedText;

// "Recipe Ingredient Line": an ingredient line of a recipe. Choosing the ingredient fills the
// description and preparation notes (with their formats) and its default scale factor, and
// re-costs the line.
class TRecipeIngredientLineForm final : public vcatalog::RecipeLineEditor {
    Q_OBJECT
public:
    explicit TRecipeIngredientLineForm(QWidget* parent = nullptr);

    moxTable* Ingredients = nullptr;
    moxFormattedText* edtDescription = nullptr;

private:
    void ShortNameChosen(const QString& shortName) override;
    void NewLineDefaults() override;
};

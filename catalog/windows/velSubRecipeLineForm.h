#pragma once

#include "catalog/windows/RecipeLineEditor.h"

class QLabel;

// "Sub-Recipe Line": a line using another recipe. A recipe that is this one, or contains it at any
// depth, is refused; choosing one sets the scale factor to 100 and re-costs the line, whose title
// is the chosen recipe's.
class TSubRecipeLineForm final : public vcatalog::RecipeLineEditor {
    Q_OBJECT
public:
    static constexpr int CycleMessage = 33; // of clErrorsAndWarnings

    explicit TSubRecipeLineForm(QWidget* parent = nullptr);

    moxTable* lRecipe = nullptr;
    QLabel* lblRecipeTitle = nullptr;

private:
    bool ChoiceAllowed(const QString& shortName) override;
    void ShortNameChosen(const QString& shortName) override;
    void BeforeLinePost() override;
};

#pragma once

#include "catalog/windows/RecipeLineEditor.h"

// "Recipe Comment Line": a line of text among a recipe's lines, with its preparation notes.
class TRecipeCommentLineForm final : public vcatalog::RecipeLineEditor {
    Q_OBJECT
public:
    explicit TRecipeCommentLineForm(QWidget* parent = nullptr);

    moxFormattedText* edtCommentText = nullptr;

private:
    void ShortNameChosen(const QString&) override {}
};

#pragma once

#include <QString>

// What the grids that take drags from the ingredient and sub-recipe picker read of a drag, without
// knowing the picker.
namespace vcatalog {

inline constexpr char IngredientPickerDragMimeType[] = "application/x-velmora-ingredient-picker-row";

// The picker's drag in progress.
class IngredientPickerDragSource {
public:
    virtual ~IngredientPickerDragSource() = default;

    // The "Ingredient Short Name" dragged from the ingredient grid; empty for a recipe drag.
    virtual QString DraggedIngredientShortName() const = 0;
    // The "Recipe Short Name" dragged from the recipe grid; empty for an ingredient drag.
    virtual QString DraggedRecipeShortName() const = 0;
    // Ctrl was held at the press that began a recipe drag; always false for ingredients.
    virtual bool CopyFlag() const = 0;
    // The drag cursor the target asks for (the drop modes of catalog/PickerDrag.h, 0 the standard one).
    virtual int DropMode() const = 0;
    virtual void SetDropMode(int mode) = 0;
};

// nullptr when no drag from the picker is under way; the picker sets it for the length of a drag.
IngredientPickerDragSource* ActiveIngredientPickerDrag();
void SetActiveIngredientPickerDrag(IngredientPickerDragSource* source);

} // namespace vcatalog

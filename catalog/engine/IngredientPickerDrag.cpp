#include "catalog/engine/IngredientPickerDrag.h"

namespace vcatalog {

namespace {

IngredientPickerDragSource* g_activeDrag = nullptr;

} // namespace

IngredientPickerDragSource* ActiveIngredientPickerDrag()
{
    return g_activeDrag;
}

void SetActiveIngredientPickerDrag(IngredientPickerDragSource* source)
{
    g_activeDrag = source;
}

} // namespace vcatalog

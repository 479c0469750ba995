/*
 * Holds the one drag source pointer that the setter stores and the getter returns, without owning
 * the object.
 */
#include "catalog/engine/IngredientPickerDrag.h"

namespace vcatalog {

namespace {

IngredientPickerDragSource* g_activeIngredientDrag = nullptr;

} // namespace

IngredientPickerDragSource* ActiveIngredientPickerDrag()
{
    return g_activeIngredientDrag;
}

void SetActiveIngredientPickerDrag(IngredientPickerDragSource* source)
{
    g_activeIngredientDrag = source;
}

} // namespace vcatalog

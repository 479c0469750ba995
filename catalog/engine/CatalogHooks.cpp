/*
 * Passes the engine's ingredient and recipe cost propagation to the core as hooks.
 */
#include "catalog/engine/CatalogHooks.h"

#include "catalog/engine/velRecipeSupport.h"
#include "core/engine/SubsystemHooks.h"

void InstallCatalogHooks()
{
    vcore::SetCatalogHooks(
        {.PropagateIngredientCost = PropagateIngredientCost, .PropagateRecipeCost = PropagateRecipeCost});
}

/*
 * Registers the catalog's two cost propagation functions with the core as its hooks.
 */
#include "catalog/CatalogHooks.h"

#include "catalog/velRecipeSupport.h"
#include "core/SubsystemHooks.h"

void InstallCatalogHooks()
{
    vcore::SetCatalogHooks({.PropagateIngredientCost = PropagateIngredientCost,
                            .PropagateRecipeCost = PropagateRecipeCost});
}

#pragma once

#include <QString>

#include <functional>

class moxTable;

// Copying and removing whole recipes, each in one transaction.
namespace vcatalog {

inline constexpr char RecipeInUseText[] =
    "This recipe is used by other recipes and/or catalog entries. It cannot be removed.";

// The first 10 characters of the source short name + "(n)" for the first n that taken refuses.
QString RecipeCopyName(const QString& source, const std::function<bool(const QString&)>& taken);

// Copies the recipe at the cursor of recipes (on "RecipeHeaders.DB") with all its lines: every
// field but new numbers and fresh audit stamps, "Copy of " + title, the first free copy name
// (ignoring letter case), the lines in order with their sequence numbers. A failure leaves nothing
// behind and reaches the caller. The copy's "Transaction Number".
int CopyRecipe(moxTable& recipes);

// Whether a recipe line names it as sub-recipe or a catalog item names it, ignoring letter case.
bool RecipeInUse(const QString& shortName);

// Removes the recipe at the cursor of recipes with its lines and stick-on notes, looking at the
// uses again inside the transaction; raises velmoraException with RecipeInUseText when used.
void RemoveRecipe(moxTable& recipes);

} // namespace vcatalog

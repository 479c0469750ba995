#pragma once

#include "catalog/engine/RecipeLineRules.h"

#include <QString>

class moxOrderedTable;

namespace vcatalog {

// What a drop from the ingredient and sub-recipe picker brings: an ingredient or a recipe by
// short name, and the drop mode (the cursors of catalog/engine/PickerDrag.h).
struct RecipeDrop {
    QString ingredient;
    QString recipe;
    int mode = 0;
};

// The drop mode of a point over the lines grid: above, below or (in the middle 40 % of a row)
// replace; with copy, the copy modes above and below and still replace in the middle.
int RecipeDropModeAt(bool overDataRow, bool headingRow, int y, int rowTop, int rowHeight, bool copy);

// Adds or changes the lines the drop asks for at the current line of lines (the stored header's
// lines; a replace on a recipe without lines inserts), all in one transaction: an ingredient or a
// recipe line before, after or in place of it, or copies of every line of the dropped recipe. A
// replace clears the short name of the other kind and re-costs a line with quantity and unit. The
// recipe is checked against a cycle with parentShortName again. Returns the first added or changed
// line's "Transaction Number" with the costs to hand to the calculator, 0 when the ingredient or
// recipe is gone, would make a cycle or has no lines to copy. A failure leaves the lines as they
// were and reaches the caller.
struct RecipeDropResult {
    int firstLine = 0;
    PendingLineCosts costs;
};
RecipeDropResult DropOnRecipeLines(moxOrderedTable& lines, const QString& parentShortName, const RecipeDrop& drop);

} // namespace vcatalog

#pragma once

#include "platform/base/Currency.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class moxOrderedTable;
class moxRecipeCalculator;
class moxTable;

namespace vdb {
class Table;
}

// What the recipe editor and its line editors change on a recipe's lines and header, without a
// window: costs kept current, the order of lines, the short-name rule.
namespace vcatalog {

inline const QString RecipesRight = QStringLiteral("Recipes");

enum RecipeLineType : int { IngredientRecipeLine = 0, SubRecipeRecipeLine = 1, CommentRecipeLine = 2 };

// A line's extension and cost per unit of "Use UOM".
struct RecipeLineCost {
    vbase::Currency extended;
    vbase::Currency perUOM;
    bool operator==(const RecipeLineCost&) const = default;
};

// The cost of the line as it stands: 0 for quantity 0 or a missing short name or unit; an
// ingredient for type 0, a sub-recipe for any other type.
RecipeLineCost CostOfRecipeLine(const vdb::Table& line);
// The extension of a quantity at a cost and its cost per unit (0 for quantity 0).
RecipeLineCost LineCostOf(double extended, double useQuantity);

// Writes the line's current cost when it differs from the stored one, putting the line in edit;
// the caller posts. The new extension, or nothing when the stored costs were right.
std::optional<vbase::Currency> RecostRecipeLine(vdb::Table& line);
// Whether the line takes part in costing: not a comment, and with a unit.
bool RecipeLineCosts(const vdb::Table& line);

// The header's costs per serving and per serving unit for a total: 0 when the yield is 0, and
// per serving unit also 0 when the serving size is 0.
std::pair<vbase::Currency, vbase::Currency> ServingCostsOf(vbase::Currency total, double yield, double servingSize);

// Rewrites the six cost fields of the header from the calculator, each only when it differs,
// putting the header in edit for the first; the caller posts. Whether anything was written.
bool WriteRecipeCosts(vdb::Table& header, moxRecipeCalculator& calculator);

// Clears the calculator and gives it the header's allowances and the stored "Cost Extended" of
// each of the recipe's lines, recalculating once.
void LoadRecipeCalculator(moxRecipeCalculator& calculator, const vdb::Table& header);

// Runs change on lines in one transaction with their updates held. On success lines are read
// again and placed on the line (transaction number) change returns, 0 leaving them where they
// are; a failure cancels an edit, reads lines again as they were and reaches the caller.
void ChangeRecipeLinesAtOnce(moxOrderedTable& lines, const std::function<int()>& change);

// Swaps the sequence numbers of the lines at the two record numbers of lines, in one transaction,
// through a negative number so that no two lines share one at any moment. A failure leaves both as
// they were and reaches the caller; lines ends on the first line's new place.
void ExchangeRecipeLines(moxOrderedTable& lines, int firstRecNo, int secondRecNo);

// Line costs held apart from the calculator until a multi-line change commits.
using PendingLineCosts = std::vector<std::pair<std::int32_t, vbase::Currency>>;
void ApplyLineCosts(moxRecipeCalculator& calculator, const PendingLineCosts& costs);

} // namespace vcatalog

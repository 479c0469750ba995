/*
 * Holds the shared rules for costing recipe lines, writing recipe totals and changing several
 * lines as one unit. Line costs are derived from quantity, unit and the named ingredient or
 * sub-recipe; the stored extensions then feed the calculator, whose totals go back into the
 * header. ChangeRecipeLinesAtOnce wraps a change in a transaction and restores the table's state
 * afterwards, and ExchangeRecipeLines builds on it. The functions that write costs into a line or
 * header leave the record in edit mode, so posting is up to the caller.
 */
#include "catalog/engine/RecipeLineRules.h"

#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/mxRecipeCalculator.h"
#include "catalog/engine/velRecipeSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace vcatalog {

namespace {

using vbase::Currency;
using vfields::OwnerTransactionNumber;
using vfields::TransactionNumber;

const QString LineSequence = QStringLiteral("Sequence Number");
const QString LineExtension = QStringLiteral("Cost Extended");
const QString LineUnitCost = QStringLiteral("Cost Per UOM");

} // namespace

RecipeLineCost LineCostOf(double extended, double useQuantity)
{
    if (useQuantity == 0.0)
        return {};
    const Currency amount = Currency::FromDouble(extended);
    return {amount, amount / useQuantity};
}

// Works from the field values the line has now, so a caller in the middle of an edit must set unit
// and quantity first. Any type other than ingredient is costed through the sub-recipe name.
RecipeLineCost CostOfRecipeLine(const vdb::Table& line)
{
    const double quantity = Number(line, QStringLiteral("Use Quantity"));
    const QString unit = Text(line, QStringLiteral("Use UOM"));
    if (quantity == 0.0 || unit.isEmpty())
        return {};
    const bool ingredient = line.FieldByName(QStringLiteral("Line Type")).AsInteger() == IngredientRecipeLine;
    const double extended = ingredient
                                ? IngredientCostPerUOM(Text(line, vfields::IngredientShortName), unit, quantity)
                                : RecipeCostPerUOM(Text(line, QStringLiteral("Sub-Recipe Short Name")), unit, quantity);
    return LineCostOf(extended, quantity);
}

// A line with no type still counts as one that costs; a comment line or one whose unit is null
// does not.
bool RecipeLineCosts(const vdb::Table& line)
{
    const vdb::Field& type = line.FieldByName(QStringLiteral("Line Type"));
    return (type.IsNull() || type.AsInteger() != CommentRecipeLine) &&
           !line.FieldByName(QStringLiteral("Use UOM")).IsNull();
}

// Returns the new extended cost, or nothing when both stored costs already match, in which case
// the line is not put into edit mode. A null cost never counts as a match, so even a result of
// zero is written over it.
std::optional<Currency> RecostRecipeLine(vdb::Table& line)
{
    const RecipeLineCost cost = CostOfRecipeLine(line);
    if (!line.FieldByName(LineExtension).IsNull() && !line.FieldByName(LineUnitCost).IsNull() &&
        cost == RecipeLineCost{Amount(line, LineExtension), Amount(line, LineUnitCost)})
        return std::nullopt;
    if (!line.Editing())
        line.Edit();
    line.FieldByName(LineExtension).SetAsCurrency(cost.extended);
    line.FieldByName(LineUnitCost).SetAsCurrency(cost.perUOM);
    return cost.extended;
}

// A total of 24.00 with a yield of 8 and a serving size of 2 gives 24 / 8 = 3.00 per serving and
// 24 / 16 = 1.50 per serving unit. Without a serving size the first figure still holds and the
// second is zero.
std::pair<Currency, Currency> ServingCostsOf(Currency total, double yield, double servingSize)
{
    if (yield == 0.0 || total.IsZero())
        return {};
    return {total / yield, servingSize == 0.0 ? Currency() : total / (yield * servingSize)};
}

// The calculator must already hold the recipe's figures. The result tells the caller whether any
// field was changed here.
bool WriteRecipeCosts(vdb::Table& header, moxRecipeCalculator& calculator)
{
    const Currency total = calculator.GetCostTotal();
    const auto [perServing, perServeUOM] = ServingCostsOf(total, Number(header, QStringLiteral("Yield Quantity")),
                                                          Number(header, QStringLiteral("Serving Size Qty")));
    const std::pair<const char*, Currency> values[] = {
        {"Cost Spice", calculator.GetCostSpice()}, {"Cost Garnish", calculator.GetCostGarnish()},
        {"Cost Other", calculator.GetCostOther()}, {"Cost Per Serve UOM", perServeUOM},
        {"Cost Per Serving", perServing},          {"Cost Total", total}};
    bool written = false;
    for (const auto& [name, amount] : values) {
        const QString field = QString::fromLatin1(name);
        // Null and zero are kept apart: an unset field is written even when the amount is 0.
        // Skipping equal values avoids starting an edit with nothing to change.
        if (!header.FieldByName(field).IsNull() && Amount(header, field) == amount)
            continue;
        if (!header.Editing())
            header.Edit();
        header.FieldByName(field).SetAsCurrency(amount);
        written = true;
    }
    return written;
}

void LoadRecipeCalculator(moxRecipeCalculator& calculator, const vdb::Table& header)
{
    calculator.Clear();
    calculator.SetUpdating(true);
    calculator.SetAllowanceSpice(Amount(header, QStringLiteral("Allowance Spice")));
    calculator.SetAllowanceGarnish(Amount(header, QStringLiteral("Allowance Garnish")));
    calculator.SetAllowanceOther(Amount(header, QStringLiteral("Allowance Other")));
    const int owner = header.FieldByName(TransactionNumber).AsInteger();
    // A header without a number yet has no stored lines to look for. Lines are read through a
    // separate cursor on the table, by their stored extensions and not by costing them again.
    if (owner != 0) {
        TMainDatabase& module = RequireMainDatabase();
        vdb::Table lines(module.db(), module.RecipeLines.TableName());
        lines.Open();
        lines.SetRange({owner}, {owner});
        for (lines.First(); !lines.Eof(); lines.Next())
            calculator.SetLine(lines.FieldByName(TransactionNumber).AsInteger(),
                               Amount(lines, LineExtension).ToDouble());
    }
    // Once, also for a recipe without lines or allowances.
    calculator.Recalculate();
    calculator.SetUpdating(false);
}

// The change function returns the number of the line to make current, or 0 for none. It must not
// commit or end the update itself, since both happen here.
void ChangeRecipeLinesAtOnce(moxOrderedTable& lines, const std::function<int()>& change)
{
    int placed = 0;
    lines.BeginUpdate();
    try {
        vdb::Transaction transaction(*lines.GetDatabase());
        placed = change();
        transaction.Commit();
    } catch (...) {
        // By now unwinding has already destroyed the uncommitted transaction. A pending edit has
        // to go before the refresh, and EndUpdate must run on this path too, or the update begun
        // above would stay open.
        if (lines.Editing())
            lines.Cancel();
        lines.Refresh();
        lines.EndUpdate();
        throw;
    }
    lines.Refresh();
    if (placed != 0)
        lines.Locate(TransactionNumber, placed);
    lines.EndUpdate();
}

void ExchangeRecipeLines(moxOrderedTable& lines, int firstRecNo, int secondRecNo)
{
    const int count = lines.RecordCount();
    // Record numbers count from 1; equal or out-of-range positions are ignored.
    if (firstRecNo == secondRecNo || firstRecNo < 1 || secondRecNo < 1 || firstRecNo > count || secondRecNo > count)
        return;
    lines.SetRecNo(firstRecNo);
    const int first = lines.FieldByName(LineSequence).AsInteger();
    // The lines are remembered by number because their record positions may shift as soon as a
    // sequence number changes.
    const int firstLine = lines.FieldByName(TransactionNumber).AsInteger();
    lines.SetRecNo(secondRecNo);
    const int second = lines.FieldByName(LineSequence).AsInteger();
    const int secondLine = lines.FieldByName(TransactionNumber).AsInteger();
    const auto renumber = [&lines](int line, int number) {
        // The exception is thrown inside the transaction, so a line already renumbered does not
        // keep its temporary value.
        if (!lines.Locate(TransactionNumber, line))
            throw velmoraException(
                QStringLiteral("A line of the recipe was removed meanwhile; the lines were not exchanged."));
        lines.Edit();
        lines.FieldByName(LineSequence).SetAsInteger(number);
        lines.Post();
    };
    ChangeRecipeLinesAtOnce(lines, [&] {
        // The negative number parks one line so that the two never share a sequence number. With 3
        // and 7 the second line goes to -7, the first to 7, and the second then to 3.
        renumber(secondLine, -second);
        renumber(firstLine, second);
        renumber(secondLine, first);
        return firstLine;
    });
}

// Takes the costs collected during a change. They are keyed by the lines' "Transaction Number",
// the same key LoadRecipeCalculator uses, so they reach the entries it loaded.
void ApplyLineCosts(moxRecipeCalculator& calculator, const PendingLineCosts& costs)
{
    for (const auto& [line, cost] : costs)
        calculator.SetLine(line, cost.ToDouble());
}

} // namespace vcatalog

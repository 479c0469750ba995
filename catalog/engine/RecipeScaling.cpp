/*
 * Writes copies of a recipe's header and lines with the quantities and costs scaled to a wanted
 * amount, filed under a run number. NewScaledRecipeRun draws that number, the write functions
 * stamp it on the rows, and RemoveScaledRun deletes by it. Both write functions convert the
 * request into the recipe's serving unit and pass it to WriteScaled with a callback that sets the
 * header's yield. The session id stored in each header later tells RemoveAbandonedScaledRuns which
 * runs have lost their owner.
 */
#include "catalog/engine/RecipeScaling.h"

#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/RecipeLineRules.h"
#include "catalog/engine/mxRecipeCalculator.h"
#include "catalog/engine/velRecipeSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxSeqNo.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QSet>

#include <functional>

namespace vcatalog {

namespace {

using vbase::Currency;
using vfields::TransactionNumber;

const QString HeadersScaled = QStringLiteral("RecipeHeadersScaled.DB");
const QString LinesScaled = QStringLiteral("RecipeLinesScaled.DB");
const QString RunIdField = QStringLiteral("Run Id");
const QString SessionIdField = QStringLiteral("Session Id");
const QString ScaledQuantity = QStringLiteral("Use Quantity");
const QString ScaledExtension = QStringLiteral("Cost Extended");

// Fills the scaled header's yield fields after the copy.
using HeaderYield = std::function<void(vdb::Table& header)>;

// Expects wanted in the recipe's own serving unit. A recipe of 10 servings of 4 has an own yield
// of 40, so wanted 100 gives the factor 2.5. The yield callback runs before the header is first
// posted, and the serving costs at the end are worked out from what it stored.
ScaledRecipeOutcome WriteScaled(vdb::Database& db, int runId, const vdb::Table& recipe, long double wanted,
                                const HeaderYield& yield)
{
    const long double own = static_cast<long double>(Number(recipe, QStringLiteral("Yield Quantity"))) *
                            Number(recipe, QStringLiteral("Serving Size Qty"));
    // Tested before wanted, so a recipe without a yield is reported as that even when the unit
    // does not convert either; it also keeps zero out of the division below.
    if (own == 0)
        return ScaledRecipeOutcome::NoYield;
    // Both callers turn away a zero request beforehand, so a zero here means that the conversion
    // gave nothing.
    if (wanted == 0)
        return ScaledRecipeOutcome::NotConvertible;
    const double factor = static_cast<double>(wanted / own);
    const int owner = recipe.FieldByName(TransactionNumber).AsInteger();

    TMainDatabase& module = RequireMainDatabase();
    vdb::Table header(db, HeadersScaled);
    header.Open();
    vdb::Table lines(db, LinesScaled);
    lines.Open();
    vdb::Table source(db, module.RecipeLines.TableName());
    source.Open();
    source.SetRange({owner}, {owner});

    moxRecipeCalculator calculator;
    calculator.Clear();
    // Holds back recalculation while the lines are added; SetUpdating(false) after the loop has to
    // come before the first cost is read.
    calculator.SetUpdating(true);
    calculator.SetAllowanceSpice(Amount(recipe, QStringLiteral("Allowance Spice")));
    calculator.SetAllowanceGarnish(Amount(recipe, QStringLiteral("Allowance Garnish")));
    calculator.SetAllowanceOther(Amount(recipe, QStringLiteral("Allowance Other")));

    vdb::Transaction transaction(db);
    try {
        header.Insert();
        TMainDatabase::CopyRecordFields(recipe, header);
        header.FieldByName(RunIdField).SetAsInteger(runId);
        header.FieldByName(SessionIdField).SetAsString(db.SessionId());
        yield(header);
        // The header is posted without its new costs because the total is known only after the
        // last line; it is edited again below.
        header.Post();
        for (source.First(); !source.Eof(); source.Next()) {
            lines.Insert();
            TMainDatabase::CopyRecordFields(source, lines);
            lines.FieldByName(RunIdField).SetAsInteger(runId);
            const double scale = Amount(source, QStringLiteral("Scale Factor")).ToDouble();
            // The line's scale factor is a percentage of the recipe's factor: quantity 2 at factor
            // 2.5 and scale 50 becomes 2 * 2.5 * 50 / 100 = 2.5. A line with scale 0 keeps its
            // copied quantity and extension.
            if (scale != 0.0) {
                const double quantity = Number(source, ScaledQuantity) * factor * scale / 100.0;
                lines.FieldByName(ScaledQuantity).SetAsFloat(quantity);
                lines.FieldByName(ScaledExtension)
                    .SetAsCurrency(Amount(source, QStringLiteral("Cost Per UOM")) * quantity);
            }
            lines.Post();
            // Takes the extension from the scaled line rather than the source, so rescaled lines
            // count at their new cost and unscaled ones at the copied cost.
            calculator.SetLine(lines.FieldByName(TransactionNumber).AsInteger(),
                               Amount(lines, ScaledExtension).ToDouble());
        }
        calculator.SetUpdating(false);
        header.Edit();
        const Currency total = calculator.GetCostTotal();
        // Reads the yield from the scaled header, which holds the callback's values, not from the
        // original recipe.
        const auto [perServing, perServeUOM] = ServingCostsOf(total, Number(header, QStringLiteral("Yield Quantity")),
                                                              Number(header, QStringLiteral("Serving Size Qty")));
        header.FieldByName(QStringLiteral("Cost Spice")).SetAsCurrency(calculator.GetCostSpice());
        header.FieldByName(QStringLiteral("Cost Garnish")).SetAsCurrency(calculator.GetCostGarnish());
        header.FieldByName(QStringLiteral("Cost Other")).SetAsCurrency(calculator.GetCostOther());
        header.FieldByName(QStringLiteral("Cost Total")).SetAsCurrency(total);
        header.FieldByName(QStringLiteral("Cost Per Serve UOM")).SetAsCurrency(perServeUOM);
        header.FieldByName(QStringLiteral("Cost Per Serving")).SetAsCurrency(perServing);
        header.Post();
        transaction.Commit();
    } catch (...) {
        // Drops a half-entered row in either table before the exception leaves; Commit has not
        // been reached, so none of the copy is kept.
        if (header.Editing())
            header.Cancel();
        if (lines.Editing())
            lines.Cancel();
        throw;
    }
    return ScaledRecipeOutcome::Written;
}

} // namespace

QString ScaledRecipeRefusal(ScaledRecipeOutcome outcome, const QString& shortName, const QString& servingUOM,
                            const QString& askedUOM)
{
    switch (outcome) {
    case ScaledRecipeOutcome::Written: return {};
    case ScaledRecipeOutcome::NoYield:
        return QStringLiteral("The recipe %1 has no yield (servings and serving size); it cannot be scaled.")
            .arg(shortName);
    case ScaledRecipeOutcome::NoQuantity:
        return QStringLiteral("Enter the number of servings and the serving size to scale the recipe %1 to.")
            .arg(shortName);
    case ScaledRecipeOutcome::NotConvertible:
        // The three-argument arg fills all places in one pass, so a percent sign followed by a
        // digit in a unit or name is not taken for a placeholder.
        return QStringLiteral("\"%1\" cannot be converted into the recipe's serving unit \"%2\"; the recipe %3 "
                              "was not scaled.")
            .arg(askedUOM, servingUOM, shortName);
    }
    return {};
}

int NewScaledRecipeRun(vdb::Database& database)
{
    // Cleans up before drawing the number, so the new run cannot be among those removed.
    RemoveAbandonedScaledRuns(database);
    return NextSequenceValue(database, QStringLiteral("Report Run Number"));
}

ScaledRecipeOutcome WriteScaledRecipe(vdb::Database& database, int runId, const vdb::Table& recipe, int servings,
                                      double servingSize, const QString& unit)
{
    if (servings == 0 || servingSize == 0.0)
        return ScaledRecipeOutcome::NoQuantity;
    // Converts the whole amount at once: 50 servings of 8 are converted as 400 of unit.
    const long double wanted = ConvertQuantity(recipe, unit, Text(recipe, QStringLiteral("Serving Size UOM")),
                                               static_cast<long double>(servings) * servingSize);
    return WriteScaled(database, runId, recipe, wanted, [&](vdb::Table& header) {
        header.FieldByName(QStringLiteral("Yield Quantity")).SetAsFloat(servings);
        header.FieldByName(QStringLiteral("Serving Size Qty")).SetAsFloat(servingSize);
        header.FieldByName(QStringLiteral("Serving Size UOM")).SetAsString(unit);
    });
}

ScaledRecipeOutcome WriteScaledRecipeForPeriod(vdb::Database& database, int runId, const vdb::Table& recipe,
                                               double quantity, const QString& unit)
{
    if (quantity == 0.0)
        return ScaledRecipeOutcome::NoQuantity;
    const long double wanted =
        ConvertQuantity(recipe, unit, Text(recipe, QStringLiteral("Serving Size UOM")), quantity);
    const double servingSize = Number(recipe, QStringLiteral("Serving Size Qty"));
    return WriteScaled(database, runId, recipe, wanted, [&](vdb::Table& header) {
        // Only the number of servings changes, and it may be fractional: wanted 90 at a serving
        // size of 4 gives 22.5. For a serving size of 0 WriteScaled returns NoYield before it
        // calls this.
        header.FieldByName(QStringLiteral("Yield Quantity"))
            .SetAsFloat(servingSize == 0.0 ? 0.0 : static_cast<double>(wanted / servingSize));
    });
}

void RemoveScaledRun(vdb::Database& database, int runId)
{
    vdb::Transaction transaction(database);
    // Lines and headers go in one transaction, since RemoveAbandonedScaledRuns finds runs by their
    // headers alone and would miss lines left without one.
    for (const QString& file : {LinesScaled, HeadersScaled}) {
        vdb::Table rows(database, file);
        rows.Open();
        rows.SetRange({runId}, {runId});
        // There is no Next here because Delete moves on to the following row; adding one would
        // skip rows.
        for (rows.First(); !rows.Eof();)
            rows.Delete();
    }
    transaction.Commit();
}

void RemoveAbandonedScaledRuns(vdb::Database& database)
{
    // A run can hold several headers, so the set keeps each run number once. The numbers are
    // gathered first and the table goes out of scope before any deletion, so the walk is not
    // disturbed by rows vanishing under it.
    QSet<int> abandoned;
    {
        vdb::Table headers(database, HeadersScaled);
        headers.Open();
        for (headers.First(); !headers.Eof(); headers.Next())
            if (!database.IsSessionAlive(Text(headers, SessionIdField)))
                abandoned.insert(headers.FieldByName(RunIdField).AsInteger());
    }
    for (const int run : abandoned)
        RemoveScaledRun(database, run);
}

} // namespace vcatalog

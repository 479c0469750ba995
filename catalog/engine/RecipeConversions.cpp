/*
 * Converts the lines of one recipe from one measure system to another and re-costs them as it
 * goes. Each line's unit is looked up in a units table of its own, TargetUnit names the
 * counterpart for the chosen command, and a second lookup supplies that counterpart's base units.
 * Both lookups share one cursor, so what is needed from the source unit must be read before the
 * target is sought. The loop runs inside ChangeRecipeLinesAtOnce, which supplies the transaction
 * and the refresh.
 */
#include "catalog/engine/RecipeConversions.h"

#include "catalog/engine/RecipeCosting.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace vcatalog {

namespace {

using vfields::TransactionNumber;

constexpr int USMeasures = 1;
constexpr int ImperialMeasures = 2;
constexpr int MetricMeasures = 5;

struct ConversionText {
    const char* caption;
    const char* status;
};

// Indexed by the numeric value of RecipeConversion, so the rows must stay in the order of the
// enumerators and there must be one for each. A new command needs its row at the same position.
constexpr ConversionText ConversionTexts[] = {
    {"Convert To Metric", "Converting to metric measures . . ."},
    {"Convert From Metric (Imperial Volumes)", "Converting to non-metric measures (Imperial volumes) . . ."},
    {"Convert From Metric (U.S.A. Volumes)", "Converting to non-metic measures (US volumes). . ."},
    {"Convert Imperial To U.S.A. Volumes", "Converting Imperial to U.S.A. volumes . . ."},
    {"Convert U.S.A. To Imperial Volumes", "Converting U.S.A. to Imperial volumes . . ."},
};

// The unit the line's unit converts to under the command; empty when it does not qualify.
QString TargetUnit(const vdb::Table& unit, RecipeConversion conversion)
{
    const int system = unit.FieldByName(QStringLiteral("System Of Measure")).AsInteger();
    const int type = unit.FieldByName(QStringLiteral("Measure Type")).AsInteger();
    const auto field = [&](const char* name) { return Text(unit, QString::fromLatin1(name)); };
    switch (conversion) {
    // The source system is not checked here: a unit qualifies as soon as it names a metric
    // equivalent.
    case RecipeConversion::ToMetric: return field("Equivalent Metric Unit");
    case RecipeConversion::MetricToImperial:
    case RecipeConversion::MetricToUS:
        // Only metric units of measure types 1 to 3 leave the metric system. Type 2 goes to the
        // same unit under both commands, type 1 is the one type where Imperial and U.S. differ,
        // and type 3 takes the Imperial equivalent in either case.
        if (system != MetricMeasures || type < 1 || type > 3)
            return {};
        if (type == 2)
            return field("Equivalent Avoir du Pois");
        if (type == 1 && conversion == RecipeConversion::MetricToUS)
            return field("Equivalent US Unit");
        return field("Equivalent Imperial Unit");
    case RecipeConversion::ImperialToUS: return system == ImperialMeasures ? field("Equivalent US Unit") : QString();
    case RecipeConversion::USToImperial: return system == USMeasures ? field("Equivalent Imperial Unit") : QString();
    }
    return {};
}

// Leaves units on the record found, which the caller then reads. After a failed search there is no
// current unit to read from.
bool FindUnit(vdb::Table& units, const QString& name)
{
    units.SetRange({name}, {name});
    units.First();
    return !units.Eof();
}

} // namespace

QString RecipeConversionCaption(RecipeConversion conversion)
{
    return QString::fromLatin1(ConversionTexts[static_cast<int>(conversion)].caption);
}

QString RecipeConversionStatusText(RecipeConversion conversion)
{
    return QString::fromLatin1(ConversionTexts[static_cast<int>(conversion)].status);
}

RecipeConversionResult ConvertRecipeLines(moxOrderedTable& lines, RecipeConversion conversion)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = *lines.GetDatabase();
    vdb::Table units(db, module.UnitsOfMeasure.TableName());
    units.SetIndexName(QStringLiteral("by Unit Name"));
    units.Open();
    RecipeConversionResult result;
    ChangeRecipeLinesAtOnce(lines, [&] {
        int number = 0;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // Counted before any line is skipped, so the number reported is the line's position in
            // the recipe.
            ++number;
            const QString unitName = Text(lines, QStringLiteral("Use UOM"));
            if (unitName.isEmpty() || !FindUnit(units, unitName))
                continue;
            const QString target = TargetUnit(units, conversion);
            // Read now because the next FindUnit moves units to the target record.
            const double sourceBase = Number(units, QStringLiteral("Base Units"));
            if (target.isEmpty() || !FindUnit(units, target))
                continue;
            const double targetBase = Number(units, QStringLiteral("Base Units"));
            // A zero target would divide by zero and a zero source would turn the quantity into 0,
            // so the line is named in the result and kept.
            if (sourceBase == 0.0 || targetBase == 0.0) {
                result.unconvertible << QStringLiteral("Line %1 (%2)").arg(number).arg(unitName);
                continue;
            }
            lines.Edit();
            // The name comes from the unit record itself, so the line gets the table's own
            // spelling of it.
            lines.FieldByName(QStringLiteral("Use UOM")).SetAsString(Text(units, QStringLiteral("Unit Name")));
            // The amount in base units stays the same: 2 of a unit with 16 base units become 2 *
            // 16 / 4 = 8 of a unit with 4.
            lines.FieldByName(QStringLiteral("Use Quantity"))
                .SetAsFloat(Number(lines, QStringLiteral("Use Quantity")) * sourceBase / targetBase);
            // Must follow the two assignments above, because the cost is worked out from the unit
            // and quantity now in the line.
            const RecipeLineCost cost = CostOfRecipeLine(lines);
            lines.FieldByName(QStringLiteral("Cost Extended")).SetAsCurrency(cost.extended);
            lines.FieldByName(QStringLiteral("Cost Per UOM")).SetAsCurrency(cost.perUOM);
            lines.Post();
            result.costs.emplace_back(lines.FieldByName(TransactionNumber).AsInteger(), cost.extended);
        }
        // 0 asks for no particular line to be made current afterwards.
        return 0;
    });
    return result;
}

} // namespace vcatalog

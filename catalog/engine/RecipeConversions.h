#pragma once

#include "catalog/engine/RecipeLineRules.h"

#include <QString>
#include <QStringList>

class moxOrderedTable;

namespace vcatalog {

// The measure-system commands of the recipe editor's Tools menu, in menu order.
enum class RecipeConversion { ToMetric, MetricToImperial, MetricToUS, ImperialToUS, USToImperial };

QString RecipeConversionCaption(RecipeConversion conversion);
QString RecipeConversionStatusText(RecipeConversion conversion);

struct RecipeConversionResult {
    PendingLineCosts costs; // of each converted line, for the calculator
    // "Line n (unit)" of each line left unchanged because its target unit has no base units.
    QStringList unconvertible;
};

// Moves every qualifying line of lines (a recipe's lines) into the equivalent unit the unit table
// names, keeping its amount, and re-costs it, all in one transaction: a failure leaves every line
// as it was and reaches the caller. A target unit that is missing leaves the line unchanged; one
// with "Base Units" 0 (or a source unit without them) too, and the line is named in the result.
RecipeConversionResult ConvertRecipeLines(moxOrderedTable& lines, RecipeConversion conversion);

} // namespace vcatalog

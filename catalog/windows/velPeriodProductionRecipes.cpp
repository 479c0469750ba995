/*
 * Prints every recipe needed for the orders of a period, scaled to the amount required. Print
 * collects the recipes with their amounts, writes scaled copies under a new run number, prints the
 * report limited to that number and then removes the run. The base window supplies the period and
 * the rights check.
 */
#include "catalog/windows/velPeriodProductionRecipes.h"

#include "catalog/engine/ProductionRecipes.h"
#include "catalog/engine/RecipeScaling.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "platform/base/RegionalSettings.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

namespace {

TRequirementsPeriodForm::PeriodRules ProductionPeriod()
{
    TRequirementsPeriodForm::PeriodRules rules;
    rules.kind = TRequirementsPeriodForm::PeriodKind::AnyPeriod;
    rules.startLabel = QStringLiteral("Period Starting");
    rules.startMessage = TRequirementsPeriodForm::InvalidDateMessage;
    rules.rights = TRequirementsPeriodForm::RecipeReportRights();
    rules.explanation =
        QStringLiteral("Print all required recipes scaled to satisfy orders in period. Press Print button to issue "
                       "report.");
    return rules;
}

} // namespace

TPeriodProductionRecipes::TPeriodProductionRecipes(QWidget* parent)
    : TRequirementsPeriodForm(ProductionPeriod(), parent)
{
    setObjectName(QStringLiteral("PeriodProductionRecipes"));
    setWindowTitle(QStringLiteral("Production Recipes For Period"));
    resize(520, 260);
}

void TPeriodProductionRecipes::Print()
{
    vdb::Database& db = RequireMainDatabase().db();
    ShowStatusMessage(QStringLiteral("Collecting data . . ."));
    vcatalog::RecipeUsageOutcome outcome;
    {
        // Ends with the block, so the hourglass is gone before the cycle message or the message
        // box can appear.
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QStringLiteral("Collecting usage requirements . . ."));
        outcome = vcatalog::CollectProductionRecipes(db, PeriodStart(), PeriodFinish());
    }
    ShowStatusMessage(QString());
    // Comes before the empty check, so the user hears of cycles even when no recipe is left to
    // report.
    ShowRecipeCycles(outcome.cycles);
    if (outcome.recipes.empty()) {
        vui::MessageDlg(QStringLiteral("No recipes to report."), vui::MessageIcon::Information,
                        vui::MessageButtons::Ok);
        return;
    }
    ShowStatusMessage(QStringLiteral("Scaling recipes . . ."));
    // A run number is taken only once there is something to scale, so the early return above has
    // nothing to clean up. From here on, each way out must remove the run.
    m_runId = vcatalog::NewScaledRecipeRun(db);
    try {
        {
            const vui::HourGlass hourGlass;
            vcatalog::ScaleAllRecipes(db, m_runId, outcome.recipes);
        }
        ShowStatusMessage(QString());
        const QString shortDates = vbase::Regional().dates.shortDateFormat;
        vcore::NarrowedRecord record;
        record.transactionNumber = m_runId;
        record.limitsText = QStringLiteral("Recipes For Production Required In Period ") +
                            vbase::FormatDateAs(PeriodStart(), shortDates) + QStringLiteral(" - ") +
                            vbase::FormatDateAs(PeriodFinish(), shortDates);
        // The report reads the scaled rows by run number, so they may be removed only after this
        // call has returned.
        vcore::PrintReport(*this, {QStringLiteral("Scaled Recipes"), record});
    } catch (...) {
        // Clears whatever part of the run was written, then passes the same exception on to the
        // caller.
        vcatalog::RemoveScaledRun(db, m_runId);
        throw;
    }
    ShowStatusMessage(QStringLiteral("Cleaning up . . ."));
    vcatalog::RemoveScaledRun(db, m_runId);
}

#include "moc_velPeriodProductionRecipes.cpp"

/*
 * Reports the ingredient quantities that the orders of a period call for. The base window takes
 * the dates by the rules set in IngredientPeriod; Print collects the ordered items, explodes them
 * into rows of a new run and prints the report for that run's number. When nothing was ordered, it
 * says so and stops before a run is made.
 */
#include "catalog/windows/velIngredientRequirementsForm.h"

#include "catalog/engine/IngredientExplosion.h"
#include "catalog/engine/RequirementRun.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

namespace {

TRequirementsPeriodForm::PeriodRules IngredientPeriod()
{
    TRequirementsPeriodForm::PeriodRules rules;
    rules.kind = TRequirementsPeriodForm::PeriodKind::AnyPeriod;
    rules.endDays = 6;
    rules.startMessage = TRequirementsPeriodForm::InvalidDateMessage;
    rules.rights = TRequirementsPeriodForm::RecipeReportRights();
    rules.explanation = QStringLiteral("Analyze all orders (contracts) in period and report all ingredient "
                                       "quantities required to produce the orders. Press Print button to start "
                                       "report.");
    return rules;
}

} // namespace

TIngredientRequirements::TIngredientRequirements(QWidget* parent) : TRequirementsPeriodForm(IngredientPeriod(), parent)
{
    setObjectName(QStringLiteral("IngredientRequirements"));
    setWindowTitle(QStringLiteral("Ingredient Requirements For Period"));
    resize(520, 260);
}

void TIngredientRequirements::Print()
{
    TMainDatabase& module = RequireMainDatabase();
    ShowStatusMessage(QStringLiteral("Collecting data . . ."));
    vcatalog::OrderedItems items;
    {
        // The inner block ends the hourglass before the message box below can open.
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QStringLiteral("Collecting recipes . . ."));
        items = vcatalog::CollectOrderedItems(module.db(), PeriodStart(), PeriodFinish());
    }
    if (items.empty()) {
        ShowStatusMessage(QString());
        vui::MessageDlg(QStringLiteral("No ingredients to report."), vui::MessageIcon::Information,
                        vui::MessageButtons::Ok);
        return;
    }
    // The run must stay in scope until Print ends: the report reads its rows, and they go when the
    // object is destroyed, also when an exception leaves the method.
    vcatalog::RequirementRun run(module, {QStringLiteral("IngredientRequirements.db")});
    // Kept separately because RunId() is still asked after the run object is gone.
    m_runId = run.Id();
    vcatalog::ExplosionOutcome outcome;
    {
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QStringLiteral("Exploding recipes . . ."));
        outcome = vcatalog::ExplodeIngredientRequirements(module.db(), run.Id(), items);
    }
    ShowStatusMessage(QString());
    // Cycles found in the recipes are shown to the user, but the report is printed all the same.
    ShowRecipeCycles(outcome.cycles);
    vcore::NarrowedRecord record;
    record.transactionNumber = run.Id();
    record.limitsText = FNDateLabel->text();
    vcore::PrintReport(*this, {QStringLiteral("Ingredient Requirements"), record});
}

#include "moc_velIngredientRequirementsForm.cpp"

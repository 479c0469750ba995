/*
 * Prints one recipe scaled to a chosen number of servings, serving size and unit. FormShow finds
 * the recipe by the number in the launch options and fills the fields with its own yield, size and
 * unit as starting values. ToolBarPrint writes the scaled recipe to the database under a new run
 * number, prints that run, then removes its rows, also after a refusal or an error. m_hasRecipe
 * links the two: it is set only once the recipe is found, and without it printing does nothing.
 */
#include "catalog/windows/velScaleRecipeForm.h"

#include "catalog/engine/RecipeLineRules.h"
#include "catalog/engine/RecipeScaling.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using vfields::RecipeShortName;
using vfields::TransactionNumber;
constexpr int RangeMessage = 8; // of clErrorsAndWarnings

} // namespace

TScaleRecipeForm::TScaleRecipeForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("ScaleRecipeForm"));
    setWindowTitle(QStringLiteral("Print Scaled Recipe"));
    orgRecipe = new moxTable(module.db(), module.Recipes.TableName(), this);
    orgRecipe->setObjectName(QStringLiteral("orgRecipe"));
    orgRecipe->SetMonitor(&module.Recipes);
    // FormShow looks the recipe up by this same field.
    orgRecipe->SetIndexName(QStringLiteral("by Transaction Number"));
    UOM = new moxTable(module.db(), module.UnitsOfMeasure.TableName(), this);
    UOM->setObjectName(QStringLiteral("UOM"));
    UOM->SetMonitor(&module.UnitsOfMeasure);
    UOM->SetIndexName(QStringLiteral("by Unit Name"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };
    // It holds nothing to keep: Escape closes it, as it does a print dialog.
    SetEscapeCancels(true);

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    RecipeName = BindEditor(new moxEdit(body), orgRecipe, RecipeShortName);
    Description = BindEditor(new moxEdit(body), orgRecipe, QStringLiteral("Title"));
    for (moxEdit* shown : {RecipeName, Description}) {
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
    form->addRow(QStringLiteral("Recipe Name"), RecipeName);
    form->addRow(QStringLiteral("Title"), Description);
    auto* scale = new QHBoxLayout;
    // Servings, Quantity and the unit are not bound to orgRecipe, unlike the name and title above.
    // What the user enters therefore scales the print and leaves the stored recipe as it is.
    Servings = new moxNumericEdit(body);
    Servings->setObjectName(QStringLiteral("Servings"));
    Servings->SetNumericType(moxNumericTypes::ntInteger);
    Label1 = new QLabel(QStringLiteral("Servings Of"), body);
    Quantity = new moxNumericEdit(body);
    Quantity->setObjectName(QStringLiteral("Quantity"));
    Quantity->SetNumericType(moxNumericTypes::ntQuantity);
    for (moxNumericEdit* number : {Servings, Quantity}) {
        number->SetMsgTable(&lists.clErrorsAndWarnings);
        number->SetMsgError(RangeMessage);
    }
    scaledUOM = new moxLookUpCombo(body);
    scaledUOM->setObjectName(QStringLiteral("scaledUOM"));
    scaledUOM->SetListSource(UOM);
    // Key and shown text are the same field, so the combo's key value is the unit's name and can
    // be passed on as text.
    scaledUOM->SetKeyField(QStringLiteral("Unit Name"));
    scaledUOM->SetListField(QStringLiteral("Unit Name"));
    scaledUOM->setMaxVisibleItems(15);
    // Each number's label is its buddy, so the fields are reached and read out by name.
    auto* scaleLabel = new QLabel(QStringLiteral("Scale To"), body);
    scaleLabel->setBuddy(Servings);
    Label1->setBuddy(Quantity);
    auto* unitLabel = new QLabel(QStringLiteral("UOM"), body);
    unitLabel->setBuddy(scaledUOM);
    scale->addWidget(Servings);
    scale->addWidget(Label1);
    scale->addWidget(Quantity);
    scale->addWidget(unitLabel);
    scale->addWidget(scaledUOM);
    form->addRow(scaleLabel, scale);
    Label2 = new QLabel(
        QStringLiteral("Calculate ingredient quantities based on specified yield. Press Print button to start report."),
        body);
    Label2->setWordWrap(true);
    form->addRow(Label2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(560, 220);
    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    for (QWidget* editor : std::initializer_list<QWidget*>{RecipeName, Description})
        static_cast<moxEdit*>(editor)->Loaded();
    // Comes after both tables have their index and the editors are bound; FormShow later relies on
    // the tables being open.
    OpenFormTables(*this);
}

TScaleRecipeForm::~TScaleRecipeForm() = default;

// The tables are refreshed each time the window shows, but the rest runs only the first time.
// Showing the window again thus keeps the servings, size and unit the user has entered.
void TScaleRecipeForm::FormShow()
{
    RefreshFormTables(*this);
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // A missing launch record counts as id 0 and so takes the same path as an id below 1.
    const int id = info ? info->Id : 0;
    // Closing is put off with a zero timer, because this runs while the window is still being
    // shown; close() then runs from the event loop. Since the timer is tied to the window, it does
    // not fire if the window is destroyed first.
    const auto refuse = [this](const QString& why) {
        vui::ShowMessage(why);
        QTimer::singleShot(0, this, [this] { close(); });
    };
    if (!UserHasRight(vcatalog::RecipesRight, 1))
        return refuse(QStringLiteral("You may not print recipes."));
    // Opened by class name, without a recipe: the dialog shows, with nothing to print.
    if (id < 1) {
        ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint);
        ShowStatusMessage(QStringLiteral("Open the scaled print from a recipe."));
        return;
    }
    if (!orgRecipe->Locate(TransactionNumber, id))
        return refuse(QStringLiteral("The recipe was not found; another user may have removed it."));
    // Set only after Locate succeeds, so a refused window cannot print in the moment before it
    // closes.
    m_hasRecipe = true;
    orgRecipe->RefreshControls();
    // The cast drops a fraction, as the field takes whole servings: a yield of 12.5 starts as 12.
    Servings->SetAsInteger(static_cast<int>(vcatalog::Number(*orgRecipe, QStringLiteral("Yield Quantity"))));
    Quantity->SetAsQuantity(
        vbase::Currency::FromDouble(vcatalog::Number(*orgRecipe, QStringLiteral("Serving Size Qty"))));
    scaledUOM->SetKeyValue(orgRecipe->FieldByName(QStringLiteral("Serving Size UOM")).AsVariant());
}

void TScaleRecipeForm::ToolBarPrint()
{
    // Tested again at each print, because the recipe may be missing or the table closed or empty
    // by now. All of these end without a message.
    if (!m_hasRecipe || !orgRecipe->Active() || orgRecipe->IsEmpty() || !UserHasRight(vcatalog::RecipesRight, 1))
        return;
    vdb::Database& db = RequireMainDatabase().db();
    const QString unit = scaledUOM->KeyValue().IsNullOrEmpty() ? QString() : scaledUOM->KeyValue().AsString();
    const QString shortName = orgRecipe->FieldByName(RecipeShortName).AsString();
    // Cleared first, so that if no new run number can be had, the clean-up below does not act on
    // the number of an earlier print.
    m_runId = 0;
    try {
        // Declared outside the inner block, which exists to end the hourglass before a message or
        // the report appears.
        vcatalog::ScaledRecipeOutcome outcome = vcatalog::ScaledRecipeOutcome::Written;
        {
            const vui::HourGlass hourGlass;
            ShowStatusMessage(QStringLiteral("Collecting data . . ."));
            // The number is stored before rows are written, so a failure halfway through the
            // writing still leaves the clean-up a run to remove.
            m_runId = vcatalog::NewScaledRecipeRun(db);
            outcome = vcatalog::WriteScaledRecipe(db, m_runId, *orgRecipe, Servings->GetAsInteger(),
                                                  Quantity->GetAsCurrency().ToDouble(), unit);
            ShowStatusMessage(QString());
        }
        if (outcome != vcatalog::ScaledRecipeOutcome::Written) {
            vui::ShowMessage(vcatalog::ScaledRecipeRefusal(
                outcome, shortName, orgRecipe->FieldByName(QStringLiteral("Serving Size UOM")).AsString(), unit));
        } else {
            // The run's rows alone: the scaled headers' primary index leads with "Run Id".
            vcore::NarrowedRecord run;
            // The run number goes in the place of a transaction number, which narrows the report
            // to this run.
            run.transactionNumber = m_runId;
            // The text names the unscaled recipe: title "Beef Stew" with short name "STEW" gives
            // "Beef Stew (STEW)".
            run.limitsText = orgRecipe->FieldByName(QStringLiteral("Title")).AsString() + QStringLiteral(" (") +
                             shortName + QStringLiteral(")");
            vcore::PrintReport(*this, {QStringLiteral("Scaled Recipes"), run});
        }
    } catch (const std::exception& error) {
        ShowStatusMessage(QString());
        vui::ShowError(error);
    }
    // Reached after a print, a refusal and an error alike; 0 means no run was started. The rows go
    // as soon as PrintReport returns, so the report must have read them by then.
    if (m_runId > 0) {
        ShowStatusMessage(QStringLiteral("Cleaning up . . ."));
        // Has its own try, so a failed removal is reported here and the status text after it is
        // still cleared.
        try {
            vcatalog::RemoveScaledRun(db, m_runId);
        } catch (const std::exception& error) {
            // A later run clears what is left, once this program has ended.
            vui::ShowError(error, QStringLiteral("The scaled copy was not removed: "));
        }
        ShowStatusMessage(QString());
    }
}

#include "moc_velScaleRecipeForm.cpp"

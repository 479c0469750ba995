/*
 * Shows the recipes in a read-only grid and starts the work done on them: opening, copying,
 * removing and printing. Shared list behaviour comes from TListWindow, which the constructor sets
 * up with a group of options; the overrides here fit the Tools button and the scaled print into
 * the base's handling of buttons. Copying and scaled printing act on the current record of
 * Recipes, so both call MoveToActiveRow first and read fields only after it succeeds.
 */
#include "catalog/windows/velRecipeListForm.h"

#include "catalog/engine/CatalogTableSupport.h"
#include "catalog/engine/RecipeCopies.h"
#include "catalog/engine/RecipeLineRules.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QMenu>
#include <QToolButton>

namespace {

using T = moxToolBarButtonTypes;

using vcatalog::RecipesRight;
using vfields::RecipeShortName;
using vfields::TransactionNumber;
constexpr int RecipeImage = 43;

} // namespace

// NewRecordId must stay -1, the number the recipe editor takes to mean a recipe yet to be
// inserted. EditorClass is given as text, so renaming that class means changing it here too.
TRecipeListForm::TRecipeListForm(QWidget* parent)
    : TListWindow({.RightsArea = RecipesRight,
                   .EditorClass = QStringLiteral("TRecipeForm"),
                   .WindowMenu = TPanelMenu::Recipes,
                   .ImageIndex = RecipeImage,
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Recipe"),
                   .RemoveQuestion = QStringLiteral("Permanently remove recipe "),
                   .NameField = RecipeShortName,
                   .Removal = {.refusal =
                                   [](const moxTable& row) {
                                       // The question is asked by short name, not by number,
                                       // because lines and catalog items refer to a recipe by its
                                       // name.
                                       return vcatalog::RecipeInUse(row.FieldByName(RecipeShortName).AsString())
                                                  ? QString::fromLatin1(vcatalog::RecipeInUseText)
                                                  : QString();
                                   },
                               .remove = &vcatalog::RemoveRecipe},
                   .ReportClass = QStringLiteral("Recipes")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("RecipeListForm"));
    setWindowTitle(QStringLiteral("Recipe List"));

    Recipes = new moxTable(module.db(), module.Recipes.TableName(), this);
    Recipes->setObjectName(QStringLiteral("Recipes"));
    Recipes->SetIndexName(QStringLiteral("by Recipe Short Name"));
    UseCentralRules(*Recipes, module.Recipes);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    mnuTools = new QMenu(this);
    miCopyRecipe = mnuTools->addAction(QStringLiteral("Copy Recipe"));
    connect(miCopyRecipe, &QAction::triggered, this, [this] { CopyRecipe(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);
    mnuPrint = new QMenu(this);
    miPrintRecipes = mnuPrint->addAction(QStringLiteral("Recipes && Recipe Lists"));
    miPrintScaled = mnuPrint->addAction(QStringLiteral("Scaled Recipe"));
    connect(miPrintRecipes, &QAction::triggered, this, [this] { Print(); });
    connect(miPrintScaled, &QAction::triggered, this, [this] { PrintScaledRecipe(); });
    ToolBar->SetDropDownMenu(T::tbbPrint, mnuPrint);
    // The button itself only opens the menu, as there are two things to print; the work starts
    // when one of the menu's actions is triggered.
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBar->Button(T::tbbPrint)->showMenu(); };

    RecipeList = new moxBaseGrid(this);
    RecipeList->setObjectName(QStringLiteral("RecipeList"));
    // The columns are numbered 0 to 8. The calls below place fields in 1 to 8, so a further field
    // needs a higher count here as well.
    RecipeList->SetColCount(9);
    RecipeList->SetLockedRowsCell(new moxColumnHeadings(RecipeList));
    AddGridColumn<moxEditCell>(*RecipeList, 1, 130, RecipeShortName, Recipes);
    AddGridColumn<moxEditCell>(*RecipeList, 2, 240, QStringLiteral("Title"), Recipes);
    // Adds a numeric column whose heading is given apart from its field, so "Serving Size Qty" can
    // read "Serving Quantity". With 4 decimals a serving cost of 0.0375 shows in full, where 2
    // would round it to 0.04. A zero leaves the cell blank.
    const auto number = [&](int col, const char* field, const char* heading, moxNumericTypes type, int decimals) {
        auto* cell = AddGridColumn<moxNumericCell>(*RecipeList, col, 90, QString::fromLatin1(field), Recipes);
        cell->SetNumericType(type);
        cell->SetDPointsDisplay(decimals);
        cell->SetBlankIfZero(true);
        cell->SetColumnHeading(QString::fromLatin1(heading));
    };
    number(3, "Cost Per Serving", "Cost Per Serving", moxNumericTypes::ntCurrency, 4);
    number(4, "Serving Size Qty", "Serving Quantity", moxNumericTypes::ntQuantity, 2);
    AddGridColumn<moxEditCell>(*RecipeList, 5, 100, QStringLiteral("Serving Size UOM"), Recipes)
        ->SetColumnHeading(QStringLiteral("Serving Unit of Measure"));
    AddGridColumn<moxCTEditCell>(*RecipeList, 6, 110, QStringLiteral("Recipe Category"), Recipes)
        ->SetCodeList(&lists.clRecipeCategory);
    AddGridColumn<moxCTEditCell>(*RecipeList, 7, 110, QStringLiteral("Recipe Type"), Recipes)
        ->SetCodeList(&lists.clRecipeTypes);
    AddGridColumn<moxCTEditCell>(*RecipeList, 8, 110, QStringLiteral("Shipping Method"), Recipes)
        ->SetCodeList(&lists.clRecipeShipCodes);
    RecipeList->SetAccess(vui::CellAccess::otxReadOnly);
    // The cells take no edits, so a double click on a row opens the recipe instead, whichever
    // column was hit.
    RecipeList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("RecipeList.ColumnFormatInfo"), QStringLiteral("Recipes.IndexName")});
    FinishList(*Recipes, *RecipeList);
    resize(1000, 520);
}

void TRecipeListForm::Shown()
{
    ShowWhatRightsAllow({T::tbbInsert, T::tbbDesktop});
}

moxToolBarButtonSet TRecipeListForm::GridButtons() const
{
    return TListWindow::GridButtons() + T::tbbDesktop;
}

// Tools is taken out of the base's answer first and put back only when there are rows and the user
// has level 2, so the base cannot leave it on by itself. The method also switches the scaled
// print, which needs a row but not level 2: with rows and level 1, printing is offered and copying
// is not; with an empty list, neither is.
moxToolBarButtonSet TRecipeListForm::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    enabled = TListWindow::OfferGridButtons(enabled, hasRows) - T::tbbDesktop;
    const bool canCopy = hasRows && UserHasRight(RecipesRight, 2);
    miPrintScaled->setEnabled(hasRows);
    return canCopy ? enabled + T::tbbDesktop : enabled;
}

void TRecipeListForm::RefreshList()
{
    TListWindow::RefreshList();
    // A refresh can empty the list or bring its first row, which changes what the buttons may
    // offer.
    UpdateGridButtons();
}

void TRecipeListForm::CopyRecipe()
{
    // Checked here as well as on the button, since the method is public and can be called without
    // it.
    if (!UserHasRight(RecipesRight, 2)) {
        vui::ShowMessage(QStringLiteral("You may not change recipes."));
        return;
    }
    if (!MoveToActiveRow())
        return;
    // Kept before the copy starts, so the error message below can name the recipe wherever the
    // table then stands.
    const QString name = Recipes->FieldByName(RecipeShortName).AsString();
    if (!vui::Confirm(QStringLiteral("Copy recipe ") + name + QStringLiteral(" (") +
                          Recipes->FieldByName(QStringLiteral("Title")).AsString() + QStringLiteral(")?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    try {
        // Lives inside the try block, so on an exception it is gone before the handler shows its
        // message.
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QStringLiteral("Copying recipe . . ."));
        const int copy = vcatalog::CopyRecipe(*Recipes);
        ShowStatusMessage(QString());
        // The copy's number is used to move the list to the new recipe. If that fails, the list is
        // brought up to date around the row that was active.
        if (!ResyncToRecord(copy))
            ResyncTo(RecipeList->ActiveRecNo());
    } catch (const std::exception& error) {
        // An exception skips the clearing above, so the "Copying" text has to be removed here too.
        ShowStatusMessage(QString());
        vui::ShowError(error, QStringLiteral("The recipe ") + name + QStringLiteral(" was not copied: "));
    }
    UpdateGridButtons();
}

void TRecipeListForm::PrintScaledRecipe()
{
    // Returns without a message when the right or the row is lacking. MoveToActiveRow comes second
    // in the test, so the table is not moved for a user who may not print.
    if (!UserHasRight(RecipesRight, 1) || !MoveToActiveRow())
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    // The scaled print finds its recipe by this number alone; an id below 1 would open it with
    // nothing to print.
    options.Id = Recipes->FieldByName(TransactionNumber).AsInteger();
    ShowRegisteredModalForm(QStringLiteral("TScaleRecipeForm"), options);
}

#include "moc_velRecipeListForm.cpp"

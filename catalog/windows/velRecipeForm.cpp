/*
 * Edits one recipe: its header on the first page, its ordered lines and allowances on the second,
 * four longer texts on the third. Recipe is the master table, and the two line tables follow it by
 * links that are renewed when the header is loaded or saved. Line edits, drops and conversions
 * pass their costs to the calculator, whose callback writes the totals back into the header. A
 * pending header is stored before a line is added or dropped, since lines belong to a stored
 * recipe. Until the form has been shown, the calculator's results and the allowance editors are
 * ignored.
 */
#include "catalog/windows/velRecipeForm.h"

#include "catalog/engine/PickerDrag.h"
#include "catalog/engine/RecipeCosting.h"
#include "catalog/engine/RecipeLineRules.h"
#include "catalog/engine/mxRecipeCalculator.h"
#include "catalog/engine/velRecipeSupport.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/velISPicker.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/textformats/mxFormattedTextCell.h"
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

#include <QDragMoveEvent>
#include <QScopedValueRollback>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vcatalog::RecipesRight;
using vfields::RecipeShortName;
using vfields::TransactionNumber;

// Columns of the line grid that the access rules below ask for; the numbers have to agree with the
// order in which IngredientsPage adds the columns. Columns 4 and 6 stand there as plain numbers.
constexpr int LineTitleColumn = 1, LineQuantityColumn = 2, LineUnitColumn = 3, LineKindColumn = 5;
constexpr int UsedInTitleColumn = 1;
// Indexed by line type, so the order has to stay ingredient, sub-recipe, comment, with the type
// constants running 0, 1, 2. OpenLineEditor checks the range before it indexes.
const char* const LineEditors[] = {"TRecipeIngredientLineForm", "TSubRecipeLineForm", "TRecipeCommentLineForm"};

// A line whose type is null counts as an ingredient line, so the grid's access rules and the
// choice of editor have a type to work with.
int LineTypeOf(const moxTable& line)
{
    const vdb::Field& type = line.FieldByName(QStringLiteral("Line Type"));
    return type.IsNull() ? vcatalog::IngredientRecipeLine : type.AsInteger();
}

moxNumericEdit* NumberEdit(QWidget* parent, moxTable* table, const char* field, moxNumericTypes type, bool readOnly)
{
    auto* editor = BindEditor(new moxNumericEdit(parent), table, QString::fromLatin1(field));
    editor->SetNumericType(type);
    // False leaves the read-only state as BindEditor made it; it does not force the editor open.
    if (readOnly)
        editor->setReadOnly(true);
    return editor;
}

} // namespace

TRecipeForm::TRecipeForm(QWidget* parent)
    : TRecordEditor(
          {.RightsArea = RecipesRight, .Records = QStringLiteral("recipes"), .Record = QStringLiteral("recipe")},
          parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("RecipeForm"));
    setWindowTitle(QStringLiteral("New Recipe"));

    Recipe = new moxTable(module.db(), module.Recipes.TableName(), this);
    Recipe->setObjectName(QStringLiteral("Recipe"));
    UseCentralRules(*Recipe, module.Recipes);
    SetRecord(*Recipe);
    // The recipe's own lines, linked by the header's transaction number. Whatever gives the header
    // another number has to be followed by a Relink.
    RecipeLines = new moxOrderedTable(module.db(), module.RecipeLines.TableName(), this);
    RecipeLines->setObjectName(QStringLiteral("RecipeLines"));
    UseCentralRules(*RecipeLines, module.RecipeLines);
    RecipeLines->SetLinkOwner(Recipe);
    RecipeLines->SetLinkOwnerFields(TransactionNumber);
    // A second table over the recipes, in which the used-in grid looks up titles. Recipe cannot
    // serve for that, because locating another record in it would leave the recipe being edited.
    tRecipe = new moxTable(module.db(), module.Recipes.TableName(), this);
    tRecipe->setObjectName(QStringLiteral("tRecipe"));
    tRecipe->SetMonitor(&module.Recipes);
    tRecipe->SetIndexName(QStringLiteral("by Transaction Number"));
    // One units table feeds all the unit combos of the summary page.
    UOM = new moxTable(module.db(), module.UnitsOfMeasure.TableName(), this);
    UOM->setObjectName(QStringLiteral("UOM"));
    UOM->SetMonitor(&module.UnitsOfMeasure);
    UOM->SetIndexName(QStringLiteral("by Unit Name"));
    // The line table seen from the other side: indexed by sub-recipe short name and linked to this
    // recipe's short name, it holds the lines that use this recipe. A recipe using it on two lines
    // therefore gives two rows in the used-in grid.
    uRLines = new moxSubTable(module.db(), module.RecipeLines.TableName(), this);
    uRLines->setObjectName(QStringLiteral("uRLines"));
    uRLines->SetMonitor(&module.RecipeLines);
    uRLines->SetIndexName(QStringLiteral("by Sub-Recipe Short Name"));
    uRLines->SetLinkOwner(Recipe);
    uRLines->SetLinkOwnerFields(RecipeShortName);
    RecipeCalculator = new moxRecipeCalculator(this);
    // Code that changes a line or an allowance only tells the calculator; the totals reach the
    // header through this callback.
    RecipeCalculator->OnReCalc = [this](moxRecipeCalculator&) { CostsRecalculated(); };

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave,
                              T::tbbCancel, T::tbbInsertBefore, T::tbbInsertAfter, T::tbbVoid, T::tbbClose,
                              T::tbbStatus});
    ToolBar->SetMonitorTable(Recipe);
    mnuTools = new QMenu(this);
    // The conversion is captured by value, since the action fires long after the loop variable is
    // gone.
    for (const auto conversion : {vcatalog::RecipeConversion::ToMetric, vcatalog::RecipeConversion::MetricToImperial,
                                  vcatalog::RecipeConversion::MetricToUS, vcatalog::RecipeConversion::ImperialToUS,
                                  vcatalog::RecipeConversion::USToImperial})
        mnuTools->addAction(vcatalog::RecipeConversionCaption(conversion), this,
                            [this, conversion] { Convert(conversion); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);
    // The button has no action of its own here: a plain click opens its menu. Print and the two
    // insert buttons work the same way.
    ToolBar->OnDesktop = [this](moxToolBar&) { ToolBar->Button(T::tbbDesktop)->showMenu(); };
    mnuPrint = new QMenu(this);
    mnuPrint->addAction(QStringLiteral("Recipe"), this, [this] { PrintRecipe(); });
    miScaledRecipe = mnuPrint->addAction(QStringLiteral("Scaled Recipe"), this, [this] { PrintScaledRecipe(); });
    ToolBar->SetDropDownMenu(T::tbbPrint, mnuPrint);
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBar->Button(T::tbbPrint)->showMenu(); };
    ToolBar->SetDropDownMenu(T::tbbInsertBefore, InsertMenu(true));
    ToolBar->SetDropDownMenu(T::tbbInsertAfter, InsertMenu(false));
    ToolBar->OnInsertBefore = [this](moxToolBar&) { ToolBar->Button(T::tbbInsertBefore)->showMenu(); };
    ToolBar->OnInsertAfter = [this](moxToolBar&) { ToolBar->Button(T::tbbInsertAfter)->showMenu(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnVoid = [this](moxToolBar&) { VoidLine(); };

    Pages = new QTabWidget(this);
    Pages->addTab(SummaryPage(), QStringLiteral("&Summary"));
    Pages->addTab(IngredientsPage(), QStringLiteral("&Ingredients"));
    Pages->addTab(NotesPage(), QStringLiteral("&Notes"));
    // The picker belongs to the ingredients page, index 1, and is hidden on a change to another
    // page. The number depends on the order of the addTab calls above.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != 1)
            HidePicker();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(1000, 640);

    FormSettings = new moxFormSettings(this);
    FormSettings->SetFormSaveOpt({});
    FormSettings->SetSettings({QStringLiteral("iList.ColumnFormatInfo"), QStringLiteral("UsedIn.ColumnFormatInfo")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    // A scroll that stays on the recipe (an edit reads its row again) keeps the calculator; a
    // cancel takes the stored allowances back.
    Recipe->RegisterUser(
        this,
        [this](moxTable&, bool&) {
            // The transaction number tells another recipe from a fresh read of the same one. With
            // recipe 42 loaded, a scroll that ends on 42 does nothing, while one that ends on 43
            // loads the lines and the calculator anew.
            if (Recipe->Active() && Recipe->FieldByName(TransactionNumber).AsInteger() != m_loadedRecipe)
                HeaderLoaded();
        },
        {}, [this](moxTable&, bool&) { RefreshCaption(); }, [this](moxTable&, bool&) { HeaderLoaded(); }, {}, {});
    OnShow = [this] { FormShow(); };
    OnDeactivate = [this] { HidePicker(); };
    // Watched for the mouse entering the tool bar, which hides the picker.
    ToolBar->installEventFilter(this);

    LoadControls();
    iList->Loaded();
    UsedIn->Loaded();
    // The tables open last, so that events raised by opening them find the grids, editors and
    // callbacks in place.
    OpenFormTables(*this);
}

TRecipeForm::~TRecipeForm()
{
    // The grid, the tool bar and Recipe outlive this destructor's body. Without these calls their
    // last events would reach a form whose own members are already gone.
    iList->viewport()->removeEventFilter(this);
    ToolBar->removeEventFilter(this);
    Recipe->UnregisterUser(this);
}

QWidget* TRecipeForm::SummaryPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    auto* fields = new QFormLayout;
    edtShortName = BindEditor(new moxEdit(page), Recipe, RecipeShortName);
    edtShortName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtShortName->SetMsgError(ShortNameMessage);
    // The text in the editor is checked, not the field, because while the user types the two can
    // differ.
    edtShortName->OnValidate = [this](QObject*) {
        edtShortName->SetMsgState(ShortNameInError(*Recipe, RecipeShortName, edtShortName->text()) ? S::msError
                                                                                                   : S::msNormal);
    };
    // Before the first show a text change comes from loading, not from typing; HeaderLoaded
    // validates the name once the form is shown.
    connect(edtShortName, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            edtShortName->Validate();
    });
    fields->addRow(QStringLiteral("Recipe Short &Name"), edtShortName);
    const auto coded = [&](const char* field, moxCodeList& list) {
        auto* editor = BindEditor(new moxCTEdit(page), Recipe, QString::fromLatin1(field));
        editor->SetCodeList(&list);
        return editor;
    };
    fields->addRow(QStringLiteral("&Category"), coded("Recipe Category", lists.clRecipeCategory));
    fields->addRow(QStringLiteral("T&ype"), coded("Recipe Type", lists.clRecipeTypes));
    fields->addRow(QStringLiteral("&Title"), BindEditor(new moxEdit(page), Recipe, QStringLiteral("Title")));
    fields->addRow(QStringLiteral("Shipping &Method"), coded("Shipping Method", lists.clRecipeShipCodes));
    fields->addRow(QStringLiteral("&Description"),
                   BindEditor(new moxFormattedText(page), Recipe, QStringLiteral("Description")));
    // The yield row's labels are its fields' buddies, so each is reached by its name and read out.
    auto* yield = new QHBoxLayout;
    auto* yieldLabel = new QLabel(QStringLiteral("Yeild (# Servings)"), page);
    auto* yieldQuantity = NumberEdit(page, Recipe, "Yield Quantity", moxNumericTypes::ntQuantity, false);
    yieldLabel->setBuddy(yieldQuantity);
    yield->addWidget(yieldQuantity);
    auto* servingLabel = new QLabel(QStringLiteral("Of"), page);
    auto* servingSize = NumberEdit(page, Recipe, "Serving Size Qty", moxNumericTypes::ntQuantity, false);
    servingLabel->setBuddy(servingSize);
    yield->addWidget(servingLabel);
    yield->addWidget(servingSize);
    auto* unitLabel = new QLabel(QStringLiteral("UOM"), page);
    yield->addWidget(unitLabel);
    const auto unitCombo = [&](const QString& field) {
        // The unit's name is both the key and the text shown, so the recipe's field holds the name
        // itself.
        auto* combo = new moxLookUpCombo(page);
        combo->SetDataSource(Recipe);
        combo->SetDataField(field);
        combo->SetListSource(UOM);
        combo->SetKeyField(QStringLiteral("Unit Name"));
        combo->SetListField(QStringLiteral("Unit Name"));
        combo->setMaxVisibleItems(15);
        return combo;
    };
    auto* servingUnit = unitCombo(QStringLiteral("Serving Size UOM"));
    unitLabel->setBuddy(servingUnit);
    yield->addWidget(servingUnit);
    fields->addRow(yieldLabel, yield);
    grid->addLayout(fields, 0, 0);

    auto* side = new QVBoxLayout;
    auto* measures = new QGroupBox(QStringLiteral("Equivalent Measures"), page);
    auto* measureRows = new QFormLayout(measures);
    // Each kind makes two field names: "Volume" gives "Equivalent Volume Qty" and "Equivalent
    // Volume UOM". Of the four quantities only the one for counts is read-only.
    for (const auto& [label, kind] : {std::pair{"Volume Qty", "Volume"}, std::pair{" Weight Qty", "Weight"},
                                      std::pair{"Counts Qty", "Counts"}, std::pair{"Length Qty", "Length"}}) {
        auto* row = new QHBoxLayout;
        const QString measure = QString::fromLatin1(kind);
        // The bytes behind qPrintable live until the end of this statement, which is long enough
        // because NumberEdit turns them into a QString of its own.
        row->addWidget(NumberEdit(measures, Recipe, qPrintable(QStringLiteral("Equivalent %1 Qty").arg(measure)),
                                  moxNumericTypes::ntQuantity, measure == QStringLiteral("Counts")));
        row->addWidget(unitCombo(QStringLiteral("Equivalent %1 UOM").arg(measure)));
        measureRows->addRow(QString::fromLatin1(label), row);
    }
    side->addWidget(measures);
    auto* costs = new QGroupBox(QStringLiteral("Cost Summary"), page);
    auto* costRows = new QFormLayout(costs);
    // These are results, so they cannot be typed; CostsRecalculated is the form's way of writing
    // them.
    for (const auto& [label, field] :
         {std::pair{"Recipe Total", "Cost Total"}, std::pair{"Cost/Serving", "Cost Per Serving"},
          std::pair{"Cost/Serv. UOM", "Cost Per Serve UOM"}, std::pair{"Spice Cost", "Cost Spice"},
          std::pair{"Garnish Cost", "Cost Garnish"}, std::pair{"Other Cost", "Cost Other"}})
        costRows->addRow(QString::fromLatin1(label),
                         NumberEdit(costs, Recipe, field, moxNumericTypes::ntCurrency, true));
    side->addWidget(costs);
    grid->addLayout(side, 0, 1);

    UsedIn = new moxBaseGrid(page);
    UsedIn->setObjectName(QStringLiteral("UsedIn"));
    UsedIn->SetColCount(4);
    UsedIn->SetLockedRowsCell(new moxColumnHeadings(UsedIn));
    // The column is bound to the number of the owning recipe, and the OnGetCellData handler below
    // puts that recipe's title in its place.
    AddGridColumn<moxEditCell>(*UsedIn, UsedInTitleColumn, 260, QStringLiteral("Owner Transaction Number"), uRLines)
        ->SetColumnHeading(QStringLiteral("Recipe Title"));
    auto* useQuantity = AddGridColumn<moxNumericCell>(*UsedIn, 2, 90, QStringLiteral("Use Quantity"), uRLines);
    useQuantity->SetNumericType(moxNumericTypes::ntQuantity);
    useQuantity->SetDPointsDisplay(2);
    useQuantity->SetBlankIfZero(true);
    AddGridColumn<moxEditCell>(*UsedIn, 3, 90, QStringLiteral("Use UOM"), uRLines);
    UsedIn->SetAccess(vui::CellAccess::otxReadOnly);
    // The cell takes a pointer, so the title has to outlive the callback that finds it. One string
    // is shared by all rows and is overwritten at the next title cell, so the grid must use each
    // value before asking for another.
    auto usedInTitle = std::make_shared<QString>();
    UsedIn->OnGetCellData = [this, usedInTitle](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        if (col != UsedInTitleColumn || row < UsedIn->LockedRows())
            return;
        // A row without a record, or an owner that is not found, gets an empty title; otherwise
        // the text left from the previous cell would show.
        moxTable* line = UsedIn->RecordOfRow(row);
        *usedInTitle =
            line && tRecipe->Active() &&
                    tRecipe->Locate(TransactionNumber, line->FieldByName(vfields::OwnerTransactionNumber).AsInteger())
                ? tRecipe->FieldByName(QStringLiteral("Title")).AsString()
                : QString();
        cell = usedInTitle.get();
    };
    UsedIn->SetDataTable(uRLines);
    auto* usedLabel = new QLabel(QStringLiteral(" Recipes In Which This Recipe Is Used"), page);
    grid->addWidget(usedLabel, 1, 0, 1, 2);
    grid->addWidget(UsedIn, 2, 0, 1, 2);
    // Spare height goes to the used-in grid in row 2, not to the fields above it.
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TRecipeForm::IngredientsPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    iList = new moxBaseGrid(page);
    iList->setObjectName(QStringLiteral("iList"));
    iList->SetColCount(7);
    iList->SetLockedRowsCell(new moxColumnHeadings(iList));
    AddGridColumn<moxFormattedTextCell>(*iList, LineTitleColumn, 260, QStringLiteral("Line Title"), RecipeLines);
    auto* quantity =
        AddGridColumn<moxNumericCell>(*iList, LineQuantityColumn, 80, QStringLiteral("Use Quantity"), RecipeLines);
    quantity->SetNumericType(moxNumericTypes::ntQuantity);
    quantity->SetDPointsDisplay(2);
    quantity->SetBlankIfZero(true);
    quantity->SetColumnHeading(QStringLiteral("Quantity"));
    AddGridColumn<moxEditCell>(*iList, LineUnitColumn, 80, QStringLiteral("Use UOM"), RecipeLines);
    auto* extended = AddGridColumn<moxNumericCell>(*iList, 4, 100, QStringLiteral("Cost Extended"), RecipeLines);
    extended->SetNumericType(moxNumericTypes::ntCurrency);
    extended->SetDPointsDisplay(4);
    extended->SetBlankIfZero(true);
    extended->SetColumnHeading(QStringLiteral("Extended Cost"));
    AddGridColumn<moxCTEditCell>(*iList, LineKindColumn, 100, QStringLiteral("Line Type"), RecipeLines)
        ->SetCodeList(&lists.clRecipeLineTypes);
    AddGridColumn<moxEditCell>(*iList, 6, 130, vfields::IngredientShortName, RecipeLines);
    iList->SetDataTable(RecipeLines);
    // Decides what can be typed in each cell. A comment line opens its title only, an ingredient
    // or sub-recipe line its quantity and unit only; cost, kind and short name stay read-only, as
    // does everything for a user who may not change recipes. Headings and rows without a record
    // keep the grid's own access.
    iList->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        const moxTable* line = row >= iList->LockedRows() ? iList->RecordOfRow(row) : nullptr;
        if (!line || line->IsEmpty())
            return;
        const bool comment = LineTypeOf(*line) == vcatalog::CommentRecipeLine;
        const bool editable = MayChange() && ((col == LineTitleColumn && comment) ||
                                              ((col == LineQuantityColumn || col == LineUnitColumn) && !comment));
        attributes.access = editable ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly;
    };
    iList->OnDoneEdit = [this](vui::TableGrid&, int row, int col) { GridCellEdited(row, col); };
    iList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };
    // In a scrolling view the mouse and drag events arrive at the viewport, so drops and the event
    // filter are set there. Tracking makes moves arrive with no button pressed, which is what lets
    // mere hovering bring up the picker.
    iList->viewport()->setAcceptDrops(true);
    iList->viewport()->installEventFilter(this);
    iList->viewport()->setMouseTracking(true);
    grid->addWidget(iList, 0, 0, 2, 1);

    auto* allowances = new QFormLayout;
    // Makes an allowance editor limited to 0 to 100 percent. The editor is captured as a pointer
    // by value, since the local variable ends with the lambda, and AllowanceChanged needs it to
    // tell the three apart.
    const auto percent = [&](const char* field) {
        auto* editor = NumberEdit(page, Recipe, field, moxNumericTypes::ntPercent, false);
        editor->SetRangeLo(vbase::Currency());
        editor->SetRangeHi(vbase::Currency::FromInt(100));
        editor->OnValidate = [this, editor](QObject*) { AllowanceChanged(*editor); };
        return editor;
    };
    edtAllowanceSpice = percent("Allowance Spice");
    edtAllowanceGarnish = percent("Allowance Garnish");
    edtAllowanceOther = percent("Allowance Other");
    allowances->addRow(QStringLiteral("Spice Allowance"), edtAllowanceSpice);
    allowances->addRow(QStringLiteral("Garnish Allowance"), edtAllowanceGarnish);
    allowances->addRow(QStringLiteral("Other Allowance"), edtAllowanceOther);
    // The three totals are bound to the same fields as on the summary page, so the effect of an
    // allowance shows without changing pages.
    allowances->addRow(QStringLiteral("Total Recipe Cost"),
                       NumberEdit(page, Recipe, "Cost Total", moxNumericTypes::ntCurrency, true));
    allowances->addRow(QStringLiteral("Cost Per Serving"),
                       NumberEdit(page, Recipe, "Cost Per Serving", moxNumericTypes::ntCurrency, true));
    allowances->addRow(QStringLiteral("Cost Per Serv. UOM"),
                       NumberEdit(page, Recipe, "Cost Per Serve UOM", moxNumericTypes::ntCurrency, true));
    grid->addLayout(allowances, 0, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget* TRecipeForm::NotesPage()
{
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);
    std::vector<QWidget*> texts;
    int cell = 0;
    // Fills two columns, with a label row above each editor row. The last text has cell 3, which
    // gives column 3 % 2 = 1, label row (3 / 2) * 2 = 2 and editor row 3.
    for (const auto& [label, field] : {std::pair{" Assembly Instructions", "Assembly Instructions"},
                                       std::pair{" Equipment Requirements", "Equipment Requirements"},
                                       std::pair{" Notes", "Notes"}, std::pair{" Origin/History", "Origin"}}) {
        auto* editor = BindEditor(new moxFormattedText(page), Recipe, QString::fromLatin1(field));
        grid->addWidget(new QLabel(QString::fromLatin1(label), page), (cell / 2) * 2, cell % 2);
        grid->addWidget(editor, (cell / 2) * 2 + 1, cell % 2);
        texts.push_back(editor);
        ++cell;
    }
    ToolBar->OfferSpellCheck(texts);
    return page;
}

// Builds one menu for each insert button: the before flag is fixed in the actions when they are
// made, so the two buttons cannot share a menu.
QMenu* TRecipeForm::InsertMenu(bool before)
{
    auto* menu = new QMenu(this);
    const std::pair<const char*, int> entries[] = {{"&Ingredient Line", vcatalog::IngredientRecipeLine},
                                                   {"&Sub-Recipe Line", vcatalog::SubRecipeRecipeLine},
                                                   {"&Comment Line", vcatalog::CommentRecipeLine}};
    for (const auto& [caption, type] : entries)
        menu->addAction(QString::fromLatin1(caption), this,
                        [this, type, before] { OpenLineEditor(type, true, before); });
    return menu;
}

QString TRecipeForm::ShortName() const
{
    return Recipe->FieldByName(RecipeShortName).AsString();
}

// A closed line table counts as empty, so a result above zero is all a caller needs before moving
// within the lines.
int TRecipeForm::LineCount() const
{
    return RecipeLines->Active() ? RecipeLines->RecordCount() : 0;
}

void TRecipeForm::FormShow()
{
    // The tables are refreshed at each show; what follows the next test belongs to the first show
    // only.
    RefreshFormTables(*this);
    if (!StartAtFirstShow(Placement::Centred))
        return;
    if (!MayChange())
        ShowReadOnly(*this, *ToolBar);
    // A recipe still being inserted has no stored record that others could use or that could be
    // scaled, so the grid and the menu entry wait. RecordSaved turns them on.
    const bool stored = Recipe->State() != vdb::DataSetState::Insert;
    UsedIn->setVisible(stored);
    miScaledRecipe->setEnabled(stored);
    Pages->setCurrentIndex(0);
    // HeaderLoaded turns away events that come before the first show, so the recipe already loaded
    // is taken up here.
    HeaderLoaded();
    edtShortName->setFocus();
}

// Brings everything that hangs on the header into step with it: at the first show, when another
// recipe becomes current and after a cancel. An empty table is passed over unless a record is
// being inserted, because a new recipe also needs its lines, calculator and caption set up.
void TRecipeForm::HeaderLoaded()
{
    if (!Shown() || !Recipe->Active() || (Recipe->IsEmpty() && Recipe->State() != vdb::DataSetState::Insert))
        return;
    // The links are renewed before LinesChanged, which counts the linked lines and moves the grid
    // to their current record.
    RecipeLines->Relink();
    uRLines->Relink();
    edtShortName->Validate();
    LoadCalculator();
    LinesChanged();
    UsedIn->InvalidateTable();
    RefreshCaption();
}

void TRecipeForm::LoadCalculator()
{
    m_loadedRecipe = Recipe->FieldByName(TransactionNumber).AsInteger();
    // Loading can raise the calculator's callback while only some values are in. The flag keeps
    // such partial totals out of the recipe, and the call at the end takes over the finished ones
    // once.
    m_loading = true;
    vcatalog::LoadRecipeCalculator(*RecipeCalculator, *Recipe);
    m_loading = false;
    CostsRecalculated();
}

// Only the cost fields whose value changed are written, so an opened recipe whose costs are
// current stays unchanged.
void TRecipeForm::CostsRecalculated()
{
    // A user without the right to change recipes keeps seeing the stored costs, since writing new
    // ones would start an edit.
    if (m_loading || !Shown() || !Recipe->Active() || !MayChange())
        return;
    if (vcatalog::WriteRecipeCosts(*Recipe, *RecipeCalculator))
        Recipe->RefreshControls();
}

void TRecipeForm::AllowanceChanged(moxNumericEdit& editor)
{
    // Writing the field reloads the editors, which validate again.
    if (!Shown() || !Recipe->Active() || m_allowanceWriting)
        return;
    // Setting an allowance can bring new totals, whose writing refreshes the editors and makes
    // them validate again; with the flag set, those calls return at once. The rollback clears it
    // on each way out, an exception included.
    const QScopedValueRollback<bool> writing(m_allowanceWriting, true);
    // The field holds the allowance: a reload of the editors validates them again from it.
    if (editor.isModified() && !editor.isReadOnly() && MayChange()) {
        // Only typed input gets this far, because a reloaded editor is not marked as modified.
        // Looking at a recipe therefore does not put it into edit state.
        if (!Recipe->Editing())
            Recipe->Edit();
        editor.WriteToField();
    }
    // Read from the field, so the calculator gets the recipe's own value whether the editor was
    // typed in or merely reloaded.
    const vbase::Currency percent = vcatalog::Amount(*Recipe, editor.DataField());
    if (&editor == edtAllowanceSpice)
        RecipeCalculator->SetAllowanceSpice(percent);
    else if (&editor == edtAllowanceGarnish)
        RecipeCalculator->SetAllowanceGarnish(percent);
    else
        RecipeCalculator->SetAllowanceOther(percent);
}

void TRecipeForm::RefreshCaption()
{
    setWindowTitle(RecordEditorCaption(*Recipe, QStringLiteral("New Recipe")));
}

// A save can settle a new number or short name, the two values the line tables are linked by, so
// both links are renewed. The used-in grid and scaled printing become usable here for a recipe
// that was new.
void TRecipeForm::RecordSaved()
{
    miScaledRecipe->setEnabled(true);
    UsedIn->setVisible(true);
    RecipeLines->Relink();
    uRLines->Relink();
    RefreshCaption();
}

// To be called after lines are added, removed, moved or loaded. Zoom and void need a line to act
// on, so just these two are added to or taken from the enabled buttons, and the grid is then led
// to the table's current record.
void TRecipeForm::LinesChanged()
{
    const bool lines = LineCount() > 0;
    ToolBar->SetEnabledButtons(lines ? ToolBar->EnabledButtons() + T::tbbZoomIn + T::tbbVoid
                                     : ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid);
    iList->PostResyncToRecNo(RecipeLines->RecNo());
}

// A missing right is announced, while errors counted by the tool bar refuse the change without a
// message.
bool TRecipeForm::MayChangeLines()
{
    if (!MayChange()) {
        vui::ShowMessage(QStringLiteral("You may not change recipes."));
        return false;
    }
    return ToolBar->ErrorCount() == 0;
}

// Lines belong to a stored header: a new or edited one is saved first.
bool TRecipeForm::StoreHeader()
{
    // With nothing pending the header counts as stored. Otherwise the answer is that of the save,
    // and callers give up on false.
    if (!Recipe->Editing())
        return true;
    return SaveRecord();
}

// Opens the editor for a new line or for the line active in the grid. A positive result is the
// transaction number of the line concerned; -1 also stands for a request refused before any editor
// was opened.
int TRecipeForm::OpenLineEditor(int lineType, bool newLine, bool before)
{
    if (lineType < vcatalog::IngredientRecipeLine || lineType > vcatalog::CommentRecipeLine)
        return -1;
    // Adding a line needs the right to change and a header without errors, but looking at an
    // existing line needs level 1 only. A user who may just look also skips the header's save
    // below.
    if (newLine ? !MayChangeLines() : !UserHasRight(RecipesRight, 1))
        return -1;
    if (!newLine && LineCount() == 0)
        return -1;
    if (MayChange() && !StoreHeader())
        return -1;
    HidePicker();
    // The editor works on the current record, so the table follows the grid first. With 5 lines,
    // an active record of 0 becomes 1 and one of 6 becomes 5. The count is tested beforehand
    // because std::clamp is undefined when its upper bound lies below the lower one.
    if (LineCount() > 0)
        RecipeLines->SetRecNo(std::clamp(iList->ActiveRecNo(), 1, LineCount()));
    TFormLaunchOptions options;
    options.Caller = this;
    const int number = Recipe->FieldByName(TransactionNumber).AsInteger();
    // The sign carries the request: for recipe 42 the editor gets -42 to add a line and 42 to open
    // the current one.
    options.Id = newLine ? -number : number;
    options.DetailTable = RecipeLines;
    options.InsertBefore = before;
    const int result = ShowRegisteredModalDetailForm(QString::fromLatin1(LineEditors[lineType]), options);
    // The lines are read again before the search, so that a line the editor has just written is
    // found with its new cost.
    RecipeLines->Refresh();
    if (result > 0 && RecipeLines->Locate(TransactionNumber, result))
        RecipeCalculator->SetLine(result, vcatalog::Amount(*RecipeLines, QStringLiteral("Cost Extended")).ToDouble());
    LinesChanged();
    return result;
}

void TRecipeForm::ZoomIn()
{
    if (LineCount() == 0)
        return;
    // The table is moved before the call because the line's type, which picks the editor, is read
    // from the current record.
    RecipeLines->SetRecNo(std::clamp(iList->ActiveRecNo(), 1, LineCount()));
    OpenLineEditor(LineTypeOf(*RecipeLines), false, false);
}

void TRecipeForm::VoidLine()
{
    if (LineCount() == 0 || !MayChangeLines())
        return;
    RecipeLines->SetRecNo(std::clamp(iList->ActiveRecNo(), 1, LineCount()));
    QString title = RecipeLines->FieldByName(QStringLiteral("Line Title")).AsString().trimmed();
    if (title.isEmpty())
        title = QStringLiteral("line %1").arg(RecipeLines->RecNo());
    if (!vui::Confirm(QStringLiteral("Remove the line \"") + title + QStringLiteral("\" from the recipe?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    // Read before the delete, after which the current record is another line or none.
    const int line = RecipeLines->FieldByName(TransactionNumber).AsInteger();
    try {
        RecipeLines->Delete();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The line was not removed: "));
        return;
    }
    // Reached only when the delete went through, so a line that could not be removed keeps its
    // share of the total.
    RecipeCalculator->RemoveLine(line);
    LinesChanged();
}

// Takes grid rows and turns them into record numbers. The calculator is not told, because it knows
// lines by transaction number and not by their place.
void TRecipeForm::ExchangeLines(int firstRow, int secondRow)
{
    if (!MayChangeLines())
        return;
    try {
        vcatalog::ExchangeRecipeLines(*RecipeLines, iList->RecNoOfRow(firstRow), iList->RecNoOfRow(secondRow));
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The lines were not exchanged: "));
    }
    LinesChanged();
}

void TRecipeForm::GridCellEdited(int row, int col)
{
    if (!MayChange() || row < iList->LockedRows())
        return;
    // The column's editor still holds what was typed. Where the cell has no data editor the
    // pointer is null, and the line is only recosted and posted.
    vui::TableCell* cell = iList->ColDefaultCell(col);
    auto* editor = cell ? dynamic_cast<moxDataEditor*>(cell->EditorControl()) : nullptr;
    try {
        // Moving the lines reloads the cell's editor from the record, losing what was typed: the
        // edit began on its row, so the lines move only when something moved them meanwhile.
        const int recNo = iList->RecNoOfRow(row);
        if (RecipeLines->RecNo() != recNo)
            RecipeLines->SetRecNo(recNo);
        if (editor)
            editor->WriteToField();
        // Recosting comes before Post, so that what it changes in the line is stored together with
        // the typed value. For a line without costs the optional stays empty and the calculator is
        // left alone.
        std::optional<vbase::Currency> cost;
        if (vcatalog::RecipeLineCosts(*RecipeLines))
            cost = vcatalog::RecostRecipeLine(*RecipeLines);
        if (RecipeLines->Editing())
            RecipeLines->Post();
        // Told after Post, so a line that fails to store does not change the recipe's total.
        if (cost)
            RecipeCalculator->SetLine(RecipeLines->FieldByName(TransactionNumber).AsInteger(), cost->ToDouble());
    } catch (const std::exception& error) {
        // Cancelling takes back the typed value and any recosting together; the repaint at the end
        // then shows the stored line.
        if (RecipeLines->Editing())
            RecipeLines->Cancel();
        vui::ShowError(error, QStringLiteral("The line was not changed: "));
    }
    iList->InvalidateTable();
}

// Asked during a drag, before anything is dropped. An ingredient is taken without further checks,
// while a recipe has to be usable inside this one. That is tested against the short name in the
// editor, since a new header may not have been stored yet.
bool TRecipeForm::AcceptsDrop(const QString& ingredient, const QString& recipe)
{
    if (!Shown() || !MayChange() || ToolBar->ErrorCount() > 0)
        return false;
    if (!ingredient.isEmpty())
        return true;
    const vui::HourGlass hourGlass;
    return !recipe.isEmpty() && CanUseAsSubRecipe(recipe, edtShortName->text().trimmed());
}

bool TRecipeForm::DropPickerRecord(const vcatalog::RecipeDrop& drop, int row)
{
    if (!MayChange() || ToolBar->ErrorCount() > 0 || !StoreHeader())
        return false;
    // A cell still being edited is finished first, because relinking or moving the lines reloads
    // its editor and would lose the typed text.
    if (iList->InEditingState())
        iList->EndCellEdit();
    RecipeLines->Relink();
    // The row under the mouse becomes the current record, which is where DropOnRecipeLines starts
    // from. A row past the last line counts as the last line, and an empty recipe is left
    // unpositioned.
    if (LineCount() > 0)
        RecipeLines->SetRecNo(std::clamp(iList->RecNoOfRow(row), 1, LineCount()));
    // One drop can bring several lines, so their costs are handed over as a batch. The closing
    // call stands after the catch, so a failed drop ends the batch too.
    RecipeCalculator->SetUpdating(true);
    bool dropped = false;
    try {
        const vui::HourGlass hourGlass;
        const vcatalog::RecipeDropResult result = vcatalog::DropOnRecipeLines(*RecipeLines, ShortName(), drop);
        vcatalog::ApplyLineCosts(*RecipeCalculator, result.costs);
        // No first line means that nothing was added. The caller then leaves the drop unaccepted,
        // and the message names the ingredient or the recipe, whichever was dragged.
        dropped = result.firstLine > 0;
        if (!dropped)
            vui::ShowMessage(QStringLiteral("Nothing was added: ") +
                             (drop.ingredient.isEmpty()
                                  ? QStringLiteral("the recipe ") + drop.recipe +
                                        QStringLiteral(" is gone, has no lines to copy or "
                                                       "would contain this recipe.")
                                  : QStringLiteral("the ingredient ") + drop.ingredient + QStringLiteral(" is gone.")));
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Nothing was dropped: "));
    }
    RecipeCalculator->SetUpdating(false);
    LinesChanged();
    return dropped;
}

void TRecipeForm::Convert(vcatalog::RecipeConversion conversion)
{
    if (!MayChangeLines() || LineCount() == 0)
        return;
    ShowStatusMessage(vcatalog::RecipeConversionStatusText(conversion));
    // Painting and recalculation are held back while the lines are rewritten. Exceptions are
    // caught inside, so the calls that end both states, and the one that clears the status text,
    // still run after a failure.
    iList->SuspendPainting();
    RecipeCalculator->SetUpdating(true);
    // Kept outside the try block so that the lines left alone are reported at the very end, when
    // the grid paints again and the message box can wait for the user.
    QStringList unconverted;
    try {
        const vui::HourGlass hourGlass;
        const vcatalog::RecipeConversionResult result = vcatalog::ConvertRecipeLines(*RecipeLines, conversion);
        vcatalog::ApplyLineCosts(*RecipeCalculator, result.costs);
        unconverted = result.unconvertible;
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("No line was converted: "));
    }
    RecipeCalculator->SetUpdating(false);
    iList->ResumePainting();
    ShowStatusMessage(QString());
    LinesChanged();
    if (!unconverted.isEmpty())
        vui::ShowMessage(QStringLiteral("These lines were left as they were: their units or the units they "
                                        "convert to have no base units.\n") +
                         unconverted.join(QLatin1Char('\n')));
}

void TRecipeForm::PrintRecipe()
{
    if (!UserHasRight(RecipesRight, 1))
        return;
    // Pending changes are stored first so that the report can show them, and a save that fails
    // stops the printing. With errors on the tool bar no save is tried.
    if (MayChange() && ToolBar->ErrorCount() == 0 && !StoreHeader())
        return;
    vcore::PrintNarrowedReport(*this, QStringLiteral("Recipes"), *Recipe,
                               QStringLiteral("Recipe ") + ShortName() + QStringLiteral(" - ") +
                                   Recipe->FieldByName(QStringLiteral("Title")).AsString(),
                               QStringLiteral("by Transaction Number"));
}

void TRecipeForm::PrintScaledRecipe()
{
    if (!UserHasRight(RecipesRight, 1))
        return;
    if (MayChange() && ToolBar->ErrorCount() == 0 && !StoreHeader())
        return;
    // A new recipe whose errors prevented the save above is still being inserted here, and the
    // scaling form needs the number of a stored recipe.
    if (Recipe->State() == vdb::DataSetState::Insert)
        return;
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = Recipe->FieldByName(TransactionNumber).AsInteger();
    ShowRegisteredModalForm(QStringLiteral("TScaleRecipeForm"), options);
}

// Handles the drag events of the line grid's viewport and returns true for those the grid should
// not see.
bool TRecipeForm::HandleDrag(QEvent& event)
{
    // Null unless a drag from the picker is under way. The check below asks for the picker's data
    // format as well, so other drags are turned down.
    vcatalog::IngredientPickerDragSource* source = vcatalog::ActiveIngredientPickerDrag();
    const auto fromPicker = [source](const QDropEvent& drop) {
        return source && drop.mimeData()->hasFormat(QString::fromLatin1(vcatalog::IngredientPickerDragMimeType));
    };
    if (event.type() == QEvent::DragMove && source) {
        const auto& move = static_cast<QDragMoveEvent&>(event);
        const QPoint point = move.position().toPoint();
        const vui::TableGrid::CellPosition cell = iList->CellAtPoint(point);
        const bool heading = cell.row >= 0 && cell.row < iList->LockedRows();
        // The grid can have rows below the last line; they hold no record and do not count as a
        // row to drop on.
        const bool overRow = cell.row >= iList->LockedRows() && iList->RecNoOfRow(cell.row) <= LineCount();
        // The mode follows the pointer's height within the row and is renewed at each move, so the
        // source already holds the right one when the button is released. Outside the rows, offset
        // and height are passed as 0.
        source->SetDropMode(vcatalog::RecipeDropModeAt(overRow, heading, point.y(),
                                                       overRow ? iList->RowOffset(cell.row) : 0,
                                                       overRow ? iList->RowHeight(cell.row) : 0, source->CopyFlag()));
    }
    // The order within the test matters: source may be null, and fromPicker rules that out before
    // its names are read.
    if (m_drops.Follow(event, [&](const QDropEvent& drag) {
            return fromPicker(drag) &&
                   AcceptsDrop(source->DraggedIngredientShortName(), source->DraggedRecipeShortName());
        }))
        return true;
    switch (event.type()) {
    case QEvent::DragLeave: return true;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        if (m_drops.TakeDrop() && fromPicker(drop)) {
            // A drop on the heading, or where there is no row, is treated as one just past the
            // last line. With 1 heading row and 4 lines that is row 1 + 4 = 5, which
            // DropPickerRecord then limits to the last line.
            const int row = iList->CellAtPoint(drop.position().toPoint()).row;
            if (DropPickerRecord(
                    {source->DraggedIngredientShortName(), source->DraggedRecipeShortName(), source->DropMode()},
                    row < iList->LockedRows() ? iList->LockedRows() + LineCount() : row))
                drop.acceptProposedAction();
        }
        // Consumed even when nothing was added, so the grid does no drop handling of its own.
        return true;
    }
    default: return false;
    }
}

bool TRecipeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == iList->viewport()) {
        // A mouse move brings up the picker and still goes on to the grid, whereas a drag event
        // that HandleDrag has dealt with ends here.
        if (event->type() == QEvent::MouseMove)
            ShowPicker();
        else if (HandleDrag(*event))
            return true;
    } else if (watched == ToolBar && event->type() == QEvent::Enter) {
        HidePicker();
    }
    return vui::Form::eventFilter(watched, event);
}

void TRecipeForm::ShowPicker()
{
    // Runs at each mouse move over the lines, so it gives up early. A picker already visible is
    // left where it is and does not jump back to the grid.
    if (!isActiveWindow() || !MayChange())
        return;
    TisPicker& picker = IngredientPicker();
    if (picker.isVisible())
        return;
    // The top right corner of the grid, in screen coordinates because the picker is placed as a
    // window of its own.
    picker.move(iList->mapToGlobal(QPoint(iList->width(), 0)));
    // Shown without being activated: if the form lost the focus, OnDeactivate would hide the
    // picker again at once.
    picker.ShowInactive();
}

void TRecipeForm::HidePicker()
{
    // Asks for an existing picker only, so hiding does not create one just to hide it.
    if (TisPicker* picker = ExistingIngredientPicker())
        picker->hide();
}

#include "moc_velRecipeForm.cpp"

/*
 * Edits one ingredient record on two pages: a summary of bound editors, and a read-only grid of
 * the recipe lines that use the ingredient. The constructor creates the tables first, then the
 * pages bound to them, and registers IngredientLoaded for notifications of the edited table. From
 * the first show on, IngredientLoaded brings everything derived from the record up to date:
 * message states, the case fields, the computed case unit cost, the range of the recipe lines and
 * the caption. Between loads, the editors' own signals lead to the same small check methods, so a
 * mark changes as soon as a value does. Choosing a costing unit is the one check that also writes
 * to the record.
 */
#include "catalog/windows/velIngredientForm.h"

#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/IngredientRules.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vbase::Currency;
using vfields::TransactionNumber;

using vfields::IngredientShortName;
using vfields::SupplierShortName;
// Used both to build the grid and to recognise the looked-up columns in OnGetCellData, so the two
// places stay in step.
constexpr int RecipeColumn = 1;
constexpr int RecipeShortNameColumn = 5;

moxNumericEdit* NumberEdit(QWidget* parent, moxTable* table, const QString& field, moxNumericTypes kind)
{
    auto* editor = BindEditor(new moxNumericEdit(parent), table, field);
    editor->SetNumericType(kind);
    return editor;
}

// A key of spaces only counts as no unit, just like a null or empty one.
bool NoUnit(const moxLookUpCombo& unit)
{
    return unit.KeyValue().IsNullOrEmpty() || unit.KeyValue().AsString().trimmed().isEmpty();
}

} // namespace

TIngredientForm::TIngredientForm(QWidget* parent)
    : TRecordEditor({.RightsArea = vcatalog::IngredientRight,
                     .Records = QStringLiteral("ingredients"),
                     .Record = QStringLiteral("ingredient")},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("IngredientForm"));
    setWindowTitle(QStringLiteral("New Ingredient"));

    // The record being edited. The other tables of the form only supply lists, lookups and the
    // lines of the second page.
    Ingredient = new moxTable(module.db(), module.Ingredients.TableName(), this);
    Ingredient->setObjectName(QStringLiteral("Ingredient"));
    UseCentralRules(*Ingredient, module.Ingredients);
    SetRecord(*Ingredient);
    tIngredient = new moxTable(module.db(), module.Ingredients.TableName(), this);
    tIngredient->setObjectName(QStringLiteral("tIngredient"));
    tIngredient->SetMonitor(Ingredient);
    Supplliers = new moxTable(module.db(), module.Suppliers.TableName(), this);
    Supplliers->setObjectName(QStringLiteral("Supplliers"));
    Supplliers->SetMonitor(&module.Suppliers);
    Supplliers->SetIndexName(QStringLiteral("by Company Name"));
    UOM = new moxTable(module.db(), module.UnitsOfMeasure.TableName(), this);
    UOM->setObjectName(QStringLiteral("UOM"));
    UOM->SetMonitor(&module.UnitsOfMeasure);
    UOM->SetIndexName(QStringLiteral("by Measure Type"));
    tRLines = new moxTable(module.db(), module.RecipeLines.TableName(), this);
    tRLines->setObjectName(QStringLiteral("tRLines"));
    tRLines->SetMonitor(&module.RecipeLines);
    // IngredientLoaded sets a range of one value, the ingredient's short name, so this index has
    // to be the active one.
    tRLines->SetIndexName(QStringLiteral("by Ingredient Short Name"));
    tRecipes = new moxTable(module.db(), module.Recipes.TableName(), this);
    tRecipes->setObjectName(QStringLiteral("tRecipes"));
    tRecipes->SetMonitor(&module.Recipes);
    // The recipe grid finds a line's owner with FindKey on the transaction number, which needs
    // this index.
    tRecipes->SetIndexName(QStringLiteral("by Transaction Number"));

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    Pages = new QTabWidget(this);
    Pages->addTab(SummaryPage(), QStringLiteral("&1. Summary"));
    Pages->addTab(UsedInRecipesPage(), QStringLiteral("&2. Used In Recipes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(900, 640);

    // Three of the table's notifications lead to the same full update. The registration is keyed
    // by this form, and the destructor removes it with the same key.
    Ingredient->RegisterUser(
        this, [this](moxTable&, bool&) { IngredientLoaded(); }, {}, {},
        [this](moxTable&, bool&) { IngredientLoaded(); }, [this](moxTable&) { IngredientLoaded(); }, {});
    // The title is put together from the current record: short name FLOUR and name Wheat Flour
    // give "Ingredient FLOUR - Wheat Flour".
    ToolBar->OnPrint = [this](moxToolBar&) {
        const QString shortName = Ingredient->FieldByName(IngredientShortName).AsString();
        vcore::PrintNarrowedReport(*this, QStringLiteral("Ingredients"), *Ingredient,
                                   QStringLiteral("Ingredient ") + shortName + QStringLiteral(" - ") +
                                       Ingredient->FieldByName(QStringLiteral("Name")).AsString());
    };
    OnShow = [this] { FormShow(); };

    LoadControls();
    ToolBar->OfferSpellCheck({edtNotes, edtName, edtPreparationNotes});
    OpenFormTables(*this);
}

// The table is a child object and is deleted after this destructor has run. Unregistering first
// keeps its notifications from calling into a form that is partly destroyed.
TIngredientForm::~TIngredientForm()
{
    Ingredient->UnregisterUser(this);
}

// Key and list field are both the unit name, so the record stores the name itself and the combo's
// key can be passed straight to IsCaseUnit. Only the message is set here; CheckMeasure decides
// when it shows. Ingredient and UOM must exist before the call.
moxLookUpCombo* TIngredientForm::UnitCombo(QWidget* parent, const QString& field)
{
    auto* combo = new moxLookUpCombo(parent);
    combo->SetDataSource(Ingredient);
    combo->SetDataField(field);
    combo->SetListSource(UOM);
    combo->SetKeyField(QStringLiteral("Unit Name"));
    combo->SetListField(QStringLiteral("Unit Name"));
    combo->SetMsgTable(&RequireMainDatabase().CodeLists().clErrorsAndWarnings);
    combo->SetMsgError(RequiredMessage);
    return combo;
}

// Called once from the constructor, after the tables and Pages exist, because the editors are
// bound to the tables as they are made and the page takes Pages as its parent.
QWidget* TIngredientForm::SummaryPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    auto* grid = new QGridLayout(page);

    auto* texts = new QFormLayout;
    edtShortName = BindEditor(new moxEdit(page), Ingredient, IngredientShortName);
    edtShortName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtShortName->SetMsgError(ShortNameMessage);
    edtShortName->OnValidate = [this](QObject*) { ValidateShortName(); };
    // Text also changes while the record is loaded into the editor. Before the first show such
    // changes are ignored, since IngredientLoaded then checks every field together.
    connect(edtShortName, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            ValidateShortName();
    });
    texts->addRow(QStringLiteral("Ingredient &Short Name"), edtShortName);
    edtName = BindEditor(new moxFormattedText(page), Ingredient, QStringLiteral("Name"));
    edtName->setMaximumHeight(60);
    edtName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtName->SetMsgError(RequiredMessage);
    // The check uses the plain text without surrounding white space, so a description of blanks or
    // empty lines is still an error.
    edtName->OnValidate = [this](QObject*) {
        edtName->SetMsgState(edtName->toPlainText().trimmed().isEmpty() ? S::msError : S::msNormal);
    };
    connect(edtName, &QPlainTextEdit::textChanged, this, [this] {
        if (Shown())
            edtName->Validate();
    });
    texts->addRow(QStringLiteral("&Description"), edtName);
    cbIngredientType = BindEditor(new moxCTEdit(page), Ingredient, QStringLiteral("Ingredient Type"));
    cbIngredientType->SetCodeList(&lists.clIngredientTypes);
    texts->addRow(QStringLiteral("Ingredient &Type"), cbIngredientType);
    edtScaleFactor = NumberEdit(page, Ingredient, QStringLiteral("Default Scale Factor"), moxNumericTypes::ntPercent);
    edtScaleFactor->SetRangeHi(Currency::FromInt(100));
    edtScaleFactor->SetMsgTable(&lists.clErrorsAndWarnings);
    edtScaleFactor->SetMsgWarn(ScaleFactorMessage);
    // A factor of zero is only a warning, unlike the missing short name or description, which are
    // errors.
    edtScaleFactor->OnValidate = [this](QObject*) {
        edtScaleFactor->SetMsgState(edtScaleFactor->GetAsCurrency().IsZero() ? S::msWarn : S::msNormal);
    };
    texts->addRow(QStringLiteral("Scale &Factor"), edtScaleFactor);
    // Serves both supplier roles from one list. The list shows company name and short name, while
    // the record stores only the short name. The lambda refers to locals of this method, so it
    // must not be kept for later use.
    const auto supplier = [&](const QString& field) {
        auto* combo = new moxLookUpCombo(page);
        combo->SetDataSource(Ingredient);
        combo->SetDataField(field);
        combo->SetListSource(Supplliers);
        combo->SetKeyField(SupplierShortName);
        combo->SetListField(QStringLiteral("Company Name;Supplier Short Name"));
        combo->SetDropDownWidth(360);
        return combo;
    };
    cbPrimarySupplier = supplier(vcatalog::SupplierField(vcatalog::SupplierRole::Primary));
    edtPrimaryNo =
        BindEditor(new moxEdit(page), Ingredient, vcatalog::SupplierNumberField(vcatalog::SupplierRole::Primary));
    cbSecondarySupplier = supplier(vcatalog::SupplierField(vcatalog::SupplierRole::Secondary));
    edtSecondaryNo =
        BindEditor(new moxEdit(page), Ingredient, vcatalog::SupplierNumberField(vcatalog::SupplierRole::Secondary));
    texts->addRow(QStringLiteral("&Primary Supplier"), cbPrimarySupplier);
    texts->addRow(QStringLiteral("Supplier &Order #"), edtPrimaryNo);
    texts->addRow(QStringLiteral("S&econdary Supplier"), cbSecondarySupplier);
    texts->addRow(QStringLiteral("Supplier O&rder #"), edtSecondaryNo);
    edtExternalId = BindEditor(new moxEdit(page), Ingredient, QStringLiteral("External Id"));
    texts->addRow(QStringLiteral("E&xternal Id"), edtExternalId);
    // Takes rows 0 and 1 of the left column, beside the two group boxes stacked on the right; the
    // notes go below in row 2, across both columns.
    grid->addLayout(texts, 0, 0, 2, 1);

    auto* equivalents = new QGroupBox(QStringLiteral("Equivalent Measures"), page);
    auto* equivalentGrid = new QGridLayout(equivalents);
    // Each word forms the field names and the caption: "Volume" gives "Equivalent Volume Qty",
    // "Equivalent Volume UOM" and the label "Volume Qty". The loop runs over Equivalents, so this
    // list needs a word for every element there, in the same order.
    const char* kinds[] = {"Volume", "Weight", "Counts", "Length"};
    for (std::size_t row = 0; row < Equivalents.size(); ++row) {
        const QString kind = QString::fromLatin1(kinds[row]);
        Measure& measure = Equivalents[row];
        measure.quantity = NumberEdit(equivalents, Ingredient, QStringLiteral("Equivalent %1 Qty").arg(kind),
                                      moxNumericTypes::ntQuantity);
        measure.quantity->SetRangeLo(Currency::Parse(QStringLiteral("-99999.9999")));
        measure.quantity->SetRangeHi(Currency::Parse(QStringLiteral("9999.9999")));
        measure.unit = UnitCombo(equivalents, QStringLiteral("Equivalent %1 UOM").arg(kind));
        auto* label = new QLabel(kind + QStringLiteral(" Qty"), equivalents);
        label->setBuddy(measure.quantity);
        equivalentGrid->addWidget(label, int(row), 0);
        equivalentGrid->addWidget(measure.quantity, int(row), 1);
        equivalentGrid->addWidget(new QLabel(QStringLiteral("="), equivalents), int(row), 2);
        equivalentGrid->addWidget(measure.unit, int(row), 3);
    }
    grid->addWidget(equivalents, 0, 1);

    auto* costing = new QGroupBox(QStringLiteral("Costing"), page);
    m_costing = new QGridLayout(costing);
    edtCost = NumberEdit(costing, Ingredient, QStringLiteral("Cost"), moxNumericTypes::ntCurrency);
    edtCost->SetRangeLo(Currency::Parse(QStringLiteral("-9999999999.9999")));
    edtCost->SetRangeHi(Currency::Parse(QStringLiteral("9999999999.9999")));
    Costing.quantity = NumberEdit(costing, Ingredient, QStringLiteral("Costing Qty"), moxNumericTypes::ntQuantity);
    Costing.unit = UnitCombo(costing, QStringLiteral("Costing UOM"));
    Case.quantity = NumberEdit(costing, Ingredient, QStringLiteral("Case Size Qty"), moxNumericTypes::ntInteger);
    Case.unit = UnitCombo(costing, QStringLiteral("Case Size UOM"));
    // Bound to no field: the value is computed by CostCaseUnitRecompute and only displayed.
    // Without a focus policy, Tab passes it by.
    edtCostCaseUnit = new moxNumericEdit(costing);
    edtCostCaseUnit->setObjectName(QStringLiteral("edtCostCaseUnit"));
    edtCostCaseUnit->SetNumericType(moxNumericTypes::ntCurrency);
    edtCostCaseUnit->setReadOnly(true);
    edtCostCaseUnit->setFocusPolicy(Qt::NoFocus);
    const std::pair<const char*, QWidget*> rows[] = {{"&Cost", edtCost},           {"Cost &Qty.", Costing.quantity},
                                                     {"Cost &UOM", Costing.unit},  {"C&ase Qty.", Case.quantity},
                                                     {"Case Qty/UO&M", Case.unit}, {"Cost Case Unit", edtCostCaseUnit}};
    // Counts up with each caption and editor pair. After the six pairs it stands at 6, the row in
    // which the legend is placed.
    int row = 0;
    for (const auto& [caption, editor] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption), costing);
        label->setBuddy(editor);
        // ShowCaseFields finds a caption by looking in column 0 of its editor's row, so the two
        // have to stay in one row.
        m_costing->addWidget(label, row, 0);
        m_costing->addWidget(editor, row++, 1);
    }
    m_costing->addWidget(
        new QLabel(QStringLiteral(" LEGEND:\n      UOM - Units of measure\n      Qty - Quantity"), costing), row, 0, 1,
        2);
    grid->addWidget(costing, 1, 1);

    auto* notes = new QFormLayout;
    edtNotes = BindEditor(new moxFormattedText(page), Ingredient, QStringLiteral("Notes"));
    edtPreparationNotes = BindEditor(new moxFormattedText(page), Ingredient, QStringLiteral("Preparation Notes"));
    notes->addRow(QStringLiteral("&General Notes"), edtNotes);
    notes->addRow(QStringLiteral("Preparatio&n Notes"), edtPreparationNotes);
    grid->addLayout(notes, 2, 0, 1, 2);

    // These five measures share one check. Costing is wired separately below, because a change of
    // its unit also decides whether the case fields are shown.
    for (Measure* measure : {&Equivalents[0], &Equivalents[1], &Equivalents[2], &Equivalents[3], &Case}) {
        // The pointer is copied into the lambda and refers to a member of the form, so it stays
        // valid after the loop has ended.
        const auto check = [this, measure] {
            CheckMeasure(*measure);
            // The case quantity is one of the two inputs of the case unit cost; the equivalent
            // measures have no part in it.
            if (measure == &Case)
                CostCaseUnitRecompute();
        };
        measure->quantity->OnValidate = [check](QObject*) { check(); };
        connect(measure->quantity, &QLineEdit::editingFinished, this, check);
        // activated fires only when the user picks an entry, not when a record fills the combo.
        // Emptying the combo is caught by OnClear.
        connect(measure->unit, qOverload<int>(&QComboBox::activated), this, check);
        measure->unit->OnClear = [check](QObject*) { check(); };
    }
    Costing.quantity->OnValidate = [this](QObject*) { CheckMeasure(Costing); };
    connect(Costing.quantity, &QLineEdit::editingFinished, this, [this] { CheckMeasure(Costing); });
    // CostUnitChanged can put the record into edit mode, so it hangs on the user's choice and on
    // clearing, and not on a signal that loading a record would also send.
    connect(Costing.unit, qOverload<int>(&QComboBox::activated), this, [this] { CostUnitChanged(); });
    Costing.unit->OnClear = [this](QObject*) { CostUnitChanged(); };
    edtCost->OnValidate = [this](QObject*) { CostCaseUnitRecompute(); };
    connect(edtCost, &QLineEdit::editingFinished, this, [this] { CostCaseUnitRecompute(); });
    return page;
}

QWidget* TIngredientForm::UsedInRecipesPage()
{
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    UsedInRecipes = new moxBaseGrid(page);
    UsedInRecipes->setObjectName(QStringLiteral("UsedInRecipes"));
    // Column 0 carries no field; the five bound columns are 1 to 5.
    UsedInRecipes->SetColCount(6);
    UsedInRecipes->SetLockedRowsCell(new moxColumnHeadings(UsedInRecipes));
    AddGridColumn<moxEditCell>(*UsedInRecipes, RecipeColumn, 260, QStringLiteral("Line Title"), tRLines)
        ->SetColumnHeading(QStringLiteral("Recipe"));
    AddGridColumn<moxNumericCell>(*UsedInRecipes, 2, 100, QStringLiteral("Use Quantity"), tRLines)
        ->SetNumericType(moxNumericTypes::ntQuantity);
    AddGridColumn<moxEditCell>(*UsedInRecipes, 3, 100, QStringLiteral("Use UOM"), tRLines);
    auto* scale = AddGridColumn<moxNumericCell>(*UsedInRecipes, 4, 90, QStringLiteral("Scale Factor"), tRLines);
    scale->SetNumericType(moxNumericTypes::ntQuantity);
    scale->SetDPointsDisplay(4);
    // This column and column 1 are bound to fields of the line, but OnGetCellData replaces their
    // text with that of the recipe owning the line.
    AddGridColumn<moxEditCell>(*UsedInRecipes, RecipeShortNameColumn, 140, QStringLiteral("Sub-Recipe Short Name"),
                               tRLines)
        ->SetColumnHeading(QStringLiteral("Recipe Short Name"));
    UsedInRecipes->SetAccess(vui::CellAccess::otxReadOnly);
    UsedInRecipes->SetDataTable(tRLines);
    // The owning recipe's title and short name, looked up as each row is drawn.
    UsedInRecipes->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        // Heading rows and the other columns keep the content the grid has for them.
        if ((col != RecipeColumn && col != RecipeShortNameColumn) || row < UsedInRecipes->LockedRows())
            return;
        moxTable* line = UsedInRecipes->RecordOfRow(row);
        if (!line)
            return;
        // FindKey also moves tRecipes to the recipe it finds, and the reads below depend on that
        // position. With the table closed the search is skipped and the recipe counts as not
        // found.
        const bool found =
            tRecipes->Active() && tRecipes->FindKey({line->FieldByName(vfields::OwnerTransactionNumber).AsVariant()});
        // A line whose recipe is not found reads "Unknown Recipe" in the title column and stays
        // blank in the short name column.
        if (col == RecipeColumn)
            m_lookedUp = found ? tRecipes->FieldByName(vfields::Title).AsString() : QStringLiteral("Unknown Recipe");
        else
            m_lookedUp = found ? tRecipes->FieldByName(vfields::RecipeShortName).AsString() : QString();
        // The cell gets the address of a member, not of a local, so the string still exists after
        // this handler returns. The next looked-up cell overwrites it.
        cell = &m_lookedUp;
    };
    layout->addWidget(UsedInRecipes);
    UsedInRecipes->Loaded();
    return page;
}

// The tables are refreshed at every show, while placement, read-only state, page and focus are
// settled at the first one only.
void TIngredientForm::FormShow()
{
    RefreshFormTables(*this);
    if (!Shown()) {
        if (!StartAtFirstShow(Placement::Centred))
            return;
        if (!MayChange())
            ShowReadOnly(*this, *ToolBar);
        Pages->setCurrentIndex(0);
        // Notifications that came before the first show were ignored by IngredientLoaded, so the
        // checks and the recipe range are caught up here. The call has to follow StartAtFirstShow,
        // since IngredientLoaded does nothing while Shown() is false.
        IngredientLoaded();
        edtShortName->setFocus();
    }
    RefreshCaption();
}

// Safe to call repeatedly: it derives everything anew from the current record and editors, and
// returns at once while the table is closed or the form has not been shown.
void TIngredientForm::IngredientLoaded()
{
    if (!Ingredient->Active() || !Shown())
        return;
    ValidateShortName();
    edtName->Validate();
    edtScaleFactor->Validate();
    for (const Measure& measure : Equivalents)
        CheckMeasure(measure);
    CheckMeasure(Costing);
    CheckMeasure(Case);
    const bool caseUnit = vcatalog::IsCaseUnit(Ingredient->FieldByName(QStringLiteral("Costing UOM")).AsString());
    // This also sets the visibility that CostUnitChanged later reads to tell whether the case
    // fields have just appeared.
    ShowCaseFields(caseUnit);
    CostCaseUnitRecompute();
    const QString shortName = Ingredient->FieldByName(IngredientShortName).AsString();
    tRLines->CancelRange();
    // A new or unnamed ingredient can have no recipe lines yet. Its range is set to a control
    // character that no ordinary short name equals, which leaves the grid empty; a range on the
    // blank name would list lines whose ingredient name is blank. Otherwise both bounds are the
    // same name, so FLOUR to FLOUR selects just the lines using FLOUR.
    if (Ingredient->State() == vdb::DataSetState::Insert || shortName.isEmpty())
        tRLines->SetRange({QStringLiteral("\x01")}, {QStringLiteral("\x01")});
    else
        tRLines->SetRange({shortName}, {shortName});
    // The grid has to follow the new range, or it would go on showing rows of the previous
    // ingredient.
    UsedInRecipes->PostResync(0);
    RefreshCaption();
}

void TIngredientForm::RefreshCaption()
{
    setWindowTitle(RecordEditorCaption(*Ingredient, QStringLiteral("New Ingredient")));
}

void TIngredientForm::ValidateShortName()
{
    // The text comes from the editor and not from the field, so the mark follows the typing before
    // the value reaches the record.
    edtShortName->SetMsgState(ShortNameInError(*Ingredient, IngredientShortName, edtShortName->text()) ? S::msError
                                                                                                       : S::msNormal);
}

// The mark goes on the unit, the part that is missing. A quantity of 5 without a unit is an error,
// and so is -5; a quantity of 0 is accepted with or without a unit.
void TIngredientForm::CheckMeasure(const Measure& measure)
{
    measure.unit->SetMsgState(!measure.quantity->GetAsCurrency().IsZero() && NoUnit(*measure.unit) ? S::msError
                                                                                                   : S::msNormal);
}

// isVisibleTo asks whether the field would be visible if the form were. Plain isVisible would also
// be false while the form itself is hidden.
bool TIngredientForm::CaseFieldsShown() const
{
    return Case.quantity->isVisibleTo(const_cast<TIngredientForm*>(this));
}

// Hides or shows the three case editors together with their captions. The captions are not kept as
// members, so each is found through the editor's position in the costing layout.
void TIngredientForm::ShowCaseFields(bool shown)
{
    for (QWidget* editor : std::initializer_list<QWidget*>{Case.quantity, Case.unit, edtCostCaseUnit}) {
        editor->setVisible(shown);
        int row = 0, column = 0, rows = 0, columns = 0;
        m_costing->getItemPosition(m_costing->indexOf(editor), &row, &column, &rows, &columns);
        if (QLayoutItem* label = m_costing->itemAtPosition(row, 0); label && label->widget())
            label->widget()->setVisible(shown);
    }
}

// There are three outcomes. Without a unit the case fields are hidden and both stored case values
// are reset; with a case unit the fields are shown and the record is left alone; with any other
// unit they are hidden and the case unit is cleared.
void TIngredientForm::CostUnitChanged()
{
    // The message state is updated for every user, but what follows can write to the record and so
    // needs the right to change it.
    CheckMeasure(Costing);
    if (!MayChange())
        return;
    // Has to be read before ShowCaseFields runs, which changes the answer.
    const bool wasShown = CaseFieldsShown();
    if (NoUnit(*Costing.unit)) {
        ShowCaseFields(false);
        // Fields can be written only in an editing state. A record already being edited or
        // inserted is left in that state, so earlier changes are kept.
        if (!Ingredient->Editing())
            Ingredient->Edit();
        Ingredient->FieldByName(QStringLiteral("Case Size Qty")).SetAsFloat(0);
        Ingredient->FieldByName(QStringLiteral("Case Size UOM")).Clear();
        // The values were written to the fields directly, so the bound editors have to be told to
        // show them.
        Ingredient->RefreshControls();
        return;
    }
    const bool caseUnit = vcatalog::IsCaseUnit(Costing.unit->KeyValue().AsString());
    ShowCaseFields(caseUnit);
    // Needed only when the fields come into view; while they stay visible, their own handlers keep
    // the cost current.
    if (caseUnit && !wasShown)
        CostCaseUnitRecompute();
    if (!caseUnit) {
        if (!Ingredient->Editing())
            Ingredient->Edit();
        Ingredient->FieldByName(QStringLiteral("Case Size UOM")).Clear();
        // The combo is emptied directly because CheckMeasure reads the combo's key, not the field
        // cleared above.
        Case.unit->SetKeyValue(vbase::Variant());
        CheckMeasure(Case);
    }
}

// Works from the editors and not from the record, so the result follows figures not yet saved.
// When there is no result the box is left blank, which keeps it apart from a true cost of zero.
void TIngredientForm::CostCaseUnitRecompute()
{
    const std::optional<Currency> unit =
        vcatalog::CostCaseUnit(edtCost->GetAsCurrency(), Case.quantity->GetAsCurrency().ToDouble());
    if (unit)
        edtCostCaseUnit->SetAsCurrency(*unit);
    else
        edtCostCaseUnit->clear();
}

#include "moc_velIngredientForm.cpp"

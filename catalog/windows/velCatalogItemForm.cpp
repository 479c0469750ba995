/*
 * Edits one catalog item through a table of the form's own, with editors bound to its fields and a
 * second table that supplies the recipes. The constructor wires editors, validators and table
 * events; FormShow then loads the launched record once and sets m_shown, and until that flag is
 * set the price, quantity and recipe handlers return without writing. User edits go into the
 * fields of Items, and ItemLoaded is the way back, bringing the price grid, the rights, the recipe
 * controls and the caption in line with the record. A named recipe turns the unit cost into a
 * derived, read-only value. Nothing here posts the record.
 */
#include "catalog/windows/velCatalogItemForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/PriceListGrid.h"
#include "catalog/engine/velRecipeSupport.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vcatalog::CatalogRight;
using vfields::CatalogShortName;
using vfields::RecipeShortName;
using vfields::TransactionNumber;
using vfields::UnitCost;
// The unit stored when none is given for a recipe quantity, both after a recipe change and by the
// table event handler registered in the constructor.
constexpr char Serving[] = "serving";

moxNumericEdit* NumberEdit(QWidget* parent, moxTable* table, const char* field, moxNumericTypes kind)
{
    auto* editor = BindEditor(new moxNumericEdit(parent), table, QString::fromLatin1(field));
    editor->SetNumericType(kind);
    return editor;
}

moxCTEdit* CodeEdit(QWidget* parent, moxTable* table, const char* field, moxCodeList& list)
{
    auto* editor = BindEditor(new moxCTEdit(parent), table, QString::fromLatin1(field));
    editor->SetCodeList(&list);
    return editor;
}

moxCheckBox* Box(QWidget* parent, moxTable* table, const char* field, const QString& caption)
{
    auto* box = BindEditor(new moxCheckBox(parent), table, QString::fromLatin1(field));
    box->SetCaption(caption);
    return box;
}

// A tax without a short name in the site settings is labelled by its number: an empty name with
// tax 1 gives "Tax 1 Rate", while the name "City" gives "City Rate".
QString TaxCaption(const QString& shortName, int tax)
{
    return (shortName.isEmpty() ? QStringLiteral("Tax %1").arg(tax) : shortName) + QStringLiteral(" Rate");
}

} // namespace

// The order matters in two places: Items must exist before any editor is bound to it, and the
// tables are opened at the very end, because their events run ItemLoaded, which touches the price
// grid, the print list and the recipe controls.
TCatalogItemForm::TCatalogItemForm(QWidget* parent)
    : TRecordEditor(
          {.RightsArea = CatalogRight, .Records = QStringLiteral("catalog items"), .Record = QStringLiteral("item")},
          parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    setObjectName(QStringLiteral("CatalogItemForm"));
    setWindowTitle(QStringLiteral("New Catalog Item"));

    Items = new moxTable(module.db(), module.Catalog.TableName(), this);
    Items->setObjectName(QStringLiteral("Items"));
    UseCentralRules(*Items, module.Catalog);
    SetRecord(*Items);

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    Pages = new QTabWidget(this);
    auto* summary = new QWidget(Pages);
    auto* grid = new QGridLayout(summary);
    auto* texts = new QFormLayout;
    edtShortName = BindEditor(new moxEdit(summary), Items, QStringLiteral("Catalog Short Name"));
    edtTitle = BindEditor(new moxEdit(summary), Items, QStringLiteral("Title"));
    edtDescription = BindEditor(new moxFormattedText(summary), Items, QStringLiteral("Description"));
    edtDescription->setMaximumHeight(100);
    texts->addRow(QStringLiteral("&Short Name"), edtShortName);
    texts->addRow(QStringLiteral("E&xternal Id"),
                  BindEditor(new moxEdit(summary), Items, QStringLiteral("External Id")));
    texts->addRow(QStringLiteral("&Title"), edtTitle);
    texts->addRow(QStringLiteral("&Description"), edtDescription);
    edtWorkOrderNote = BindEditor(new moxEdit(summary), Items, QStringLiteral("Work Order Note"));
    texts->addRow(QStringLiteral("&Work Order Note"), edtWorkOrderNote);
    grid->addLayout(texts, 0, 0);

    auto* numbers = new QFormLayout;
    edtDefaultQuantity = NumberEdit(summary, Items, "Default Quantity", moxNumericTypes::ntQuantity);
    edtMinimumQuantity = NumberEdit(summary, Items, "Minimum Order Quantity", moxNumericTypes::ntQuantity);
    edtUnitCost = NumberEdit(summary, Items, "Unit Cost", moxNumericTypes::ntCurrency);
    edtGuestMultiplier = NumberEdit(summary, Items, "Default Guest Multiplier", moxNumericTypes::ntQuantity);
    numbers->addRow(QStringLiteral("Default &Quantity"), edtDefaultQuantity);
    numbers->addRow(QStringLiteral("&Minimum Quantity"), edtMinimumQuantity);
    numbers->addRow(QStringLiteral("Unit &Cost"), edtUnitCost);
    numbers->addRow(QStringLiteral("Item T&ype"), CodeEdit(summary, Items, "Item Type", lists.clCatalogItemType));
    numbers->addRow(QStringLiteral("&Guest Multiplier"), edtGuestMultiplier);
    numbers->addRow(QStringLiteral("Contract Cate&gory"),
                    CodeEdit(summary, Items, "Contract Category", lists.clContractCategory));
    numbers->addRow(QStringLiteral("Multiplier &Rounding"),
                    CodeEdit(summary, Items, "Default Guest Mult Round", lists.clGuestMultiplierRounding));
    numbers->addRow(QStringLiteral("Sa&les Category"),
                    CodeEdit(summary, Items, "Sales Category", lists.clSalesCategory));
    cbTax1Category = CodeEdit(summary, Items, "Tax 1 Category", lists.clTax1Categories);
    cbTax2Category = CodeEdit(summary, Items, "Tax 2 Category", lists.clTax2Categories);
    numbers->addRow(TaxCaption(site.ShortTax1Name, 1), cbTax1Category);
    numbers->addRow(QStringLiteral("Wor&k Order Category"),
                    CodeEdit(summary, Items, "Work Order Category", lists.clWorkOrderCats));
    numbers->addRow(TaxCaption(site.ShortTax2Name, 2), cbTax2Category);
    // Hiding the row takes the label along with the editor. The editor stays bound to its field,
    // so a tax category already stored in the item is kept while the site has that tax switched
    // off.
    numbers->setRowVisible(cbTax1Category, site.UseTax1);
    numbers->setRowVisible(cbTax2Category, site.UseTax2);
    grid->addLayout(numbers, 0, 1);

    Prices = new TPriceListGrid(QStringLiteral("Unit Price"), summary);
    Prices->setObjectName(QStringLiteral("Prices"));
    // The cost is read from the editor and not from the field, so the grid works with a cost that
    // is still being typed. The textChanged connection further down redraws the grid to match.
    Prices->BaseCost = [this] { return edtUnitCost->GetAsCurrency(); };
    Prices->OnPriceEdited = [this](int list) { PriceEdited(list); };
    grid->addWidget(Prices, 1, 0);
    auto* flags = new QVBoxLayout;
    flags->addWidget(Box(summary, Items, "Use Formula", QStringLiteral("Use formula for sales distribution")));
    flags->addWidget(Box(summary, Items, "Add To Price Per Person", QStringLiteral("Add to price per person total")));
    flags->addWidget(
        Box(summary, Items, "Suppress Price/Quantity", QStringLiteral("Suppress quantity & price on contracts")));
    flags->addWidget(Box(summary, Items, "Apply Service Charge", QStringLiteral("Include in gratuity calculations")));
    PrintOn = MakePrintOnList(summary, Items);
    auto* printOnLabel = new QLabel(QStringLiteral("Print O&n"), summary);
    printOnLabel->setBuddy(PrintOn);
    flags->addWidget(printOnLabel);
    flags->addWidget(PrintOn);
    flags->addStretch(1);
    grid->addLayout(flags, 1, 1);
    Pages->addTab(summary, QStringLiteral("&1. Summary"));

    auto* more = new QWidget(Pages);
    auto* moreLayout = new QVBoxLayout(more);
    auto* recipe = new QGroupBox(QStringLiteral("Recipe"), more);
    auto* recipeForm = new QFormLayout(recipe);
    Recipes = new moxTable(module.db(), module.Recipes.TableName(), this);
    Recipes->setObjectName(QStringLiteral("Recipes"));
    Recipes->SetIndexName(QStringLiteral("by Recipe Short Name"));
    edtRecipe = new moxLookUpCombo(recipe);
    edtRecipe->SetDataSource(Items);
    edtRecipe->SetDataField(RecipeShortName);
    edtRecipe->SetListSource(Recipes);
    edtRecipe->SetKeyField(RecipeShortName);
    edtRecipe->SetListField(QStringLiteral("Recipe Short Name;Title"));
    edtRecipe->SetDropDownWidth(360);
    // Bound to Recipes, unlike its neighbours in the group: it shows the title of the recipe row
    // that table stands on. Read-only, since typing here would change the recipe and not the item.
    edtRecipeTitle = BindEditor(new moxEdit(recipe), Recipes, QStringLiteral("Title"));
    edtRecipeTitle->setReadOnly(true);
    edtServingQuantity = NumberEdit(recipe, Items, "Recipe Quantity", moxNumericTypes::ntQuantity);
    edtServingUOM = BindEditor(new moxEdit(recipe), Items, QStringLiteral("Recipe Quantity UOM"));
    recipeForm->addRow(QStringLiteral("Short &Name"), edtRecipe);
    recipeForm->addRow(QStringLiteral("Serving &Qty."), edtServingQuantity);
    recipeForm->addRow(QStringLiteral("&UOM"), edtServingUOM);
    recipeForm->addRow(QStringLiteral("Title"), edtRecipeTitle);
    moreLayout->addWidget(recipe);
    moreLayout->addWidget(Box(more, Items, "Is Controlled Item", QStringLiteral("Maintain inventory of item")));
    moreLayout->addWidget(Box(more, Items, "Synchronize", QStringLiteral("Synchronize in contract/quote entry")));
    moreLayout->addWidget(Box(more, Items, "Returnable Item", QStringLiteral("Item should be returned after use")));
    moreLayout->addStretch(1);
    Pages->addTab(more, QStringLiteral("&2. More Stuff"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(860, 600);

    edtShortName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtShortName->SetMsgError(ShortNameMessage);
    // A blank name is an error without any lookup. The Active test is needed because textChanged
    // can run this before the tables are open, when there is no record to compare with. Only the
    // message state is set here; the text is left as typed.
    edtShortName->OnValidate = [this, &module](QObject*) {
        const QString name = edtShortName->text().trimmed();
        const bool taken = name.isEmpty() || (Items->Active() && module.IsValueUsedElsewhere(*Items, CatalogShortName,
                                                                                             vbase::Variant(name)));
        edtShortName->SetMsgState(taken ? S::msError : S::msNormal);
    };
    connect(edtShortName, &QLineEdit::textChanged, this, [this] { edtShortName->Validate(); });
    for (moxNumericEdit* quantity : {edtDefaultQuantity, edtGuestMultiplier, edtMinimumQuantity}) {
        quantity->SetMsgTable(&lists.clErrorsAndWarnings);
        quantity->SetMsgWarn(NegativeMessage);
        // The editor's pointer is captured by value, so each handler keeps its own editor after
        // the loop variable has moved on.
        quantity->OnValidate = [this, quantity](QObject*) {
            const vbase::Currency value = quantity->GetAsCurrency();
            const bool warn = quantity == edtMinimumQuantity ? value > vbase::Currency() : value < vbase::Currency();
            quantity->SetMsgState(warn ? S::msWarn : S::msNormal);
        };
    }
    // The default quantity and the guest multiplier exclude each other, so the two connections are
    // mirror images: whichever was just finished is passed first and wins.
    connect(edtDefaultQuantity, &QLineEdit::editingFinished, this,
            [this] { QuantityTyped(*edtDefaultQuantity, *edtGuestMultiplier); });
    connect(edtGuestMultiplier, &QLineEdit::editingFinished, this,
            [this] { QuantityTyped(*edtGuestMultiplier, *edtDefaultQuantity); });
    edtUnitCost->SetMsgTable(&lists.clErrorsAndWarnings);
    edtUnitCost->SetMsgNormal(RecipeCostMessage);
    // Prices is the context object, which ends the connection together with the grid.
    connect(edtUnitCost, &QLineEdit::textChanged, Prices, [this] { Prices->InvalidateTable(); });
    // activated is sent for a choice by the user and not for an index set in code, so loading a
    // record does not count as a change of recipe. Clearing the combo comes through OnClear
    // instead and needs its own hook.
    connect(edtRecipe, qOverload<int>(&QComboBox::activated), this, [this] { RecipeChanged(); });
    edtRecipe->OnClear = [this](QObject*) { RecipeChanged(); };
    for (QLineEdit* recipeField : std::initializer_list<QLineEdit*>{edtServingQuantity, edtServingUOM})
        connect(recipeField, &QLineEdit::editingFinished, this, [this] { RecipeChanged(); });
    // Several table events lead to ItemLoaded, which can therefore run many times for one record.
    // The handler that differs fills a blank unit first and recomputes second, because
    // RecomputeRecipeCost reads the unit from the field. Without a recipe the unit is still
    // filled, and the recompute returns at once.
    Items->RegisterUser(
        this, [this](moxTable&, bool&) { ItemLoaded(); },
        [this](moxTable&, bool&) {
            if (Items->FieldByName(QStringLiteral("Recipe Quantity UOM")).AsString().isEmpty())
                Items->FieldByName(QStringLiteral("Recipe Quantity UOM")).SetAsString(QString::fromLatin1(Serving));
            RecomputeRecipeCost();
        },
        {}, [this](moxTable&, bool&) { ItemLoaded(); }, [this](moxTable&) { ItemLoaded(); }, {});

    ToolBar->OnPrint = [this](moxToolBar&) {
        vcore::PrintNarrowedReport(*this, QStringLiteral("Catalog"), *Items,
                                   QStringLiteral("Catalog Item ") +
                                       Items->FieldByName(QStringLiteral("Catalog Short Name")).AsString());
    };
    OnShow = [this] { FormShow(); };

    LoadControls();
    edtRecipe->Loaded();
    ToolBar->OfferSpellCheck({edtTitle, edtDescription, edtWorkOrderNote});
    OpenFormTables(*this);
}

TCatalogItemForm::~TCatalogItemForm()
{
    // Items is a child of the form and is destroyed later, by the QObject base, when the members
    // of this class are already gone. Unregistering here keeps its events from calling handlers
    // that use them.
    Items->UnregisterUser(this);
}

void TCatalogItemForm::FormShow()
{
    // A window can be hidden and shown again; loading a second time would replace the record being
    // edited with the one from the launch.
    if (m_shown)
        return;
    RefreshFormTables(*this);
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    // Loaded while m_shown is still false, so that handlers set off by filling the editors cannot
    // write into the record.
    const bool loaded = LoadItem(LaunchId());
    // Set even when the item was not found, so a later show does not try the launch again.
    m_shown = true;
    if (!loaded)
        return;
    moxToolBarButtonSet shown = ToolBar->ShownButtons();
    // Without the right to change, Save and Cancel are taken away and the rest of the set, Print
    // and Close among them, stays.
    ToolBar->SetShownButtons(MayChange() ? shown : shown - T::tbbSave - T::tbbCancel);
    Pages->setCurrentIndex(0);
}

// Any number below 1 starts a new item: 0 inserts, 27 looks for record 27. A failed search returns
// before ItemLoaded, so the controls are not adjusted to some other record.
bool TCatalogItemForm::LoadItem(int id)
{
    if (id < 1) {
        Items->Insert();
        Items->RefreshControls();
    } else if (!LocateRecord(id)) {
        return false;
    }
    ItemLoaded();
    return true;
}

// Derives the whole state of the controls from the current record and keeps none of its own, so it
// may be called at any time and in any number. A table that is not open has no fields to read,
// hence the first test.
void TCatalogItemForm::ItemLoaded()
{
    if (!Items->Active())
        return;
    // Taking the prices from the record again loses no edit, because PriceEdited stores each one
    // in the field straight away.
    Prices->SetPrices(PricesOf(*Items));
    Prices->SetReadOnly(!MayChange());
    ApplyPrintOnRights(*PrintOn, MayChange());
    const bool fromRecipe = !Items->FieldByName(RecipeShortName).AsString().isEmpty();
    // With a recipe the cost is computed, and a typed one would be overwritten by the next
    // RecomputeRecipeCost. The message state set next explains the locked editor and is removed
    // when no recipe is named.
    edtUnitCost->setReadOnly(fromRecipe || !MayChange());
    edtUnitCost->SetMsgState(fromRecipe ? S::msNormal : S::msNone);
    edtServingQuantity->setVisible(fromRecipe);
    edtServingUOM->setVisible(fromRecipe);
    edtRecipeTitle->setVisible(fromRecipe);
    // The labels were made by addRow from plain strings and have no member, so they are looked up
    // through the layout. The cast holds because all three editors are children of the recipe
    // group box, whose layout is a QFormLayout; moving one elsewhere would break it.
    for (QWidget* field : std::initializer_list<QWidget*>{edtServingQuantity, edtServingUOM, edtRecipeTitle})
        if (QWidget* label = static_cast<QFormLayout*>(field->parentWidget()->layout())->labelForField(field))
            label->setVisible(fromRecipe);
    // A record still being inserted cannot be printed. The button is added to or taken from the
    // present set, which leaves the state of the other buttons alone.
    ToolBar->SetEnabledButtons(Items->State() == vdb::DataSetState::Insert ? ToolBar->EnabledButtons() - T::tbbPrint
                                                                           : ToolBar->EnabledButtons() + T::tbbPrint);
    RefreshCaption();
}

void TCatalogItemForm::RefreshCaption()
{
    if (Items->State() == vdb::DataSetState::Insert) {
        setWindowTitle(QStringLiteral("New Catalog Item"));
        return;
    }
    QString caption;
    Items->GetNoteDescription(Items->FieldByName(TransactionNumber).AsInteger(), caption);
    setWindowTitle(caption);
}

// Works on the grid's own array by reference, so the grid and the record hold the same prices
// afterwards. The array is one field, and a change to a single list rewrites the prices of all of
// them.
void TCatalogItemForm::PriceEdited(int list)
{
    if (!m_shown || !MayChange())
        return;
    PriceListArray& prices = Prices->Prices();
    SetListPriceChange(prices, list, vbase::Clock::Today(), edtUnitCost->GetAsCurrency());
    if (!Items->Editing())
        Items->Edit();
    Items->FieldByName(QStringLiteral("Prices")).SetAsBytes(prices.ToBytes());
}

// Keeps at most one of the two values other than zero. With a default quantity of 10, typing a
// multiplier of 1.5 stores 1.5 and sets the quantity to 0. Typing 0 leaves the other alone, and a
// repeated signal finds the other at zero and returns.
void TCatalogItemForm::QuantityTyped(moxNumericEdit& typed, moxNumericEdit& other)
{
    if (!m_shown || typed.GetAsCurrency().IsZero() || other.GetAsCurrency().IsZero() || typed.isReadOnly())
        return;
    typed.WriteToField();
    Items->FieldByName(other.DataField()).SetAsCurrency(vbase::Currency());
    other.LoadFromField();
}

void TCatalogItemForm::RecipeChanged()
{
    if (!m_shown || !MayChange())
        return;
    // Text still waiting in the two editors is stored first, since the recompute reads the fields
    // and would otherwise use the old quantity or unit.
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{edtServingQuantity, edtServingUOM})
        editor->WriteToField();
    if (!Items->Editing())
        Items->Edit();
    // Without a recipe the serving data means nothing and is reset. The unit cost is not touched:
    // the last computed value stays as a starting point for typing.
    if (Items->FieldByName(RecipeShortName).AsString().isEmpty()) {
        Items->FieldByName(QStringLiteral("Recipe Quantity")).SetAsCurrency(vbase::Currency());
        Items->FieldByName(QStringLiteral("Recipe Quantity UOM")).Clear();
    } else {
        // A cost needs a quantity and a unit, so missing ones become 1 serving. Values the user
        // has given are kept, for example 2.5 with a unit of its own.
        if (edtServingQuantity->GetAsCurrency().IsZero())
            Items->FieldByName(QStringLiteral("Recipe Quantity")).SetAsCurrency(vbase::Currency::FromInt(1));
        if (edtServingUOM->text().isEmpty())
            Items->FieldByName(QStringLiteral("Recipe Quantity UOM")).SetAsString(QString::fromLatin1(Serving));
        RecomputeRecipeCost();
    }
    Items->RefreshControls();
}

// Reads the fields and not the editors, so callers must store pending text first. Without a recipe
// it returns, leaving a hand-typed cost as it is.
void TCatalogItemForm::RecomputeRecipeCost()
{
    const QString recipe = Items->FieldByName(RecipeShortName).AsString();
    if (recipe.isEmpty())
        return;
    const double perUnit =
        RecipeCostPerUOM(recipe, Items->FieldByName(QStringLiteral("Recipe Quantity UOM")).AsString(),
                         Items->FieldByName(QStringLiteral("Recipe Quantity")).AsFloat());
    // Rounded to four decimals before the comparison, so that digits beyond them do not count as a
    // change: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    const vbase::Currency cost = vbase::Currency::FromDouble(std::round(perUnit * 10000.0) / 10000.0);
    // An equal cost returns before Edit, so a recompute that changes nothing does not put the
    // record into edit state.
    if (cost == Items->FieldByName(UnitCost).AsCurrency())
        return;
    if (!Items->Editing())
        Items->Edit();
    Items->FieldByName(UnitCost).SetAsCurrency(cost);
    edtUnitCost->LoadFromField();
}

#include "moc_velCatalogItemForm.cpp"

/*
 * Edits one line of an order or quote in a form of its own. The form has its own Header, Detail
 * and Catalog tables; on the first show Header and Detail are set to the caller's header and line,
 * and a new line is inserted or the existing one loaded. From then on the validation handlers keep
 * quantity, unit amounts, extended amounts and the cost percentage in step, and m_loaded keeps the
 * recalculated amounts out of the record until loading is over. The toolbar's save and the save of
 * a close both go through PostLine, while DropLine discards what is left. The launch result is the
 * line's "Transaction Number", or -1 when a new line was dropped.
 */
#include "orders/windows/velDetailEditForm.h"

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxMessageCode.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/FieldValues.h"
#include "orders/windows/OrderEditorBinding.h"
#include "orders/engine/OrderEditorPicker.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

using S = moxMessageStates;
using vorders::Bound;
using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;
// WritePrintOn writes the flags with codes below this, 0 to 4, and leaves higher ones alone.
constexpr int PrintOnFlagCount = 5;

// A null table gives an unbound editor, and field may then be null too, as for pCostPrice, which
// shows a computed value.
moxNumericEdit* Number(QWidget* parent, moxTable* table, const char* field, moxNumericTypes kind)
{
    auto* editor = table ? Bound<moxNumericEdit>(parent, table, field) : new moxNumericEdit(parent);
    editor->SetNumericType(kind);
    return editor;
}

moxCheckBox* Check(QWidget* parent, moxTable* table, const char* field, const char* caption)
{
    auto* box = Bound<moxCheckBox>(parent, table, field);
    box->SetCaption(QString::fromLatin1(caption));
    return box;
}

} // namespace

// Puts the form's header and lines on the record the caller stands on. info.DetailTable must not
// be null; FirstShow tests it before calling.
void vorders::ReopenOnCallersLine(vui::Form& form, moxTable& header, moxOrderedTable& detail,
                                  const TFormLaunchInfo& info)
{
    moxOrderedTable& callerLines = *info.DetailTable;
    moxTable* owner = callerLines.LinkOwner();
    // Read before any table is closed or relinked, while the caller still stands on the line.
    const int recNo = callerLines.RecNo();
    CloseFormTables(form);
    if (owner) {
        // The header table is taken from the caller's link owner, replacing the orders table the
        // constructor assumed, so a line can also be opened under another header table.
        header.SetTableName(owner->TableName());
        header.SetMonitor(owner);
    }
    detail.SetMonitor(&callerLines);
    OpenFormTables(form);
    // The sign of Id only tells a new line from an existing one. With Id -1204 the header located
    // is 1204 and FirstShow inserts a line; with Id 1204 the same header is located and the
    // caller's line is edited.
    header.Locate(TransactionNumber, std::abs(info.Id));
    // The lines are relinked after the header has moved, because the record number below counts
    // among the lines of that header.
    detail.Relink();
    // Record numbers start at 1. If the header now has fewer lines than that, the position is left
    // where the relink put it.
    if (recNo >= 1 && detail.RecordCount() >= recNo)
        detail.SetRecNo(recNo);
}

TDetailForm::TDetailForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("TDetailForm"));
    setWindowTitle(QStringLiteral("Detail Form"));
    TMainDatabase& module = RequireMainDatabase();
    Header = new moxTable(module.db(), module.Orders.TableName(), this);
    Header->SetIndexName(QStringLiteral("by Transaction Number"));
    Detail = new moxOrderedTable(module.db(), module.DetailLines.TableName(), this);
    Detail->SetLinkOwner(Header);
    Detail->SetLinkOwnerFields(TransactionNumber);
    Detail->SetDeleteWhenOwnerDeleted(true);
    Detail->BeforePost = [this](vdb::Table&) { DetailBeforePost(); };
    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->SetIndexName(QStringLiteral("by Short Name"));
    Catalog->SetMonitor(&module.Catalog);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(Detail);
    ToolBar->OnSave = [this](moxToolBar&) { ToolBarSave(); };
    ToolBar->OnCancel = [this](moxToolBar&) { ToolBarCancel(); };
    // Print is shown but has no action here: a line prints with its order.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbPrint);
    MakeEditors();

    OnShow = [this] { FormShow(); };
    // PrintOn is not bound to a field, so the close gets WritePrintOn to carry its ticks into
    // Detail. SaveLine and DropLine are the two ways the close can settle a changed line.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = [this] { WritePrintOn(); },
                                        .changed = {},
                                        .hasErrors = {},
                                        .maySave = {},
                                        .save = [this] { return SaveLine(); },
                                        .drop = [this] { DropLine(); },
                                        .name = {}});
    closing->Watch(*Detail);
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
    SetEscapeCancels(true);

    ToolBar->Loaded();
    // The search covers all descendants, so a moxDataEditor added in MakeEditors needs no call of
    // its own here.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            editor->Loaded();
    }
    CatalogShortName->Loaded();
    OpenFormTables(*this);
}

TDetailForm::~TDetailForm()
{
    // The child widgets are deleted by the base class destructor, when this class's part of the
    // object is already gone. The filter is removed first so that no late event of Quantity is
    // sent to it.
    Quantity->removeEventFilter(this);
}

// Builds the editors, lays them out in two columns and connects the handlers. The member pointers
// are null until this has run, so it has to come before anything that uses an editor, such as the
// Loaded calls in the constructor.
void TDetailForm::MakeEditors()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    CatalogShortName = new moxLookUpCombo(this);
    CatalogShortName->SetDataSource(Detail);
    CatalogShortName->SetDataField(QStringLiteral("Catalog Short Name"));
    CatalogShortName->SetListSource(Catalog);
    CatalogShortName->SetKeyField(QStringLiteral("Catalog Short Name"));
    CatalogShortName->SetListField(QStringLiteral("Catalog Short Name;Title"));
    ItemTitle = Bound<moxEdit>(this, Detail, "Title");
    ItemDescription = Bound<moxFormattedText>(this, Detail, "Description");
    ItemWONote = Bound<moxFormattedText>(this, Detail, "Work Order Note");
    for (moxFormattedText* text : {ItemDescription, ItemWONote})
        text->setMaximumHeight(70);
    // Each entry gives the member to fill, its field, its code list and its caption. A null
    // caption means that the loop adds no row: the tax editors get theirs below, under the site's
    // own tax names.
    const std::tuple<moxCTEdit**, const char*, moxCodeList*, const char*> coded[] = {
        {&ItemType, "Item Type", &lists.clCatalogItemType, "Item &Type"},
        {&ItemSalesCategory, "Sales Category", &lists.clSalesCategory, "&Sales Category"},
        {&Tax1Category, "Tax 1 Category", &lists.clTax1Categories, nullptr},
        {&Tax2Category, "Tax 2 Category", &lists.clTax2Categories, nullptr},
        {&ItemContractCategory, "Contract Category", &lists.clContractCategory, "&Contract Category"},
        {&ItemWOCategory, "Work Order Category", &lists.clWorkOrderCats, "&Work Order Category"},
        {&ItemMultiplierRounding, "Guest Multiplier Rounding", &lists.clGuestMultiplierRounding,
         "Multiplier &Rounding"}};
    left->addRow(QStringLiteral("&Item"), CatalogShortName);
    left->addRow(QStringLiteral("T&itle"), ItemTitle);
    left->addRow(QStringLiteral("&Description"), ItemDescription);
    left->addRow(QStringLiteral("Work &Order Note"), ItemWONote);
    for (const auto& [slot, field, list, caption] : coded) {
        *slot = Bound<moxCTEdit>(this, Detail, field);
        (*slot)->SetCodeList(list);
        if (caption)
            left->addRow(QString::fromLatin1(caption), *slot);
    }
    // A ShortTax1Name of "VAT" gives the caption "VAT Rate". The row is made even for a tax that
    // is not in use, and then its label and editor are hidden together.
    left->addRow(site.ShortTax1Name + QStringLiteral(" Rate"), Tax1Category);
    left->addRow(site.ShortTax2Name + QStringLiteral(" Rate"), Tax2Category);
    left->labelForField(Tax1Category)->setVisible(site.UseTax1);
    Tax1Category->setVisible(site.UseTax1);
    left->labelForField(Tax2Category)->setVisible(site.UseTax2);
    Tax2Category->setVisible(site.UseTax2);

    Quantity = Number(this, Detail, "Quantity", moxNumericTypes::ntQuantity);
    ItemGuestMultiplier = Number(this, Detail, "Guest Multiplier", moxNumericTypes::ntQuantity);
    for (moxNumericEdit* quantity : {Quantity, ItemGuestMultiplier}) {
        quantity->SetRangeLo(vbase::Currency::Parse(QStringLiteral("-99999.9999")));
        quantity->SetRangeHi(vbase::Currency::Parse(QStringLiteral("9999.9999")));
    }
    UnitPrice = Number(this, Detail, "Unit Price", moxNumericTypes::ntCurrency);
    ItemUnitCost = Number(this, Detail, "Unit Cost", moxNumericTypes::ntCurrency);
    ExtendedPrice = Number(this, Detail, "Extended Price", moxNumericTypes::ntCurrency);
    ExtendedCost = Number(this, Detail, "Extended Cost", moxNumericTypes::ntCurrency);
    // Bound to no field: RecalcPercent fills it from the two extended amounts.
    pCostPrice = Number(this, nullptr, nullptr, moxNumericTypes::ntPercent);
    pCostPrice->setReadOnly(true);
    MinOrderQuantity = Number(this, Catalog, "Minimum Order Quantity", moxNumericTypes::ntQuantity);
    MinOrderQuantity->setReadOnly(true);
    for (moxNumericEdit* editor : {Quantity, ItemGuestMultiplier, ItemUnitCost}) {
        editor->SetMsgTable(&lists.clErrorsAndWarnings);
        editor->SetMsgWarn(NegativeMessage);
    }
    right->addRow(QStringLiteral("&Quantity"), Quantity);
    right->addRow(QStringLiteral("&Guest Multiplier"), ItemGuestMultiplier);
    right->addRow(QStringLiteral("Unit &Price"), UnitPrice);
    right->addRow(QStringLiteral("Unit Cost"), ItemUnitCost);
    right->addRow(QStringLiteral("&Extended Price"), ExtendedPrice);
    right->addRow(QStringLiteral("Extended Cost"), ExtendedCost);
    right->addRow(QStringLiteral("% Cost/Price"), pCostPrice);
    right->addRow(QStringLiteral("Minimum Order Quantity"), MinOrderQuantity);
    // Kept because the layout's label has to be shown and hidden together with the editor.
    m_minOrderQuantityLabel = right->labelForField(MinOrderQuantity);
    ShowMinOrderQuantity(false);
    ItemIncludeInGrat = Check(this, Detail, "Calculate Service Charge", "Include in gratuity calculations");
    AddToPPP = Check(this, Detail, "Add To Price Per Person", "Add to price per person total");
    SuppressPQ = Check(this, Detail, "Suppress Price/Quantity", "Suppress price and quantity on contracts");
    MustReturn = Check(this, Detail, "Must Be Returned", "Must be returned");
    pickSynch = Check(this, Detail, "Synchronize", "Synchronize with picker");
    useFormula = Check(this, Detail, "Use Formula", "Use formula for sales distribution");
    for (moxCheckBox* box : {ItemIncludeInGrat, AddToPPP, SuppressPQ, MustReturn, pickSynch, useFormula})
        right->addRow(box);
    ReturnBy = Bound<moxDateEdit>(this, Detail, "Return By");
    right->addRow(QStringLiteral("Return &By Date"), ReturnBy);
    // Not bound to Detail: LoadPrintOn and WritePrintOn move the ticks between the list and the
    // flag fields.
    PrintOn = new moxCheckList(this);
    PrintOn->SetCodeList(&lists.clPrintOnFlags);
    PrintOn->setMaximumHeight(110);
    right->addRow(QStringLiteral("Print O&n"), PrintOn);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(columns);

    UnitPrice->OnValidate = [this](QObject*) { UnitPriceValidate(); };
    ItemUnitCost->OnValidate = [this](QObject*) { ItemUnitCostValidate(); };
    Quantity->OnValidate = [this](QObject*) { QuantityValidate(); };
    ItemGuestMultiplier->OnValidate = [this](QObject*) { ItemGuestMultiplierValidate(); };
    // A change of rounding can change the quantity just as a new multiplier does, so both run the
    // same handler.
    ItemMultiplierRounding->OnValidate = [this](QObject*) { ItemGuestMultiplierValidate(); };
    Quantity->installEventFilter(this);
    connect(CatalogShortName, qOverload<int>(&QComboBox::activated), this, [this] { CatalogShortNameClick(); });
    CatalogShortName->OnClear = [this](QObject*) { CatalogShortNameClear(); };
    MustReturn->OnStateChange = [this](QObject*) { MustReturnStateChange(); };
    ReturnBy->OnValidate = [this](QObject*) { ReturnBySetDate(); };
    resize(760, 560);
}

bool TDetailForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a key that carries text counts as typing, so arrow keys and Shift leave the guest
    // multiplier alone. The event is not consumed here; it goes on to the base class filter.
    if (watched == Quantity && event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty())
        QuantityKeyPress();
    else if (watched == ExtendedPrice && event->type() == QEvent::FocusIn)
        ExtendedPriceEnter();
    else if (watched == ExtendedCost && event->type() == QEvent::FocusIn)
        ExtendedCostEnter();
    return vui::Form::eventFilter(watched, event);
}

// ---- Show

void TDetailForm::FormShow()
{
    if (vorders::CatalogPickerAccess* picker = vorders::CatalogPicker(); picker && picker->Visible())
        picker->Hide();
    // The tables and the line are set up once. A later show keeps them and only looks at the
    // rights again.
    if (!m_shownOnce)
        FirstShow();
    // Right 1 makes the print flags visible and right 2 lets them be changed; without security
    // both are granted. WritePrintOn relies on these two states.
    const bool secured = VelmoraGlobals::Instance().UseSecurity;
    PrintOn->setVisible(!secured || UserHasRight(QStringLiteral("Print On Flags"), 1));
    PrintOn->setEnabled(!secured || UserHasRight(QStringLiteral("Print On Flags"), 2));
}

// m_shownOnce is set ahead of the early return, so a form launched without a detail table does not
// try again on a later show. m_loaded then stays false, and recalculated amounts are not written
// to the record.
void TDetailForm::FirstShow()
{
    m_shownOnce = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    TFormLaunchInfo* info = FormLaunchInfo(*this);
    if (!info || !info->DetailTable)
        return;
    vorders::ReopenOnCallersLine(*this, *Header, *Detail, *info);
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    if (info->Id < 1) {
        m_newLine = true;
        m_insertBefore = info->InsertBefore;
        m_rememberedItem.clear();
        // The line waits here, beside the line it goes before or after, until it is saved.
        Detail->Insert();
        // A new line has no catalog item yet, and synchronizing is offered only for a line with
        // one. CatalogShortNameClick enables it.
        pickSynch->setEnabled(false);
        Detail->FieldByName(QStringLiteral("Use Formula")).SetAsBoolean(false);
        const std::pair<const char*, moxCodeList*> defaults[] = {{"Item Type", &lists.clCatalogItemType},
                                                                 {"Contract Category", &lists.clContractCategory},
                                                                 {"Sales Category", &lists.clSalesCategory},
                                                                 {"Work Order Category", &lists.clWorkOrderCats}};
        for (const auto& [field, list] : defaults)
            Detail->FieldByName(QString::fromLatin1(field)).SetAsInteger(list->GetDefaultCode());
        Detail->RefreshControls();
    } else {
        // Set at once, so that closing without a change still reports the line.
        SetResult(Detail->FieldByName(TransactionNumber).AsInteger());
        // Remembered so that picking the item the line already has does not fill the line from the
        // catalog again.
        m_rememberedItem = Detail->FieldByName(QStringLiteral("Catalog Short Name")).AsString();
        const bool hasItem = !m_rememberedItem.isEmpty();
        ShowMinOrderQuantity(hasItem);
        pickSynch->setEnabled(hasItem);
        Detail->RefreshControls();
        // This has to follow both the refresh, since it reads the editors, and
        // ShowMinOrderQuantity, since a hidden minimum is ignored. As m_loaded is still false,
        // recalculated amounts change the editors but not the record.
        if (hasItem)
            QuantityValidate();
    }
    LoadPrintOn();
    // Events still queued from the loading are handled here, before m_loaded allows the handlers
    // to write to the line. Setting the flag first could turn merely opening a line into an edit
    // of it.
    QCoreApplication::processEvents();
    m_loaded = true;
}

// The position of an item in the list need not be its code. The code is looked up by the item's
// text and names the field: code 2 reads "Print On Flag 2". A flag that is missing or null shows
// as unticked.
void TDetailForm::LoadPrintOn()
{
    moxCodeList* list = PrintOn->CodeList();
    for (int item = 0; item < PrintOn->count(); ++item) {
        const int code = list->IndexOfDescription(PrintOn->item(item)->text());
        vdb::Field* flag = Detail->FindField(QStringLiteral("Print On Flag %1").arg(code));
        PrintOn->SetItemChecked(item, flag && !flag->IsNull() && flag->AsBoolean());
    }
}

// Only a flag the list shows otherwise is written, so that an untouched list leaves the line as it was.
void TDetailForm::WritePrintOn()
{
    // A list the user cannot see or change has nothing to write. isVisible() is also false while
    // the form itself is hidden, so the ticks are carried over only while the form is on screen.
    if (!PrintOn->isVisible() || !PrintOn->isEnabled() || !Detail->Active() || Detail->IsEmpty())
        return;
    moxCodeList* list = PrintOn->CodeList();
    for (int item = 0; item < PrintOn->count(); ++item) {
        const int code = list->IndexOfDescription(PrintOn->item(item)->text());
        vdb::Field* flag = Detail->FindField(QStringLiteral("Print On Flag %1").arg(code));
        if (!flag || code >= PrintOnFlagCount)
            continue;
        const bool checked = PrintOn->ItemChecked(item);
        // A null flag counts as unticked, so an unticked item leaves null as null and does not put
        // the line into edit state.
        if ((!flag->IsNull() && flag->AsBoolean()) == checked)
            continue;
        EditLine();
        flag->SetAsBoolean(checked);
    }
}

// ---- Amounts and quantities

void TDetailForm::EditLine()
{
    if (!Detail->Editing())
        Detail->Edit();
}

// Extended amount = unit amount x quantity, rounded to cents: 0.3333 x 10 gives 3.333 and is
// stored as 3.33. The caller passes the unit editor, the matching extended editor and the field of
// the latter.
void TDetailForm::RecalcExtended(moxNumericEdit* unit, moxNumericEdit* extended, const char* field)
{
    // Without a unit amount the extended one is not derived, and whatever was entered there is
    // kept.
    if (unit->GetAsCurrency() == vbase::Currency())
        return;
    const vbase::Currency amount = RoundToCents(unit->GetAsCurrency() * Quantity->GetAsCurrency());
    // An equal amount ends here, so validating an unchanged line does not start an edit.
    if (amount == extended->GetAsCurrency())
        return;
    extended->SetAsCurrency(amount);
    RecalcPercent();
    // While the line is being loaded only the editor follows; the stored amount is not touched.
    if (m_loaded) {
        EditLine();
        Detail->FieldByName(QString::fromLatin1(field)).SetAsCurrency(amount);
    }
}

// Takes the amounts from the editors, so the percentage also follows values that are not in Detail
// yet.
void TDetailForm::RecalcPercent()
{
    pCostPrice->SetAsPercent(vorders::CostPricePercent(ExtendedCost->GetAsCurrency(), ExtendedPrice->GetAsCurrency()));
}

void TDetailForm::UnitPriceValidate()
{
    RecalcExtended(UnitPrice, ExtendedPrice, "Extended Price");
}

// A negative cost only warns. HasErrors counts errors, so the line can still be saved.
void TDetailForm::ItemUnitCostValidate()
{
    ItemUnitCost->SetMsgState(ItemUnitCost->GetAsCurrency() < vbase::Currency() ? S::msWarn : S::msNormal);
    RecalcExtended(ItemUnitCost, ExtendedCost, "Extended Cost");
}

// A quantity below the item's minimum order warns.
void TDetailForm::QuantityValidate()
{
    // With a minimum of 10, a quantity of 6 gets the minimum warning, -1 the negative one and 10
    // none. A minimum of 0 sets no limit.
    const vbase::Currency quantity = Quantity->GetAsCurrency();
    const vbase::Currency minimum = MinOrderQuantity->GetAsCurrency();
    if (quantity < vbase::Currency())
        moxSetMsgStateWithCode(*Quantity, S::msWarn, NegativeQuantityMessage);
    else if (!MinOrderQuantity->isHidden() && minimum > vbase::Currency() && quantity < minimum)
        moxSetMsgStateWithCode(*Quantity, S::msWarn, BelowMinimumMessage);
    else
        Quantity->SetMsgState(S::msNormal);
    RecalcExtended(UnitPrice, ExtendedPrice, "Extended Price");
    RecalcExtended(ItemUnitCost, ExtendedCost, "Extended Cost");
    // Needed although RecalcExtended does it too: that returns early when the unit amount is zero
    // or the extended amount has not changed.
    RecalcPercent();
}

// A quantity typed by hand takes over from the guest multiplier. If the multiplier kept its value,
// its next validation would calculate the quantity again and overwrite what was typed; at zero
// that handler returns early.
void TDetailForm::QuantityKeyPress()
{
    if (ItemGuestMultiplier->GetAsCurrency() == vbase::Currency())
        return;
    EditLine();
    Detail->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(vbase::Currency());
    ItemGuestMultiplier->SetAsQuantity(vbase::Currency());
}

void TDetailForm::ItemGuestMultiplierValidate()
{
    const vbase::Currency multiplier = ItemGuestMultiplier->GetAsCurrency();
    ItemGuestMultiplier->SetMsgState(multiplier < vbase::Currency() ? S::msWarn : S::msNormal);
    // A stored quantity is not recalculated while the line loads, and a zero multiplier means that
    // the quantity does not depend on the guests.
    if (!m_loaded || multiplier == vbase::Currency())
        return;
    const vbase::Currency quantity = QuantityFromGuests(
        ItemMultiplierRounding->GetSelectedCode(),
        Header->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), Quantity->GetAsCurrency(), multiplier);
    if (quantity == Quantity->GetAsCurrency())
        return;
    EditLine();
    Detail->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(quantity);
    // The field was set directly, so the editor is loaded from it before QuantityValidate, which
    // reads the editor to update the warning and the extended amounts.
    Quantity->LoadFromField();
    QuantityValidate();
}

void TDetailForm::ExtendedPriceEnter()
{
    ExtendedPrice->setReadOnly(UnitPrice->GetAsCurrency() != vbase::Currency());
}

void TDetailForm::ExtendedCostEnter()
{
    ExtendedCost->setReadOnly(ItemUnitCost->GetAsCurrency() != vbase::Currency());
}

// ---- The catalog item

void TDetailForm::CatalogShortNameClick()
{
    if (!m_shownOnce || !m_loaded)
        return;
    const QString picked = Detail->FieldByName(QStringLiteral("Catalog Short Name")).AsString();
    // Picking the same item again would otherwise overwrite changes made to the line since it was
    // filled.
    if (picked.isEmpty() || picked == m_rememberedItem)
        return;
    // A header table with "Quote" in its name passes "Quotes" to the fill, and any other passes
    // "Orders".
    const QString alias =
        Header->TableName().contains(QLatin1String("Quote")) ? QStringLiteral("Quotes") : QStringLiteral("Orders");
    // Price list and guest total are those of the current Header record, so Header must still
    // stand on the line's own header, where ReopenOnCallersLine left it.
    FillDetailFromCatalog(*Catalog, *Detail, Header->FieldByName(QStringLiteral("Price List")).AsInteger(),
                          Header->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger(), alias);
    // Remembered only after the fill: if that throws, the same item can be picked again to repeat
    // it.
    m_rememberedItem = picked;
    pickSynch->setEnabled(true);
    ShowMinOrderQuantity(true);
    Detail->RefreshControls();
    QuantityValidate();
}

void TDetailForm::CatalogShortNameClear()
{
    // With the item forgotten, picking the same one again fills the line anew.
    m_rememberedItem.clear();
    pickSynch->SetChecked(false);
    EditLine();
    // Written to the field as well as the check box, so a line without an item is not stored as
    // synchronized.
    Detail->FieldByName(QStringLiteral("Synchronize")).SetAsBoolean(false);
    pickSynch->setEnabled(false);
    // This also ends the minimum warning, which QuantityValidate gives only while the minimum is
    // not hidden.
    ShowMinOrderQuantity(false);
}

// ---- Return

void TDetailForm::MustReturnStateChange()
{
    if (!m_loaded)
        return;
    const vbase::TDateTime returnBy = Detail->FieldByName(QStringLiteral("Return By")).AsDateTime();
    if (MustReturn->Checked() && returnBy == 0) {
        EditLine();
        Detail->FieldByName(QStringLiteral("Return By"))
            .SetAsDateTime(Header->FieldByName(QStringLiteral("Function Date")).AsDateTime());
    } else if (!MustReturn->Checked() && returnBy != 0) {
        EditLine();
        Detail->FieldByName(QStringLiteral("Return By")).SetAsDateTime(0);
    }
}

// The other direction of MustReturnStateChange: entering a date ticks the box. The test for a box
// already ticked keeps the two handlers from setting each other off without end.
void TDetailForm::ReturnBySetDate()
{
    if (!m_loaded || ReturnBy->Date() == 0 || MustReturn->Checked())
        return;
    EditLine();
    Detail->FieldByName(QStringLiteral("Must Be Returned")).SetAsBoolean(true);
}

// ---- Save, cancel and close

void TDetailForm::DetailBeforePost()
{
    if (!m_shownOnce)
        return;
    const bool blank = Detail->FieldByName(QStringLiteral("Catalog Short Name")).AsString().isEmpty() &&
                       Detail->FieldByName(QStringLiteral("Title")).AsString().isEmpty() &&
                       Detail->FieldByName(QStringLiteral("Description")).AsString().isEmpty();
    // A line with no item, title, description or extended price is stored without quantities: an
    // otherwise empty line with quantity 4 is posted with 0. With an extended price of 25.00 the 4
    // is kept.
    if (blank && vorders::CurrencyOrZero(*Detail, "Extended Price") == vbase::Currency()) {
        Detail->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(vbase::Currency());
        Detail->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(vbase::Currency());
    }
}

bool TDetailForm::HasErrors() const
{
    return ToolBar->ErrorCount() > 0;
}

void TDetailForm::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

void TDetailForm::PostLine()
{
    // This comes before the Editing test because it may itself start the edit. The other way
    // round, a line on which only a print flag changed would not be posted.
    WritePrintOn();
    if (!Detail->Editing())
        return;
    if (m_newLine)
        StoreNewLine();
    else
        Detail->Post();
    // Reached only when the post succeeded. After an exception the line still counts as new, so
    // another save goes through StoreNewLine again.
    m_newLine = false;
    SetResult(Detail->FieldByName(TransactionNumber).AsInteger());
}

// The new line takes its number among the lines as they are stored now, in its one post; until
// then it is the form's alone. What the editors hold goes into it first, as the post would take it.
void TDetailForm::StoreNewLine()
{
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget); editor && !editor->ReadOnly() && editor->Modified())
            editor->WriteToField();
    }
    // m_insertBefore is the caller's choice, taken from the launch info, of whether the line goes
    // before or after the one beside it.
    Detail->PostInsertedLine(m_insertBefore);
}

// Does nothing for an existing line; DropLine cancels the edit of such a line itself.
void TDetailForm::DropNewLine()
{
    if (!m_newLine)
        return;
    if (Detail->Active() && Detail->Editing()) {
        // The editors are not loaded with the line it would have gone beside.
        const moxUpdateScope quiet(*Detail);
        Detail->Cancel();
    }
    m_newLine = false;
    // Tells the launcher that no line was added, as opposed to the "Transaction Number" of a
    // stored one.
    SetResult(-1);
}

// The save of a close: false, with the line kept as typed, when it failed.
bool TDetailForm::SaveLine()
{
    try {
        PostLine();
        return true;
    } catch (const std::exception& error) {
        // Shown here rather than passed on, because the close needs a plain yes or no.
        vui::ShowError(error);
    }
    return false;
}

void TDetailForm::DropLine()
{
    // The new line goes first, with the editors kept quiet and the result set. An edit still open
    // after that is one of an existing line.
    DropNewLine();
    if (Detail->Active() && Detail->Editing())
        Detail->Cancel();
}

void TDetailForm::ToolBarSave()
{
    // With errors nothing is posted, but the close below still runs and its query deals with the
    // line. An exception from PostLine leaves the method before that, so a failed post does not
    // close the form.
    if (!HasErrors()) {
        ToolBar->CommitActiveEditor();
        PostLine();
    }
    // Saved first, the close asks only about what could not be saved.
    if (VelmoraGlobals::Instance().CloseOnSave)
        close();
}

void TDetailForm::ToolBarCancel()
{
    // Cancel that ends the form closes it as every close does: a typed line is asked about first.
    if (m_newLine || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    if (Detail->Editing())
        Detail->Cancel();
    // The cancel restores the record, but PrintOn is not bound to it, so its ticks have to be read
    // again.
    LoadPrintOn();
    // The item may have changed with the cancel, so whether synchronizing is offered is decided
    // anew from the restored line.
    pickSynch->setEnabled(!Detail->IsEmpty() &&
                          !Detail->FieldByName(QStringLiteral("Catalog Short Name")).AsString().isEmpty());
}

// Settled by the close query; what is left is dropped.
void TDetailForm::FormClose(vui::CloseAction& action)
{
    // By now the close has been decided, and an error while dropping the edit must not hold it up.
    try {
        DropLine();
    } catch (const std::exception&) {
    }
    TFormLaunchInfo* info = FormLaunchInfo(*this);
    // A form launched as modal neither closes its tables nor frees itself here; that is left to
    // whoever launched it.
    if (!info || !info->Modal) {
        CloseFormTables(*this);
        action = vui::CloseAction::Free;
    }
}

// QuantityValidate tests whether the editor is hidden, so this also switches the minimum warning
// on and off. That takes effect at the next validation.
void TDetailForm::ShowMinOrderQuantity(bool show)
{
    MinOrderQuantity->setVisible(show);
    m_minOrderQuantityLabel->setVisible(show);
}

#include "moc_velDetailEditForm.cpp"

/*
 * Shows one registered line with its fields locked. The constructor builds the tables, the editors
 * bound to them and the close rule, then opens the tables; which line to stand on is settled only
 * at the first show, from the launch info. From then on the bound editors read the line table,
 * while the cost percentage, the minimum quantity and the early-return mark are worked out here by
 * hand. Showing the window again repeats the print-on rights and the return mark, but not the
 * positioning.
 */
#include "orders/windows/velDetailEditRegisterForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "orders/windows/OrderEditorBinding.h"
#include "orders/windows/velDetailEditForm.h"
#include "components/data/FieldNames.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;
using T = moxToolBarButtonTypes;
using vorders::BoundReadOnly;

using vfields::TransactionNumber;

// Without a table the editor stays unbound and its owner sets the value, as happens with the cost
// percentage; the field name is then not read and may be null. Read-only is set for both cases
// here, since the unbound editor comes from a plain constructor.
moxNumericEdit* NumberEdit(QWidget* parent, moxTable* table, const char* field, moxNumericTypes kind)
{
    auto* editor = table ? BoundReadOnly<moxNumericEdit>(parent, table, field) : new moxNumericEdit(parent);
    editor->SetNumericType(kind);
    editor->setReadOnly(true);
    return editor;
}

} // namespace

TDetailRegisterForm::TDetailRegisterForm(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("TDetailRegisterForm"));
    setWindowTitle(QStringLiteral("Detail Form"));
    TMainDatabase& module = RequireMainDatabase();
    Header = new moxTable(module.db(), module.OrderRegister.TableName(), this);
    Header->SetIndexName(QStringLiteral("by Transaction Number"));
    Detail = new moxOrderedTable(module.db(), module.DetailLinesRegister.TableName(), this);
    // The lines hang on the header through Transaction Number, so the two tables have to be placed
    // together, header and line in one go, as FirstShow does.
    Detail->SetLinkOwner(Header);
    Detail->SetLinkOwnerFields(TransactionNumber);
    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->SetIndexName(QStringLiteral("by Short Name"));
    Catalog->SetMonitor(&module.Catalog);

    // Shown as on the line editor; a register line is never saved, spelt or printed from here.
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});
    MakeEditors();

    OnShow = [this] { FormShow(); };
    // A modal window keeps its tables open and leaves the action as it was handed in. One launched
    // without modality, or with no launch info at all, closes its tables and is freed.
    OnClose = [this](vui::CloseAction& action) {
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        if (!info || !info->Modal) {
            CloseFormTables(*this);
            action = vui::CloseAction::Free;
        }
    };
    SetEscapeCancels(true);

    ToolBar->Loaded();
    // The search covers the form's child widgets and casts each to moxDataEditor, so an editor
    // added in MakeEditors is picked up without being listed here. It has to run after
    // MakeEditors, and the tables open only once the editors are ready.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            editor->Loaded();
    }
    OpenFormTables(*this);
}

TDetailRegisterForm::~TDetailRegisterForm() = default;

void TDetailRegisterForm::MakeEditors()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    left->addRow(QStringLiteral("&Item"), BoundReadOnly<moxEdit>(this, Detail, "Catalog Short Name"));
    left->addRow(QStringLiteral("T&itle"), BoundReadOnly<moxEdit>(this, Detail, "Title"));
    for (const auto& [field, caption] :
         {std::pair{"Description", "&Description"}, std::pair{"Work Order Note", "Work &Order Note"}}) {
        auto* text = BoundReadOnly<moxFormattedText>(this, Detail, field);
        text->setMaximumHeight(70);
        left->addRow(QString::fromLatin1(caption), text);
    }
    const QString tax1 = site.ShortTax1Name + QStringLiteral(" Rate");
    const QString tax2 = site.ShortTax2Name + QStringLiteral(" Rate");
    const std::tuple<const char*, moxCodeList*, QString, bool> coded[] = {
        {"Item Type", &lists.clCatalogItemType, QStringLiteral("Item &Type"), true},
        {"Sales Category", &lists.clSalesCategory, QStringLiteral("&Sales Category"), true},
        {"Tax 1 Category", &lists.clTax1Categories, tax1, site.UseTax1},
        {"Tax 2 Category", &lists.clTax2Categories, tax2, site.UseTax2},
        {"Contract Category", &lists.clContractCategory, QStringLiteral("&Contract Category"), true},
        {"Work Order Category", &lists.clWorkOrderCats, QStringLiteral("&Work Order Category"), true},
        {"Guest Multiplier Rounding", &lists.clGuestMultiplierRounding, QStringLiteral("Multiplier &Rounding"), true}};
    // A tax the site does not use still gets its editor and its row, so the binding exists either
    // way and only the visibility differs.
    for (const auto& [field, list, caption, shown] : coded) {
        auto* editor = BoundReadOnly<moxCTEdit>(this, Detail, field);
        editor->SetCodeList(list);
        left->addRow(caption, editor);
        editor->setVisible(shown);
        // The label is hidden on its own because hiding the editor does not take its label along.
        // It can be found only after addRow has paired the two.
        left->labelForField(editor)->setVisible(shown);
    }

    const std::tuple<const char*, moxNumericTypes, const char*> amounts[] = {
        {"Quantity", moxNumericTypes::ntQuantity, "&Quantity"},
        {"Guest Multiplier", moxNumericTypes::ntQuantity, "&Guest Multiplier"},
        {"Unit Price", moxNumericTypes::ntCurrency, "Unit &Price"},
        {"Unit Cost", moxNumericTypes::ntCurrency, "Unit Cost"},
        {"Extended Price", moxNumericTypes::ntCurrency, "&Extended Price"},
        {"Extended Cost", moxNumericTypes::ntCurrency, "Extended Cost"}};
    for (const auto& [field, kind, caption] : amounts)
        right->addRow(QString::fromLatin1(caption), NumberEdit(this, Detail, field, kind));
    // No field holds this percentage, so the editor has no table; FirstShow fills it from the
    // extended amounts.
    pCostPrice = NumberEdit(this, nullptr, nullptr, moxNumericTypes::ntPercent);
    pCostPrice->SetRangeHi(vbase::Currency::FromInt(10000)); // a cost may well exceed its price
    right->addRow(QStringLiteral("% Cost/Price"), pCostPrice);
    MinOrderQuantity = NumberEdit(this, Catalog, "Minimum Order Quantity", moxNumericTypes::ntQuantity);
    lMinOrderQuantity = new QLabel(QStringLiteral("Minimum Order Quantity"), this);
    right->addRow(lMinOrderQuantity, MinOrderQuantity);
    // Hidden until FirstShow finds the line's item in the catalog, so a window shown without a
    // line never offers a minimum.
    MinOrderQuantity->setVisible(false);
    lMinOrderQuantity->setVisible(false);
    const std::pair<const char*, const char*> flags[] = {
        {"Calculate Service Charge", "Include in gratuity calculations"},
        {"Add To Price Per Person", "Add to price per person total"},
        {"Suppress Price/Quantity", "Suppress price and quantity on contracts"},
        {"Synchronize", "Synchronize with picker"},
        {"Use Formula", "Use formula for sales distribution"}};
    for (const auto& [field, caption] : flags) {
        auto* box = BoundReadOnly<moxCheckBox>(this, Detail, field);
        box->SetCaption(QString::fromLatin1(caption));
        right->addRow(box);
    }
    ReturnBy = BoundReadOnly<moxDateEdit>(this, Detail, "Return By");
    right->addRow(QStringLiteral("Return &By Date"), ReturnBy);
    WhenReturned = BoundReadOnly<moxDateEdit>(this, Detail, "When Returned");
    right->addRow(QStringLiteral("W&hen Returned"), WhenReturned);
    // Only the table and number of the message are fixed here; ShowWhenReturned decides through
    // the message state whether it applies.
    WhenReturned->SetMsgTable(&RequireMainDatabase().CodeLists().clErrorsAndWarnings);
    WhenReturned->SetMsgWarn(EarlyReturnMessage);
    PrintOn = MakePrintOnList(this, Detail);
    PrintOn->SetReadOnly(true);
    right->addRow(QStringLiteral("Print O&n"), PrintOn);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(columns);
    resize(820, 640);
}

void TDetailRegisterForm::FormShow()
{
    // This goes first, because the return mark below compares the dates of the line that FirstShow
    // moves to.
    if (!m_shownOnce)
        FirstShow();
    ApplyPrintOnRights(*PrintOn, false);
    ShowWhenReturned();
}

void TDetailRegisterForm::FirstShow()
{
    // Set ahead of the early return, so a window shown without launch info or without a caller's
    // line table does not try to position itself again later.
    m_shownOnce = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    TFormLaunchInfo* info = FormLaunchInfo(*this);
    if (!info || !info->DetailTable)
        return;
    vorders::ReopenOnCallersLine(*this, *Header, *Detail, *info);
    // An id below 1, or a header without lines, leaves the result, the minimum and the percentage
    // as they were.
    if (info->Id >= 1 && !Detail->IsEmpty()) {
        info->Result = Detail->FieldByName(TransactionNumber).AsInteger();
        const QString item = Detail->FieldByName(QStringLiteral("Catalog Short Name")).AsString();
        // An item gone from the catalog has no minimum to show.
        const bool hasItem =
            !item.isEmpty() && Catalog->Locate(QStringLiteral("Catalog Short Name"), item, {.caseInsensitive = true});
        // Locate has done more than test: when it succeeds, Catalog stands on the item, which is
        // what the bound minimum reads. When it fails, Catalog has no record that belongs to this
        // line, so editor and label stay hidden.
        MinOrderQuantity->setVisible(hasItem);
        lMinOrderQuantity->setVisible(hasItem);
        pCostPrice->SetAsPercent(vorders::CostPricePercent(vorders::CurrencyOrZero(*Detail, "Extended Cost"),
                                                           vorders::CurrencyOrZero(*Detail, "Extended Price")));
    }
    // The bound editors take up the new line here, before FormShow compares the two return dates,
    // which it reads from the editors and not from the table.
    Detail->RefreshControls();
}

// A line back before it was due is fine; one entered as returned before its due date is not.
void TDetailRegisterForm::ShowWhenReturned()
{
    const vbase::TDateTime returned = WhenReturned->Date();
    // A return date of 0 means none was entered and gives no warning. With a due date of day 100,
    // a return on day 98 warns, while one on day 100 or later is normal.
    WhenReturned->SetMsgState(returned != 0 && returned < ReturnBy->Date() ? S::msWarn : S::msNormal);
}

#include "moc_velDetailEditRegisterForm.cpp"

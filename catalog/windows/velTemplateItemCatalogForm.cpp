/*
 * Edits a template line that is filled from a catalog item. The combo stores the item's short name
 * in the line, and Catalog is moved to that item to feed the read-only fields beside the line's
 * own ones. Picking a different item copies its values into the line, replacing what was there, so
 * ItemChosen compares the name with m_rememberedItem first. EvaluateItem then shows the item panel
 * or, for a missing or unknown item, an error. LineLoaded sets the remembered name before the user
 * can change anything.
 */
#include "catalog/windows/velTemplateItemCatalogForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/PriceListGrid.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include <QFocusEvent>
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <type_traits>

namespace {

using S = moxMessageStates;

using vfields::CatalogShortName;

// Makes an editor display only, takes it out of the tab order and returns it, so that it can wrap
// the creating call. Qt's own text editors and the other ones name the setter differently; if
// constexpr drops the branch that would not compile for the given type.
template <class Editor>
Editor* ReadOnly(Editor* editor)
{
    if constexpr (std::is_base_of_v<QLineEdit, Editor> || std::is_base_of_v<QPlainTextEdit, Editor>)
        editor->setReadOnly(true);
    else
        editor->SetReadOnly(true);
    editor->setFocusPolicy(Qt::NoFocus);
    return editor;
}

} // namespace

TTemplateItemCatalogForm::TTemplateItemCatalogForm(QWidget* parent)
    : TemplateLineEditor(2, "TemplateItemCatalogForm", "Template Item From Catalog", parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    // A cursor of its own, so that finding an item here does not move the module's shared catalog
    // table.
    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->setObjectName(QStringLiteral("Catalog"));
    Catalog->SetIndexName(QStringLiteral("by Short Name"));
    Catalog->SetMonitor(&module.Catalog);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    auto* top = new QFormLayout;
    cbCatalogItem = new moxLookUpCombo(body);
    cbCatalogItem->setObjectName(QStringLiteral("CatalogItem"));
    // The same field name is used on both sides: the choice is written to the line and looked up
    // in the catalog.
    cbCatalogItem->SetDataSource(Lines);
    cbCatalogItem->SetDataField(CatalogShortName);
    cbCatalogItem->SetListSource(Catalog);
    cbCatalogItem->SetKeyField(CatalogShortName);
    cbCatalogItem->SetListField(QStringLiteral("Catalog Short Name;TitleString"));
    cbCatalogItem->setMaxVisibleItems(12);
    cbCatalogItem->SetMsgTable(&lists.clErrorsAndWarnings);
    cbCatalogItem->SetMsgError(RequiredMessage);
    cbCatalogItem->installEventFilter(this);
    top->addRow(QStringLiteral("C&atalog Short Name"), cbCatalogItem);
    bodyLayout->addLayout(top);

    ItemPanel = new QWidget(body);
    ItemPanel->setObjectName(QStringLiteral("ItemPanel"));
    auto* grid = new QGridLayout(ItemPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    // The table passed to these three helpers decides what an editor does: those on Catalog are
    // wrapped in ReadOnly and show the item, those on Lines change the line.
    const auto code = [&](moxTable* table, const char* field, moxCodeList& list) {
        auto* editor = BindEditor(new moxCTEdit(ItemPanel), table, QString::fromLatin1(field));
        editor->SetCodeList(&list);
        return editor;
    };
    const auto number = [&](moxTable* table, const char* field, moxNumericTypes kind) {
        auto* editor = BindEditor(new moxNumericEdit(ItemPanel), table, QString::fromLatin1(field));
        editor->SetNumericType(kind);
        return editor;
    };
    const auto box = [&](moxTable* table, const char* field, const char* caption) {
        auto* editor = BindEditor(new moxCheckBox(ItemPanel), table, QString::fromLatin1(field));
        editor->SetCaption(QString::fromLatin1(caption));
        return editor;
    };

    auto* item = new QFormLayout;
    auto* title = ReadOnly(BindEditor(new moxFormattedText(ItemPanel), Catalog, QStringLiteral("Title")));
    auto* description = ReadOnly(BindEditor(new moxFormattedText(ItemPanel), Catalog, QStringLiteral("Description")));
    title->setMaximumHeight(48);
    description->setMaximumHeight(70);
    item->addRow(QStringLiteral("Title"), title);
    item->addRow(QStringLiteral("Description"), description);
    item->addRow(QStringLiteral("Item Type"), ReadOnly(code(Catalog, "Item Type", lists.clCatalogItemType)));
    AddTaxRows(*item, ReadOnly(code(Catalog, "Tax 1 Category", lists.clTax1Categories)),
               ReadOnly(code(Catalog, "Tax 2 Category", lists.clTax2Categories)));
    item->addRow(QStringLiteral("Unit Cost"), ReadOnly(number(Catalog, "Unit Cost", moxNumericTypes::ntCurrency)));
    item->addRow(QStringLiteral("Minimum Order Quantity"),
                 ReadOnly(number(Catalog, "Minimum Order Quantity", moxNumericTypes::ntInteger)));
    item->addRow(ReadOnly(box(Catalog, "Use Formula", "Use formula for sales distribution")));
    // The one field in this column that belongs to the line, and so the one that can be edited.
    auto* workOrderNote = BindEditor(new moxFormattedText(ItemPanel), Lines, QStringLiteral("Work Order Note"));
    workOrderNote->setMaximumHeight(70);
    item->addRow(QStringLiteral("W&ork Order Notes"), workOrderNote);
    grid->addLayout(item, 0, 0);

    Prices = new TPriceListGrid(QStringLiteral("Price"), ItemPanel);
    Prices->setObjectName(QStringLiteral("Prices"));
    // Read when the grid asks, so it follows whichever item Catalog stands on. An item without a
    // cost counts as an empty amount.
    Prices->BaseCost = [this] {
        const vdb::Field& cost = Catalog->FieldByName(QStringLiteral("Unit Cost"));
        return cost.IsNull() ? vbase::Currency() : cost.AsCurrency();
    };
    Prices->SetReadOnly(true);
    auto* pricesLabel = new QLabel(QStringLiteral("&Prices"), ItemPanel);
    pricesLabel->setBuddy(Prices);
    grid->addWidget(pricesLabel, 1, 0);
    grid->addWidget(Prices, 2, 0);

    auto* overrides = new QFormLayout;
    auto* quantity = number(Lines, "Quantity", moxNumericTypes::ntQuantity);
    auto* multiplier = number(Lines, "Guest Multiplier", moxNumericTypes::ntQuantity);
    overrides->addRow(QStringLiteral("&Sales Category"), code(Lines, "Sales Category", lists.clSalesCategory));
    overrides->addRow(QStringLiteral("Con&tract Category"), code(Lines, "Contract Category", lists.clContractCategory));
    overrides->addRow(QStringLiteral("&Work Order Category"),
                      code(Lines, "Work Order Category", lists.clWorkOrderCats));
    overrides->addRow(QStringLiteral("&Guest Multiplier"), multiplier);
    overrides->addRow(QStringLiteral("Multiplier &Rounding"),
                      code(Lines, "Guest Multiplier Rounding", lists.clGuestMultiplierRounding));
    overrides->addRow(QStringLiteral("&Quantity"), quantity);
    overrides->addRow(box(Lines, "Include In Gratuity", "Include in gratuity calculations"));
    overrides->addRow(box(Lines, "Add To Price Per Person", "Add to price per person total"));
    overrides->addRow(box(Lines, "Suppress Price/Quantity", "Suppress price & quantity on contracts"));
    MakePrintOnList(ItemPanel);
    overrides->addRow(QStringLiteral("Print O&n"), PrintOn);
    grid->addLayout(overrides, 0, 1, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    bodyLayout->addWidget(ItemPanel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(900, 600);

    PairQuantities(quantity, multiplier);
    SpellCheckFields({workOrderNote});
    cbCatalogItem->OnValidate = [this](QObject*) { EvaluateItem(); };
    // Picking from the list compares names exactly, leaving the field ignores case; see
    // ItemChosen.
    connect(cbCatalogItem, &moxLookUpCombo::CloseUp, this, [this] { ItemChosen(false); });
    cbCatalogItem->OnClear = [this](QObject*) { EvaluateItem(); };
    // Comes last, once the editors, hooks and layout exist.
    FinishConstruction();
}

// Reads the line's field rather than the combo's text, so the checks below see what has been
// stored. Without an open table or a line the result is empty, the same as no item chosen.
QString TTemplateItemCatalogForm::LineItem() const
{
    return Lines->Active() && !Lines->IsEmpty() ? Lines->FieldByName(CatalogShortName).AsString() : QString();
}

bool TTemplateItemCatalogForm::eventFilter(QObject* watched, QEvent* event)
{
    // The drop-down's own focus changes are no entering or leaving of the field.
    const bool popup = (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
                       static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
    if (watched == cbCatalogItem && !popup) {
        // Entering the field notes the item as the base for comparison; leaving it compares. The
        // event still goes on to the base class, so the combo behaves as usual.
        if (event->type() == QEvent::FocusIn)
            m_rememberedItem = LineItem();
        else if (event->type() == QEvent::FocusOut)
            ItemChosen(true);
    }
    return TemplateLineEditor::eventFilter(watched, event);
}

// Copies the item into the line only when it really changed, since copying would overwrite
// quantities or categories set by hand. With "SOUP" remembered and "Soup" now in the line, leaving
// the field counts as no change, while picking it from the list does. Before the form is shown
// nothing is copied.
void TTemplateItemCatalogForm::ItemChosen(bool ignoringCase)
{
    const QString chosen = LineItem();
    const Qt::CaseSensitivity sensitivity = ignoringCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (!Shown() || chosen.isEmpty() || chosen.compare(m_rememberedItem, sensitivity) == 0) {
        EvaluateItem();
        return;
    }
    // The line goes into edit only once the item is found. An unknown name leaves its other fields
    // alone, and EvaluateItem marks the error.
    if (Catalog->Locate(CatalogShortName, chosen)) {
        EditLine();
        SetTemplateLineFromCatalog(*Catalog, *Lines);
        Lines->RefreshControls();
    }
    // Remembered at once, so that leaving the field after picking from the list does not copy the
    // same item again.
    m_rememberedItem = chosen;
    EvaluateItem();
}

// Locate does two jobs: it tells whether the item exists and moves Catalog to it, which the
// read-only fields and the base cost depend on. An empty name is not looked up.
void TTemplateItemCatalogForm::EvaluateItem()
{
    const QString name = LineItem();
    const bool chosen = !name.isEmpty() && Catalog->Locate(CatalogShortName, name);
    cbCatalogItem->SetMsgState(chosen ? S::msNormal : S::msError);
    ItemPanel->setVisible(chosen);
    // The panel is hidden by now, so what it still holds from an earlier item is not seen.
    if (!chosen)
        return;
    Catalog->RefreshControls();
    // The prices come from the line, not from the catalog item, so they are the ones stored with
    // this template.
    Prices->SetPrices(PricesOf(*Lines));
}

// The name is remembered before anything else, so that passing through the field unchanged leaves
// the line's stored values as they are.
void TTemplateItemCatalogForm::LineLoaded()
{
    m_rememberedItem = LineItem();
    EvaluateItem();
}

#include "moc_velTemplateItemCatalogForm.cpp"

/*
 * Edits a template line whose texts, numbers and categories are its own, through editors bound
 * directly to the Lines table. Prices go another way: the grid holds a price array, and an edited
 * price is written back to the line as bytes. Loading a line records its unit cost in
 * m_rememberedCost. After a post the stored cost is compared with that figure, and a difference is
 * handed to CarryTemplateLineCost, so a line has to be loaded before its post can be judged.
 */
#include "catalog/windows/velTemplateItemDirectForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/PriceListGrid.h"
#include "catalog/engine/TemplateLineCosts.h"
#include "catalog/engine/TemplateLineDefaults.h"
#include "components/data/mxOrderedTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxNumericEdit.h"
#include "components/data/mxTypSupStatus.h"
#include "components/textformats/mxFormattedText.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "components/toolbar/mxToolBar.h"
#include "components/data/FieldNames.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using vfields::UnitCost;

} // namespace

TTemplateItemDirectForm::TTemplateItemDirectForm(QWidget* parent)
    : TemplateLineEditor(0, "TemplateItemDirectForm", "Directly Entered Template Line", parent)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);

    auto* texts = new QFormLayout;
    edtTitle = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Title"));
    edtDescription = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Description"));
    edtWorkOrderNote = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Work Order Note"));
    edtTitle->setMaximumHeight(48);
    for (moxFormattedText* text : {edtDescription, edtWorkOrderNote})
        text->setMaximumHeight(80);
    texts->addRow(QStringLiteral("T&itle"), edtTitle);
    texts->addRow(QStringLiteral("&Description"), edtDescription);
    texts->addRow(QStringLiteral("W&ork Order Note"), edtWorkOrderNote);
    grid->addLayout(texts, 0, 0);

    Prices = new TPriceListGrid(QStringLiteral("Price"), body);
    Prices->setObjectName(QStringLiteral("Prices"));
    // The grid asks for the cost through this callback and gets what stands in the editor, posted
    // or not. edtUnitCost is still null at this point and is created further down, so BaseCost
    // must not be called before then.
    Prices->BaseCost = [this] { return edtUnitCost->GetAsCurrency(); };
    Prices->OnPriceEdited = [this](int list) { PriceEdited(list); };
    auto* pricesLabel = new QLabel(QStringLiteral("&Prices"), body);
    pricesLabel->setBuddy(Prices);
    grid->addWidget(pricesLabel, 1, 0);
    grid->addWidget(Prices, 2, 0);

    auto* numbers = new QFormLayout;
    const auto number = [&](const char* field, moxNumericTypes kind) {
        auto* editor = BindEditor(new moxNumericEdit(body), Lines, QString::fromLatin1(field));
        editor->SetNumericType(kind);
        return editor;
    };
    // The editor receives the address of the list, so the list has to outlive it; the lists used
    // here belong to the main database's TCodeLists.
    const auto code = [&](const char* field, moxCodeList& list) {
        auto* editor = BindEditor(new moxCTEdit(body), Lines, QString::fromLatin1(field));
        editor->SetCodeList(&list);
        return editor;
    };
    edtUnitCost = number("Unit Cost", moxNumericTypes::ntCurrency);
    edtQuantity = number("Quantity", moxNumericTypes::ntQuantity);
    edtGuestMultiplier = number("Guest Multiplier", moxNumericTypes::ntQuantity);
    numbers->addRow(QStringLiteral("Unit &Cost"), edtUnitCost);
    numbers->addRow(QStringLiteral("&Quantity"), edtQuantity);
    numbers->addRow(QStringLiteral("&Guest Multiplier"), edtGuestMultiplier);
    numbers->addRow(QStringLiteral("Multiplier &Rounding"),
                    code("Guest Multiplier Rounding", lists.clGuestMultiplierRounding));
    numbers->addRow(QStringLiteral("Item T&ype"), code("Item Type", lists.clCatalogItemType));
    numbers->addRow(QStringLiteral("Con&tract Category"), code("Contract Category", lists.clContractCategory));
    numbers->addRow(QStringLiteral("&Work Order Category"), code("Work Order Category", lists.clWorkOrderCats));
    numbers->addRow(QStringLiteral("&Sales Category"), code("Sales Category", lists.clSalesCategory));
    cbTax1Category = code("Tax 1 Category", lists.clTax1Categories);
    cbTax2Category = code("Tax 2 Category", lists.clTax2Categories);
    AddTaxRows(*numbers, cbTax1Category, cbTax2Category);
    // Each pair holds the field name in Lines, then the caption shown to the user. The field name
    // makes the binding, so a caption can be reworded without touching the data.
    const std::pair<const char*, const char*> boxes[] = {
        {"Include In Gratuity", "Include in gratuity calculations"},
        {"Add To Price Per Person", "Add to price per person total"},
        {"Suppress Price/Quantity", "Suppress price & quantity on contracts"},
        {"Use Formula", "Use formula for sales distribution"}};
    for (const auto& [field, caption] : boxes) {
        auto* box = BindEditor(new moxCheckBox(body), Lines, QString::fromLatin1(field));
        box->SetCaption(QString::fromLatin1(caption));
        numbers->addRow(box);
    }
    MakePrintOnList(body);
    numbers->addRow(QStringLiteral("Print O&n"), PrintOn);
    // Spans the three rows that the texts, the price label and the price grid take in the left
    // column. Row 2 alone has a stretch factor, so extra height goes to the price grid.
    grid->addLayout(numbers, 0, 1, 3, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(900, 600);

    PairQuantities(edtQuantity, edtGuestMultiplier);
    SpellCheckFields({edtTitle, edtDescription, edtWorkOrderNote});
    // Typing a cost changes what BaseCost returns although no price was edited, so the grid is
    // invalidated on every text change.
    connect(edtUnitCost, &QLineEdit::textChanged, Prices, [this] { Prices->InvalidateTable(); });
    FinishConstruction();
}

void TTemplateItemDirectForm::NewLineDefaults()
{
    vcatalog::SetDirectLineDefaults(*Lines);
}

// A null cost reads as zero, so a line without a cost and a line costing 0 compare as equal. It
// needs a current record, which is why LineLoaded tests for an empty table first.
vbase::Currency TTemplateItemDirectForm::PostedCost() const
{
    const vdb::Field& cost = Lines->FieldByName(UnitCost);
    return cost.IsNull() ? vbase::Currency() : cost.AsCurrency();
}

void TTemplateItemDirectForm::LineLoaded()
{
    // Sets the figure that LinePosted compares against. Without this step a newly loaded line
    // would be measured against the cost of the line before it.
    m_rememberedCost = Lines->IsEmpty() ? vbase::Currency() : PostedCost();
    Prices->SetPrices(PricesOf(*Lines));
    Prices->SetReadOnly(!MayChange());
}

void TTemplateItemDirectForm::PriceEdited(int list)
{
    if (!Shown() || !MayChange())
        return;
    // Taken by reference, so the change below lands in the grid's own array and the bytes stored
    // afterwards match what the grid holds.
    PriceListArray& prices = Prices->Prices();
    SetListPriceChange(prices, list, vbase::Clock::Today(), edtUnitCost->GetAsCurrency());
    EditLine();
    // The whole array goes into one field, so editing a single list rewrites the prices of all
    // lists on the line.
    Lines->FieldByName(QStringLiteral("Prices")).SetAsBytes(prices.ToBytes());
}

void TTemplateItemDirectForm::LinePosted()
{
    const vdb::Field& posted = Lines->FieldByName(UnitCost);
    const vbase::Currency cost = PostedCost();
    // With 4.00 remembered, a posted 4.50 counts as changed, and so does a cost that was cleared
    // to null. A null cost with zero remembered does not, so new lines without a cost start no
    // update.
    const bool changed = posted.IsNull() ? !m_rememberedCost.IsZero() : cost != m_rememberedCost;
    if (!changed)
        return;
    vcatalog::CostCarryOutcome outcome;
    ShowStatusMessage(QStringLiteral("Please wait, updating quotes, orders, and bars . . ."));
    try {
        outcome =
            vcatalog::CarryTemplateLineCost(Lines->FieldByName(QStringLiteral("Transaction Number")).AsInteger(), cost);
    } catch (const std::exception& error) {
        // The wait message is taken down before the error box opens. Returning here leaves
        // m_rememberedCost at the old figure, so another post of this line still sees a difference
        // and tries again.
        ShowStatusMessage(QString());
        vui::ShowError(error, QStringLiteral("The new cost was not carried into every order: "));
        return;
    }
    ShowStatusMessage(QString());
    // Moved on after the carry has returned, so a second post with the same cost does no further
    // work.
    m_rememberedCost = cost;
    if (!outcome.busy.isEmpty())
        vui::ShowMessage(QStringLiteral("These are in use elsewhere and keep the old cost: ") +
                         outcome.busy.join(QStringLiteral(", ")));
}

#include "moc_velTemplateItemDirectForm.cpp"

/*
 * Edits one sales credit line, or shows it read-only when built as a view. Most editors are bound
 * to fields of Lines; a separate Catalog table serves the item lookup and the recipe check. Typing
 * a quantity, unit price or unit cost runs the matching Validate method, which recalculates the
 * extended amounts from the editors and writes a changed one back to the line. Leaving the lookup
 * or closing its list with another item refills the line from the catalog. m_rememberedItem keeps
 * the same item from filling twice, and m_loading lets loading refresh the figures without
 * touching the stored line.
 */
#include "receivables/windows/velDetailEditOpenSalesCreditsForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxMessageCode.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;
using vbase::Currency;

// Limits come as text and are parsed into Currency. Binding is optional: a null table leaves the
// editor without a field, as pCostPrice needs, and field is then not read, so it may be null too.
moxNumericEdit* Number(QWidget* parent, moxTable* table, const char* field, moxNumericTypes kind, const char* low,
                       const char* high)
{
    auto* editor = new moxNumericEdit(parent);
    if (table)
        BindEditor(editor, table, QString::fromLatin1(field));
    editor->SetNumericType(kind);
    editor->SetRangeLo(Currency::Parse(QString::fromLatin1(low)));
    editor->SetRangeHi(Currency::Parse(QString::fromLatin1(high)));
    return editor;
}

// Binds a check box to a boolean of the line; unlike Number it has no unbound form, so the table
// must be given.
moxCheckBox* Check(QWidget* parent, moxTable* table, const char* field, const char* caption)
{
    auto* box = BindEditor(new moxCheckBox(parent), table, QString::fromLatin1(field));
    box->SetCaption(QString::fromLatin1(caption));
    return box;
}

// A field the table does not have counts as empty, just like a null or an empty string, so callers
// need no check of their own before asking.
bool Empty(const vdb::Table& line, const char* field)
{
    const vdb::Field* value = line.FindField(QString::fromLatin1(field));
    return !value || value->IsNull() || value->AsString().isEmpty();
}

} // namespace

// The editable form is the delegated constructor with view false, so both forms share one layout
// and one set of connections.
TDetailFormOpenSalesCredits::TDetailFormOpenSalesCredits(QWidget* parent)
    : TDetailFormOpenSalesCredits(false, "DetailFormOpenSalesCredits", parent)
{
}

// The view reads the lines' register copies under the register row, the ones every credit keeps.
TDetailFormOpenSalesCredits::TDetailFormOpenSalesCredits(bool view, const char* objectName, QWidget* parent)
    : DetailLineEditor({.RightsArea = QStringLiteral("Sales Credits"),
                        .Records = QStringLiteral("sales credits"),
                        .Record = QStringLiteral("sales credit"),
                        .HeaderTable = view ? &TMainDatabase::SalesCreditsRegister : &TMainDatabase::SalesCredits,
                        .LineTable = view ? &TMainDatabase::DetailLinesRegister : &TMainDatabase::DetailLines},
                       NoLineType, objectName, "Detail Form", parent),
      m_view(view)
{
    // The base gets its tables from the parameter view and not from m_view, because a member is
    // initialized only after the base class is constructed.
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    // The form opens its own table on the catalog, so the Locate calls below move this cursor and
    // not the one of module.Catalog.
    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->setObjectName(QStringLiteral("Catalog"));
    Catalog->SetIndexName(QStringLiteral("by Short Name"));
    Catalog->SetMonitor(&module.Catalog);

    auto* left = new QFormLayout;
    CatalogShortName = new moxLookUpCombo(this);
    CatalogShortName->setObjectName(QStringLiteral("CatalogShortName"));
    CatalogShortName->SetDataSource(Lines);
    CatalogShortName->SetDataField(vfields::CatalogShortName);
    CatalogShortName->SetListSource(Catalog);
    CatalogShortName->SetKeyField(vfields::CatalogShortName);
    CatalogShortName->SetListField(QStringLiteral("Catalog Short Name;TitleString"));
    CatalogShortName->setMaxVisibleItems(20);
    CatalogShortName->SetDropDownWidth(400);
    // The filter sees the focus entering and leaving the lookup, which is how the item held at
    // entry is remembered and a change noticed at exit.
    CatalogShortName->installEventFilter(this);
    left->addRow(QStringLiteral("C&atalog Item"), CatalogShortName);
    ItemTitle = BindEditor(new moxFormattedText(this), Lines, QStringLiteral("Title"));
    ItemDescription = BindEditor(new moxFormattedText(this), Lines, QStringLiteral("Description"));
    ItemTitle->setMaximumHeight(48);
    ItemDescription->setMaximumHeight(90);
    left->addRow(QStringLiteral("T&itle"), ItemTitle);
    left->addRow(QStringLiteral("&Description"), ItemDescription);
    // Binds a code editor to its field and its code list. NewLineDefaults takes its default codes
    // from the same five lists, so a list changed here must be changed there as well.
    const auto code = [&](const char* field, moxCodeList& list) {
        auto* editor = BindEditor(new moxCTEdit(this), Lines, QString::fromLatin1(field));
        editor->SetCodeList(&list);
        return editor;
    };
    ItemType = code("Item Type", lists.clCatalogItemType);
    ItemSalesCategory = code("Sales Category", lists.clSalesCategory);
    ItemContractCategory = code("Contract Category", lists.clContractCategory);
    Tax1Category = code("Tax 1 Category", lists.clTax1Categories);
    Tax2Category = code("Tax 2 Category", lists.clTax2Categories);
    left->addRow(QStringLiteral("Item &Type"), ItemType);
    left->addRow(QStringLiteral("&Sales Category"), ItemSalesCategory);
    left->addRow(QStringLiteral("&Contract Category"), ItemContractCategory);
    left->addRow(site.ShortTax1Name + QStringLiteral(" Rate"), Tax1Category);
    left->addRow(site.ShortTax2Name + QStringLiteral(" Rate"), Tax2Category);
    // A tax the site does not use hides its whole row, label included. The editor stays bound, and
    // NewLineDefaults still gives the field its default code. The row must already be in the
    // layout to be hidden.
    left->setRowVisible(Tax1Category, site.UseTax1);
    left->setRowVisible(Tax2Category, site.UseTax2);

    auto* right = new QFormLayout;
    constexpr const char* moneyLow = "-9999999999.9999";
    constexpr const char* moneyHigh = "9999999999.9999";
    Quantity = Number(this, Lines, "Quantity", moxNumericTypes::ntQuantity, "-99999.9999", "9999.9999");
    UnitPrice = Number(this, Lines, "Unit Price", moxNumericTypes::ntCurrency, moneyLow, moneyHigh);
    ItemUnitCost = Number(this, Lines, "Unit Cost", moxNumericTypes::ntCurrency, moneyLow, moneyHigh);
    ExtendedPrice = Number(this, Lines, "Extended Price", moxNumericTypes::ntCurrency, moneyLow, moneyHigh);
    // The extended price is derived from quantity and unit price alone, so it takes neither typing
    // nor focus. The extended cost keeps its focus, because ExtendedCostEnter decides on entry
    // whether it may be typed.
    ExtendedPrice->setReadOnly(true);
    ExtendedPrice->setFocusPolicy(Qt::NoFocus);
    ExtendedCost = Number(this, Lines, "Extended Cost", moxNumericTypes::ntCurrency, moneyLow, moneyHigh);
    // A credit's cost over its negative price is negative: shown as it is, never cut to 0..100 (a
    // percentage editor takes no negative value).
    pCostPrice = Number(this, nullptr, nullptr, moxNumericTypes::ntQuantity, "-999999.9999", "999999.9999");
    pCostPrice->setObjectName(QStringLiteral("pCostPrice"));
    pCostPrice->setReadOnly(true);
    pCostPrice->setFocusPolicy(Qt::NoFocus);
    // This sets only which message belongs to which editor; whether it shows is decided by the
    // OnValidate handlers below.
    const std::pair<moxNumericEdit*, int> warned[] = {
        {Quantity, NegativeQuantityMessage}, {UnitPrice, PriceNotNegativeMessage}, {ItemUnitCost, NegativeCostMessage}};
    for (const auto& [editor, message] : warned) {
        editor->SetMsgTable(&lists.clErrorsAndWarnings);
        editor->SetMsgWarn(message);
    }
    right->addRow(QStringLiteral("&Quantity"), Quantity);
    right->addRow(QStringLiteral("Unit &Price"), UnitPrice);
    right->addRow(QStringLiteral("Unit C&ost"), ItemUnitCost);
    right->addRow(QStringLiteral("Extended Price"), ExtendedPrice);
    right->addRow(QStringLiteral("&Extended Cost"), ExtendedCost);
    right->addRow(QStringLiteral("% Cost/Price"), pCostPrice);
    ItemIncludeInGrat = Check(this, Lines, "Calculate Service Charge", "Include in gratuity calculations");
    SuppressPQ = Check(this, Lines, "Suppress Price/Quantity", "Suppress price & quantity on contracts");
    pickSynch = Check(this, Lines, "Synchronize", "Synchronize with picker");
    for (moxCheckBox* box : {ItemIncludeInGrat, SuppressPQ, pickSynch})
        right->addRow(box);
    PrintOn = MakePrintOnList(this, Lines);
    right->addRow(QStringLiteral("Print O&n"), PrintOn);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(12, 8, 12, 4);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    Audit = new moxAuditPanel(this);
    Audit->SetDataTable(Lines);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(columns);
    layout->addStretch(1);
    layout->addWidget(Audit);
    resize(820, 560);

    // The warnings follow every load and keystroke; the derived figures follow what is typed.
    Quantity->OnValidate = [this](QObject*) {
        Quantity->SetMsgState(Quantity->GetAsCurrency() < Currency() ? S::msWarn : S::msNormal);
    };
    UnitPrice->OnValidate = [this](QObject*) {
        UnitPrice->SetMsgState(UnitPrice->GetAsCurrency() >= Currency() ? S::msWarn : S::msNormal);
    };
    ItemUnitCost->OnValidate = [this](QObject*) {
        ItemUnitCost->SetMsgState(ItemUnitCost->GetAsCurrency() < Currency() ? S::msWarn : S::msNormal);
    };
    // Qt sends textEdited for typing but not for text set by code, so the amounts written by the
    // recalculation do not start another one.
    connect(Quantity, &QLineEdit::textEdited, this, [this] { QuantityValidate(); });
    connect(UnitPrice, &QLineEdit::textEdited, this, [this] { UnitPriceValidate(); });
    connect(ItemUnitCost, &QLineEdit::textEdited, this, [this] { ItemUnitCostValidate(); });
    ItemUnitCost->installEventFilter(this);
    ExtendedCost->installEventFilter(this);
    // Picking from the list fills the line at once, without waiting for the focus to leave. The
    // exit that follows finds the item already remembered and does nothing more.
    connect(CatalogShortName, &moxLookUpCombo::CloseUp, this, [this] { CatalogShortNameExit(); });
    CatalogShortName->OnClear = [this](QObject*) {
        // Forgetting the item lets the same one be chosen again after a clear and still fill the
        // line; otherwise it would equal the remembered item and be skipped.
        m_rememberedItem.clear();
        pickSynch->setEnabled(false);
    };
    SpellCheckFields({ItemTitle, ItemDescription});
    // MakeReadOnly finds the editors through findChildren, so it has to run after they have all
    // been created.
    FinishConstruction();
    if (m_view)
        MakeReadOnly();
}

TDetailFormOpenSalesCredits::~TDetailFormOpenSalesCredits()
{
    // The watched editors are child widgets that Qt deletes after this body has run. Without the
    // filter, their last focus events no longer come to a form that is half destroyed.
    for (QObject* watched : std::initializer_list<QObject*>{CatalogShortName, ItemUnitCost, ExtendedCost})
        watched->removeEventFilter(this);
}

// Reads the item from the line's field and not from the lookup's text. The result is empty when
// the table is closed or has no line, so callers test only for an empty string.
QString TDetailFormOpenSalesCredits::LineItem() const
{
    return Lines->Active() && !Lines->IsEmpty() ? Lines->FieldByName(vfields::CatalogShortName).AsString() : QString();
}

bool TDetailFormOpenSalesCredits::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The drop-down's own focus changes are no entering or leaving of the field.
        const bool popup = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == CatalogShortName && !popup) {
            if (in)
                m_rememberedItem = LineItem();
            else
                CatalogShortNameExit();
        } else if (watched == ItemUnitCost && in) {
            ItemUnitCostEnter();
        } else if (watched == ExtendedCost && in) {
            ExtendedCostEnter();
        }
    }
    // The event is only observed here; the base class still decides whether it is consumed.
    return DetailLineEditor::eventFilter(watched, event);
}

// ---- The derived figures

bool TDetailFormOpenSalesCredits::RecalcExtended(moxNumericEdit& unit, moxNumericEdit& extended)
{
    // The shown amount is compared after rounding to cents. With a quantity of 3 and a unit price
    // of -12.50 the result is -37.50; if the editor already shows that, nothing is written and the
    // line is not put into edit.
    const Currency amount = RoundToCents(unit.GetAsCurrency() * Quantity->GetAsCurrency());
    if (amount == extended.GetAsCurrency())
        return false;
    extended.SetAsCurrency(amount);
    // The editor is brought up to date in any case, but the field only once the form is shown and
    // not while a line loads. Otherwise merely opening a line could change it. EditLine comes
    // before the field is written.
    if (Shown() && !m_loading) {
        EditLine();
        Lines->FieldByName(extended.DataField()).SetAsCurrency(amount);
    }
    return true;
}

void TDetailFormOpenSalesCredits::RecalcPercent()
{
    // Both amounts come from the editors, so the extended ones must be recalculated before this is
    // called.
    pCostPrice->SetAsQuantity(vorders::CostPricePercent(ExtendedCost->GetAsCurrency(), ExtendedPrice->GetAsCurrency()));
}

void TDetailFormOpenSalesCredits::QuantityValidate()
{
    // Quantity affects both extended amounts. The percentage is renewed even if neither changed,
    // because after a catalog fill the editors may already show the right amounts while the
    // percentage still belongs to the former item.
    Quantity->Validate();
    RecalcExtended(*UnitPrice, *ExtendedPrice);
    RecalcExtended(*ItemUnitCost, *ExtendedCost);
    RecalcPercent();
}

void TDetailFormOpenSalesCredits::UnitPriceValidate()
{
    UnitPrice->Validate();
    // Only the price side depends on the unit price. With a quantity of 2, going from -10.00 to
    // -10.50 moves the extended price from -20.00 to -21.00 and renews the percentage; an
    // unchanged product leaves it alone.
    if (RecalcExtended(*UnitPrice, *ExtendedPrice))
        RecalcPercent();
}

void TDetailFormOpenSalesCredits::ItemUnitCostValidate()
{
    ItemUnitCost->Validate();
    // The counterpart for the cost side: the extended price is not touched.
    if (RecalcExtended(*ItemUnitCost, *ExtendedCost))
        RecalcPercent();
}

// A unit cost is the catalog's, typed only for an item made from a recipe.
void TDetailFormOpenSalesCredits::ItemUnitCostEnter()
{
    const QString item = CatalogShortName->currentText().isEmpty() ? QString() : LineItem();
    // The order of the conditions matters: the recipe field is read from the current catalog row,
    // which is the right one only after Locate has found the item.
    const bool typed =
        !item.isEmpty() && Catalog->Locate(vfields::CatalogShortName, item) && !Empty(*Catalog, "Recipe Short Name");
    // The state is set anew on each entry, so m_view must be part of it; otherwise entering the
    // field would undo what MakeReadOnly did.
    ItemUnitCost->setReadOnly(!typed || m_view);
}

// The extended cost follows a unit cost; without one it is typed.
void TDetailFormOpenSalesCredits::ExtendedCostEnter()
{
    // A unit cost of 4.00 locks the extended cost, a unit cost of 0 opens it, and the view keeps
    // it locked in both cases.
    ExtendedCost->setReadOnly(!ItemUnitCost->GetAsCurrency().IsZero() || m_view);
}

// ---- The catalog item

void TDetailFormOpenSalesCredits::CatalogShortNameExit()
{
    const QString item = LineItem();
    // Done before the early return, so the check box follows the item even when the line is not
    // filled again.
    pickSynch->setEnabled(!item.isEmpty() && !m_view);
    if (!Shown() || m_view || item.isEmpty() || item == m_rememberedItem)
        return;
    // Remembered before the lookup, so an item missing from the catalog is not searched for again
    // at the next exit, and the CloseUp and focus-out calls fill the line once between them.
    m_rememberedItem = item;
    if (!Catalog->Locate(vfields::CatalogShortName, item))
        return;
    EditLine();
    // The quantity typed stays, as on a drop onto a line; the fill would put the item's (0) over it.
    vdb::Field& quantity = Lines->FieldByName(QStringLiteral("Quantity"));
    // A null quantity is read as zero, and zero counts as nothing typed. A quantity of 5 survives
    // the fill, while for 0 or null the value the fill leaves is kept.
    const Currency typed = quantity.IsNull() ? Currency() : quantity.AsCurrency();
    FillSalesCreditLineFromCatalog(*Catalog, *Lines, Header->FieldByName(QStringLiteral("Price List")).AsInteger(), 0);
    if (!typed.IsZero())
        quantity.SetAsCurrency(typed);
    Lines->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Currency());
    // QuantityValidate calculates from the editors and not from the fields, so the editors must
    // show the filled values first.
    Lines->RefreshControls();
    QuantityValidate();
}

// ---- The line

void TDetailFormOpenSalesCredits::NewLineDefaults()
{
    // The values go straight into the fields of the new line, and a new line counts toward the
    // service charge until the user clears the box.
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    const std::pair<const char*, moxCodeList*> defaults[] = {{"Item Type", &lists.clCatalogItemType},
                                                             {"Sales Category", &lists.clSalesCategory},
                                                             {"Contract Category", &lists.clContractCategory},
                                                             {"Tax 1 Category", &lists.clTax1Categories},
                                                             {"Tax 2 Category", &lists.clTax2Categories}};
    for (const auto& [field, list] : defaults)
        Lines->FieldByName(QString::fromLatin1(field)).SetAsInteger(list->GetDefaultCode());
    Lines->FieldByName(QStringLiteral("Calculate Service Charge")).SetAsBoolean(true);
}

void TDetailFormOpenSalesCredits::LineLoaded()
{
    // The stored item counts as already handled, so passing through the lookup without a change
    // does not refill the line and overwrite prices typed earlier.
    m_rememberedItem = LineItem();
    pickSynch->setEnabled(!m_rememberedItem.isEmpty() && !m_view);
    // Runs before the early return, so a line without an item, or with one no longer in the
    // catalog, still shows its percentage from the stored amounts.
    RecalcPercent();
    if (m_rememberedItem.isEmpty() || !Catalog->Locate(vfields::CatalogShortName, m_rememberedItem))
        return;
    // Brings the shown figures up to date; the line itself changes only by what is typed.
    m_loading = true;
    // With m_loading set, RecalcExtended updates the editors but neither calls EditLine nor writes
    // a field. The flag must be cleared again at once, or later typing would not reach the line.
    QuantityValidate();
    m_loading = false;
}

// A line with nothing to say (no item, title or description) counts for nothing.
void TDetailFormOpenSalesCredits::BeforeLinePost()
{
    // Any one of the three texts keeps the line as it is. A line holding just a quantity of 3 and
    // a unit price is posted with quantity 0.
    if (!Empty(*Lines, "Catalog Short Name") || !Empty(*Lines, "Title") || !Empty(*Lines, "Description"))
        return;
    Lines->FieldByName(QStringLiteral("Guest Multiplier")).SetAsCurrency(Currency());
    Lines->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(Currency());
    // What the editor still holds would be written over it.
    Quantity->LoadFromField();
}

void TDetailFormOpenSalesCredits::EveryShow()
{
    // Applied at each show, and the view passes false whatever rights the user has.
    ApplyPrintOnRights(*PrintOn, MayChange() && !m_view);
}

// Every editor shows the line and none takes typing; the toolbar offers no save.
void TDetailFormOpenSalesCredits::MakeReadOnly()
{
    // The code editors and check boxes are set here in addition to ShowReadOnly. The two cost
    // editors also test m_view on entry, since their state is set again there.
    ShowReadOnly(*this, *ToolBar);
    for (moxCTEdit* editor : findChildren<moxCTEdit*>())
        editor->SetReadOnly(true);
    for (moxCheckBox* box : findChildren<moxCheckBox*>())
        box->SetReadOnly(true);
}

#include "moc_velDetailEditOpenSalesCreditsForm.cpp"

/*
 * Edits one line of an event bar and keeps its calculated amounts in step with what the user
 * enters. A picked item brings its texts, prices and defaults from the catalog, a changed
 * multiplier or rounding leads to a new opening quantity, and a changed quantity to a new
 * consumption. Each of these paths builds a BarLineAmounts from row and editors, lets the line
 * rules change it and writes it back to the row. The controls are then reloaded under m_loading,
 * so that the reload does not start the next calculation. The register view uses the same form on
 * the register's tables, where these handlers return early.
 */
#include "catalog/windows/velEventBarDetailForm.h"

#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/EventBarLineRules.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Field.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

using S = moxMessageStates;
using vbase::Currency;
using vfields::CatalogShortName;

// Header and lines are chosen together by the same flag, so a current header cannot be combined
// with register lines. The tables are given as pointers to members of the main database, and the
// rights area is the same for both views.
vcatalog::DetailLineEditorKind BarLineKind(bool registerView)
{
    return {.RightsArea = vcatalog::EventBarsRight,
            .Records = QStringLiteral("event bars"),
            .Record = QStringLiteral("event bar"),
            .HeaderTable = registerView ? &TMainDatabase::EventBarsRegister : &TMainDatabase::EventBars,
            .LineTable = registerView ? &TMainDatabase::EventBarLinesRegister : &TMainDatabase::EventBarLines};
}

} // namespace

// Lines, Header and ToolBar come from the base class, which is built first, so the editors can be
// bound to them straight away. The calculation handlers are attached after all editors exist,
// because ShownAmounts reads every input whichever of them changed.
TEventBarDetailForm::TEventBarDetailForm(bool registerView, QWidget* parent)
    : DetailLineEditor(BarLineKind(registerView), NoLineType,
                       registerView ? "EventBarDetailRegisterForm" : "EventBarDetailForm", "Event Bar Detail Line",
                       parent),
      m_registerView(registerView)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    Catalog = new moxTable(module.db(), module.Catalog.TableName(), this);
    Catalog->setObjectName(QStringLiteral("Catalog"));
    Catalog->SetIndexName(QStringLiteral("by Short Name"));

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    cbCatalogItem = new moxLookUpCombo(body);
    cbCatalogItem->setObjectName(QStringLiteral("CatalogItem"));
    cbCatalogItem->SetDataSource(Lines);
    cbCatalogItem->SetDataField(CatalogShortName);
    cbCatalogItem->SetListSource(Catalog);
    cbCatalogItem->SetKeyField(CatalogShortName);
    cbCatalogItem->SetListField(QStringLiteral("Catalog Short Name;TitleString"));
    cbCatalogItem->setMaxVisibleItems(12);
    cbCatalogItem->SetMsgTable(&lists.clErrorsAndWarnings);
    cbCatalogItem->SetMsgError(RequiredMessage);
    // CloseUp reports a pick from the list; the event filter adds the case where the field is left
    // without one.
    cbCatalogItem->installEventFilter(this);
    cbCatalogItem->OnClear = [this](QObject*) { EvaluateItem(); };
    connect(cbCatalogItem, &moxLookUpCombo::CloseUp, this, [this] { ItemChosen(); });
    left->addRow(QStringLiteral("C&atalog Short Name"), cbCatalogItem);
    auto* title = BindEditor(new moxFormattedText(body), Lines, QStringLiteral("Title"));
    title->setObjectName(QStringLiteral("Title"));
    title->setMaximumHeight(60);
    left->addRow(QStringLiteral("&Title"), title);

    // Builds an input for a quantity or the multiplier. Negative values are allowed, with bounds
    // of four decimals on either side.
    const auto quantity = [&](const char* field, const char* name) {
        auto* editor = BindEditor(new moxNumericEdit(body), Lines, QString::fromLatin1(field));
        editor->setObjectName(QString::fromLatin1(name));
        editor->SetNumericType(moxNumericTypes::ntQuantity);
        editor->SetRangeLo(Currency::Parse(QStringLiteral("-999999.9999")));
        editor->SetRangeHi(Currency::Parse(QStringLiteral("999999.9999")));
        return editor;
    };
    // Builds a field for a calculated amount. It takes no focus, so Tab runs through the inputs
    // only, and it gets its new values when WriteAmounts reloads it.
    const auto shown = [&](const char* field, const char* name, moxNumericTypes kind) {
        auto* editor = BindEditor(new moxNumericEdit(body), Lines, QString::fromLatin1(field));
        editor->setObjectName(QString::fromLatin1(name));
        editor->SetNumericType(kind);
        editor->setReadOnly(true);
        editor->setFocusPolicy(Qt::NoFocus);
        return editor;
    };
    edtMultiplier = quantity("Guest Multiplier", "edtMultiplier");
    left->addRow(QStringLiteral("&Guest Multiplier"), edtMultiplier);
    cbRounding = BindEditor(new moxCTEdit(body), Lines, QStringLiteral("Guest Multiplier Rounding"));
    cbRounding->setObjectName(QStringLiteral("cbRounding"));
    cbRounding->SetCodeList(&lists.clGuestMultiplierRounding);
    left->addRow(QStringLiteral("Multiplier &Rounding"), cbRounding);
    edtOpening = quantity("Quantity Start", "edtOpening");
    edtAdditions = quantity("Quantity Add", "edtAdditions");
    edtClosing = quantity("Quantity Close", "edtClosing");
    left->addRow(QStringLiteral("&Opening"), edtOpening);
    left->addRow(QStringLiteral("A&dditions"), edtAdditions);
    left->addRow(QStringLiteral("C&losing"), edtClosing);
    edtConsumption = shown("Quantity Consumed", "edtConsumption", moxNumericTypes::ntQuantity);
    left->addRow(QStringLiteral("Consumption"), edtConsumption);
    edtUnitPrice = shown("Unit Price", "edtUnitPrice", moxNumericTypes::ntCurrency);
    edtUnitCost = shown("Unit Cost", "edtUnitCost", moxNumericTypes::ntCurrency);
    edtExtendedPrice = shown("Extended Price", "edtExtendedPrice", moxNumericTypes::ntCurrency);
    edtExtendedCost = shown("Extended Cost", "edtExtendedCost", moxNumericTypes::ntCurrency);
    right->addRow(QStringLiteral("Unit Price"), edtUnitPrice);
    right->addRow(QStringLiteral("Unit Cost"), edtUnitCost);
    right->addRow(QStringLiteral("Extended Price"), edtExtendedPrice);
    right->addRow(QStringLiteral("Extended Cost"), edtExtendedCost);
    chkCorkage = BindEditor(new moxCheckBox(body), Lines, QStringLiteral("Charge Corkage"));
    chkCorkage->setObjectName(QStringLiteral("chkCorkage"));
    chkCorkage->SetCaption(QStringLiteral("Apply corkage charge"));
    right->addRow(chkCorkage);
    PrintOn = MakePrintOnList(body, Lines);
    right->addRow(QStringLiteral("Print O&n"), PrintOn);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->setRowStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(760, 460);

    // The three quantities share one handler, which reads all the editors again instead of relying
    // on the one that changed.
    for (moxNumericEdit* editor : {edtOpening, edtAdditions, edtClosing})
        editor->OnValidate = [this](QObject*) { QuantitiesChanged(); };
    edtMultiplier->OnValidate = [this](QObject*) { GuestsChanged(); };
    connect(cbRounding, &QComboBox::activated, this, [this] { GuestsChanged(); });
    SpellCheckFields({title});
    FinishConstruction();
}

QString TEventBarDetailForm::LineItem() const
{
    // Gives an empty name both when there is no line and when the line names no item; the callers
    // treat the two alike.
    return Lines->Active() && !Lines->IsEmpty() ? Lines->FieldByName(CatalogShortName).AsString() : QString();
}

int TEventBarDetailForm::BarGuests(bool& known) const
{
    const vdb::Field& guests = Header->FieldByName(QStringLiteral("Expected Guests"));
    // Tells a guest count left empty from a stored 0. Both return 0, and OpenFromGuests receives
    // the flag to tell them apart.
    known = !guests.IsNull();
    return known ? guests.AsInteger() : 0;
}

vcatalog::BarLineAmounts TEventBarDetailForm::ShownAmounts() const
{
    // Starts from the row, so amounts without an input here, such as price and cost, are kept. The
    // six values a user can change are then taken from the controls, which can be ahead of the
    // row.
    vcatalog::BarLineAmounts amounts = vcatalog::ReadBarLine(*Lines);
    amounts.GuestMultiplier = edtMultiplier->GetAsCurrency();
    amounts.GuestMultiplierRounding = cbRounding->GetSelectedCode();
    amounts.QuantityStart = edtOpening->GetAsCurrency();
    amounts.QuantityAdd = edtAdditions->GetAsCurrency();
    amounts.QuantityClose = edtClosing->GetAsCurrency();
    amounts.ChargeCorkage = chkCorkage->Checked();
    return amounts;
}

void TEventBarDetailForm::WriteAmounts(const vcatalog::BarLineAmounts& amounts)
{
    // The row has to be in edit state before its fields are set.
    EditLine();
    vcatalog::WriteBarLine(*Lines, amounts);
    // Loading an editor can set off its handler; the flag makes QuantitiesChanged and
    // GuestsChanged return at once.
    m_loading = true;
    for (moxNumericEdit* editor : {edtMultiplier, edtOpening, edtAdditions, edtClosing, edtConsumption, edtUnitPrice,
                                   edtUnitCost, edtExtendedPrice, edtExtendedCost})
        editor->LoadFromField();
    cbRounding->LoadFromField();
    m_loading = false;
}

void TEventBarDetailForm::QuantitiesChanged()
{
    if (m_loading || !Shown() || m_registerView)
        return;
    vcatalog::BarLineAmounts amounts = ShownAmounts();
    vcatalog::ConsumeBarLine(amounts);
    // Writing only on a difference means that passing through a field does not put the line into
    // edit state.
    if (amounts != vcatalog::ReadBarLine(*Lines))
        WriteAmounts(amounts);
}

void TEventBarDetailForm::GuestsChanged()
{
    if (m_loading || !Shown() || m_registerView)
        return;
    vcatalog::BarLineAmounts amounts = ShownAmounts();
    const vcatalog::BarLineAmounts row = vcatalog::ReadBarLine(*Lines);
    // Compares with the row, because validation also comes when the field is left unchanged.
    // Without this test such a visit would calculate the opening quantity again and start an edit.
    if (amounts.GuestMultiplier == row.GuestMultiplier &&
        amounts.GuestMultiplierRounding == row.GuestMultiplierRounding)
        return;
    bool known = false;
    const int guests = BarGuests(known);
    vcatalog::OpenFromGuests(amounts, guests, known, QuantityFromGuests);
    // The amounts also carry quantities so far held only by the editors, so those are stored along
    // with the new opening.
    WriteAmounts(amounts);
}

bool TEventBarDetailForm::eventFilter(QObject* watched, QEvent* event)
{
    // The drop-down's own focus changes are no entering or leaving of the field.
    const bool popup = (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
                       static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
    if (watched == cbCatalogItem && !popup && event->type() == QEvent::FocusOut)
        ItemChosen();
    // This filter does not consume the event; the base class decides whether the control still
    // gets it.
    return DetailLineEditor::eventFilter(watched, event);
}

void TEventBarDetailForm::ItemChosen()
{
    const vbase::Variant& key = cbCatalogItem->KeyValue();
    // An empty lookup falls back to the name in the row.
    const QString chosen = key.IsNullOrEmpty() ? LineItem() : key.AsString();
    // A pick is reported by CloseUp and again when the field loses focus. Comparing with the
    // remembered item stops the second call from replacing a multiplier or title the user has
    // changed since. Case does not count: "merlot" after "Merlot" is the same item.
    if (!Shown() || m_registerView || chosen.isEmpty() || chosen.compare(m_rememberedItem, Qt::CaseInsensitive) == 0) {
        EvaluateItem();
        return;
    }
    // Read again so that prices and defaults come from the catalog as it is now.
    Catalog->Refresh();
    if (Catalog->Locate(CatalogShortName, chosen, {.caseInsensitive = true})) {
        EditLine();
        // Stores the catalog's spelling: "merlot" entered for the item "Merlot" leaves "Merlot" in
        // the line.
        Lines->FieldByName(CatalogShortName).SetAsString(Catalog->FieldByName(CatalogShortName).AsString());
        // Quantities already entered are kept; multiplier, rounding, cost and price are replaced
        // by the item's values.
        vcatalog::BarLineAmounts amounts = ShownAmounts();
        amounts.GuestMultiplier = vorders::CurrencyOrZero(*Catalog, "Default Guest Multiplier");
        const vdb::Field& rounding = Catalog->FieldByName(QStringLiteral("Default Guest Mult Round"));
        amounts.GuestMultiplierRounding = rounding.IsNull() ? 0 : rounding.AsInteger();
        amounts.UnitCost = vorders::CurrencyOrZero(*Catalog, "Unit Cost");
        // The price list is the one in the bar's header; the line has no choice of its own here.
        amounts.UnitPrice = ListPriceOf(*Catalog, Header->FieldByName(QStringLiteral("Price List")).AsInteger());
        vcatalog::ConsumeBarLine(amounts);
        for (const char* field : {"Title", "TitleFmt", "Description", "DescriptionFmt"})
            vorders::CopyValue(*Catalog, *Lines, field);
        CopyPrintOnFlags(*Catalog, *Lines);
        bool known = false;
        const int guests = BarGuests(known);
        vcatalog::OpenFromGuests(amounts, guests, known, QuantityFromGuests);
        vcatalog::WriteBarLine(*Lines, amounts);
        m_loading = true;
        Lines->RefreshControls();
        m_loading = false;
    }
    // Remembered whether or not the catalog has the name, so the same name is not processed again
    // at the next loss of focus.
    m_rememberedItem = chosen;
    EvaluateItem();
}

void TEventBarDetailForm::EvaluateItem()
{
    const QString name = LineItem();
    // A missing name is marked as an error in the same way as one the catalog does not have.
    const bool chosen = !name.isEmpty() && Catalog->Locate(CatalogShortName, name, {.caseInsensitive = true});
    cbCatalogItem->SetMsgState(chosen ? S::msNormal : S::msError);
    // A line that lost its item loses its title too. The test for editing matters because this
    // also runs when a line is merely loaded, and loading must not change it.
    if (name.isEmpty() && Lines->Editing() && !Lines->FieldByName(QStringLiteral("Title")).IsNull()) {
        Lines->FieldByName(QStringLiteral("Title")).Clear();
        Lines->RefreshControls();
    }
}

void TEventBarDetailForm::NewLineDefaults()
{
    // The bar's flag is only the starting value; the check box can change it for the single line.
    Lines->FieldByName(QStringLiteral("Charge Corkage")).SetAsBoolean(vorders::IsSet(*Header, "Charge Corkage"));
}

void TEventBarDetailForm::LineLoaded()
{
    // Remembering the loaded item keeps a visit to the lookup from filling a stored line with
    // catalog defaults again.
    m_rememberedItem = LineItem();
    EvaluateItem();
    // A new line needs its item first. In a stored line the cursor goes to the next quantity
    // likely to be entered: with an opening of 12 to Additions, with an opening of 0 to Opening.
    if (IsNewLine())
        cbCatalogItem->setFocus();
    else if (!edtOpening->GetAsCurrency().IsZero())
        edtAdditions->setFocus();
    else
        edtOpening->setFocus();
}

void TEventBarDetailForm::BeforeLinePost()
{
    // Takes in quantities that the editors hold and the row does not have yet.
    QuantitiesChanged();
    const QString name = LineItem();
    // Without a known item the categories stay as they are, and nothing here stops the post.
    if (name.isEmpty() || !Catalog->Locate(CatalogShortName, name, {.caseInsensitive = true}))
        return;
    EditLine();
    // These fields have no editor on the form. They are copied at every post, not only when an
    // item is picked.
    for (const char* field : {"Sales Category", "Item Type", "Work Order Category", "Contract Category", "Synchronize",
                              "Tax 1 Category", "Tax 2 Category"})
        vorders::CopyValue(*Catalog, *Lines, field);
    // The same flag has a different name in the two tables.
    vorders::CopyValue(*Catalog, "Apply Service Charge", *Lines, "Calculate Service Charge");
}

void TEventBarDetailForm::EveryShow()
{
    if (m_registerView)
        ShowReadOnly(*this, *ToolBar);
    // Applied at each show and after the read-only pass; a register line passes false, whatever
    // rights the user has.
    ApplyPrintOnRights(*PrintOn, !m_registerView && MayChange());
}

#include "moc_velEventBarDetailForm.cpp"

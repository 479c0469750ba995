/*
 * Builds the totals, discount and per-person boxes of the order editor and keeps them in step with
 * the tax calculator. LoadCalculator feeds header settings and lines to TaxCalculator; its
 * OnReCalc runs TaxCalculatorReCalc, which fills the boxes and, once the editor is fully shown,
 * stores moved results in the header. Changes to exemptions, gratuity and discounts go in through
 * CalculatorStep, which catches the engine's failures. A new guest count takes a longer path: the
 * header is posted, then the lines are requantified in one transaction while recalculation is
 * held. EditorActive and ShowComplete keep loading apart from the user's changes.
 */
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDiscountEditManager.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/OrderEditorTotals.h"
#include "orders/windows/OrderEditor.h"
#include "orders/windows/OrderEditorBinding.h"
#include "orders/windows/OrderTotalsWidgets.h"
#include "orders/windows/PackagePricingCombo.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <exception>

namespace vorders {

namespace {

using vbase::Currency;
using S = moxMessageStates;

// A read-only box the Tab key passes by.
moxNumericEdit* Display(QWidget* parent, moxNumericTypes type = moxNumericTypes::ntCurrency)
{
    auto* box = new moxNumericEdit(parent);
    box->SetNumericType(type);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    if (type == moxNumericTypes::ntPercent)
        box->SetRangeHi(Currency::FromInt(10000)); // costs may well exceed the sales
    box->SetAsCurrency(Currency());
    return box;
}

using vorders::FormBox;
using vorders::FormOf;

Currency Hundred()
{
    return Currency::FromInt(100);
}

// A missing editor counts as empty. Nothing is trimmed, so a single space already counts as text.
bool HoldsText(const moxEdit* editor)
{
    return editor && !editor->text().isEmpty();
}

} // namespace

// ---- Making the controls

void OrderEditor::MakeTotalsPanel()
{
    // Needs the editor's pages to be laid out already: it finds its places through the parents of
    // DetailList, PackagePricing, DetailGuaranty, CompanyName, Tax1Exemption and FunctionCategory.
    // Several parent layouts are cast to QBoxLayout without a check, so moving one of these
    // controls to another page or layout type affects this method.
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    const VelmoraGlobals& site = VelmoraGlobals::Instance();

    // Details page: the per-person panel above the lines, the totals and service charge beside.
    QWidget* details = DetailList->parentWidget();
    auto* detailsLayout = static_cast<QBoxLayout*>(details->layout());
    // The grid leaves its place and comes back below the per-person panel, in a new column at
    // index 0. The stretch goes to the grid, so the panel keeps its natural height.
    detailsLayout->removeWidget(DetailList);
    auto* gridColumn = new QVBoxLayout;
    auto* panel = new QHBoxLayout;
    PPNet = Display(details);
    ppTotal = Display(details);
    panel->addWidget(new QLabel(QStringLiteral("Net PP"), details));
    panel->addWidget(PPNet);
    panel->addWidget(new QLabel(QStringLiteral("Total PP"), details));
    panel->addWidget(ppTotal);
    panel->addStretch();
    gridColumn->addLayout(panel);
    gridColumn->addWidget(DetailList, 1);
    detailsLayout->insertLayout(0, gridColumn, 1);

    QWidget* method = PackagePricing->parentWidget();
    dPPNet = Display(method);
    // Not made by Display because it takes input: leaving it runs dPPTotalExit, wired at the end
    // of this method.
    dPPTotal = new moxNumericEdit(method);
    dPPTotal->SetNumericType(moxNumericTypes::ntCurrency);
    btnPPPCalculator = new QPushButton(QStringLiteral("&Formula..."), method);
    btnPPPCalculator->setVisible(false);
    FormOf(method)->addRow(QStringLiteral("PP Net"), dPPNet);
    FormOf(method)->addRow(QStringLiteral("Cost PP"), dPPTotal);
    dPPTotalLabel = qobject_cast<QLabel*>(FormOf(method)->labelForField(dPPTotal));
    dPPTotalLabel->setBuddy(dPPTotal);
    FormOf(method)->addRow(QString(), btnPPPCalculator);

    QWidget* counts = DetailGuaranty->parentWidget();
    DetailGuestTotal = Bound<moxNumericEdit>(counts, Header, "Expected Guest Total");
    DetailGuestTotal->SetNumericType(moxNumericTypes::ntInteger);
    // The total goes above the guaranty.
    const QFormLayout::TakeRowResult guaranty = FormOf(counts)->takeRow(DetailGuaranty);
    FormOf(counts)->addRow(QStringLiteral("T&otal"), DetailGuestTotal);
    // takeRow gives back the label and the field undeleted, so the same pair is added again below
    // the new total. The two layout items now belong to this code and have to be deleted, but not
    // the widgets in them.
    FormOf(counts)->addRow(guaranty.labelItem->widget(), guaranty.fieldItem->widget());
    delete guaranty.labelItem;
    delete guaranty.fieldItem;
    // Both boxes show the same count and get the same limits, 0 to 999999; with different ones, a
    // value copied from one box could be out of range in the other.
    for (moxNumericEdit* guests : {DetailGuestTotal, GuestTotal}) {
        guests->SetRangeLo(Currency());
        guests->SetRangeHi(Currency::FromInt(999999));
    }

    auto* side = new QVBoxLayout;
    auto* totals = FormBox(QStringLiteral("Totals"), details);
    dtSubTotal = Display(totals);
    dtPDiscounts = Display(totals);
    dtFlatDiscount = Display(totals);
    dtTax1 = Display(totals);
    dtTax2 = Display(totals);
    dtGratuity = Display(totals);
    dtTotal = Display(totals);
    FormOf(totals)->addRow(QStringLiteral("Sub-Total"), dtSubTotal);
    FormOf(totals)->addRow(QStringLiteral("% Discounts"), dtPDiscounts);
    FormOf(totals)->addRow(QStringLiteral("Flat Discount"), dtFlatDiscount);
    FormOf(totals)->addRow(site.ShortGratuityName, dtGratuity);
    FormOf(totals)->addRow(site.ShortTax1Name, dtTax1);
    FormOf(totals)->addRow(site.ShortTax2Name, dtTax2);
    FormOf(totals)->addRow(QStringLiteral("Total"), dtTotal);
    // Kinds without deposits get neither box here, so code that touches dtDeposits or Balance has
    // to test hasDeposits first.
    if (m_kind.hasDeposits) {
        dtDeposits = Bound<moxNumericEdit>(totals, Header, "Amount Deposit Total");
        Balance = Bound<moxNumericEdit>(totals, Header, "Amount Balance");
        for (moxNumericEdit* box : {dtDeposits, Balance}) {
            box->SetNumericType(moxNumericTypes::ntCurrency);
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
        }
        FormOf(totals)->addRow(QStringLiteral("Deposits"), dtDeposits);
        FormOf(totals)->addRow(QStringLiteral("Balance"), Balance);
    }
    auto* gratuity = FormBox(QStringLiteral("Service Charge/Gratuity"), details);
    dGratPercent = Bound<moxNumericEdit>(gratuity, Header, "Service Charge");
    dGratPercent->SetNumericType(moxNumericTypes::ntPercent);
    dGratPercent->SetRangeLo(Currency());
    dGratPercent->SetRangeHi(Hundred());
    dGratOverride = Bound<moxCheckBox>(gratuity, Header, "Override Service Charge");
    dGratOverride->SetCaption(QStringLiteral("Override Standard Gratuity"));
    FormOf(gratuity)->addRow(QStringLiteral("&Gratuity Rate"), dGratPercent);
    FormOf(gratuity)->addRow(dGratOverride);
    side->addWidget(totals);
    side->addWidget(gratuity);
    side->addStretch();
    detailsLayout->addLayout(side);

    // Summary page: price and cost per person beside the customer.
    QWidget* customer = CompanyName->parentWidget();
    auto* summaryLayout = static_cast<QBoxLayout*>(customer->parentWidget()->layout());
    // The place is noted before the customer box is taken out, so the new column that holds it
    // lands exactly where it was.
    const int at = summaryLayout->indexOf(customer);
    summaryLayout->removeWidget(customer);
    auto* customerColumn = new QVBoxLayout;
    auto* prices = FormBox(QStringLiteral("Per Person"), customer->parentWidget());
    sumPPP = Display(prices);
    sumTotal = Display(prices);
    sumPPCost = Display(prices);
    sumTotalCost = Display(prices);
    sumCostPercent = Display(prices, moxNumericTypes::ntPercent);
    FormOf(prices)->addRow(QStringLiteral("Price PP/PPL"), sumPPP);
    FormOf(prices)->addRow(QStringLiteral("Total (Net)"), sumTotal);
    FormOf(prices)->addRow(QStringLiteral("Cost PP"), sumPPCost);
    FormOf(prices)->addRow(QStringLiteral("Total Cost"), sumTotalCost);
    FormOf(prices)->addRow(QStringLiteral("% Cost/Total"), sumCostPercent);
    customerColumn->addWidget(customer);
    customerColumn->addWidget(prices);
    customerColumn->addStretch();
    summaryLayout->insertLayout(at, customerColumn, 3);

    // Accounting page: the discounts.
    QWidget* accounting = Tax1Exemption->parentWidget()->parentWidget();
    auto* discounts = FormBox(QStringLiteral("Discounts"), accounting);
    DiscountList = MakeDiscountGrid(discounts, lists.clSalesCategory);
    FormOf(discounts)->addRow(DiscountList);
    auto* flatAmount = new moxNumericEdit(discounts);
    flatAmount->SetNumericType(moxNumericTypes::ntCurrency);
    auto* flatCategory = new moxCTEdit(discounts);
    auto* flatLine = new moxNumericEdit(discounts);
    flatLine->SetNumericType(moxNumericTypes::ntInteger);
    // The flat discount can only be put on a line that exists: the range runs from 1 to the number
    // of text lines made below.
    flatLine->SetRangeLo(Currency::FromInt(1));
    flatLine->SetRangeHi(Currency::FromInt(moxTaxCalculator::TextLineCount));
    auto* flat = FormBox(QStringLiteral("Flat Discount"), accounting);
    FormOf(flat)->addRow(QStringLiteral("F&lat Discount Amount"), flatAmount);
    FormOf(flat)->addRow(QStringLiteral("Sales Categor&y"), flatCategory);
    FormOf(flat)->addRow(QStringLiteral("Li&ne #"), flatLine);
    DiscountEditor = new moxDiscountEditManager(site.DefaultDiscountCategory, this);
    DiscountEditor->SetCodeList(&lists.clSalesCategory);
    DiscountEditor->SetPercentGrid(DiscountList);
    DiscountEditor->SetFlatAmountField(flatAmount);
    DiscountEditor->SetFlatSCatField(flatCategory);
    DiscountEditor->SetFlatLineField(flatLine);
    // Lines are counted from 1 in the labels, in SetTextLineField and in the range of the line
    // number alike.
    for (int k = 1; k <= moxTaxCalculator::TextLineCount; ++k) {
        auto* text = new moxEdit(flat);
        text->setMaxLength(60);
        FormOf(flat)->addRow(QStringLiteral("Line %1 Text").arg(k), text);
        DiscountEditor->SetTextLineField(k, text);
    }
    // The manager gathers the percent grid, the flat discount boxes and the text lines in one
    // header field, so none of these editors is bound to the header by itself.
    DiscountEditor->SetDataTable(Header);
    DiscountEditor->SetDataField(QStringLiteral("Discounts"));
    auto* accountingLayout = static_cast<QBoxLayout*>(accounting->layout());
    auto* discountColumn = new QVBoxLayout;
    discountColumn->addWidget(flat);
    discountColumn->addStretch();
    accountingLayout->addWidget(discounts, 2);
    accountingLayout->addLayout(discountColumn, 1);
    // LoadCalculator reloads the manager without handing the discounts over again, so this
    // connection has to hold for the life of the editor.
    TaxCalculator->SetDiscounts(DiscountEditor->Discounts());

    // Miscellaneous page: sales and costs by category.
    QWidget* misc = FunctionCategory->parentWidget();
    // The doubled ampersand shows as a single one; Qt would take a lone one as the mark of a
    // shortcut key.
    auto* summary = FormBox(QStringLiteral("Sales && Cost Summary"), misc);
    SalesSummary = MakeSalesSummaryGrid(summary, lists.clSalesCategory);
    SalesSummary->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        SalesSummaryGetCellData(row, col, cell);
    };
    SCSSalesTotal = Display(summary);
    SCSCostTotal = Display(summary);
    SCSPCostsSales = Display(summary, moxNumericTypes::ntPercent);
    FormOf(summary)->addRow(SalesSummary);
    FormOf(summary)->addRow(QStringLiteral("Total Sales"), SCSSalesTotal);
    FormOf(summary)->addRow(QStringLiteral("Total Costs"), SCSCostTotal);
    FormOf(summary)->addRow(QStringLiteral("% Total Costs/Sales"), SCSPCostsSales);
    FormOf(misc)->addRow(summary);

    // Handlers.
    TaxCalculator->OnReCalc = [this](moxTaxCalculator&) { TaxCalculatorReCalc(); };
    DiscountEditor->OnReCalcRequired = [this](QObject*) {
        // Reloading the discounts before the editor is active must not start a calculation on a
        // half-filled engine.
        if (EditorActive)
            CalculatorStep([this] { TaxCalculator->Recalculate(); });
    };
    // textChanged also fires when the program sets the text, for instance while a record is shown,
    // so the handlers test EditorActive before they touch the calculator.
    connect(Tax1Exemption, &QLineEdit::textChanged, this, [this] { Tax1ExemptionChange(); });
    connect(Tax2Exemption, &QLineEdit::textChanged, this, [this] { Tax2ExemptionChange(); });
    dGratOverride->OnStateChange = [this](QObject*) { dGratOverrideStateChange(); };
    // The read-only state is worked out again from the check box on each entry, so it is right
    // even if no state change was reported.
    new FocusHooks(dGratPercent, [this] { dGratPercent->setReadOnly(!dGratOverride->Checked()); }, {});
    dGratPercent->OnValidate = [this](QObject*) { dGratPercentValidate(); };
    // The handler already on GuestTotal is copied before it is replaced. Both guest boxes then run
    // it first and GuestTotalValidate after it; assigning without the copy would drop the earlier
    // behaviour.
    const auto guarantyChange = GuestTotal->OnValidate;
    for (moxNumericEdit* guests : {GuestTotal, DetailGuestTotal})
        guests->OnValidate = [this, guarantyChange](QObject* sender) {
            if (guarantyChange)
                guarantyChange(sender);
            GuestTotalValidate();
        };
    new FocusHooks(
        DetailGuestTotal, [this] { GuestTotalEnter(); },
        [this] {
            // The typed count goes into the header field first, because the exit handler may post
            // the header and would otherwise save the former count.
            DetailGuestTotal->WriteToField();
            DetailGuestTotalExit();
        });
    new FocusHooks(
        GuestTotal, [this] { GuestTotalEnter(); },
        [this] {
            GuestTotal->WriteToField();
            SummaryGuestTotalExit();
        });
    // Chained like the guest boxes: the earlier handler keeps its turn before the summary's
    // guaranty is updated.
    const auto guarantyValidate = DetailGuaranty->OnValidate;
    DetailGuaranty->OnValidate = [this, guarantyValidate](QObject* sender) {
        if (guarantyValidate)
            guarantyValidate(sender);
        DetailGuarantyValidate();
    };
    // activated is sent for a choice by the user and not when the program selects an entry, so the
    // selection LoadCalculator makes does not count as a change of pricing.
    connect(PackagePricing, qOverload<int>(&QComboBox::activated), this, [this] { PackagePricingChange(); });
    new FocusHooks(dPPTotal, {}, [this] { dPPTotalExit(); });
    connect(btnPPPCalculator, &QPushButton::clicked, this, [this] { btnPPPCalculatorClick(); });
    connect(PriceList, qOverload<int>(&QComboBox::activated), this, [this] { PriceListChange(); });
}

// ---- Loading the calculator

void OrderEditor::LoadCalculator()
{
    // Empties the calculator and feeds it anew from the header and the lines. It is used both for
    // loading and for undoing: InLinesTransaction calls it after a rollback and the deposit
    // actions call it after they change the header.
    const vui::HourGlass hourGlass;
    const vui::TablePaintPause paintPause(*DetailList);
    const vdb::Field& date = Header->FieldByName(QStringLiteral("Function Date"));
    DiscountEditor->Reload();
    TaxCalculator->Reset();
    // While this is held, the setters below do not each set off a calculation. Being a scope
    // object, it lets go on each way out, the early return without lines and exceptions included.
    const CalculatorHold hold(*TaxCalculator);
    // An order without a function date, whether null or 0, is calculated as of today.
    TaxCalculator->SetFunctionDate(date.IsNull() || date.AsDateTime() == 0 ? vbase::Clock::Today() : date.AsDateTime());
    const bool overridden = Header->FieldByName(QStringLiteral("Override Service Charge")).AsBoolean();
    // Without the override the site's gratuity applies and the rate stored in the header is left
    // unread.
    TaxCalculator->SetUseSiteGratuity(!overridden);
    if (overridden) {
        // The stored rate passes through the box and is read back from it, so the calculator works
        // with the same rate the user sees.
        dGratPercent->SetAsPercent(Header->FieldByName(QStringLiteral("Service Charge")).AsCurrency());
        TaxCalculator->SetServiceChargeRate(dGratPercent->GetAsCurrency());
    }
    TaxCalculator->SetTax1Exempt(!Header->FieldByName(QStringLiteral("Tax 1 Exemption")).AsString().isEmpty());
    TaxCalculator->SetTax2Exempt(!Header->FieldByName(QStringLiteral("Tax 2 Exemption")).AsString().isEmpty());
    TaxCalculator->SetGuestCount(Header->FieldByName(QStringLiteral("Expected Guest Total")).AsInteger());

    const vdb::Field& pricing = Header->FieldByName(QStringLiteral("Package Pricing"));
    // Every stored code has its entry: the header is totalled by its own method, never another's.
    SelectPackagePricing(*PackagePricing, pricing.IsNull() ? 0 : pricing.AsInteger());
    // Taken from the combo after the selection rather than from the field, so the engine, the
    // visible controls and the combo agree on one code. A null field has become code 0.
    const int code = PackagePricingCode();
    TaxCalculator->SetPackagePricing(code);
    ShowPricingMethod(code);
    // The code decides which stored amount the box starts with: 0 takes the calculated cost per
    // person, 1 the stored total per person, and any other code the price per person of the
    // package formula, which is also given to the engine.
    if (code == 0) {
        dPPTotal->SetAsCurrency(Header->FieldByName(QStringLiteral("Amount Calculated CPP")).AsCurrency());
    } else if (code == 1) {
        dPPTotal->SetAsCurrency(Header->FieldByName(QStringLiteral("Amount PP Total Each")).AsCurrency());
    } else {
        LoadPackageFormula(*TaxCalculator, Header->FieldByName(QStringLiteral("Package Formula")), Header);
        const Currency price = Header->FieldByName(QStringLiteral("Package Formula PPP")).AsCurrency();
        TaxCalculator->SetPackagePricePerPerson(price);
        dPPTotal->SetAsCurrency(price);
    }

    // With the lines closed the header's settings still stand; the engine simply has no lines.
    if (!Details->Active())
        return;
    moxUpdateScope quiet(*Details);
    for (Details->First(); !Details->Eof(); Details->Next())
        SetCalculatorLine(*Details);
}

void OrderEditor::SetCalculatorLine(vdb::Table& line)
{
    // Errors are caught per line, so one that cannot be read is reported and the walk in
    // LoadCalculator goes on with the next.
    try {
        const auto value = [&](const char* name) -> const vdb::Field& {
            return line.FieldByName(QString::fromLatin1(name));
        };
        TaxCalculatorLine fed;
        fed.transactionNumber = value("Transaction Number").AsInteger();
        fed.salesCategory = value("Sales Category").AsInteger();
        fed.unitPrice = value("Unit Price").AsCurrency();
        fed.extendedPrice = value("Extended Price").AsCurrency();
        fed.extendedCost = value("Extended Cost").AsCurrency();
        // An exemption number on the order overrides the line: the category is fed as 0 for that
        // tax, whatever the line has stored.
        fed.tax1Category = HoldsText(Tax1Exemption) ? 0 : value("Tax 1 Category").AsInteger();
        fed.tax2Category = HoldsText(Tax2Exemption) ? 0 : value("Tax 2 Category").AsInteger();
        fed.calculateServiceCharge = value("Calculate Service Charge").AsBoolean();
        fed.addToPricePerPerson = value("Add To Price Per Person").AsBoolean();
        fed.useFormula = value("Use Formula").AsBoolean();
        // Currency is a scaled integer. A quantity of 12.7 is rounded to 13, whose raw value is 13
        // times Scale, and the division gives 13. Without the rounding the integer division would
        // cut it to 12.
        fed.quantity = int(vbase::RoundToDecimals(value("Quantity").AsCurrency(), 0).Raw() / Currency::Scale);
        TaxCalculator->SetLine(fed);
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Error: "));
    }
}

// Wraps each change that a user event makes to the engine, so a standard exception ends here and
// does not leave the event handler. The boxes are refreshed before the message, so they do not
// show outdated amounts behind it.
void OrderEditor::CalculatorStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        // The engine has no results now: the boxes show its zeros.
        TaxCalculatorReCalc();
        vui::ShowError(error);
    }
}

// ---- Showing the results

void OrderEditor::TaxCalculatorReCalc()
{
    // The steps depend on each other: the boxes are compared while they are filled, the store
    // follows if something moved, and the deposit boxes come last because the store may have
    // replaced a null deposit total. Before the editor is active nothing is shown or stored.
    if (!EditorActive)
        return;
    moxTaxCalculator& calc = *TaxCalculator;
    const auto total = [&](int index) { return calc.GetTotal(index); };
    // A result that moves after the show marks the header changed, so the save stores it.
    bool moved = false;
    // The old content has to be compared before it is overwritten: a box at 100.00 that gets
    // 107.50 sets the mark, one that gets 100.00 again does not. Before ShowComplete the boxes are
    // only filled, so opening an order does not count as a change.
    const auto update = [&](moxNumericEdit* box, Currency value) {
        if (ShowComplete && box->GetAsCurrency() != value)
            moved = true;
        box->SetAsCurrency(value);
    };
    const TaxDefinition& definition = calc.TaxDefinitionInUse();
    // A tax that the definition in use has switched off loses its box, and its label must be
    // hidden separately, since the form layout keeps the two as separate widgets.
    dtTax1->setVisible(definition.tax1Enabled);
    dtTax2->setVisible(definition.tax2Enabled);
    for (auto [box, enabled] : {std::pair{dtTax1, definition.tax1Enabled}, std::pair{dtTax2, definition.tax2Enabled}})
        if (QWidget* label = FormOf(box->parentWidget())->labelForField(box))
            label->setVisible(enabled);

    // Compared before the box is overwritten below. The rate counts as a change only under an
    // override; the site's own rate may differ without touching the order.
    if (ShowComplete && dGratOverride->Checked() && dGratPercent->GetAsCurrency() != calc.ServiceChargeRate())
        moved = true;
    dGratPercent->SetAsPercent(calc.ServiceChargeRate());

    update(dtSubTotal, total(TaxTotal::SubTotal));
    update(dtPDiscounts, total(TaxTotal::PercentDiscounts));
    update(dtGratuity, total(TaxTotal::TotalGratuity));
    update(dtTax1, total(TaxTotal::Tax1));
    update(dtTax2, total(TaxTotal::Tax2));
    update(dtFlatDiscount, total(TaxTotal::FlatDiscount));
    update(dtTotal, total(TaxTotal::Total));
    // The summary's net total repeats the sub-total, before discounts, service charge and taxes.
    update(sumTotal, dtSubTotal->GetAsCurrency());
    update(sumTotalCost, total(TaxTotal::TotalCost));
    // Called once both summary boxes are filled, since the cost percentage is taken from them and
    // not from the engine.
    sumTotalCostChange();

    // Filled without the comparison above. Under pricing code 0 the calculated values replace
    // these amounts, and under the other codes the header's fields are compared further down.
    dPPNet->SetAsCurrency(total(TaxTotal::PPNetEach));
    dPPTotal->SetAsCurrency(total(TaxTotal::PPTotalEach));
    const int guests = DetailGuestTotal->GetAsInteger();
    const vdb::Field& calculatedPPP = Header->FieldByName(QStringLiteral("Amount Calculated PPP"));
    const vdb::Field& calculatedCPP = Header->FieldByName(QStringLiteral("Amount Calculated CPP"));
    Currency pricePerPerson;
    Currency costPerPerson;
    // Without guests there is nothing to divide by, so the four boxes show 0 and both local
    // amounts stay 0.
    if (guests <= 0) {
        for (moxNumericEdit* box : {dPPNet, dPPTotal, sumPPP, sumPPCost})
            box->SetAsCurrency(Currency());
    } else {
        try {
            // The engine's amounts are for the whole party and are divided here: 1000.00 for 30
            // guests gives 33.33.
            pricePerPerson = PerGuest(total(TaxTotal::CalculatedPPP), guests);
            costPerPerson = PerGuest(total(TaxTotal::CalculatedCPP), guests);
        } catch (const std::exception&) {
            // If either division fails both amounts become 0, so a price is never shown beside a
            // cost from another calculation.
            pricePerPerson = costPerPerson = Currency();
        }
        sumPPP->SetAsCurrency(pricePerPerson);
        sumPPCost->SetAsCurrency(costPerPerson);
        // Under code 0 the prices come out of the lines, so these two boxes repeat the calculated
        // amounts. Other codes keep the engine's own amounts from above, and those are checked
        // against the header.
        if (PackagePricingCode() == 0) {
            dPPNet->SetAsCurrency(pricePerPerson);
            dPPTotal->SetAsCurrency(costPerPerson);
        } else if (ShowComplete) {
            for (auto [name, index] : {std::pair{"Amount PP Net Each", TaxTotal::PPNetEach},
                                       std::pair{"Amount PP Total Each", TaxTotal::PPTotalEach}}) {
                const vdb::Field& stored = Header->FieldByName(QString::fromLatin1(name));
                // A field that was never stored counts as moved, even if the result is 0, so the
                // header gets a value.
                if (stored.IsNull() || stored.AsCurrency() != total(index))
                    moved = true;
            }
        }
    }
    // The stored per-person values are per expected guest, rounded to cents, as the engine's
    // store writes them; nothing divides them again.
    if (ShowComplete && (calculatedPPP.IsNull() || calculatedPPP.AsCurrency() != pricePerPerson ||
                         calculatedCPP.IsNull() || calculatedCPP.AsCurrency() != costPerPerson))
        moved = true;

    SCSSalesTotal->SetAsCurrency(total(TaxTotal::SubTotal));
    SCSCostTotal->SetAsCurrency(total(TaxTotal::TotalCost));
    if (!total(TaxTotal::SubTotal).IsZero() && !total(TaxTotal::TotalCost).IsZero())
        SCSPCostsSales->SetAsPercent(total(TaxTotal::TotalCost) * Hundred() / total(TaxTotal::SubTotal));

    // Only the percent discounts are taken off here, not the flat one. A sub-total of 1000 with
    // 100 in percent discounts is 900 net, which for 30 guests shows 30.00 per person.
    const Currency net = dtSubTotal->GetAsCurrency() - dtPDiscounts->GetAsCurrency();
    PPNet->SetAsCurrency(guests > 0 && !net.IsZero() ? net / std::int64_t{guests} : Currency());
    const Currency grand = dtTotal->GetAsCurrency();
    ppTotal->SetAsCurrency(guests > 0 && !grand.IsZero() ? grand / std::int64_t{guests} : Currency());

    if (m_kind.hasDeposits && ShowComplete) {
        // The stored balance has to equal the total less the deposits: with a total of 1500 and
        // deposits of 500 anything but 1000 is stored anew, and so is a null in either field.
        const vdb::Field& deposits = Header->FieldByName(QStringLiteral("Amount Deposit Total"));
        const vdb::Field& balance = Header->FieldByName(QStringLiteral("Amount Balance"));
        if (deposits.IsNull() || balance.IsNull() || balance.AsCurrency() != grand - deposits.AsCurrency())
            moved = true;
    }
    // A failed calculation shows its zeros but stores nothing over the stored totals.
    if (moved && !calc.LastCalculationFailed() && HeaderOnRecord())
        StoreCalculatedTotals();
    // The deposit total is read again here rather than kept from above, because storing the totals
    // turns a null into 0.
    if (m_kind.hasDeposits) {
        const vdb::Field& deposits = Header->FieldByName(QStringLiteral("Amount Deposit Total"));
        Balance->SetAsCurrency(grand - deposits.AsCurrency());
        dtDeposits->SetAsCurrency(deposits.AsCurrency());
    }

    const vui::TablePaintPause paintPause(*SalesSummary);
    // One row per category in use and one for the heading, which is row 0 in
    // SalesSummaryGetCellData.
    SalesSummary->SetRowLimit(RequireMainDatabase().CodeLists().clSalesCategory.UsedEntries() + 1);
    SalesSummary->InvalidateTable();
}

bool OrderEditor::StoreCalculatedTotals()
{
    TaxCalculator->GetTotal(TaxTotal::Total); // a pending change is calculated first
    // Tested before EditHeader, so a failed calculation neither changes the header nor puts it in
    // edit. The caller learns of it by the result false.
    if (TaxCalculator->LastCalculationFailed())
        return false;
    EditHeader();
    // A deposit total that is still null becomes 0 before the totals are stored, the same value
    // TotalsShown gives it.
    if (m_kind.hasDeposits && Header->FieldByName(QStringLiteral("Amount Deposit Total")).IsNull())
        Header->FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(Currency());
    StoreHeaderTotals(*TaxCalculator, *Header);
    return true;
}

void OrderEditor::TotalsShown()
{
    // Reset first on each call, so the answer for one record does not carry over to the next.
    m_depositTotalWasNull = false;
    if (!m_kind.hasDeposits || !HeaderOnRecord())
        return;
    vdb::Field& deposits = Header->FieldByName(QStringLiteral("Amount Deposit Total"));
    if (!deposits.IsNull())
        return;
    // Remembers that the header never had a deposit total, although the editor now shows 0.
    // DepositVoid passes this on to the deposit book, so a deposit that was never counted is not
    // taken off.
    m_depositTotalWasNull = true;
    EditHeader();
    deposits.SetAsCurrency(Currency());
    // With deposits at 0 the whole total is still due: a total of 1500 gives a balance of 1500.
    // The header and its two boxes are set together so that they agree.
    Header->FieldByName(QStringLiteral("Amount Balance")).SetAsCurrency(dtTotal->GetAsCurrency());
    dtDeposits->SetAsCurrency(Currency());
    Balance->SetAsCurrency(dtTotal->GetAsCurrency());
}

void OrderEditor::sumTotalCostChange()
{
    if (!EditorActive)
        return;
    const Currency cost = sumTotalCost->GetAsCurrency();
    const Currency sales = sumTotal->GetAsCurrency();
    // Multiplying before dividing keeps the digits of the fixed-point quotient: a cost of 300
    // against sales of 1200 is 300 * 100 / 1200 = 25 percent. If either amount is 0 the box shows
    // 0, which also rules out a division by zero.
    sumCostPercent->SetAsPercent(!cost.IsZero() && !sales.IsZero() ? vbase::RoundToCents(cost * Hundred() / sales)
                                                                   : Currency());
}

void OrderEditor::SalesSummaryGetCellData(int row, int col, vui::CellData& cell)
{
    if (!EditorActive || row < 1)
        return;
    // Row 0 is the heading, so row 1 shows category 0.
    const int category = row - 1;
    try {
        const Currency sales = TaxCalculator->GetCategoryAmount(category);
        const Currency cost = TaxCalculator->GetCategoryCost(category);
        const Currency subTotal = TaxCalculator->GetTotal(TaxTotal::SubTotal);
        if (col == 0) {
            // The cell receives a pointer, so the value has to live in a member that outlasts this
            // call. The next cell asked for overwrites it, so the grid has to use it before then.
            m_cellCategory = category;
            cell = &m_cellCategory;
            return;
        }
        // A false answer means that there is no amount to show for this column, and the cell stays
        // empty.
        if (!SalesSummaryAmount(col, sales, cost, subTotal, m_cellAmount))
            return;
        cell = &m_cellAmount;
    } catch (const std::exception&) {
        // A cell the engine cannot answer stays empty.
    }
}

// ---- Header fields that steer the calculation

void OrderEditor::Tax1ExemptionChange()
{
    // Any text counts as an exemption. The warning look is set even while the editor is loading,
    // but the calculator is told only once it is active, since LoadCalculator reads the stored
    // exemption itself.
    const bool exempt = HoldsText(Tax1Exemption);
    Tax1Exemption->SetMsgState(exempt ? S::msWarn : S::msNormal);
    dtTax1->SetMsgState(exempt ? S::msWarn : S::msNormal);
    if (EditorActive)
        CalculatorStep([&] { TaxCalculator->SetTax1Exempt(exempt); });
}

void OrderEditor::Tax2ExemptionChange()
{
    const bool exempt = HoldsText(Tax2Exemption);
    Tax2Exemption->SetMsgState(exempt ? S::msWarn : S::msNormal);
    dtTax2->SetMsgState(exempt ? S::msWarn : S::msNormal);
    if (EditorActive)
        CalculatorStep([&] { TaxCalculator->SetTax2Exempt(exempt); });
}

void OrderEditor::dGratOverrideStateChange()
{
    dGratPercent->setReadOnly(!dGratOverride->Checked());
    // The meaning is turned round for the engine: a checked override means that the site's
    // gratuity is not used.
    if (EditorActive)
        CalculatorStep([this] { TaxCalculator->SetUseSiteGratuity(!dGratOverride->Checked()); });
}

void OrderEditor::dGratPercentValidate()
{
    if (EditorActive)
        CalculatorStep([this] { TaxCalculator->SetServiceChargeRate(dGratPercent->GetAsCurrency()); });
}

// ---- Guest counts

void OrderEditor::GuestTotalEnter()
{
    // Entering either guest box starts a new visit; the flag tells whether the count has moved
    // since then.
    GuestCountChanged = false;
}

void OrderEditor::GuestTotalValidate()
{
    // The box that was not edited still holds the former count, so comparing the two reveals a
    // change. Once set, the flag survives later validations of the same visit.
    if (!GuestCountChanged)
        GuestCountChanged = DetailGuestTotal->GetAsInteger() != GuestTotal->GetAsInteger();
}

void OrderEditor::SummaryGuestTotalExit()
{
    // Compared before the boxes are made equal. With 120 typed here and 100 on the details page
    // this is true; the details box then becomes 120, so DetailGuestTotalExit sees no difference
    // and depends on the flag.
    const bool differs = GuestTotal->GetAsInteger() != DetailGuestTotal->GetAsInteger();
    // Kinds with guestExitKeepsChange also honour a change noticed during validation; the others
    // count only a difference that exists at this moment.
    GuestCountChanged = m_kind.guestExitKeepsChange ? GuestCountChanged || differs : differs;
    DetailGuestTotal->SetAsInteger(GuestTotal->GetAsInteger());
    DetailGuestTotalExit();
}

void OrderEditor::DetailGuestTotalExit()
{
    if (!EditorActive)
        return;
    // Reached with a difference when the user leaves the details box itself; the summary box then
    // follows it.
    if (GuestTotal->GetAsInteger() != DetailGuestTotal->GetAsInteger()) {
        GuestTotal->SetAsInteger(DetailGuestTotal->GetAsInteger());
        GuestCountChanged = true;
    }
    // A count of 0 puts both boxes in the warning state, but does not stop the steps below.
    const int guests = DetailGuestTotal->GetAsInteger();
    for (moxNumericEdit* box : {GuestTotal, DetailGuestTotal})
        box->SetMsgState(guests != 0 ? S::msNormal : S::msWarn);
    // The lines follow only when the count has moved, the editor may change the order and there
    // are no errors, because the work begins with saving the header.
    if (GuestCountChanged && MayChange && ToolBar->ErrorCount() == 0) {
        // Held from the header's save to the last line: the whole change is one recalculation.
        const CalculatorHold hold(*TaxCalculator);
        if (PostHeader()) {
            // Cleared only after the header is saved, so a failed save leaves the change marked.
            GuestCountChanged = false;
            // The order is now on record, so whoever launched this window can get its transaction
            // number even if nothing more is saved.
            if (TFormLaunchInfo* info = FormLaunchInfo(*this))
                info->Result = Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
            ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() + moxToolBarButtonTypes::tbbDesktop);
            try {
                // A line still in edit is posted before the bookmark is taken and the walk moves
                // the cursor.
                if (Details->Editing())
                    Details->Post();
                const vui::HourGlass hourGlass;
                const vui::TablePaintPause paintPause(*DetailList);
                const vdb::Bookmark position = Details->GetBookmark();
                // Set before the lines are requantified, so the one recalculation at the end sees
                // the new count together with the new quantities.
                TaxCalculator->SetGuestCount(guests);
                InLinesTransaction([this] {
                    for (Details->First(); !Details->Eof(); Details->Next()) {
                        // A multiplier of 0 means that the quantity does not follow the guests, so
                        // the line keeps what it has.
                        if (Details->FieldByName(QStringLiteral("Guest Multiplier")).AsCurrency().IsZero())
                            continue;
                        RequantifyLine();
                        // Each line is posted before the cursor moves on, and only if
                        // requantifying left it in edit.
                        if (Details->Editing())
                            Details->Post();
                    }
                });
                // Returns the user to the line that was current, provided its bookmark still holds
                // after the changes.
                if (!position.IsNull() && Details->BookmarkValid(position))
                    Details->GotoBookmark(position);
                DetailList->PostResync(0);
            } catch (const std::exception& error) {
                // When the walk over the lines failed, InLinesTransaction has already rolled them
                // back and reloaded the calculator; the header with its new count remains saved.
                vui::ShowError(error);
            }
        }
    }
    // Both follow the guest count and run for any exit of an active editor, whether or not the
    // lines were recalculated.
    RoomCapacityChange();
    GuarantyChange();
}

void OrderEditor::DetailGuarantyValidate()
{
    // The guaranty is shown in two boxes, and the other one is brought level before the check
    // runs.
    Guaranty->SetAsInteger(DetailGuaranty->GetAsInteger());
    GuarantyChange();
}

// ---- Several lines at once

void OrderEditor::InLinesTransaction(const std::function<void()>& work)
{
    // Runs work so that either all its line changes are kept or none. An exception from work or
    // from the commit undoes the changes and then goes on to the caller, which has to report it.
    vdb::Transaction transaction(*Details->GetDatabase());
    // Declared after the transaction and so destroyed before it, which means the undo finds the
    // transaction still alive.
    const vbase::OnFailure undo([&] {
        // A line left in edit is cancelled first, so the rollback and the refresh after it do not
        // meet a pending change.
        if (Details->Editing())
            Details->Cancel();
        transaction.Rollback();
        Details->Refresh();
        // What the engine was fed from the undone lines goes with them.
        LoadCalculator();
    });
    work();
    transaction.Commit();
}

} // namespace vorders

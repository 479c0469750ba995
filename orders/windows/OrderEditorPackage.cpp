/*
 * Keeps an order's package pricing in step across three places: the header fields, the editor's
 * controls and the tax calculator. A method code below 2 means pricing without a formula, while 2
 * and above charge a price per person and load a formula from the header. The same header fields
 * change whether the user picks a method, leaves the price box or drops a template, and the
 * calculator is told afterwards or under a hold. Dropping a template can be undone as a whole, and
 * a price-list change rewrites the existing lines in one transaction.
 */
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "orders/windows/OrderEditor.h"
#include "orders/windows/PackagePricingCombo.h"
#include "orders/engine/OrderEditorTotals.h"
#include "orders/engine/velPriceListSupport.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "platform/base/ScopeGuard.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace vorders {

namespace {

using vbase::Currency;

// These three header fields belong together: the method code, the formula blob copied into the
// order, and the price per person. Code that changes the method has to bring the other two along,
// as a price or formula left from the former method would be loaded again later.
const QString PackagePricingField = QStringLiteral("Package Pricing");
const QString PackageFormulaField = QStringLiteral("Package Formula");
const QString PackagePriceField = QStringLiteral("Package Formula PPP");

} // namespace

// Touches only the controls, neither the header nor the calculator, so callers can use it to show
// a restored method as well as a new one.
void OrderEditor::ShowPricingMethod(int code)
{
    const bool formula = code >= 2;
    dPPTotalLabel->setText(code == 0 ? QStringLiteral("Cost PP") : QStringLiteral("PP Tax &Inc."));
    dPPTotal->setReadOnly(!formula);
    // A read-only box would still take the focus, so the focus policy is switched with it.
    dPPTotal->setFocusPolicy(formula ? Qt::StrongFocus : Qt::NoFocus);
    btnPPPCalculator->setVisible(formula && UserHasRight(QStringLiteral("Package Formulas"), 1));
}

void OrderEditor::PackagePricingChange()
{
    // Changes signalled while the editor is still being set up or is switched off must not write
    // to the header.
    if (!ShownOnce || !EditorActive)
        return;
    vdb::Field& pricing = Header->FieldByName(PackagePricingField);
    if (!MayChange) {
        // The box shows the header's method again: without the right nothing changes.
        SelectPackagePricing(*PackagePricing, pricing.AsInteger());
        return;
    }
    const int code = PackagePricingCode();
    const vui::TablePaintPause paintPause(*DetailList);
    CalculatorStep([&] {
        if (code < 2) {
            // The null test stands apart from the comparison so that an order with no method yet
            // gets its code written even when that code is 0. Picking the stored method again
            // leaves the header out of edit.
            if (pricing.IsNull() || pricing.AsInteger() != code) {
                EditHeader();
                pricing.SetAsInteger(code);
                Header->FieldByName(PackagePriceField).SetAsCurrency(Currency());
                Header->FieldByName(PackageFormulaField).Clear();
            }
            ShowPricingMethod(code);
            // The hold covers both setters, so the calculator does not work with the new method
            // and the old price, or the reverse.
            const CalculatorHold hold(*TaxCalculator);
            TaxCalculator->SetPackagePricePerPerson(Currency());
            TaxCalculator->SetPackagePricing(code);
        } else {
            if (pricing.IsNull() || pricing.AsInteger() != code) {
                EditHeader();
                // The formula is copied into the order here, and LoadPackageFormula below reads
                // that copy. When the code is unchanged the copy is skipped and the order keeps
                // the formula it already has.
                pricing.SetAsInteger(code);
                CopyPackageFormulaToHeader(code, Header->FieldByName(PackageFormulaField));
                // Coming from Standard the boxes hold cost and price per person: the price wins.
                Header->FieldByName(PackagePriceField)
                    .SetAsCurrency(std::max(dPPTotal->GetAsCurrency(), dPPNet->GetAsCurrency()));
            }
            // Read back from the header so that both paths meet: a new method shows the price just
            // stored, an unchanged one the price saved earlier.
            dPPTotal->SetAsCurrency(Header->FieldByName(PackagePriceField).AsCurrency());
            ShowPricingMethod(code);
            const CalculatorHold hold(*TaxCalculator);
            TaxCalculator->SetPackagePricing(code);
            LoadPackageFormula(*TaxCalculator, Header->FieldByName(PackageFormulaField), Header);
            TaxCalculator->SetPackagePricePerPerson(dPPTotal->GetAsCurrency());
        }
    });
    DetailList->InvalidateTable();
}

void OrderEditor::dPPTotalExit()
{
    // The price counts only under a formula method; below code 2 the header's price stays as
    // PackagePricingChange cleared it.
    if (PackagePricingCode() < 2 || dPPTotal->isReadOnly() || !MayChange)
        return;
    const Currency price = dPPTotal->GetAsCurrency();
    vdb::Field& stored = Header->FieldByName(PackagePriceField);
    // The header is put into edit only for a real difference, so merely tabbing through the box
    // does not mark the order as changed. The calculator gets the price in either case.
    if (ShowComplete && (stored.IsNull() || stored.AsCurrency() != price)) {
        EditHeader();
        stored.SetAsCurrency(price);
    }
    CalculatorStep([&] { TaxCalculator->SetPackagePricePerPerson(price); });
}

void OrderEditor::btnPPPCalculatorClick()
{
    // If the click left the focus in the price box, its exit handler has not run yet. Calling it
    // here hands over the typed price before the formula form opens.
    if (QApplication::focusWidget() == dPPTotal)
        dPPTotalExit();
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = -1;
    ShowRegisteredModalForm(QStringLiteral("TPricePerPersonAllocation"), options);
    // The formula editor writes the header's workbook without posting: an edit in progress stays.
    if (Header->State() == vdb::DataSetState::Browse)
        Header->Refresh();
    Header->RefreshControls();
    RunGuarded([this] { LoadCalculator(); }, true);
}

void OrderEditor::ApplyTemplatePackagePricing(const vdb::Table& templateHeader)
{
    const int dropped = templateHeader.FieldByName(PackagePricingField).AsInteger();
    const int current = PackagePricingCode();
    vdb::Field& pricing = Header->FieldByName(PackagePricingField);
    if (dropped <= 0)
        return;
    // A template with method 1 only replaces method 0. An order already on 1, or on a formula,
    // keeps its pricing.
    if (dropped == 1) {
        if (current != 0)
            return;
        TaxCalculator->SetPackagePricing(1);
        EditHeader();
        pricing.SetAsInteger(1);
        SelectPackagePricing(*PackagePricing, 1);
        ShowPricingMethod(1);
        return;
    }
    // The same library formula dropped again changes nothing here. Code 2 goes on, because it is
    // also what an order gets when its formula is not in the library, so two equal codes do not
    // prove equal formulas.
    if (dropped == current && current != 2)
        return;
    // The price worked out here must not meet a recalculation before it reaches the engine.
    const CalculatorHold hold(*TaxCalculator);
    const PriceListArray prices =
        PriceListArray::FromBytes(templateHeader.FieldByName(QStringLiteral("Package Prices")).AsBytes());
    // Without a formula the box holds an amount of the former method, which must not be added to
    // the package price.
    if (current < 2)
        dPPTotal->SetAsCurrency(Currency());
    // The clamp keeps the index inside the price array: a selected code of -1 reads entry 0, and
    // one past the end reads the last entry.
    const int list = std::clamp(PriceList->GetSelectedCode(), 0, PriceListArray::Count - 1);
    // A second package adds its price to the one already charged per person.
    dPPTotal->SetAsCurrency(dPPTotal->GetAsCurrency() + prices.entries[std::size_t(list)].price);
    EditHeader();
    pricing.SetAsInteger(dropped);
    moxTable& formulas = RequireMainDatabase().PackageFormulas;
    formulas.Refresh();
    if (formulas.Locate(QStringLiteral("Transaction Number"), dropped)) {
        Header->FieldByName(PackageFormulaField).CopyBlobFrom(formulas.FieldByName(PackageFormulaField));
    } else {
        // If the template names formula 9 and the library has no such row, the order is left with
        // code 2 and an empty formula, not with a number that leads nowhere.
        Header->FieldByName(PackageFormulaField).Clear();
        pricing.SetAsInteger(2);
    }
    // Code 2 has an entry of its own when no library formula has that number: the box shows the
    // method the calculator works with.
    SelectPackagePricing(*PackagePricing, pricing.AsInteger());
    // From here on the code is read from the field, not from the template, since it may just have
    // become 2.
    TaxCalculator->SetPackagePricing(pricing.AsInteger());
    LoadPackageFormula(*TaxCalculator, Header->FieldByName(PackageFormulaField), Header);
    TaxCalculator->SetPackagePricePerPerson(dPPTotal->GetAsCurrency());
    Header->FieldByName(PackagePriceField).SetAsCurrency(dPPTotal->GetAsCurrency());
    ShowPricingMethod(pricing.AsInteger());
}

// ---- Price-list change

void OrderEditor::PriceListChange()
{
    if (!EditorActive || !MayChange || !HasLines())
        return;
    // Asked before anything is held or written: no box while a transaction is open.
    if (!vui::Confirm(QStringLiteral("Change prices of existing details?")))
        return;
    try {
        RepriceLines(PriceList->GetSelectedCode());
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    // Runs after a failure too, as the error was caught above, so the grid shows whatever the
    // lines now hold.
    DetailList->PostResync(0);
}

// Works on the lines' own table and moves both it and the shared catalog, hence the bookmarks.
// Lines whose source is not found keep their prices.
void OrderEditor::RepriceLines(int priceList)
{
    TMainDatabase& module = RequireMainDatabase();
    moxTable& catalog = module.Catalog;
    moxTable& templateLines = module.TemplateLines;
    const vdb::Bookmark line = Details->GetBookmark();
    const vdb::Bookmark item = catalog.GetBookmark();
    // Declared before the hold and the pauses, so it is destroyed after them: the positions return
    // last, on an exception as well. A bookmark is checked first because its row may no longer be
    // there.
    const auto returnToPositions = qScopeGuard([&] {
        if (!item.IsNull() && catalog.BookmarkValid(item))
            catalog.GotoBookmark(item);
        if (!line.IsNull() && Details->BookmarkValid(line))
            Details->GotoBookmark(line);
    });
    const vui::HourGlass hourGlass;
    const vui::TablePaintPause paintPause(*DetailList);
    moxUpdateScope quietCatalog(catalog);
    const CalculatorHold hold(*TaxCalculator);
    // Expects the source to stand on the located row and Details on the line to change. Cost is
    // written along with price because the list price is worked out from it.
    const auto reprice = [&](const vdb::Table& source) {
        const PriceListArray prices = PriceListArray::FromBytes(source.FieldByName(QStringLiteral("Prices")).AsBytes());
        const Currency cost = source.FieldByName(QStringLiteral("Unit Cost")).AsCurrency();
        Details->Edit();
        Details->FieldByName(QStringLiteral("Unit Cost")).SetAsCurrency(cost);
        Details->FieldByName(QStringLiteral("Unit Price")).SetAsCurrency(CalculateListPrice(&prices, priceList, cost));
        ExtendLine();
    };
    InLinesTransaction([&] {
        for (Details->First(); !Details->Eof(); Details->Next()) {
            const QString shortName = Details->FieldByName(QStringLiteral("Catalog Short Name")).AsString();
            const int templateLine = Details->FieldByName(QStringLiteral("Template Transaction No")).AsInteger();
            // A catalog name takes precedence. A line that has one but is missing from the catalog
            // is not looked up among the template lines, even if it carries a template number.
            if (!shortName.isEmpty()) {
                if (catalog.Locate(QStringLiteral("Catalog Short Name"), shortName))
                    reprice(catalog);
            } else if (templateLine > 0) {
                if (templateLines.Locate(QStringLiteral("Transaction Number"), templateLine))
                    reprice(templateLines);
            }
        }
    });
}

// The template's pricing and its lines come together or not at all.
void OrderEditor::DropTemplateLines(moxTable& templateHeader, bool above)
{
    vdb::Field& pricing = Header->FieldByName(PackagePricingField);
    vdb::Field& formula = Header->FieldByName(PackageFormulaField);
    vdb::Field& price = Header->FieldByName(PackagePriceField);
    // Everything is captured before the first change, since ApplyTemplatePackagePricing overwrites
    // header and controls alike.
    const vbase::Variant pricingBefore = pricing.AsVariant();
    const vbase::Variant priceBefore = price.AsVariant();
    const bool hadFormula = !formula.IsNull();
    const QByteArray formulaBefore = hadFormula ? formula.AsBytes() : QByteArray();
    // An empty selection is remembered separately, as a code alone could not bring it back.
    const bool selectedBefore = PackagePricing->currentIndex() >= 0;
    const int codeBefore = PackagePricingCode();
    const Currency shownBefore = dPPTotal->GetAsCurrency();
    const vbase::OnFailure undo([&] {
        if (Header->Editing()) {
            pricing.SetAsVariant(pricingBefore);
            price.SetAsVariant(priceBefore);
            // A formula that was null goes back to null, not to an empty blob.
            if (hadFormula)
                formula.SetAsBytes(formulaBefore);
            else
                formula.Clear();
        }
        // By code: the drop may have replaced the entry of a code the list lacks.
        if (selectedBefore)
            SelectPackagePricing(*PackagePricing, codeBefore);
        else
            PackagePricing->setCurrentIndex(-1);
        ShowPricingMethod(PackagePricingCode());
        dPPTotal->SetAsCurrency(shownBefore);
        // Comes last so that the calculator is loaded from the restored values.
        LoadCalculator();
    });
    // Pricing goes first, and its calculator hold ends on return, before the lines are inserted. A
    // throw from either call triggers the undo above.
    ApplyTemplatePackagePricing(templateHeader);
    InsertTemplate(templateHeader, *Details, above, Header->FieldByName(QStringLiteral("Price List")).AsInteger(),
                   GuestCount(), QString::fromLatin1(m_kind.lineAlias));
}

} // namespace vorders

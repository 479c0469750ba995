/*
 * Turns priced lines into sales and costs by category, discounts, a service charge, two taxes and
 * a grand total, with an optional package priced per guest or by a workbook formula. A changed
 * input goes through Changed, which recalculates at once or, between SetUpdating(true) and
 * SetUpdating(false), marks the work as pending. Recalculate picks the tax definition, walks the
 * lines into a Calculation and derives the totals in a fixed order, because the service charge is
 * itself taxed and tax 2 may be charged on tax 1. The getters run pending work before they read
 * m_results.
 */
#include "components/data/mxTaxCalculator.h"

#include "components/data/mxDiscountSet.h"
#include "components/data/mxTaxCalculatorFormula.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/sheet/Workbook.h"

#include <QScopeGuard>
#include <stdexcept>

using vbase::Currency;

namespace {

constexpr int Tax1Category = 0;
constexpr int GratuityCategory = 1;
constexpr int Tax2Category = 2;
// Categories from here up make up the subtotal. Those below hold the taxes and the gratuity, which
// enter the grand total as separate terms.
constexpr int FirstSiteCategory = 3;

using ClassAmounts = std::array<Currency, TaxDefinition::ClassCount>;

// Both ends are allowed. The exception makes the whole calculation fail instead of letting a bad
// category index an array.
int Checked(int value, int first, int last)
{
    if (value < first || value > last)
        throw std::out_of_range("Range check error");
    return value;
}

std::size_t Category(int category)
{
    return std::size_t(Checked(category, 0, moxTaxCalculator::CategoryCount - 1));
}
std::size_t TaxClass(int taxClass)
{
    return std::size_t(Checked(taxClass, 0, TaxDefinition::ClassCount - 1));
}
std::size_t TextLine(int line)
{
    return std::size_t(Checked(line, 1, moxTaxCalculator::TextLineCount) - 1);
}

// The amount at a percentage, to the cent half to even.
Currency RateOf(Currency amount, Currency percent)
{
    // 0.25 at 10 percent is 0.025 and gives 0.02, while 0.35 gives 0.035 and then 0.04.
    return vbase::RoundToCents(amount.AtPercent(percent));
}

template <std::size_t N>
Currency Sum(const std::array<Currency, N>& amounts, std::size_t first = 0)
{
    Currency sum;
    for (std::size_t i = first; i < N; ++i)
        sum += amounts[i];
    return sum;
}

} // namespace

// One calculation's results and working sums.
struct moxTaxCalculator::Calculation {
    // Only this part leaves Calculate; the sums below are dropped once the totals are made.
    Results results;
    Amounts perPerson{};
    Currency pricePerPersonLines;
    Currency costPerPersonLines;
    Currency percentDiscounts;
    Currency serviceChargeBase;
    // Kept by tax class because each class has its own rate. The amounts are net of percentage
    // discounts.
    ClassAmounts tax1Base{};
    ClassAmounts tax2Base{};
    std::array<Currency, TextLineCount> lineDiscounts{};
    // The perPerson sums hold the share of one guest and are filled from lines only when package
    // pricing is 1.
    Currency perPersonServiceChargeBase;
    ClassAmounts perPersonTax1Base{};
    ClassAmounts perPersonTax2Base{};
};

moxTaxCalculator::moxTaxCalculator(QObject* owner) : QObject(owner), m_workbook(std::make_unique<vsheet::Workbook>())
{
}

moxTaxCalculator::~moxTaxCalculator() = default;

void moxTaxCalculator::Reset()
{
    // The guest count, the service charge rate and the nesting of SetUpdating keep their values.
    // With the function date at 0 Recalculate returns at once, so nothing is computed until a date
    // is set again.
    m_useSiteGratuity = true;
    m_results = Results{};
    m_lines.Clear();
    m_taxTransactionNumber = 0;
    m_functionDate = 0;
    m_definition = TaxDefinition{};
    m_definitionSource.reset();
    m_tax1Exempt = false;
    m_tax2Exempt = false;
    m_packagePricing = 0;
    m_packagePricePerPerson = {};
    m_workbook.reset();
    m_failed = false;
    m_lastError.clear();
}

void moxTaxCalculator::SetUpdating(bool value)
{
    // Calls nest: only the false that brings the count to 0 runs pending work. A false without a
    // matching true leaves the count at 0.
    if (value) {
        ++m_updateCount;
        return;
    }
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_updateCount == 0 && m_pending)
        Recalculate();
}

void moxTaxCalculator::Changed()
{
    // Outside an update bracket the calculation runs inside the setter, so its exceptions reach
    // the setter's caller.
    if (m_updateCount == 0)
        Recalculate();
    else
        m_pending = true;
}

void moxTaxCalculator::SetFunctionDate(vbase::TDateTime date)
{
    // Without an open tax table the date is not even stored, so the table must be open first.
    if (m_taxTable.isNull() || !m_taxTable->Active())
        return;
    if (date == m_definition.effectiveDate || date == m_functionDate)
        return;
    m_functionDate = date;
    Changed();
}

void moxTaxCalculator::SetServiceChargeRate(Currency rate)
{
    // While the site gratuity is in use Calculate overwrites this rate with the definition's. A
    // rate of the caller's own lasts only after SetUseSiteGratuity(false).
    if (rate == m_serviceChargeRate)
        return;
    m_serviceChargeRate = rate;
    Changed();
}

void moxTaxCalculator::SetUseSiteGratuity(bool value)
{
    if (value == m_useSiteGratuity)
        return;
    // Turning this off keeps the rate last used, so no result changes. Turning it on matters only
    // when the loaded definition has another rate.
    m_useSiteGratuity = value;
    if (value && m_definition.siteGratuityRate != m_serviceChargeRate)
        Changed();
}

void moxTaxCalculator::SetTax1Exempt(bool value)
{
    if (value == m_tax1Exempt)
        return;
    m_tax1Exempt = value;
    Changed();
}

void moxTaxCalculator::SetTax2Exempt(bool value)
{
    if (value == m_tax2Exempt)
        return;
    m_tax2Exempt = value;
    Changed();
}

void moxTaxCalculator::SetTaxTransactionNumber(int number)
{
    // Negative numbers count as 0, so going from 0 to -5 is no change.
    number = std::max(number, 0);
    if (number == m_taxTransactionNumber)
        return;
    m_taxTransactionNumber = number;
    Changed();
}

void moxTaxCalculator::SetGuestCount(int count)
{
    if (count == m_guestCount)
        return;
    m_guestCount = count;
    Changed();
}

void moxTaxCalculator::SetPackagePricing(int mode)
{
    if (mode == m_packagePricing)
        return;
    // Mode 1 prices the package per guest, 2 and above by formula. Dropping below 2 discards the
    // workbook and the price, so both must be given again, while moving between formula modes
    // keeps them.
    m_packagePricing = mode;
    if (mode < 2) {
        m_packagePricePerPerson = {};
        m_workbook.reset();
    } else if (!m_workbook) {
        m_workbook = std::make_unique<vsheet::Workbook>();
    }
    Changed();
}

void moxTaxCalculator::SetPackageFormula(const QByteArray& block)
{
    // An empty block takes the formula away. With a formula mode still set, the next calculation
    // then fails in AddFormulaPackage.
    if (block.isEmpty()) {
        if (!m_workbook)
            return;
        m_workbook.reset();
    } else {
        if (!m_workbook)
            m_workbook = std::make_unique<vsheet::Workbook>();
        m_workbook->SetAutoRecalc(true);
        m_workbook->Read(block);
    }
    Changed();
}

void moxTaxCalculator::SetPackagePricePerPerson(Currency price)
{
    if (price == m_packagePricePerPerson)
        return;
    m_packagePricePerPerson = price;
    // The price goes into its input cell at once, so the sheet agrees with it even before the next
    // calculation, which writes it again.
    if (m_workbook) {
        m_workbook->SheetAt(0).SetNumber({FormulaCells::PricePerPersonRow, FormulaCells::AmountColumn},
                                         price.ToDouble());
        if (!m_workbook->AutoRecalc())
            m_workbook->Recalc();
    }
    Changed();
}

void moxTaxCalculator::SetLine(const TaxCalculatorLine& line)
{
    // Lines are kept under their transaction number, so only positive numbers are accepted. The
    // line is copied and the caller keeps its own.
    if (line.transactionNumber <= 0)
        return;
    m_lines.SetItem(line.transactionNumber, std::make_unique<TaxCalculatorLine>(line));
    Changed();
}

void moxTaxCalculator::RemoveLine(std::int32_t transactionNumber)
{
    if (transactionNumber <= 0 || m_lines.Find(transactionNumber) == nullptr)
        return;
    m_lines.SetItem(transactionNumber, nullptr);
    Changed();
}

void moxTaxCalculator::ClearLines()
{
    // This does not recalculate, so the results still show the old lines until something else
    // starts a calculation.
    m_lines.Clear();
}

Currency moxTaxCalculator::GetTotal(int index)
{
    // Inside an update bracket Recalculate returns without working, and the caller gets the
    // results of the last run.
    if (m_pending) {
        try {
            Recalculate();
        } catch (const std::exception&) {
            // The totals are 0 and LastCalculationFailed() says why.
        }
    }
    if (index < 0 || index >= TaxTotal::Count)
        return {};
    return m_results.totals[std::size_t(index)];
}

Currency moxTaxCalculator::GetCategoryAmount(int category)
{
    // An index out of range gives 0 without starting a calculation. Unlike GetTotal, this lets a
    // calculation error through to the caller.
    if (category < 0 || category >= CategoryCount)
        return {};
    if (m_pending)
        Recalculate();
    return m_results.sales[std::size_t(category)];
}

Currency moxTaxCalculator::GetCategoryCost(int category)
{
    if (category < 0 || category >= CategoryCount)
        return {};
    if (m_pending)
        Recalculate();
    return m_results.costs[std::size_t(category)];
}

void moxTaxCalculator::Recalculate()
{
    // The pending mark survives this return, so the work is still done later.
    if (m_functionDate == 0 || m_updateCount > 0)
        return;
    m_pending = false;
    // Counts as an update bracket of its own: a setter called from OnReCalc only marks new work as
    // pending and does not start a nested calculation. The guard lowers the count on an exception
    // too.
    ++m_updateCount;
    const auto closeBracket = qScopeGuard([this] { --m_updateCount; });
    // Cleared before the work, so a failure leaves zeros and not the totals of an earlier run.
    m_results = Results{};
    m_failed = false;
    m_lastError.clear();
    // A closed tax table is recorded as a failure but does not throw, and OnReCalc is not called.
    if (m_taxTable.isNull() || !m_taxTable->Active()) {
        Fail(QStringLiteral("Tax definitions are not open."));
        return;
    }
    try {
        // The results are assigned only when the whole calculation has succeeded.
        m_results = Calculate();
    } catch (const std::exception& error) {
        Fail(QString::fromUtf8(error.what()));
        throw;
    }
    if (OnReCalc)
        OnReCalc(*this);
}

void moxTaxCalculator::Fail(const QString& message)
{
    m_failed = true;
    m_lastError = message;
}

moxTaxCalculator::Results moxTaxCalculator::Calculate()
{
    // The definition is reused while the number, the date and the tax table's change stamp are the
    // same. An edit to the table changes the stamp and brings a new selection.
    const DefinitionSource source{
        m_taxTransactionNumber, m_functionDate,
        m_taxTable->GetDatabase()->ChangeStamp(vdb::TableStem(m_taxTable->Definition().fileName))};
    if (m_definitionSource != source) {
        // Both are cleared first, so if the selection throws no old definition remains and the
        // next run tries again.
        m_definitionSource.reset();
        m_definition = TaxDefinition{};
        m_definition = SelectTaxDefinition(*m_taxTable, m_taxTransactionNumber, m_functionDate);
        m_definitionSource = source;
    }
    const TaxDefinition& def = m_definition;
    // Must come before the lines are walked, as WalkLine tests this rate to decide whether a line
    // adds to the service charge base.
    if (m_useSiteGratuity)
        m_serviceChargeRate = def.siteGratuityRate;

    Calculation calc;
    m_lines.ForEach(false, [&](int, const TaxCalculatorLine& line) {
        WalkLine(line, calc);
        return true;
    });

    Amounts& sales = calc.results.sales;
    auto& totals = calc.results.totals;
    Currency flat;
    if (m_discounts != nullptr) {
        // For this slot the value is used as an amount, not a percentage. It comes off sales after
        // the walk, so the service charge and tax bases are not reduced by it.
        flat = m_discounts->GetPercent(TDiscountSet::FlatDiscount);
        if (!flat.IsZero()) {
            totals[TaxTotal::FlatDiscount] = flat;
            calc.lineDiscounts[TextLine(m_discounts->GetTextLine(TDiscountSet::FlatDiscount))] += flat;
            sales[Category(m_discounts->GetTargetCategory(TDiscountSet::FlatDiscount))] -= flat;
        }
    }
    // Discounts were already taken off the sales, so adding them back gives the gross figure. A
    // line of 100 with 10 percent off and a flat 5 leaves sales of 85, and 85 + 10 + 5 is 100.
    totals[TaxTotal::SubTotal] = Sum(sales, FirstSiteCategory) + calc.percentDiscounts + flat;
    totals[TaxTotal::TotalCost] = Sum(calc.results.costs, FirstSiteCategory);
    totals[TaxTotal::PercentDiscounts] = calc.percentDiscounts;

    if (!m_serviceChargeRate.IsZero()) {
        // Has to precede the taxes, because the charge joins the base of its own class in each. At
        // 20 percent a base of 90 gives 18, and a tax base of 90 in that class becomes 108.
        const Currency serviceCharge = RateOf(calc.serviceChargeBase, m_serviceChargeRate);
        calc.tax1Base[TaxClass(def.gratuityTax1Class)] += serviceCharge;
        calc.tax2Base[TaxClass(def.gratuityTax2Class)] += serviceCharge;
        sales[GratuityCategory] += serviceCharge;
    }
    totals[TaxTotal::TotalGratuity] = sales[GratuityCategory];

    // An exemption also clears what lines have put into this category directly.
    if (m_tax1Exempt) {
        sales[Tax1Category] = {};
    } else if (def.tax1Enabled) {
        Currency tax;
        // Each class is rounded to cents before it is added, so the class totals add up exactly to
        // this sum. A base of 108 at 8 percent gives 8.64.
        for (std::size_t k = 0; k < TaxDefinition::ClassCount; ++k) {
            totals[TaxTotal::FirstTax1Class + k] = RateOf(calc.tax1Base[k], def.tax1Rates[k]);
            tax += totals[TaxTotal::FirstTax1Class + k];
        }
        totals[TaxTotal::Tax1] = sales[Tax1Category] + tax;
        sales[Tax1Category] = totals[TaxTotal::Tax1];
    }

    if (m_tax2Exempt) {
        sales[Tax2Category] = {};
    } else if (def.tax2Enabled) {
        Currency tax;
        for (std::size_t k = 0; k < TaxDefinition::ClassCount; ++k) {
            totals[TaxTotal::FirstTax2Class + k] = RateOf(calc.tax2Base[k], def.tax2Rates[k]);
            tax += totals[TaxTotal::FirstTax2Class + k];
        }
        totals[TaxTotal::Tax2] = sales[Tax2Category] + tax;
        // Tax 2 on tax 1 goes at the class-1 rate whatever classes the lines use.
        if (def.tax2OnTax1 && !totals[TaxTotal::Tax1].IsZero() && !def.tax2Rates[1].IsZero())
            totals[TaxTotal::Tax2] += RateOf(totals[TaxTotal::Tax1], def.tax2Rates[1]);
        sales[Tax2Category] = totals[TaxTotal::Tax2];
    }

    // The discounts come off here because the subtotal is gross. With the figures above, 100 - 10
    // + 18 + 8.64 + 0 - 5 is 111.64.
    totals[TaxTotal::Total] = totals[TaxTotal::SubTotal] - totals[TaxTotal::PercentDiscounts] +
                              totals[TaxTotal::TotalGratuity] + totals[TaxTotal::Tax1] + totals[TaxTotal::Tax2] -
                              totals[TaxTotal::FlatDiscount];
    for (std::size_t line = 0; line < TextLineCount; ++line)
        totals[TaxTotal::FirstDiscountLine + line] = calc.lineDiscounts[line];
    totals[TaxTotal::CalculatedPPP] = calc.pricePerPersonLines;
    totals[TaxTotal::CalculatedCPP] = calc.costPerPersonLines;

    // The packages come last: they add to finished totals, and the per-guest one first saves them
    // as the figures without the package.
    if (m_packagePricing == 1)
        AddPerGuestPackage(calc);
    else if (m_packagePricing >= 2)
        AddFormulaPackage(calc);
    return calc.results;
}

void moxTaxCalculator::WalkLine(const TaxCalculatorLine& line, Calculation& calc)
{
    const TaxDefinition& def = m_definition;
    Results& results = calc.results;
    const bool chargesService = !m_serviceChargeRate.IsZero() && line.calculateServiceCharge;

    // A formula line counts only in a formula mode. The sheet is computed for its unit price and
    // each category's amount is multiplied by the quantity. The shares for tax and gratuity land
    // in categories 0 to 2, where Calculate later adds its own amounts to them, so the line does
    // not enter the bases.
    if (line.useFormula) {
        if (m_packagePricing < 2)
            return;
        if (m_workbook) {
            FeedWorkbook(line.unitPrice);
            for (int c = 0; c < CategoryCount; ++c)
                results.sales[std::size_t(c)] +=
                    FormulaAmount(*m_workbook, FormulaCells::FirstCategoryRow + c, line.quantity);
        }
        results.costs[Category(line.salesCategory)] += line.extendedCost;
        return;
    }

    // These prices stay out of the ordinary sales in every mode. Cost and the calculated price per
    // person are always summed, but the price itself is charged only in mode 1.
    if (line.addToPricePerPerson) {
        calc.pricePerPersonLines += line.extendedPrice;
        calc.costPerPersonLines += line.extendedCost;
        results.costs[Category(line.salesCategory)] += line.extendedCost;
        if (m_packagePricing != 1)
            return;
        // The share is rounded per guest: 100 for 3 guests is 33.33 each, and the package later
        // charges 33.33 * 3, or 99.99. No guests gives 0 and avoids a division by zero.
        const Currency each = line.extendedPrice.IsZero() || m_guestCount == 0
                                  ? Currency{}
                                  : vbase::RoundToCents(line.extendedPrice / m_guestCount);
        calc.perPerson[Category(line.salesCategory)] += each;
        if (chargesService)
            calc.perPersonServiceChargeBase += each;
        if (def.tax1Enabled)
            calc.perPersonTax1Base[TaxClass(line.tax1Category)] += each;
        if (def.tax2Enabled)
            calc.perPersonTax2Base[TaxClass(line.tax2Category)] += each;
        return;
    }

    // The percentage is looked up under the line's own category, but the discount may be taken off
    // the sales of another one, the target category.
    const std::size_t category = Category(line.salesCategory);
    const Currency discount =
        m_discounts == nullptr ? Currency{} : RateOf(line.extendedPrice, m_discounts->GetPercent(line.salesCategory));
    results.sales[category] += line.extendedPrice;
    results.costs[category] += line.extendedCost;
    if (!discount.IsZero()) {
        results.sales[Category(m_discounts->GetTargetCategory(line.salesCategory))] -= discount;
        calc.percentDiscounts += discount;
        calc.lineDiscounts[TextLine(m_discounts->GetTextLine(line.salesCategory))] += discount;
    }
    // The service charge and both taxes work on the discounted price: 90 for a line of 100 at 10
    // percent off.
    const Currency net = line.extendedPrice - discount;
    if (chargesService)
        calc.serviceChargeBase += net;
    if (def.tax1Enabled)
        calc.tax1Base[TaxClass(line.tax1Category)] += net;
    if (def.tax2Enabled)
        calc.tax2Base[TaxClass(line.tax2Category)] += net;
}

namespace {

// PPNet and PPTotal already cover all guests, while the gratuity and taxes are for one guest and
// are multiplied here.
void AddPackageToTotals(std::array<Currency, TaxTotal::Count>& totals, int guests)
{
    totals[TaxTotal::SubTotal] += totals[TaxTotal::PPNet];
    totals[TaxTotal::TotalGratuity] += totals[TaxTotal::PPGratuity] * guests;
    totals[TaxTotal::Tax1] += totals[TaxTotal::PPTax1] * guests;
    totals[TaxTotal::Tax2] += totals[TaxTotal::PPTax2] * guests;
    totals[TaxTotal::Total] += totals[TaxTotal::PPTotal];
}

} // namespace

void moxTaxCalculator::AddPerGuestPackage(Calculation& calc)
{
    const TaxDefinition& def = m_definition;
    const int guests = m_guestCount;
    auto& totals = calc.results.totals;
    // Saved before anything is added, so the Ex figures show the sale without the package.
    totals[TaxTotal::ExNet] = totals[TaxTotal::SubTotal];
    totals[TaxTotal::ExGratuity] = totals[TaxTotal::TotalGratuity];
    totals[TaxTotal::ExTax1] = totals[TaxTotal::Tax1];
    totals[TaxTotal::ExTax2] = totals[TaxTotal::Tax2];
    totals[TaxTotal::ExTotal] = totals[TaxTotal::Total];

    totals[TaxTotal::PPNetEach] = Sum(calc.perPerson, FirstSiteCategory);
    totals[TaxTotal::PPNet] = totals[TaxTotal::PPNetEach] * guests;

    if (!m_serviceChargeRate.IsZero()) {
        // Same order as in Calculate but for one guest: the gratuity joins the tax bases before
        // either tax is worked out.
        totals[TaxTotal::PPGratuity] = RateOf(calc.perPersonServiceChargeBase, m_serviceChargeRate);
        calc.perPersonTax1Base[TaxClass(def.gratuityTax1Class)] += totals[TaxTotal::PPGratuity];
        calc.perPersonTax2Base[TaxClass(def.gratuityTax2Class)] += totals[TaxTotal::PPGratuity];
    }
    if (def.tax1Enabled && !m_tax1Exempt) {
        for (std::size_t k = 0; k < TaxDefinition::ClassCount; ++k) {
            const Currency tax = RateOf(calc.perPersonTax1Base[k], def.tax1Rates[k]);
            totals[TaxTotal::FirstTax1Class + k] += tax;
            totals[TaxTotal::PPTax1] += tax;
        }
    }
    if (def.tax2Enabled && !m_tax2Exempt) {
        for (std::size_t k = 0; k < TaxDefinition::ClassCount; ++k) {
            const Currency tax = RateOf(calc.perPersonTax2Base[k], def.tax2Rates[k]);
            totals[TaxTotal::FirstTax2Class + k] += tax;
            totals[TaxTotal::PPTax2] += tax;
        }
        // Tax 2 on tax 1 follows the rule in Calculate, here on one guest's tax 1.
        if (def.tax2OnTax1 && !totals[TaxTotal::PPTax1].IsZero() && !def.tax2Rates[1].IsZero()) {
            const Currency compound = RateOf(totals[TaxTotal::PPTax1], def.tax2Rates[1]);
            totals[TaxTotal::PPTax2] += compound;
            totals[TaxTotal::FirstTax2Class + 1] += compound;
        }
    }
    // A net of 50 with 20 percent gratuity and 8 percent tax 1 on both is 50 + 10 + 4.80, or 64.80
    // each, and 129.60 for two guests.
    totals[TaxTotal::PPTotalEach] = totals[TaxTotal::PPNetEach] + totals[TaxTotal::PPGratuity] +
                                    totals[TaxTotal::PPTax1] + totals[TaxTotal::PPTax2];
    totals[TaxTotal::PPTotal] = totals[TaxTotal::PPTotalEach] * guests;
    AddPackageToTotals(totals, guests);

    // Categories 0 to 2 take the amounts just worked out, so the loop below can multiply every
    // category by the guest count and add it to the sales.
    calc.perPerson[Tax1Category] = totals[TaxTotal::PPTax1];
    calc.perPerson[GratuityCategory] = totals[TaxTotal::PPGratuity];
    calc.perPerson[Tax2Category] = totals[TaxTotal::PPTax2];
    for (std::size_t c = 0; c < CategoryCount; ++c)
        calc.results.sales[c] += calc.perPerson[c] * guests;
}

void moxTaxCalculator::AddFormulaPackage(Calculation& calc)
{
    // Recalculate records this message as the last error and passes the exception on.
    if (!m_workbook)
        throw moxTaxCalculatorError(QStringLiteral("Error: no package formula found."));
    using namespace FormulaCells;
    const int guests = m_guestCount;
    auto& totals = calc.results.totals;
    // WalkLine may have left a formula line's price in the sheet, so the package price must be
    // written before any cell is read.
    FeedWorkbook(m_packagePricePerPerson);
    for (int c = 0; c < CategoryCount; ++c)
        calc.results.sales[std::size_t(c)] += FormulaAmount(*m_workbook, FirstCategoryRow + c, guests);
    Currency net;
    // Read with a factor of 1, these are one guest's amounts; the sales above were read with the
    // guest count as the factor.
    for (int row = FirstNetRow; row <= LastCategoryRow; ++row)
        net += FormulaAmount(*m_workbook, row, 1);
    totals[TaxTotal::PPNetEach] = net;
    totals[TaxTotal::PPNet] = net * guests;
    totals[TaxTotal::PPGratuity] = FormulaAmount(*m_workbook, FirstCategoryRow + GratuityCategory, 1);
    totals[TaxTotal::PPTax1] = FormulaAmount(*m_workbook, FirstCategoryRow + Tax1Category, 1);
    totals[TaxTotal::PPTax2] = FormulaAmount(*m_workbook, FirstCategoryRow + Tax2Category, 1);
    // The total is taken from the formula's own cell and not added up from the parts above.
    totals[TaxTotal::PPTotalEach] = FormulaAmount(*m_workbook, TotalRow, 1);
    totals[TaxTotal::PPTotal] = totals[TaxTotal::PPTotalEach] * guests;
    AddPackageToTotals(totals, guests);
}

// Writes the rates along with the price, so the sheet always works with the current definition.
// The workbook must exist: WalkLine tests for it and AddFormulaPackage throws without it.
void moxTaxCalculator::FeedWorkbook(Currency pricePerPerson)
{
    // An exempt tax is fed at rate 0, so the formula allocates nothing to it.
    const ClassAmounts none{};
    WriteFormulaInputs(*m_workbook, m_serviceChargeRate, m_tax1Exempt ? none : m_definition.tax1Rates,
                       m_tax2Exempt ? none : m_definition.tax2Rates, pricePerPerson);
}

#include "moc_mxTaxCalculator.cpp"

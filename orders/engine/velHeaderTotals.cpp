/*
 * Recomputes the money totals kept in an order, quote or sales credit header. Recalculate lends
 * the header's discounts to the tax calculator, feeds it the header's settings and then the lines,
 * lets it calculate, and writes the results back through StoreHeaderTotals before posting. The
 * public functions choose between order or quote and credit, and between the header's own date and
 * a given one. The calculator is shared state, so it is reset before feeding and gets its former
 * discounts back at the end. Headers may lack total fields; those are passed over.
 */
#include "orders/engine/velHeaderTotals.h"

#include "components/data/mxDiscountSet.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace {

using vbase::Currency;

// Ties a total's index in the calculator to the header field that stores it.
struct TotalField {
    int index;
    const char* name;
};

// StoreHeaderTotals walks this table, so a further plain total needs only a row here. The numbered
// rows are the amounts per tax rate: rate r of tax 1 is total 15 + r and rate r of tax 2 is 20 +
// r, so tax 2 at rate 3 is total 23. Totals that need a calculation or a choice of field are
// stored separately.
constexpr TotalField StoredTotals[] = {{TaxTotal::SubTotal, "Amount Sub Total"},
                                       {TaxTotal::TotalCost, "Amount Total Cost"},
                                       {TaxTotal::PercentDiscounts, "Amount % Discounts"},
                                       {TaxTotal::TotalGratuity, "Amount Total Gratuity"},
                                       {TaxTotal::Tax1, "Amount Tax 1"},
                                       {TaxTotal::Tax2, "Amount Tax 2"},
                                       {TaxTotal::FlatDiscount, "Amount Flat Discount"},
                                       {TaxTotal::Total, "Amount Total"},
                                       {15, "Amount Tax 1 Rate 0"},
                                       {16, "Amount Tax 1 Rate 1"},
                                       {17, "Amount Tax 1 Rate 2"},
                                       {18, "Amount Tax 1 Rate 3"},
                                       {19, "Amount Tax 1 Rate 4"},
                                       {20, "Amount Tax 2 Rate 0"},
                                       {21, "Amount Tax 2 Rate 1"},
                                       {22, "Amount Tax 2 Rate 2"},
                                       {23, "Amount Tax 2 Rate 3"},
                                       {24, "Amount Tax 2 Rate 4"},
                                       {TaxTotal::ExGratuity, "Amount Ex Gratuity"},
                                       {TaxTotal::ExTax1, "Amount Ex Tax 1"},
                                       {TaxTotal::ExTax2, "Amount Ex Tax 2"},
                                       {TaxTotal::ExTotal, "Amount Ex Total"},
                                       {TaxTotal::PPNet, "Amount PP Net"},
                                       {TaxTotal::PPNetEach, "Amount PP Net Each"},
                                       {TaxTotal::PPGratuity, "Amount PP Gratuity"},
                                       {TaxTotal::PPTax1, "Amount PP Tax 1"},
                                       {TaxTotal::PPTax2, "Amount PP Tax 2"},
                                       {TaxTotal::PPTotal, "Amount PP Total"},
                                       {TaxTotal::PPTotalEach, "Amount PP Total Each"}};

bool Has(const vdb::Table& table, const char* name)
{
    return HasField(table, QString::fromLatin1(name));
}

// Gives a writable field even from a const table. For a field that may be missing, Has must be
// asked first.
vdb::Field& FieldOf(const vdb::Table& table, const char* name)
{
    return table.FieldByName(QString::fromLatin1(name));
}

// Headers differ in which totals they keep: a total without its field is not stored.
void StoreIfPresent(vdb::Table& header, const char* name, Currency value)
{
    if (Has(header, name))
        FieldOf(header, name).SetAsCurrency(value);
}

void StoreIfPresent(vdb::Table& header, const char* name, const QByteArray& block)
{
    if (Has(header, name))
        FieldOf(header, name).SetAsBytes(block);
}

// A line that cannot be read is left out, unless the calculation must be whole (an invoice, an
// issued credit). A credit line without a sales category sells in category 3.
void FeedLines(vdb::Table& lines, moxTaxCalculator& calculator, bool whole, bool credit)
{
    // Moves the cursor of the table passed in and leaves it at the end; a caller that needs its
    // position must save it.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        try {
            const auto value = [&](const char* name) -> const vdb::Field& { return FieldOf(lines, name); };
            TaxCalculatorLine line;
            line.transactionNumber = value("Transaction Number").AsInteger();
            // The category is replaced only when it is null on a credit; on an order or quote a
            // null goes through AsInteger like any other value.
            line.salesCategory = credit && value("Sales Category").IsNull() ? 3 : value("Sales Category").AsInteger();
            line.unitPrice = value("Unit Price").AsCurrency();
            line.extendedPrice = value("Extended Price").AsCurrency();
            line.extendedCost = value("Extended Cost").AsCurrency();
            line.tax1Category = value("Tax 1 Category").AsInteger();
            line.tax2Category = value("Tax 2 Category").AsInteger();
            line.calculateServiceCharge = value("Calculate Service Charge").AsBoolean();
            line.addToPricePerPerson = value("Add To Price Per Person").AsBoolean();
            // Not every line table has this field; without it the line counts as one that uses no
            // formula.
            line.useFormula = Has(lines, "Use Formula") && value("Use Formula").AsBoolean();
            // The calculator takes whole quantities. Rounding comes before the division by the
            // scale, which would otherwise cut the fraction off: 2.6 becomes 3, not 2.
            line.quantity = int(vbase::RoundToDecimals(value("Quantity").AsCurrency(), 0).Raw() / Currency::Scale);
            // Reached only when each field has been read, so a line that fails part-way never gets
            // to the calculator half filled.
            calculator.SetLine(line);
        } catch (const std::exception& error) {
            if (whole)
                throw velmoraException(QStringLiteral("Error in detail line. ") + QString::fromUtf8(error.what()));
        }
    }
}

// The header's discounts for the calculation; the engine's own set comes back afterwards, so it
// never points at a set that is gone.
class DiscountsScope final {
public:
    // The former set is noted before anything changes. A header without the field calculates with
    // no discounts, not with those of the header before it. If the stored bytes cannot be read,
    // the exception leaves before SetDiscounts, and the calculator still has its former set.
    DiscountsScope(moxTaxCalculator& calculator, const vdb::Table& header)
        : m_calculator(calculator), m_previous(calculator.Discounts())
    {
        if (HasField(header, QStringLiteral("Discounts")))
            m_set = TDiscountSet::FromBytes(header.FieldByName(QStringLiteral("Discounts")).AsBytes());
        m_calculator.SetDiscounts(m_set ? &*m_set : nullptr);
    }
    // Runs before m_set is destroyed, so the calculator is off the borrowed set while that still
    // exists.
    ~DiscountsScope() { m_calculator.SetDiscounts(m_previous); }
    // The calculator holds the address of m_set inside this object, so a copy would have two
    // owners putting discounts back.
    DiscountsScope(const DiscountsScope&) = delete;
    DiscountsScope& operator=(const DiscountsScope&) = delete;

private:
    moxTaxCalculator& m_calculator;
    const TDiscountSet* m_previous;
    std::optional<TDiscountSet> m_set;
};

// A credit goes by its issue date, uses the site's gratuity, and has neither package pricing nor
// guests; an order or quote takes these from its header.
enum class HeaderKind { OrderOrQuote, SalesCredit };

// asOf, when given, stands for the function date and chooses the definition in force on that day.
void FeedHeaderOf(moxTaxCalculator& calculator, const vdb::Table& header, HeaderKind kind,
                  std::optional<vbase::TDateTime> asOf = std::nullopt)
{
    // A given date goes before anything in the header, so the check for a missing function date
    // below does not apply then.
    if (asOf) {
        calculator.SetFunctionDate(*asOf);
    } else if (kind == HeaderKind::SalesCredit) {
        const vbase::TDateTime issued = FieldOf(header, "Issue Date").AsDateTime();
        // A credit not yet issued has no date and is calculated as of today.
        calculator.SetFunctionDate(issued == 0 ? vbase::Clock::Today() : issued);
    } else {
        const vdb::Field& date = FieldOf(header, "Function Date");
        // Without a date there is nothing to choose the tax definition by, so an order or quote is
        // refused here instead of being calculated for day 0.
        if (date.IsNull() || date.AsDateTime() == 0)
            throw velmoraException(QStringLiteral("Invalid function date"));
        calculator.SetFunctionDate(date.AsDateTime());
    }
    // The exemption fields hold text, and being filled in is what counts: whatever is entered
    // makes the client exempt from that tax.
    calculator.SetTax1Exempt(!vorders::IsBlank(FieldOf(header, "Tax 1 Exemption")));
    calculator.SetTax2Exempt(!vorders::IsBlank(FieldOf(header, "Tax 2 Exemption")));
    // The rate in the header is used only if an order or quote says it overrides the site's;
    // otherwise it is ignored even when filled in.
    if (kind == HeaderKind::SalesCredit || !FieldOf(header, "Override Service Charge").AsBoolean()) {
        calculator.SetUseSiteGratuity(true);
    } else {
        calculator.SetUseSiteGratuity(false);
        calculator.SetServiceChargeRate(FieldOf(header, "Service Charge").AsCurrency());
    }
    // A stored number names the tax definition to use. It stays 0 when a date was given, so that
    // the date decides, and also when the field is missing or cannot be read.
    int taxNumber = 0;
    try {
        if (!asOf && Has(header, "Tax Transaction Number"))
            taxNumber = FieldOf(header, "Tax Transaction Number").AsInteger();
    } catch (const std::exception&) {
        taxNumber = 0;
    }
    calculator.SetTaxTransactionNumber(taxNumber);
    const int pricing = kind == HeaderKind::SalesCredit ? 0 : FieldOf(header, "Package Pricing").AsInteger();
    calculator.SetPackagePricing(pricing);
    // Values 0 and 1 need no formula. Above 1 the price per person must be set and the formula
    // loaded, and a failure to load stops the whole calculation.
    if (pricing > 1) {
        calculator.SetPackagePricePerPerson(FieldOf(header, "Package Formula PPP").AsCurrency());
        // Both branches load the same formula. With a given date the error text says that the
        // formula was the cause; without one the original exception passes through unchanged.
        if (!asOf) {
            LoadPackageFormula(calculator, FieldOf(header, "Package Formula"), &header);
        } else {
            try {
                LoadPackageFormula(calculator, FieldOf(header, "Package Formula"), &header);
            } catch (const std::exception& error) {
                throw velmoraException(QStringLiteral("Error loading formula. ") + QString::fromUtf8(error.what()));
            }
        }
    }
    calculator.SetGuestCount(kind == HeaderKind::SalesCredit ? 0 : FieldOf(header, "Expected Guest Total").AsInteger());
}

// Posts the header itself, including changes the caller had pending in it. Errors while reading or
// calculating are thrown before the header is touched, so its stored totals stay as they were.
void Recalculate(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator, HeaderKind kind,
                 std::optional<vbase::TDateTime> asOf = std::nullopt)
{
    // Lives until the function returns, because the totals are still read from the calculator
    // while they are being stored.
    const DiscountsScope discounts(calculator, header);
    calculator.Reset();
    // Header and lines go in as one batch between the two SetUpdating calls, so no result is taken
    // from a half-fed calculator.
    calculator.SetUpdating(true);
    std::exception_ptr failure;
    try {
        FeedHeaderOf(calculator, header, kind, asOf);
        // A given date makes the calculation strict: one unreadable line then fails it instead of
        // being left out.
        FeedLines(lines, calculator, asOf.has_value(), kind == HeaderKind::SalesCredit);
    } catch (...) {
        // Held back so that updating mode is ended on failure too; a shared calculator left in it
        // would affect whoever uses it next. The exception is thrown again right after.
        failure = std::current_exception();
    }
    calculator.SetUpdating(false);
    if (failure)
        std::rethrow_exception(failure);
    // A failed calculation is reported by the calculator as a flag, not as an exception, and has
    // to be asked for before its totals are used.
    if (calculator.LastCalculationFailed())
        throw velmoraException(calculator.LastError());
    if (!header.Editing())
        header.Edit();
    {
        // Covers the storing only, so a header is not left in edit state with some totals new and
        // some old. The cancel also drops edits the caller had begun. Post stands outside the
        // block, and its failure does not cancel.
        const vbase::OnFailure undo([&] { header.Cancel(); });
        StoreHeaderTotals(calculator, header);
    }
    header.Post();
}

} // namespace

// Needs a header in edit or insert state and a calculator that has finished; posting is left to
// the caller.
void StoreHeaderTotals(moxTaxCalculator& calculator, vdb::Table& header)
{
    SalesCategoryAmounts sales;
    SalesCategoryAmounts costs;
    // The smaller of the two limits is used, so a longer code list cannot write past the fixed
    // arrays. Categories beyond it are not stored.
    const int categories =
        std::min(RequireMainDatabase().CodeLists().clSalesCategory.MaxEntries(), SalesCategoryAmounts::Count);
    for (int code = 0; code < categories; ++code) {
        sales.values[std::size_t(code)] = calculator.GetCategoryAmount(code);
        costs.values[std::size_t(code)] = calculator.GetCategoryCost(code);
    }
    StoreIfPresent(header, "Sales", sales.ToBytes());
    StoreIfPresent(header, "Costs", costs.ToBytes());
    DiscountLineAmounts amounts;
    for (int k = 1; k <= DiscountLineAmounts::Count; ++k)
        amounts.values[std::size_t(k - 1)] = calculator.GetTotal(TaxTotal::Total + k);
    StoreIfPresent(header, "DiscountAmounts", amounts.ToBytes());
    for (const TotalField& total : StoredTotals)
        StoreIfPresent(header, total.name, calculator.GetTotal(total.index));
    // Tables differ in the spelling of this field. The second name is needed for those that lack
    // the first; do not correct it here without changing the tables. If neither exists, nothing is
    // stored.
    StoreIfPresent(header, Has(header, "Amount Ex Net") ? "Amount Ex Net" : "Amoutn Ex Net",
                   calculator.GetTotal(TaxTotal::ExNet));
    // A header without a guest count, or with 0, stores 0 for both amounts per person.
    const int guests = Has(header, "Expected Guest Total") ? FieldOf(header, "Expected Guest Total").AsInteger() : 0;
    StoreIfPresent(header, "Amount Calculated PPP",
                   vorders::PerGuest(calculator.GetTotal(TaxTotal::CalculatedPPP), guests));
    StoreIfPresent(header, "Amount Calculated CPP",
                   vorders::PerGuest(calculator.GetTotal(TaxTotal::CalculatedCPP), guests));
    // Uses the deposits as they stand in the header, so these must be up to date first. A total of
    // 1200.00 with 300.00 deposited leaves 900.00; deposits above the total give a negative
    // balance.
    if (Has(header, "Amount Balance") && Has(header, "Amount Deposit Total"))
        FieldOf(header, "Amount Balance")
            .SetAsCurrency(calculator.GetTotal(TaxTotal::Total) - FieldOf(header, "Amount Deposit Total").AsCurrency());
}

// Passes on the header's settings only. Discounts, lines, reset and updating mode remain the
// caller's business, unlike in the functions below.
void FeedHeader(moxTaxCalculator& calculator, const vdb::Table& header)
{
    FeedHeaderOf(calculator, header, HeaderKind::OrderOrQuote);
}

void RecalculateHeaderTotals(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator)
{
    Recalculate(header, lines, calculator, HeaderKind::OrderOrQuote);
}

// The date replaces both the function date and the stored tax number, and an unreadable line or
// formula ends in an exception with the header unchanged.
void RecalculateHeaderTotalsAsOf(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator,
                                 vbase::TDateTime date)
{
    Recalculate(header, lines, calculator, HeaderKind::OrderOrQuote, date);
}

void RecalculateCreditTotals(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator)
{
    Recalculate(header, lines, calculator, HeaderKind::SalesCredit);
}

// The given date is used even if the credit has an issue date of its own, and each line must be
// readable.
void RecalculateCreditTotalsAsOf(vdb::Table& header, vdb::Table& lines, moxTaxCalculator& calculator,
                                 vbase::TDateTime date)
{
    Recalculate(header, lines, calculator, HeaderKind::SalesCredit, date);
}

vbase::Currency vorders::PerGuest(vbase::Currency amount, int guests)
{
    // Rounded to cents, so the share times the guests can differ from the amount: 100.00 for 3
    // guests gives 33.33, or 99.99 in all. Zero or negative counts give 0 instead of a division
    // error.
    return guests > 0 ? vbase::RoundToCents(amount / std::int64_t{guests}) : vbase::Currency{};
}

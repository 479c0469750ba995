#pragma once

#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculatorDefinition.h"
#include "components/data/mxTaxCalculatorList.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct TDiscountSet;

namespace vsheet {
class Workbook;
}

// One detail line as the totals engine sees it.
struct TaxCalculatorLine {
    std::int32_t transactionNumber = 0;
    vbase::Currency extendedPrice{};
    vbase::Currency extendedCost{};
    int salesCategory = 0; // 0..255
    int tax1Category = 0;  // tax-1 class 0..4
    int tax2Category = 0;  // tax-2 class 0..4
    bool addToPricePerPerson = false;
    bool calculateServiceCharge = false;
    vbase::Currency unitPrice{}; // formula lines: the price per person fed to the workbook
    bool useFormula = false;
    int quantity = 0; // formula lines: how many of the per-person allocation
};

// Indexes of moxTaxCalculator::GetTotal.
struct TaxTotal {
    static constexpr int SubTotal = 0;
    static constexpr int TotalCost = 1;
    static constexpr int PercentDiscounts = 2;
    static constexpr int TotalGratuity = 3;
    static constexpr int Tax1 = 4;
    static constexpr int Tax2 = 5;
    static constexpr int FlatDiscount = 6;
    static constexpr int Total = 7;
    static constexpr int FirstDiscountLine = 8; // text lines 1..5 at 8..12
    static constexpr int CalculatedPPP = 13;
    static constexpr int CalculatedCPP = 14;
    static constexpr int FirstTax1Class = 15; // classes 0..4 at 15..19
    static constexpr int FirstTax2Class = 20; // classes 0..4 at 20..24
    static constexpr int ExNet = 25;
    static constexpr int ExGratuity = 26;
    static constexpr int ExTax1 = 27;
    static constexpr int ExTax2 = 28;
    static constexpr int ExTotal = 29;
    static constexpr int PPNet = 30;
    static constexpr int PPNetEach = 31;
    static constexpr int PPGratuity = 32;
    static constexpr int PPTax1 = 33;
    static constexpr int PPTax2 = 34;
    static constexpr int PPTotal = 35;
    static constexpr int PPTotalEach = 36;
    static constexpr int Count = 37;
};

// The one place where the money of an order, quote, group, invoice, sales credit or bar posting is
// added up: header values and lines in, 37 totals and the sales and cost amounts per sales
// category out. Runs without any form.
//
// A calculation that fails leaves every total and amount 0 (GetTotal still gives 0 then), and
// LastCalculationFailed() tells it, with LastError(), until the next calculation or Reset: a
// caller about to store the totals must check it. A tax table that is not open fails the same
// way, without raising.
class moxTaxCalculator final : public QObject {
    Q_OBJECT

public:
    static constexpr int CategoryCount = 256;
    static constexpr int TextLineCount = 5;

    // Starts with an empty workbook.
    explicit moxTaxCalculator(QObject* owner = nullptr);
    ~moxTaxCalculator() override;

    // Neither is owned. The tax table is a cursor on "TaxDefinitions.DB" with its index
    // "by Reverse Effective Date" (cleared when the table goes); the discount set is read at every
    // calculation.
    void SetTaxTable(moxTable* table)
    {
        m_taxTable = table;
        m_definitionSource.reset();
    }
    moxTable* TaxTable() const { return m_taxTable; }
    void SetDiscounts(const TDiscountSet* discounts) { m_discounts = discounts; }
    const TDiscountSet* Discounts() const { return m_discounts; }

    // Fired after every completed calculation.
    std::function<void(moxTaxCalculator&)> OnReCalc;

    // Clears results, lines and header values; the guest count and the service-charge rate stay.
    void Reset();
    // Brackets a batch of changes: the calculation runs once, when the last bracket closes.
    void SetUpdating(bool value);

    // Each setter that changes a value recalculates at once, or at the end of the bracket.
    // Ignored unless the tax table is open; a date on which the definition in use took effect
    // changes nothing either.
    void SetFunctionDate(vbase::TDateTime date);
    // Overwritten by the definition's site rate at every calculation while the site gratuity is used.
    void SetServiceChargeRate(vbase::Currency rate);
    void SetUseSiteGratuity(bool value);
    void SetTax1Exempt(bool value);
    void SetTax2Exempt(bool value);
    // A definition's "Transaction Number"; 0 or less chooses by function date.
    void SetTaxTransactionNumber(int number);
    void SetGuestCount(int count);
    // 0 standard, 1 per-guest package, 2 or more a package formula (its Transaction Number).
    void SetPackagePricing(int mode);
    // A saved workbook; an empty block drops the workbook. A damaged block raises
    // vsheet::SheetError and leaves the workbook as it was.
    void SetPackageFormula(const QByteArray& block);
    void SetPackagePricePerPerson(vbase::Currency price);
    // A line with a number of 0 or less is ignored; a known number is replaced in its place.
    void SetLine(const TaxCalculatorLine& line);
    void RemoveLine(std::int32_t transactionNumber);
    void ClearLines(); // does not recalculate

    // Does nothing while the function date is 0 or a bracket is open. Errors reach the caller
    // (moxTaxCalculatorError, std::out_of_range "Range check error" for a category, class or text
    // line that does not exist, vsheet or vdb errors).
    void Recalculate();

    // Recalculates first when a change is pending, swallowing its error; 0 for an index outside 0..36.
    vbase::Currency GetTotal(int index);
    // For 0..255 recalculate first when a change is pending (errors reach the caller); other
    // categories give 0.
    vbase::Currency GetCategoryAmount(int category);
    vbase::Currency GetCategoryCost(int category);

    bool LastCalculationFailed() const { return m_failed; }
    const QString& LastError() const { return m_lastError; }

    // What the editors show beside the totals.
    vbase::Currency ServiceChargeRate() const { return m_serviceChargeRate; }
    bool UseSiteGratuity() const { return m_useSiteGratuity; }
    bool Tax1Exempt() const { return m_tax1Exempt; }
    bool Tax2Exempt() const { return m_tax2Exempt; }
    const TaxDefinition& TaxDefinitionInUse() const { return m_definition; }
    vsheet::Workbook* FormulaWorkbook() const { return m_workbook.get(); }

private:
    using Amounts = std::array<vbase::Currency, CategoryCount>;
    struct Results {
        Amounts sales{};
        Amounts costs{};
        std::array<vbase::Currency, TaxTotal::Count> totals{};
    };
    struct Calculation;

    void Changed();
    Results Calculate();
    void WalkLine(const TaxCalculatorLine& line, Calculation& calc);
    void AddPerGuestPackage(Calculation& calc);
    void AddFormulaPackage(Calculation& calc);
    void FeedWorkbook(vbase::Currency pricePerPerson);
    void Fail(const QString& message);

    QPointer<moxTable> m_taxTable;
    const TDiscountSet* m_discounts = nullptr;

    Results m_results;
    moxList<TaxCalculatorLine, &TaxCalculatorLine::transactionNumber> m_lines;
    bool m_pending = false;
    int m_updateCount = 0;
    bool m_failed = false;
    QString m_lastError;

    bool m_useSiteGratuity = true;
    vbase::Currency m_serviceChargeRate;
    vbase::TDateTime m_functionDate = 0;
    TaxDefinition m_definition; // its effective date is the Effective Date in use
    // What m_definition was selected by: it is looked up again only when one of these moves.
    struct DefinitionSource {
        int fixedNumber = 0;
        vbase::TDateTime functionDate = 0;
        quint64 tableStamp = 0;
        bool operator==(const DefinitionSource&) const = default;
    };
    std::optional<DefinitionSource> m_definitionSource;
    bool m_tax1Exempt = false;
    bool m_tax2Exempt = false;
    int m_taxTransactionNumber = 0;
    int m_packagePricing = 0;
    int m_guestCount = 0;
    vbase::Currency m_packagePricePerPerson;
    std::unique_ptr<vsheet::Workbook> m_workbook;
};

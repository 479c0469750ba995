/*
 * Passes rates and a price per person into the first sheet of a package workbook and reads the
 * resulting amounts back. The inputs must be written first, since FormulaAmount only reads what
 * the last recalculation left in a cell.
 */
#include "components/data/mxTaxCalculatorFormula.h"

#include "platform/sheet/Workbook.h"

namespace {

// The sheet works with fractions: a rate of 8.25 percent is written as 0.0825.
double Fraction(vbase::Currency percent)
{
    return percent.ToDouble() / 100.0;
}

} // namespace

void WriteFormulaInputs(vsheet::Workbook& book, vbase::Currency serviceChargeRate,
                        const std::array<vbase::Currency, TaxDefinition::ClassCount>& tax1Rates,
                        const std::array<vbase::Currency, TaxDefinition::ClassCount>& tax2Rates,
                        vbase::Currency pricePerPerson)
{
    using namespace FormulaCells;
    vsheet::Sheet& sheet = book.SheetAt(0);
    // Twelve writes, one recalculation.
    const bool autoRecalc = book.AutoRecalc();
    book.SetAutoRecalc(false);
    // A failed write gives the caller's recalculation setting back before the error goes on; cells
    // already written keep their new values.
    try {
        sheet.SetNumber({ServiceChargeRateRow, RateColumn}, Fraction(serviceChargeRate));
        for (int k = 0; k < TaxDefinition::ClassCount; ++k) {
            sheet.SetNumber({FirstTax1RateRow + k, RateColumn}, Fraction(tax1Rates[k]));
            sheet.SetNumber({FirstTax2RateRow + k, RateColumn}, Fraction(tax2Rates[k]));
        }
        sheet.SetNumber({PricePerPersonRow, AmountColumn}, pricePerPerson.ToDouble());
    } catch (...) {
        book.SetAutoRecalc(autoRecalc);
        throw;
    }
    if (autoRecalc)
        book.SetAutoRecalc(true); // which recalculates
    else
        book.Recalc();
}

vbase::Currency FormulaAmount(const vsheet::Workbook& book, int row, std::int64_t multiplier)
{
    const vsheet::CellRef cell{row, FormulaCells::AmountColumn};
    const vsheet::Value value = book.SheetAt(0).ValueAt(cell);
    if (value.IsError())
        throw moxTaxCalculatorError(QStringLiteral("Error: package formula cell %1 gives %2.")
                                        .arg(cell.ToA1(), vsheet::ErrorText(value.AsError())));
    // An empty or text cell counts as 0. Multiplying before the conversion rounds only once:
    // 0.33333333 times 3 gives 1.0000, whereas rounding first would give 0.9999.
    const double number = value.Kind() == vsheet::ValueKind::Number ? value.AsNumber() : 0.0;
    return vbase::Currency::FromDouble(number * double(multiplier));
}

#pragma once

#include "components/data/mxTaxCalculatorDefinition.h"
#include "platform/base/Currency.h"

#include <array>
#include <cstdint>

namespace vsheet {
class Workbook;
}

// The cells of a package formula workbook that the totals engine writes and reads, on its first
// sheet: rates in column E, money per person in column B.
namespace FormulaCells {
inline constexpr int AmountColumn = 2;
inline constexpr int RateColumn = 5;
inline constexpr int TotalRow = 1; // package total per person
inline constexpr int PricePerPersonRow = 5;
inline constexpr int ServiceChargeRateRow = 4;
inline constexpr int FirstTax1RateRow = 6; // classes 0..4
inline constexpr int FirstTax2RateRow = 12;
inline constexpr int FirstCategoryRow = 7; // sales category c at row 7 + c
inline constexpr int FirstNetRow = 10;     // category 3, the first of the site's own
inline constexpr int LastCategoryRow = 262;
} // namespace FormulaCells

// Writes the rates (percentages, given as fractions) and the price per person, then recalculates
// the workbook once.
void WriteFormulaInputs(vsheet::Workbook& book, vbase::Currency serviceChargeRate,
                        const std::array<vbase::Currency, TaxDefinition::ClassCount>& tax1Rates,
                        const std::array<vbase::Currency, TaxDefinition::ClassCount>& tax2Rates,
                        vbase::Currency pricePerPerson);

// The amount of the row's column-B cell times multiplier, to the nearest ten-thousandth. A cell
// showing an error raises moxTaxCalculatorError naming the cell, so a broken formula is never read
// as 0.
vbase::Currency FormulaAmount(const vsheet::Workbook& book, int row, std::int64_t multiplier);

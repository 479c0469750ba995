#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class moxTaxCalculator;

namespace vdb {
class Field;
class Table;
} // namespace vdb

namespace vsheet {
class Workbook;
}

// Package price allocation workbooks between blobs, the sheet and the totals engine. A workbook
// travels as a byte block in the sheet engine's format; a block that cannot be had raises
// velmoraException "Unable to aquire memory lock.".

inline constexpr int WorkbookTransferBlockSize = 32768;

// The workbook a header without a formula of its own is totalled with: the cell layout every
// formula shares and an allocation that works (the price per person less the gratuity and both
// taxes of class 0 is booked to the first of the site's sales categories).
QByteArray DesignedBlankWorkbook();

// Without a table nothing happens. Fills the book from the table's "Package Formula" (an empty
// one keeps the book's workbook), then writes the category, gratuity, tax and guest-count labels
// and rates.
void LoadFormulaWorkbook(vsheet::Workbook& book, moxTaxCalculator* calculator, const vdb::Table* table);
void FillGuestCountCells(vsheet::Workbook& book, const vdb::Table& header);
// Puts the table in edit state and writes the workbook into "Package Formula" (with B1 into the
// price-per-person field when asked); the caller posts. Nothing without a table.
void SaveWorkbookToTable(const vsheet::Workbook& book, vdb::Table* table, bool storePricePerPerson,
                         vdb::Field* pricePerPersonField);

struct PackagePricingChoice {
    QString text;
    int code = 0;
};
// "Standard", "À La Carte Package", then every library formula by name in table order.
void FillPackagePricingList(std::vector<PackagePricingChoice>& strings);
// The choice for a stored code the list does not offer, so that the header is shown and totalled
// by its own code: 2 is a package formula with no library formula behind it (a dropped template's
// formula was gone), "Unlisted Package Formula"; any other code is a formula gone from the
// library, "Unknown Package Formula #" and the code.
PackagePricingChoice UnlistedPackagePricingChoice(int code);

// Gives the engine the header's workbook, or the blank one for an empty field, and the header's
// guest counts.
void LoadPackageFormula(moxTaxCalculator& calculator, const vdb::Field& field, const vdb::Table* header);
// The library formula of that code; none for standard or à la carte pricing; the blank workbook
// for a formula no longer in the library.
void CopyPackageFormulaToHeader(int formulaCode, vdb::Field& field);

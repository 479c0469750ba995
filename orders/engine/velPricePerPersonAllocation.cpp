/*
 * Builds, loads and stores the workbook that splits a package price per person over the sales
 * categories. CopyPackageFormulaToHeader puts a library formula or the blank workbook into a
 * header's field, and LoadPackageFormula hands that field to the calculator along with the guest
 * counts. For editing, LoadFormulaWorkbook reads the stored workbook and renews its labels and
 * rates, and SaveWorkbookToTable writes it back. They all rely on one cell layout on the first
 * sheet, so a row or column can only be moved for all of them and for the stored workbooks
 * together.
 */
#include "orders/engine/velPricePerPersonAllocation.h"

#include "components/data/mxTaxCalculator.h"
#include "components/data/mxTaxCalculatorFormula.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/sheet/Workbook.h"

#include <algorithm>
#include <new>

namespace {

using namespace FormulaCells;
using vsheet::CellRef;

// Cells are addressed by row, then column, both counted from 1, so row 4 and column 8 below is the
// H4 of the formulas. The guest counts take rows 18 to 22.
constexpr int LabelColumn = 4;        // D
constexpr int CategoryNameColumn = 1; // A
constexpr int FirstGuestCountRow = 18;
constexpr int CheckRow = 2;

const QString MemoryLockText = QStringLiteral("Unable to aquire memory lock.");

// Hands out a zero-filled block and turns a failed allocation into a velmoraException with the
// given text.
QByteArray TransferBlock(qsizetype size, const QString& failure = MemoryLockText)
{
    try {
        return QByteArray(size, '\0');
    } catch (const std::bad_alloc&) {
        throw velmoraException(failure);
    }
}

QByteArray BlockFromField(const vdb::Field& field)
{
    QByteArray block = TransferBlock(field.BlobSize());
    field.ReadBlob(block.data(), int(block.size()));
    return block;
}

// The workbook padded to the transfer block's size, or its own size when larger.
QByteArray BlockFromWorkbook(const vsheet::Workbook& book, const QString& failure = MemoryLockText)
{
    const QByteArray written = book.Write();
    // The bytes after the workbook stay zero. A workbook of 10000 bytes gives a block of 32768,
    // and one of 40000 gives a block of 40000, so nothing is cut off.
    QByteArray block = TransferBlock(std::max<qsizetype>(WorkbookTransferBlockSize, written.size()), failure);
    std::copy(written.begin(), written.end(), block.begin());
    return block;
}

// The rate cells hold fractions because the formulas add them to 1: 18 percent becomes 0.18.
double Fraction(vbase::Currency percent)
{
    return percent.ToDouble() / 100.0;
}

// A class without a description is labelled by its number, such as "Rate 2" after the tax's short
// name.
QString TaxLabel(const QString& shortName, moxCodeList& classes, int taxClass)
{
    const QString description = classes.GetDescription(taxClass).trimmed();
    return shortName + QLatin1Char(' ') +
           (description.isEmpty() ? QStringLiteral("Rate %1").arg(taxClass) : description);
}

// The two lists run in parallel: entry k labels and fills the same sheet row, so index 1 pairs
// "Guaranty Count" with "Guaranteed Guest Count" on row 19. The loops count to 5, so a new entry
// needs both lists and both loops changed.
const char* const GuestCountLabels[] = {"Total Count", "Guaranty Count", "Head Table", "Children", "Other Count"};
const char* const GuestCountFields[] = {"Expected Guest Total", "Guaranteed Guest Count", "Expected Guest HeadTbl",
                                        "Expected Guest Children", "Expected Guest Other"};

moxTable& Formulas()
{
    return RequireMainDatabase().PackageFormulas;
}

} // namespace

QByteArray DesignedBlankWorkbook()
{
    vsheet::Workbook book;
    book.SetAutoRecalc(false);
    book.RenameSheet(0, QStringLiteral("Allocation"));
    vsheet::Sheet& sheet = book.SheetAt(0);
    sheet.SetText({TotalRow, 1}, QStringLiteral("Total Per Person"));
    sheet.SetFormula({TotalRow, AmountColumn}, QStringLiteral("SUM(B7:B262)"));
    sheet.SetText({CheckRow, 1}, QStringLiteral("Check (must be 0)"));
    sheet.SetFormula({CheckRow, AmountColumn}, QStringLiteral("ROUND(B5-B1,2)"));
    sheet.SetText({PricePerPersonRow, 1}, QStringLiteral("Package Price Per Person"));
    sheet.SetNumber({PricePerPersonRow, AmountColumn}, 0);
    // The net per person the gratuity and the taxes of class 0 are worked out on.
    sheet.SetText({4, 7}, QStringLiteral("Net Per Person"));
    // Takes the rates back out of the price. With 100 in B5, 0.20 in E4, 0.07 in E6 and 0 in E12,
    // H4 is 100 / 1.27, about 78.74. The next three cells become 5.51, 15.75 and 0.00, and the
    // remainder 78.74 goes to the first site category, which also absorbs rounding.
    sheet.SetFormula({4, 8}, QStringLiteral("B5/(1+E4+E6+E12)"));
    sheet.SetFormula({FirstCategoryRow, AmountColumn}, QStringLiteral("ROUND(H4*E6,2)"));
    sheet.SetFormula({FirstCategoryRow + 1, AmountColumn}, QStringLiteral("ROUND(H4*E4,2)"));
    sheet.SetFormula({FirstCategoryRow + 2, AmountColumn}, QStringLiteral("ROUND(H4*E12,2)"));
    // The first site category takes what is left, so the allocation always adds up to B5.
    sheet.SetFormula({FirstNetRow, AmountColumn}, QStringLiteral("B5-B7-B8-B9"));
    sheet.SetNumberFormat(vsheet::Range(CellRef{TotalRow, AmountColumn}, CellRef{LastCategoryRow, AmountColumn}),
                          QStringLiteral("#,0.00"));
    // The price is the one cell unlocked here before the sheet is protected, so the formulas
    // cannot be typed over.
    sheet.SetLocked(CellRef{PricePerPersonRow, AmountColumn}, false);
    sheet.SetProtected(true);
    book.SetAutoRecalc(true);
    return book.Write();
}

void LoadFormulaWorkbook(vsheet::Workbook& book, moxTaxCalculator* calculator, const vdb::Table* table)
{
    if (!table)
        return;
    const vdb::Field& formula = table->FieldByName(QStringLiteral("Package Formula"));
    if (!formula.IsNull() && formula.BlobSize() >= 1)
        book.Read(BlockFromField(formula));
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    vsheet::Sheet& sheet = book.SheetAt(0);
    // Protection is lifted for the updates below and set again at the end, whatever state the
    // stored workbook was in.
    sheet.SetProtected(false);
    const int categories = lists.clSalesCategory.UsedEntries();
    for (int code = 0; code < categories; ++code)
        sheet.SetText({FirstCategoryRow + code, CategoryNameColumn}, lists.clSalesCategory.GetDescription(code));
    sheet.SetText({ServiceChargeRateRow, LabelColumn}, site.ShortGratuityName);
    sheet.SetNumber({ServiceChargeRateRow, RateColumn}, calculator ? Fraction(calculator->ServiceChargeRate()) : 0.0);
    for (int k = 0; k < TaxDefinition::ClassCount; ++k) {
        sheet.SetText({FirstTax1RateRow + k, LabelColumn}, TaxLabel(site.ShortTax1Name, lists.clTax1Categories, k));
        sheet.SetText({FirstTax2RateRow + k, LabelColumn}, TaxLabel(site.ShortTax2Name, lists.clTax2Categories, k));
        // An exempt tax, or a missing calculator, gives rate 0, so a formula using that cell works
        // out no tax.
        const bool tax1 = calculator && !calculator->Tax1Exempt();
        const bool tax2 = calculator && !calculator->Tax2Exempt();
        sheet.SetNumber({FirstTax1RateRow + k, RateColumn},
                        tax1 ? Fraction(calculator->TaxDefinitionInUse().tax1Rates[std::size_t(k)]) : 0.0);
        sheet.SetNumber({FirstTax2RateRow + k, RateColumn},
                        tax2 ? Fraction(calculator->TaxDefinitionInUse().tax2Rates[std::size_t(k)]) : 0.0);
    }
    for (int k = 0; k < 5; ++k)
        sheet.SetText({FirstGuestCountRow + k, LabelColumn}, QString::fromLatin1(GuestCountLabels[k]));
    sheet.SetNumberFormat(
        vsheet::Range(CellRef{FirstGuestCountRow, RateColumn}, CellRef{FirstGuestCountRow + 4, RateColumn}),
        QStringLiteral("#,0"));
    sheet.SetProtected(true);
}

// A null count is written as 0, which also replaces a number left in the cell by an earlier
// header.
void FillGuestCountCells(vsheet::Workbook& book, const vdb::Table& header)
{
    vsheet::Sheet& sheet = book.SheetAt(0);
    for (int k = 0; k < 5; ++k) {
        const vdb::Field& field = header.FieldByName(QString::fromLatin1(GuestCountFields[k]));
        sheet.SetNumber({FirstGuestCountRow + k, RateColumn}, field.IsNull() ? 0 : field.AsInteger());
    }
}

void SaveWorkbookToTable(const vsheet::Workbook& book, vdb::Table* table, bool storePricePerPerson,
                         vdb::Field* pricePerPersonField)
{
    if (!table)
        return;
    if (!table->Editing())
        table->Edit();
    // Takes the total of the allocation, not the price typed into the price row.
    if (storePricePerPerson && pricePerPersonField)
        pricePerPersonField->SetAsCurrency(
            vbase::Currency::FromDouble(book.SheetAt(0).Number({TotalRow, AmountColumn})));
    table->FieldByName(QStringLiteral("Package Formula")).SetAsBytes(BlockFromWorkbook(book));
}

// Codes 0 and 1 are fixed entries; a library formula is listed under its transaction number, the
// code CopyPackageFormulaToHeader looks up. This moves the shared library table's cursor to the
// end.
void FillPackagePricingList(std::vector<PackagePricingChoice>& strings)
{
    strings.clear();
    strings.push_back({QStringLiteral("Standard"), 0});
    strings.push_back({QStringLiteral("À La Carte Package"), 1});
    moxTable& formulas = Formulas();
    formulas.Refresh();
    for (formulas.First(); !formulas.Eof(); formulas.Next())
        strings.push_back({formulas.FieldByName(QStringLiteral("Name")).AsString(),
                           formulas.FieldByName(QStringLiteral("Transaction Number")).AsInteger()});
}

PackagePricingChoice UnlistedPackagePricingChoice(int code)
{
    if (code == 2)
        return {QStringLiteral("Unlisted Package Formula"), code};
    return {QStringLiteral("Unknown Package Formula #%1").arg(code), code};
}

void LoadPackageFormula(moxTaxCalculator& calculator, const vdb::Field& field, const vdb::Table* header)
{
    if (field.BlobSize() >= 1) {
        calculator.SetPackageFormula(BlockFromField(field));
    } else {
        vsheet::Workbook blank;
        blank.Read(DesignedBlankWorkbook());
        calculator.SetPackageFormula(BlockFromWorkbook(blank, QStringLiteral("Unable to aquire memory lock")));
    }
    // The counts go into the workbook the calculator holds after SetPackageFormula, so this has to
    // follow both branches above.
    if (header && calculator.FormulaWorkbook())
        FillGuestCountCells(*calculator.FormulaWorkbook(), *header);
}

// The library is searched first, whatever the code. Without a match a code below 2 clears the
// field, and LoadPackageFormula then falls back on the blank workbook; a higher code has the blank
// workbook stored in the field itself. The caller puts the table in edit state and posts.
void CopyPackageFormulaToHeader(int formulaCode, vdb::Field& field)
{
    moxTable& formulas = Formulas();
    formulas.Refresh();
    if (formulas.Locate(QStringLiteral("Transaction Number"), formulaCode)) {
        field.CopyBlobFrom(formulas.FieldByName(QStringLiteral("Package Formula")));
        return;
    }
    if (formulaCode < 2) {
        field.Clear();
        return;
    }
    vsheet::Workbook blank;
    blank.Read(DesignedBlankWorkbook());
    field.SetAsBytes(BlockFromWorkbook(blank));
}

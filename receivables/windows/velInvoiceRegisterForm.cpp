/*
 * Builds a read-only grid over InvoiceRegister.db from one static column table and reprints
 * invoices from it. The constructor walks that table to create a cell for each entry and keeps
 * pointers to the two tax cells and the gratuity cell. Shown walks it again to give those three
 * the site's headings and to hide a tax the site does not use. RePrintInvoice and EntireRegister
 * each check the invoicing right, fill a velRSIOInvoices and pass it to InvoiceReportRunner.
 */
#include "receivables/windows/velInvoiceRegisterForm.h"

#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "receivables/windows/InvoiceRunForm.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QAction>
#include <QMenu>

namespace {

using T = moxToolBarButtonTypes;

// The kind picks the cell class in the constructor's switch. Number and Money share moxNumericCell
// and part ways only in numeric type, decimals and the treatment of zero.
enum class Column { Text, Date, Number, Money, Facility };

struct RegisterColumn {
    const char* field;
    Column kind;
    int width;
    // Null keeps the heading that the cell has after AddGridColumn; the one entry that sets it
    // shows "Function Date" as "Order Date".
    const char* heading = nullptr;
};

// An entry's position is its grid column, both in the constructor and in Shown, so entries can be
// moved or added without touching either loop. The texts of "Guest Count", the two taxes and the
// gratuity are compared literally in the constructor; a changed spelling here has to be changed
// there too.
constexpr RegisterColumn Columns[] = {{"Invoice Number", Column::Number, 70},
                                      {"Invoice Date", Column::Date, 80},
                                      {"Order Number", Column::Number, 70},
                                      {"Function Date", Column::Date, 80, "Order Date"},
                                      {"Invoice Customer Number", Column::Number, 80},
                                      {"Invoice Company Name", Column::Text, 170},
                                      {"Invoice Contact Name", Column::Text, 140},
                                      {"Function Customer Number", Column::Number, 80},
                                      {"Function Company Name", Column::Text, 170},
                                      {"Function Contact Name", Column::Text, 140},
                                      {"Amount Total", Column::Money, 90},
                                      {"Amount Sub Total", Column::Money, 90},
                                      {"Amount Total Gratuity", Column::Money, 90},
                                      {"Amount % Discounts", Column::Money, 90},
                                      {"Amount Tax 1", Column::Money, 90},
                                      {"Amount Tax 2", Column::Money, 90},
                                      {"Amount Flat Discount", Column::Money, 90},
                                      {"Room Facility", Column::Facility, 100},
                                      {"Room Short Name", Column::Text, 100},
                                      {"Salesperson", Column::Text, 110},
                                      {"Purchase Order Number", Column::Text, 110},
                                      {"Bill To Account", Column::Text, 110},
                                      {"Guest Count", Column::Number, 70}};

} // namespace

TInvoiceRegisterForm::TInvoiceRegisterForm(QWidget* parent)
    : TListWindow({.RightsArea = QStringLiteral("Invoicing"), .ZoomLevel = 0, .WindowMenu = TPanelMenu::Accounting},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("InvoiceRegisterForm"));
    setWindowTitle(QStringLiteral("Invoice Register"));
    invRegister = new moxTable(module.db(), QStringLiteral("InvoiceRegister.db"), this);
    invRegister->setObjectName(QStringLiteral("invRegister"));
    // The starting order only: the index name is also one of the settings handed to FormSettings
    // below.
    invRegister->SetIndexName(QStringLiteral("by Invoice Date Company"));

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbPrint, T::tbbClose, T::tbbStatus});
    PrintMenu = new QMenu(this);
    MenuItem972 = PrintMenu->addAction(QStringLiteral("Re-Print Invoice"), this, [this] { RePrintInvoice(); });
    MenuItem971 = PrintMenu->addAction(QStringLiteral("Entire Register"), this, [this] { EntireRegister(); });
    ToolBar->SetDropDownMenu(T::tbbPrint, PrintMenu);

    InvoiceList = new moxBaseGrid(this);
    InvoiceList->setObjectName(QStringLiteral("InvoiceList"));
    InvoiceList->SetLockedRowsCell(new moxColumnHeadings(InvoiceList));
    // The count comes from the array itself, so each index the loop reaches has a column.
    InvoiceList->SetColCount(int(std::size(Columns)));
    int col = 0;
    for (const RegisterColumn& column : Columns) {
        const QString field = QString::fromLatin1(column.field);
        moxBaseTableCell* cell = nullptr;
        switch (column.kind) {
        case Column::Date:
            cell = AddGridColumn<moxDateCell>(*InvoiceList, col, column.width, field, invRegister);
            break;
        case Column::Number:
        case Column::Money: {
            auto* number = AddGridColumn<moxNumericCell>(*InvoiceList, col, column.width, field, invRegister);
            number->SetNumericType(column.kind == Column::Money ? moxNumericTypes::ntCurrency
                                                                : moxNumericTypes::ntInteger);
            // A zero amount or guest count leaves the cell blank, while other numbers keep their
            // zero: an "Amount Tax 1" of 0 shows nothing, an "Order Number" of 0 shows 0.
            number->SetBlankIfZero(column.kind == Column::Money || field == QLatin1String("Guest Count"));
            if (column.kind == Column::Money)
                number->SetDPointsDisplay(2);
            // Kept for Shown, which renames these cells. A pointer stays null if its field is
            // missing from Columns, and Shown tests for that.
            if (field == QLatin1String("Amount Tax 1"))
                mgcTax1 = number;
            else if (field == QLatin1String("Amount Tax 2"))
                mgcTax2 = number;
            else if (field == QLatin1String("Amount Total Gratuity"))
                mgcGratuity = number;
            cell = number;
            break;
        }
        case Column::Facility: {
            auto* facility = AddGridColumn<moxCTEditCell>(*InvoiceList, col, column.width, field, invRegister);
            // The field is paired with the facility code list, which the plain text cell of the
            // Text kind does not have.
            facility->SetCodeList(&module.CodeLists().clFacilities);
            cell = facility;
            break;
        }
        case Column::Text:
            cell = AddGridColumn<moxEditCell>(*InvoiceList, col, column.width, field, invRegister);
            break;
        }
        // Done after the switch, when a cell exists whatever its kind, so an entry of each kind
        // can carry its own heading.
        if (column.heading)
            cell->SetColumnHeading(QString::fromLatin1(column.heading));
        ++col;
    }
    InvoiceList->SetAccess(vui::CellAccess::otxReadOnly);

    FormSettings = new moxFormSettings(this);
    // The part before each dot equals an object name set above, on the grid and on the table; keep
    // the names in step.
    FormSettings->SetSettings(
        {QStringLiteral("InvoiceList.ColumnFormatInfo"), QStringLiteral("invRegister.IndexName")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    // Comes last, when the columns, the access and the settings are in place.
    FinishList(*invRegister, *InvoiceList);
    resize(900, 500);
}

TInvoiceRegisterForm::~TInvoiceRegisterForm() = default;

// Reads the site's tax names when the window is shown, not when it is built. Hiding needs a column
// position, which the cell pointers do not give, so the loop counts along Columns and matches
// field names. "Amount Tax 1" is at position 14 counted from 0; with UseTax1 false, column 14 is
// hidden. Gratuity is renamed but stays visible.
void TInvoiceRegisterForm::Shown()
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    const struct {
        moxNumericCell* cell;
        const QString& heading;
        bool shown;
    } taxes[] = {{mgcTax1, site.ShortTax1Name, site.UseTax1},
                 {mgcTax2, site.ShortTax2Name, site.UseTax2},
                 {mgcGratuity, site.ShortGratuityName, true}};
    int col = 0;
    for (const RegisterColumn& column : Columns) {
        for (const auto& tax : taxes)
            if (tax.cell && QString::fromLatin1(column.field) == tax.cell->DataField()) {
                tax.cell->SetColumnHeading(tax.heading);
                InvoiceList->SetColHidden(col, !tax.shown);
            }
        ++col;
    }
}

moxToolBarButtonSet TInvoiceRegisterForm::GridButtons() const
{
    return {T::tbbPrint};
}

// Touches Print alone and passes the other buttons through as they came in.
moxToolBarButtonSet TInvoiceRegisterForm::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    return hasRows ? enabled + T::tbbPrint : enabled - T::tbbPrint;
}

void TInvoiceRegisterForm::RePrintInvoice()
{
    // The right is checked first, so without it the table does not move. MoveToActiveRow has to
    // succeed before the field below is read, because that reads the table's current record.
    if (!UserHasRight(QStringLiteral("Invoicing"), 1) || !MoveToActiveRow())
        return;
    const int number = invRegister->FieldByName(QStringLiteral("Invoice Number")).AsInteger();
    velRSIOInvoices report(this, false);
    // Equal limits narrow the report to one invoice: for number 1204 both are 1204.
    report.FirstInvoiceNumber = report.LastInvoiceNumber = number;
    report.EMailPrefix = report.EMailSubject = InvoiceMailPrefix(number, number);
    InvoiceReportRunner()(*this, report);
}

void TInvoiceRegisterForm::EntireRegister()
{
    if (!UserHasRight(QStringLiteral("Invoicing"), 1))
        return;
    // Sets no number limits, unlike RePrintInvoice, and needs no active row.
    velRSIOInvoices report(this, true);
    report.EMailPrefix = report.EMailSubject = QStringLiteral("Invoice");
    InvoiceReportRunner()(*this, report);
}

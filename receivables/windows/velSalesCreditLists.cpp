/*
 * Builds two read-only credit lists from one shared base class, which sets up the table, the grid,
 * the saved display settings and the Print action. The derived constructors only choose the names,
 * the central table, the last column and the view class for a credit. The choice of last column
 * also decides which report Print runs.
 */
#include "receivables/windows/velSalesCreditLists.h"

#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "receivables/windows/ARWindowSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <memory>

namespace {

using T = moxToolBarButtonTypes;

// Money columns show currency with two decimals and leave a zero blank; the others are plain
// integers, with the zero and decimal settings left alone.
moxNumericCell* NumberColumn(moxBaseGrid& grid, int col, int width, const char* field, moxTable* table, bool money)
{
    auto* cell = AddGridColumn<moxNumericCell>(grid, col, width, QString::fromLatin1(field), table);
    cell->SetNumericType(money ? moxNumericTypes::ntCurrency : moxNumericTypes::ntInteger);
    if (money) {
        cell->SetBlankIfZero(true);
        cell->SetDPointsDisplay(2);
    }
    return cell;
}

} // namespace

// m_history is derived from the extra column, so Extra::IssueDate must go with the history table
// and Extra::State with the register. A mixed pair would list one table and print the report of
// the other.
SalesCreditListForm::SalesCreditListForm(const QString& objectName, const QString& caption, moxTable& central,
                                         Extra extra, const QString& viewClass, QWidget* parent)
    : TListWindow({.RightsArea = QStringLiteral("Sales Credits"),
                   .EditorClass = viewClass,
                   .WindowMenu = TPanelMenu::Accounting,
                   .ImageIndex = 53},
                  parent),
      m_history(extra == Extra::IssueDate)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(objectName);
    setWindowTitle(caption);
    // The window gets its own table object on the central table's name, so the index chosen here
    // is set on that object. The central one is handed over only as the table to monitor.
    Credits = new moxTable(module.db(), central.TableName(), this);
    Credits->setObjectName(QStringLiteral("Credits"));
    Credits->SetMonitor(&central);
    Credits->SetIndexName(QStringLiteral("by Transaction Number"));
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbPrint, T::tbbZoomIn, T::tbbClose, T::tbbStatus});

    CreditList = new moxBaseGrid(this);
    CreditList->setObjectName(QStringLiteral("CreditList"));
    CreditList->SetLockedRowsCell(new moxColumnHeadings(CreditList));
    CreditList->SetColCount(7);
    int col = 0;
    NumberColumn(*CreditList, col++, 80, "Credit Number", Credits, false);
    NumberColumn(*CreditList, col++, 80, "Invoice Number", Credits, false);
    AddGridColumn<moxEditCell>(*CreditList, col++, 180, QStringLiteral("Reference"), Credits);
    AddGridColumn<moxEditCell>(*CreditList, col++, 200, QStringLiteral("Company Name"), Credits);
    varwin::ClientNumberColumn(*CreditList, col++, Credits);
    NumberColumn(*CreditList, col++, 100, "Amount Total", Credits, true);
    // col is 6 here, the last of the seven columns, and whichever branch runs fills it. A further
    // kind of list would need its own branch, or it would get the State column.
    if (extra == Extra::IssueDate) {
        AddGridColumn<moxDateCell>(*CreditList, col, 90, QStringLiteral("Issue Date"), Credits);
    } else {
        auto* state = AddGridColumn<moxCTEditCell>(*CreditList, col, 90, QStringLiteral("State"), Credits);
        state->SetCodeList(&module.CodeLists().clQuoteOrderStates);
    }
    CreditList->SetAccess(vui::CellAccess::otxReadOnly);

    FormSettings = new moxFormSettings(this);
    // The paths start with the object names set above, so those names and these strings have to
    // change together.
    FormSettings->SetSettings({QStringLiteral("CreditList.ColumnFormatInfo"), QStringLiteral("Credits.IndexName")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    FinishList(*Credits, *CreditList);
    resize(900, 500);
}

SalesCreditListForm::~SalesCreditListForm() = default;

void SalesCreditListForm::Print()
{
    if (!UserHasRight(QStringLiteral("Sales Credits"), 1))
        return;
    std::unique_ptr<velRSIOSalesCredits> report;
    if (m_history)
        report = std::make_unique<velRSIOSalesCreditsHistory>(this, true);
    else
        report = std::make_unique<velRSIOSalesCreditRegister>(this, true);
    // The report is owned here and destroyed when this method returns, so the runner has to be
    // done with it by then.
    SalesCreditReportRunner()(*this, *report);
}

// Nothing here changes a credit: the grid offers Zoom In and Print alone.
moxToolBarButtonSet SalesCreditListForm::GridButtons() const
{
    return {T::tbbZoomIn, T::tbbPrint};
}

// Corrects the base class's answer: Insert and Void go in every case, and Print follows hasRows.
// An empty list therefore offers no Print even if the base class had enabled it.
moxToolBarButtonSet SalesCreditListForm::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    enabled = TListWindow::OfferGridButtons(enabled, hasRows) - T::tbbInsert - T::tbbVoid;
    return hasRows ? enabled + T::tbbPrint : enabled - T::tbbPrint;
}

TIssuedSalesCreditsForm::TIssuedSalesCreditsForm(QWidget* parent)
    : SalesCreditListForm(QStringLiteral("IssuedSalesCreditsForm"), QStringLiteral("Issued Sales Credits"),
                          RequireMainDatabase().SalesCreditsHistory, Extra::IssueDate,
                          QStringLiteral("TIssuedSalesCreditEditForm"), parent)
{
}

TSalesCreditsRegisterForm::TSalesCreditsRegisterForm(QWidget* parent)
    : SalesCreditListForm(QStringLiteral("SalesCreditsRegisterForm"), QStringLiteral("Sales Credits Register"),
                          RequireMainDatabase().SalesCreditsRegister, Extra::State,
                          QStringLiteral("TSalesCreditRegisterEditForm"), parent)
{
}

/*
 * Shows the sales credits in a read-only grid and carries out what can be done from the list:
 * voiding the active credit, printing the credits' report and generating a credit through the
 * quick credit dialog. The constructor sets up table, toolbar, columns and stored settings first,
 * and FinishList then receives the table and grid. Void and quick credit share one path: check the
 * user's level, ask or open a dialog, leave the work to other code, then reload the list and
 * update its buttons.
 */
#include "receivables/windows/velOpenSalesCreditsForm.h"

#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/engine/velSalesCredits.h"
#include "receivables/windows/velInvoiceSalesCreditsForm.h"
#include "receivables/windows/velQuickCredit.h"
#include "receivables/windows/ARWindowSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QMenu>

namespace {

using T = moxToolBarButtonTypes;

} // namespace

TOpenSalesCreditsForm::TOpenSalesCreditsForm(QWidget* parent)
    : TListWindow({.RightsArea = QStringLiteral("Sales Credits"),
                   .EditorClass = QStringLiteral("TOpenSalesCreditEditForm"),
                   .WindowMenu = TPanelMenu::Accounting,
                   .ImageIndex = 53,
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Credit")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("OpenSalesCreditsForm"));
    setWindowTitle(QStringLiteral("Open Sales Credits"));
    Credits = new moxTable(module.db(), module.SalesCredits.TableName(), this);
    Credits->setObjectName(QStringLiteral("Credits"));
    Credits->SetMonitor(&module.SalesCredits);
    Credits->SetIndexName(QStringLiteral("by Transaction Number"));
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    ToolsPopup = new QMenu(this);
    ToolsPopup->addAction(QStringLiteral("Quick Credit"), this, [this] { MenuItem971Click(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, ToolsPopup);

    CreditList = new moxBaseGrid(this);
    CreditList->setObjectName(QStringLiteral("CreditList"));
    CreditList->SetLockedRowsCell(new moxColumnHeadings(CreditList));
    CreditList->SetColCount(6);
    // Adds a numeric column in one of two forms. A money column leaves zero blank, shows two
    // decimals and is headed "Credit Total" in place of its field name. That heading is fixed
    // inside the branch, so a second money column would carry it too.
    const auto number = [&](int col, int width, const char* field, bool money) {
        auto* cell = AddGridColumn<moxNumericCell>(*CreditList, col, width, QString::fromLatin1(field), Credits);
        cell->SetNumericType(money ? moxNumericTypes::ntCurrency : moxNumericTypes::ntInteger);
        if (money) {
            cell->SetBlankIfZero(true);
            cell->SetDPointsDisplay(2);
            cell->SetColumnHeading(QStringLiteral("Credit Total"));
        }
    };
    number(0, 80, "Credit Number", false);
    AddGridColumn<moxEditCell>(*CreditList, 1, 200, QStringLiteral("Company Name"), Credits);
    varwin::ClientNumberColumn(*CreditList, 2, Credits);
    AddGridColumn<moxEditCell>(*CreditList, 3, 200, QStringLiteral("Reference"), Credits);
    number(4, 100, "Amount Total", true);
    number(5, 80, "Invoice Number", false);
    CreditList->SetAccess(vui::CellAccess::otxReadOnly);

    FormSettings = new moxFormSettings(this);
    // The part before each dot repeats the object name given above to the grid or the table.
    FormSettings->SetSettings({QStringLiteral("CreditList.ColumnFormatInfo"), QStringLiteral("Credits.IndexName")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    FinishList(*Credits, *CreditList);
    resize(900, 500);
}

TOpenSalesCreditsForm::~TOpenSalesCreditsForm() = default;

void TOpenSalesCreditsForm::Shown()
{
    // Quick Credit makes credits: shown with level 2, as Insert.
    ShowWhatRightsAllow({T::tbbDesktop, T::tbbInsert});
}

void TOpenSalesCreditsForm::Void()
{
    // The level is tested first, so a user below level 3 does not even move the table's position.
    // Without an active row the method ends quietly.
    if (!UserHasRight(QStringLiteral("Sales Credits"), 3) || !MoveToActiveRow())
        return;
    // Two numbers are in play: "Transaction Number" identifies the credit to the engine, while
    // "Credit Number" is the one the question shows the user.
    const int credit = Credits->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    if (!vui::Confirm(VoidCreditQuestion(Credits->FieldByName(QStringLiteral("Credit Number")).AsInteger())))
        return;
    try {
        SalesCreditEdits(RequireMainDatabase()).Void(credit);
    } catch (const std::exception& error) {
        // A failed void is reported and then falls through to the refresh below, so the list is
        // read again whether or not the credit was voided.
        vui::ShowError(error);
    }
    RefreshList();
    UpdateGridButtons();
}

void TOpenSalesCreditsForm::Print()
{
    if (!UserHasRight(QStringLiteral("Sales Credits"), 1))
        return;
    // The report is a local object handed over by reference, so it exists just for the duration of
    // this call.
    velRSIOSalesCredits report(this, true);
    SalesCreditReportRunner()(*this, report);
}

void TOpenSalesCreditsForm::MenuItem971Click()
{
    if (!UserHasRight(QStringLiteral("Sales Credits"), 2))
        return;
    TQuickCredit quick(this);
    quick.ShowModal();
    // The dialog can make several credits before it closes and its result is not looked at, so one
    // reload follows even when none was made.
    RefreshList();
    UpdateGridButtons();
}

/*
 * Shows the A/R batch and starts the work done on it: editing, removal, quick payments, posting
 * and sending pending transactions. The base list window gets its behaviour from one record of
 * options. After a refresh or a closed editor the base step runs first, then AfterChange brings
 * the buttons in line with the rows now present. The Tools actions check the user's right, then
 * leave the work to a dialog or the engine; Quick Pay and posting reload the list afterwards.
 */
#include "receivables/windows/velARBatchList.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/data/mxTypSupValues.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/MessageBoxes.h"
#include "receivables/engine/ARRows.h"
#include "receivables/engine/velARApplications.h"
#include "receivables/engine/velARExportRun.h"
#include "receivables/engine/velARPosting.h"
#include "receivables/windows/ARWindowSupport.h"
#include "receivables/windows/velARBatchPostingOptions.h"
#include "receivables/windows/velARExportWait.h"
#include "receivables/windows/velARQuickPayForm.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

using T = moxToolBarButtonTypes;

constexpr int BatchEntryImage = 23;

const QString SoftwareMadeRefusal =
    QStringLiteral("This entry was created by the software and is not removed here: a deposit is voided through "
                   "its deposit, an invoice or a sales credit is corrected by a sales credit or a manual entry.");

void RemoveBatchEntry(moxTable& batch)
{
    // The entry is identified by the table's current row, so that row must not move between the
    // question to the user and this call.
    ARApplications(*batch.GetDatabase()).RemoveEntry(arrows::Number(batch, QStringLiteral("Transaction Number")));
    batch.Refresh();
}

} // namespace

TARBatchList::TARBatchList(QWidget* parent)
    : TListWindow({.RightsArea = varwin::ARRight,
                   .ZoomLevel = 1,
                   .EditorClass = QStringLiteral("TArBatchEntry"),
                   .WindowMenu = TPanelMenu::Accounting,
                   .ImageIndex = BatchEntryImage,
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New A/R Batch Entry"),
                   .Removal = {.refusal = {}, .remove = &RemoveBatchEntry},
                   .ReportClass = QStringLiteral("AR Batch")},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("ARBatchList"));
    setWindowTitle(QStringLiteral("Accounts Receivable Batch"));
    ARBatch = new moxTable(module.db(), arrows::Batch, this);
    ARBatch->setObjectName(QStringLiteral("ARBatch"));

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbCPanel, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert,
                              T::tbbVoid, T::tbbClose, T::tbbStatus});
    ToolBar->ButtonAction(T::tbbDesktop)->setText(QStringLiteral("Tools"));
    mnuTools = new QMenu(this);
    miQuickPay = mnuTools->addAction(QStringLiteral("Quick Pay"), this, [this] { QuickPay(); });
    miPostBatch =
        mnuTools->addAction(QStringLiteral("Post Ready Batch Entries To Ledger"), this, [this] { PostReadyEntries(); });
    miSendPending =
        mnuTools->addAction(QStringLiteral("Send Pending A/R Transactions"), this, [this] { SendPending(); });
    // The items are enabled anew each time the menu opens, so rights, rows and pending exports are
    // judged at that moment.
    connect(mnuTools, &QMenu::aboutToShow, this, [this] { UpdateToolsMenu(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);
    // The button itself (and F9) opens the menu too, as the arrow does.
    ToolBar->OnDesktop = [this](moxToolBar&) { ToolBar->Button(T::tbbDesktop)->showMenu(); };

    BatchList = new moxBaseGrid(this);
    BatchList->setObjectName(QStringLiteral("BatchList"));
    BatchList->SetLockedRowsCell(new moxColumnHeadings(BatchList));
    // Column 0 is the selector and 1 to 7 hold data; a further column needs this count raised as
    // well as its own index.
    BatchList->SetColCount(8);
    BatchList->SetColWidth(0, 20); // the selector
    auto* type = AddGridColumn<moxCTEditCell>(*BatchList, 1, 100, QStringLiteral("Entry Type"), ARBatch);
    type->SetCodeList(&module.CodeLists().clAREntryTypes);
    varwin::ClientNumberColumn(*BatchList, 2, ARBatch);
    AddGridColumn<moxEditCell>(*BatchList, 3, 200, QStringLiteral("Company Name"), ARBatch);
    varwin::MoneyColumn(*BatchList, 4, QStringLiteral("Amount"), ARBatch);
    varwin::MoneyColumn(*BatchList, 5, QStringLiteral("Amount UnApplied"), ARBatch);
    AddGridColumn<moxCheckBoxCell>(*BatchList, 6, 80, QStringLiteral("Ready To Post"), ARBatch);
    AddGridColumn<moxEditCell>(*BatchList, 7, 200, QStringLiteral("Reference"), ARBatch);
    // Entries change in their editor only, where the engine keeps their applications whole.
    BatchList->SetAccess(vui::CellAccess::otxReadOnly);
    BatchList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    // The parts before the dots match the object names given to the grid and the table above; keep
    // them in step when renaming either.
    FormSettings->SetSettings({QStringLiteral("BatchList.ColumnFormatInfo"), QStringLiteral("ARBatch.IndexName")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);
    FinishList(*ARBatch, *BatchList);
    resize(960, 520);
}

TARBatchList::~TARBatchList() = default;

void TARBatchList::Shown()
{
    ShowWhatRightsAllow({T::tbbDesktop, T::tbbInsert});
    AfterChange();
}

void TARBatchList::AfterChange()
{
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    // Starts from the buttons enabled now and changes Print alone, so the others keep their state.
    // An empty batch has nothing to print.
    ToolBar->SetEnabledButtons(HasRows() ? enabled + T::tbbPrint : enabled - T::tbbPrint);
    UpdateGridButtons();
}

void TARBatchList::RefreshList()
{
    TListWindow::RefreshList();
    AfterChange();
}

void TARBatchList::EditorClosed(int result)
{
    TListWindow::EditorClosed(result);
    AfterChange();
}

void TARBatchList::UpdateToolsMenu()
{
    // Level 2 of the right governs all three items. Posting also needs a row in the list, and
    // sending needs a pending export.
    const bool mayPost = UserHasRight(varwin::ARRight, 2);
    miQuickPay->setEnabled(mayPost);
    miPostBatch->setEnabled(mayPost && HasRows());
    bool pending = false;
    try {
        pending = ARExportRun::CountPending(RequireMainDatabase()) > 0;
    } catch (const std::exception&) {
        pending = false; // no export log to read: nothing to send
    }
    miSendPending->setEnabled(mayPost && pending);
}

bool TARBatchList::ConfirmRemoval()
{
    // A source number above zero marks an entry made by the software, which is refused before any
    // question is asked. With source 0 the user is asked to confirm; with source 812 only the
    // refusal appears.
    if (arrows::Number(*ARBatch, QStringLiteral("Source Transaction Number")) > 0) {
        vui::ShowMessage(SoftwareMadeRefusal);
        return false;
    }
    const QString type = RequireMainDatabase().CodeLists().clAREntryTypes.GetDescription(
        arrows::Number(*ARBatch, QStringLiteral("Entry Type")));
    const QString client = ReverseBackslashParts(ARBatch->FieldByName(QStringLiteral("Company Name")).AsString());
    return vui::Confirm(QStringLiteral("Remove entry for ") + type + QStringLiteral(", Client ") + client +
                            QStringLiteral("?"),
                        vui::MessageButtons::YesNoCancel);
}

void TARBatchList::QuickPay()
{
    // The right is checked here as well as in the menu, so the method keeps to it however it is
    // called.
    if (!UserHasRight(varwin::ARRight, 2))
        return;
    {
        TARQuickPay payments(this);
        payments.ShowModal();
    }
    // The list is reloaded whatever the dialog's result, once the dialog has been destroyed at the
    // end of its block.
    RefreshList();
}

void TARBatchList::PostReadyEntries()
{
    if (!UserHasRight(varwin::ARRight, 2))
        return;
    {
        TARBatchPostingOptions options(this);
        // Any result but OK returns here, before a posting run is started.
        if (options.ShowModal() != vui::ModalResult::Ok)
            return;
    }
    // Stays empty when the run throws. The list is reloaded even then, so it shows what the table
    // holds after the failure, and only afterwards does an empty result skip the journal.
    std::optional<TARPostingResult> result;
    try {
        result = ARPostingRun(RequireMainDatabase()).Run();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ShowStatusMessage({});
    RefreshList();
    if (!result)
        return;
    m_lastRun = result->runNumber;
    // The journal has its own handler because the posting run has already returned: an error here
    // concerns the report, and the run number is already kept.
    try {
        velRSIOARJournal journal(this, false);
        journal.BatchNumber = result->runNumber;
        journal.RunReport(*this);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TARBatchList::SendPending()
{
    if (!UserHasRight(varwin::ARRight, 2))
        return;
    TMainDatabase& module = RequireMainDatabase();
    try {
        const int before = ARExportRun::CountPending(module);
        TARExportWait wait(this);
        if (!ARExportRun::SendPending(module, wait.Waiter()))
            return; // the engine said why
        // The number sent is the drop in the pending count: 5 before and 2 after gives 3. A count
        // of one gets the singular text; other counts, zero included, get the plural.
        const int sent = before - ARExportRun::CountPending(module);
        vui::ShowMessage(sent == 1 ? QStringLiteral("1 pending A/R transaction was sent.")
                                   : QStringLiteral("%1 pending A/R transactions were sent.").arg(sent));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

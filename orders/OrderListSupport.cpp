/*
 * Gives the order, quote and register lists their shared steps: turning a grid row into a record
 * and back, opening the copy dialog and running reports. Before acting on a selection, a list
 * moves its table to the active row; after a change it posts a resync to the record it wants
 * shown.
 */
#include "orders/OrderListSupport.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "core/velGeneralSupport.h"
#include "core/velMainControlPanel.h"
#include "core/velRegisteredForms.h"
#include "core/velWindowRegistry.h"
#include "orders/velCopyInfoParameters.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/velRoomBookSupport.h"

#include <memory>

namespace vorders {

// Rows count from 0 with the locked heading rows included, records from 1: with one locked row,
// row 5 is record 5; with two, it is record 4.
int ActiveRecord(const moxBaseGrid& grid)
{
    return grid.ActiveRow() - grid.LockedRows() + 1;
}

bool MoveToActiveRow(moxBaseGrid& grid, moxTable& table)
{
    if (!table.Active() || table.RecordCount() == 0)
        return false;
    const int recNo = ActiveRecord(grid);
    // An active row within the headings gives a number below 1 and leaves the cursor where it is.
    if (recNo >= 1 && recNo != table.RecNo())
        table.SetRecNo(recNo);
    return true;
}

void ResyncToRecord(moxBaseGrid& grid, int recNo)
{
    // The reverse of ActiveRecord: record 4 under two locked rows is row 5.
    grid.PostResync(recNo > 0 ? recNo + grid.LockedRows() - 1 : 0);
}

int OpenCopyDialog(vui::Form& caller, velCopyInfoParameters& parameters)
{
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.Id = -1;
    options.Data = &parameters;
    return ShowRegisteredModalForm(QStringLiteral("TCopyInfoForm"), options);
}

void RunListReport(vui::Form& list, const QString& interfaceClass, bool throughControlPanel)
{
    TMainControlPanelForm* panel = MainControlPanel();
    try {
        // Without a control panel the report is made here even if the panel was asked for. Either
        // way, an exception ends as a message.
        if (throughControlPanel && panel) {
            panel->RunReportInterface(interfaceClass);
            return;
        }
        const std::unique_ptr<TReportInterface> report =
            WindowRegistry().CreateReportInterface(interfaceClass, list, 1);
        if (!report) {
            vui::ShowMessage(QString::fromLatin1(NotAvailableYetText));
            return;
        }
        report->RunReport(list);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

} // namespace vorders

namespace vorders {

namespace {

class PendingVoidReasons final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> AskVoidReason() override
    {
        vui::ShowMessage(QString::fromLatin1(NotAvailableYetText));
        return std::nullopt;
    }
};

} // namespace

vrooms::VoidReasonProvider& PendingVoidReasonDialog()
{
    static PendingVoidReasons reasons;
    return reasons;
}

} // namespace vorders

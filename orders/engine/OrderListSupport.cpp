#include "orders/windows/OrderListSupport.h"

#include "components/data/mxTable.h"
#include "components/grid/mxBaseGrid.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velRegisteredForms.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/velCopyInfoParameters.h"
#include "platform/ui/MessageBoxes.h"
#include "rooms/windows/velRoomBookSupport.h"

#include <QMenu>
#include <memory>

namespace vorders {

int ActiveRecord(const moxBaseGrid& grid)
{
    return grid.ActiveRecNo();
}

bool MoveToActiveRow(moxBaseGrid& grid, moxTable& table)
{
    if (!table.Active() || table.RecordCount() == 0)
        return false;
    const int recNo = ActiveRecord(grid);
    if (recNo >= 1 && recNo != table.RecNo())
        table.SetRecNo(recNo);
    return true;
}

void ResyncToRecord(moxBaseGrid& grid, int recNo)
{
    grid.PostResyncToRecNo(recNo);
}

int CopyCurrentRecord(vui::Form& caller, const moxTable& source, bool toOrder, moxTable& monitor,
                      const QString& question, const QString& sourceDetailTable, const QString& sourceKind)
{
    if (!UserHasRight(toOrder ? QStringLiteral("Contracts") : QStringLiteral("Quotes"), 2) || !source.Active() ||
        source.IsEmpty() || !vui::Confirm(question))
        return 0;
    TMainDatabase& module = RequireMainDatabase();
    velCopyInfoParameters parameters;
    parameters.SourceTable = source.TableName();
    parameters.DestinationTable = (toOrder ? module.Orders : module.Quotes).TableName();
    parameters.SourceDetailTable = sourceDetailTable;
    parameters.SourceTransactionNumber = source.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    parameters.SourceKind = sourceKind;
    parameters.DestinationKind = toOrder ? QStringLiteral("New Order") : QStringLiteral("New Quote");
    parameters.MonitorTable = &monitor;
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.Id = -1;
    options.Data = &parameters;
    return ShowRegisteredModalForm(QStringLiteral("TCopyInfoForm"), options);
}

void AddCopyEntries(QMenu& menu, const char* const (&captions)[2], QAction* (&entries)[2],
                    const std::function<void(int entry)>& copy)
{
    for (int entry = 0; entry < 2; ++entry) {
        entries[entry] = menu.addAction(QString::fromLatin1(captions[entry]));
        QObject::connect(entries[entry], &QAction::triggered, &menu, [copy, entry] { copy(entry); });
    }
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&entries] {
        entries[0]->setEnabled(UserHasRight(QStringLiteral("Contracts"), 2));
        entries[1]->setEnabled(UserHasRight(QStringLiteral("Quotes"), 2));
    });
}

void RunListReport(vui::Form& list, const QString& interfaceClass, bool throughControlPanel)
{
    TMainControlPanelForm* panel = MainControlPanel();
    try {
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

/*
 * Carries the actions the list windows have in common, from placing the table on the grid's active
 * row to copying a record and running a report. The functions hold no state of their own. Rights
 * come from MayCopyInto, which both greys out the menu entries and guards the copy itself, so a
 * copy started elsewhere is still checked.
 */
#include "orders/windows/OrderListActions.h"

#include "components/data/mxTable.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/OrderListSupport.h"
#include "platform/ui/MessageBoxes.h"

#include <QMenu>
#include <memory>

namespace vorders {

int ActiveRecord(const moxBaseGrid& grid)
{
    return grid.ActiveRecNo();
}

bool MoveToActiveRow(moxBaseGrid& grid, moxTable& table)
{
    // Tested before the move, so a closed or empty table is left untouched.
    if (!table.Active() || table.RecordCount() == 0)
        return false;
    MoveTableToActiveRow(grid, table);
    return true;
}

void ResyncToRecord(moxBaseGrid& grid, int recNo)
{
    grid.PostResyncToRecNo(recNo);
}

int CopyCurrentRecord(vui::Form& caller, const moxTable& source, bool toOrder, moxTable& monitor,
                      const QString& question, const QString& sourceDetailTable, const QString& sourceKind)
{
    // The order matters: the user is asked only once the right and a current record are certain.
    // Refusing and declining both give 0.
    if (!MayCopyInto(toOrder) || !source.Active() || source.IsEmpty() || !vui::Confirm(question))
        return 0;
    velCopyInfoParameters parameters = CopyLaunchData(source, toOrder, monitor, sourceDetailTable, sourceKind);
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.Id = -1;
    // A pointer to a local, valid because the modal call returns before this frame ends.
    options.Data = &parameters;
    return ShowRegisteredModalForm(QStringLiteral("TCopyInfoForm"), options);
}

void AddCopyEntries(QMenu& menu, const char* const (&captions)[2], QAction* (&entries)[2],
                    const std::function<void(int entry)>& copy)
{
    for (int entry = 0; entry < 2; ++entry) {
        entries[entry] = menu.addAction(QString::fromLatin1(captions[entry]));
        // Captured by value, since the copy parameter is gone when the entry is triggered.
        QObject::connect(entries[entry], &QAction::triggered, &menu, [copy, entry] { copy(entry); });
    }
    // The array is captured by reference, so the caller's entries must live as long as the menu
    // can open.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&entries] {
        entries[0]->setEnabled(MayCopyInto(true));
        entries[1]->setEnabled(MayCopyInto(false));
    });
}

void RunListReport(vui::Form& list, const QString& interfaceClass, bool throughControlPanel)
{
    TMainControlPanelForm* panel = MainControlPanel();
    try {
        // Without a panel the request falls through to the direct run below.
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

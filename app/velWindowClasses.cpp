/*
 * Connects the program's subsystems to its core at start-up. InstallVelmoraHooks hands over the
 * subsystems' routines, and RegisterVelmoraWindowClasses then gives the window registry a factory
 * for each class name. The list windows registered here share one template, which also ties them
 * to the control panel's bar; the other subsystems register their windows through functions of
 * their own.
 */
#include "app/velWindowClasses.h"

#include "catalog/engine/CatalogHooks.h"
#include "catalog/windows/CatalogWindows.h"
#include "clients/engine/ClientHooks.h"
#include "clients/windows/velClientList.h"
#include "clients/windows/velClientRegistration.h"
#include "components/notes/mxPostItNoteEdit.h"
#include "core/windows/velCodeListForm.h"
#include "core/windows/velLockMonitorForm.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velUserListForm.h"
#include "core/windows/velViewNotesList.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/OrdersHooks.h"
#include "orders/windows/velOrderWindows.h"
#include "receivables/windows/velARWindows.h"
#include "receivables/windows/velInvoiceWindows.h"
#include "receivables/windows/velDepositForm.h"
#include "reporting/windows/velRepRegistration.h"
#include "rooms/engine/RoomBookHooks.h"
#include "rooms/windows/velCalendarRegistration.h"
#include "rooms/windows/velRoomRegistration.h"

#include <memory>

namespace {

// The panel's bar, which the list windows' toolbars return to.
moxControlPanel* PanelBar()
{
    // Without a control panel the result is null, and the form is then given a null bar.
    TMainControlPanelForm* panel = MainControlPanel();
    return panel ? panel->MainControlPanel : nullptr;
}

template <class FormType>
void RegisterListWindow(const char* className)
{
    // The factory asks for the bar when it runs, not at registration, because the start-up
    // registers the classes before it creates the control panel. Fetching the bar outside the
    // lambda would keep the null of that moment.
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        form->SetControlPanel(PanelBar());
        return form;
    });
}

} // namespace

void RegisterVelmoraWindowClasses()
{
    InstallPostItNoteEditor();
    RegisterListWindow<TCodeListForm>("TCodeListForm");
    RegisterListWindow<TUserListForm>("TUserListForm");
    RegisterListWindow<TViewNotesList>("TViewNotesList");
    RegisterListWindow<TClientListForm>("TClientListForm");
    // Registered directly because this factory sets no control panel on its form.
    RegisterWindowClass(QStringLiteral("TLockMonitor"), [] { return std::make_unique<TLockMonitor>(); });
    RegisterReportingWindows();
    RegisterCalendarWindows();
    RegisterRoomWindows();
    RegisterCatalogWindows();
    RegisterOrderWindows();
    RegisterClientWindows();
    RegisterInvoiceWindows();
    RegisterDepositForm();
    RegisterReceivablesWindows();
}

void InstallVelmoraHooks()
{
    InstallRoomBookHooks();
    InstallOrdersHooks();
    InstallCatalogHooks();
    InstallClientHooks();
}

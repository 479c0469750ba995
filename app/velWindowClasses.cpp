#include "app/velWindowClasses.h"

#include "catalog/CatalogHooks.h"
#include "catalog/CatalogWindows.h"
#include "clients/ClientHooks.h"
#include "clients/velClientList.h"
#include "clients/velClientRegistration.h"
#include "components/notes/mxPostItNoteEdit.h"
#include "core/velCodeListForm.h"
#include "core/velLockMonitorForm.h"
#include "core/velMainControlPanel.h"
#include "core/velUserListForm.h"
#include "core/velViewNotesList.h"
#include "core/velWindowRegistry.h"
#include "orders/OrdersHooks.h"
#include "orders/velOrderWindows.h"
#include "reporting/velRepRegistration.h"
#include "rooms/RoomBookHooks.h"
#include "rooms/velCalendarRegistration.h"
#include "rooms/velRoomRegistration.h"

#include <memory>

namespace {

// The panel's bar, which the list windows' toolbars return to.
moxControlPanel* PanelBar()
{
    TMainControlPanelForm* panel = MainControlPanel();
    return panel ? panel->MainControlPanel : nullptr;
}

template <class FormType>
void RegisterListWindow(const char* className)
{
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
    RegisterWindowClass(QStringLiteral("TLockMonitor"), [] { return std::make_unique<TLockMonitor>(); });
    RegisterReportingWindows();
    RegisterCalendarWindows();
    RegisterRoomWindows();
    RegisterCatalogWindows();
    RegisterOrderWindows();
    RegisterClientWindows();
}

void InstallVelmoraHooks()
{
    InstallRoomBookHooks();
    InstallOrdersHooks();
    InstallCatalogHooks();
    InstallClientHooks();
}

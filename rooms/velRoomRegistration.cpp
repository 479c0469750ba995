#include "rooms/velRoomRegistration.h"

#include "core/velMainControlPanel.h"
#include "core/velWindowRegistry.h"
#include "rooms/velBlockBookForm.h"
#include "rooms/velBlockUnBookForm.h"
#include "rooms/velFacilityList.h"
#include "rooms/velReBuildRoomBookForm.h"
#include "rooms/velRoomBookForm.h"
#include "rooms/velRoomBookListForm.h"
#include "rooms/velRoomBookRegisterList.h"
#include "rooms/velRoomBookingForm.h"
#include "rooms/velRoomBookingRegEntryForm.h"
#include "rooms/velRoomList.h"
#include "rooms/velWaitList.h"

#include <memory>

namespace {

template <class FormType>
void Register(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] { return std::make_unique<FormType>(); });
}

// Single windows whose toolbars return to the control panel's bar.
template <class FormType>
void RegisterListWindow(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] {
        auto form = std::make_unique<FormType>();
        TMainControlPanelForm* panel = MainControlPanel();
        form->SetControlPanel(panel ? panel->MainControlPanel : nullptr);
        return form;
    });
}

} // namespace

void RegisterRoomWindows()
{
    Register<TRoomBookingForm>("TRoomBookingForm");
    RegisterListWindow<TRoomListForm>("TRoomListForm");
    RegisterListWindow<TFacilityListForm>("TFacilityListForm");
    RegisterListWindow<TWaitListForm>("TWaitListForm");
    RegisterListWindow<TRoomBookForm>("TRoomBookForm");
    RegisterListWindow<TRoomBookListForm>("TRoomBookListForm");
    RegisterListWindow<TRoomBookRegisterForm>("TRoomBookRegisterForm");
    Register<TRoomBookingRegEntryForm>("TRoomBookingRegEntryForm");
    Register<TBlockBookForm>("TBlockBookForm");
    Register<TBlockUnBookForm>("TBlockUnBookForm");
    Register<TReBuildRoomBookForm>("TReBuildRoomBookForm");
}

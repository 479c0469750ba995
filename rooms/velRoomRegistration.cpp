/*
 * Ties the class names of the rooms windows to factories that build them. Windows registered
 * through RegisterPanelWindow are also handed the main control panel's bar, or nullptr when there
 * is no panel; the others get nothing beyond their default construction. The panel is looked up
 * inside the factory, so it is the one present when a window is built, not when
 * RegisterRoomWindows runs.
 */
#include "rooms/velRoomRegistration.h"

#include "core/velWindowRegistry.h"
#include "rooms/PanelWindowRegistration.h"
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
    // The factory passes no arguments, so FormType must be constructible without any, its parent
    // included.
    RegisterWindowClass(QString::fromLatin1(className), [] { return std::make_unique<FormType>(); });
}

} // namespace

void RegisterRoomWindows()
{
    Register<TRoomBookingForm>("TRoomBookingForm");
    vrooms::RegisterPanelWindow<TRoomListForm>("TRoomListForm");
    vrooms::RegisterPanelWindow<TFacilityListForm>("TFacilityListForm");
    vrooms::RegisterPanelWindow<TWaitListForm>("TWaitListForm");
    vrooms::RegisterPanelWindow<TRoomBookForm>("TRoomBookForm");
    vrooms::RegisterPanelWindow<TRoomBookListForm>("TRoomBookListForm");
    vrooms::RegisterPanelWindow<TRoomBookRegisterForm>("TRoomBookRegisterForm");
    Register<TRoomBookingRegEntryForm>("TRoomBookingRegEntryForm");
    Register<TBlockBookForm>("TBlockBookForm");
    Register<TBlockUnBookForm>("TBlockUnBookForm");
    Register<TReBuildRoomBookForm>("TReBuildRoomBookForm");
}

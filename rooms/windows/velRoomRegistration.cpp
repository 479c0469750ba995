/*
 * Ties the class names of the room windows to their types in the window registry, some through a
 * plain factory and others through the panel registration.
 */
#include "rooms/windows/velRoomRegistration.h"

#include "core/windows/velWindowRegistry.h"
#include "rooms/windows/PanelWindowRegistration.h"
#include "rooms/windows/velBlockBookForm.h"
#include "rooms/windows/velBlockUnBookForm.h"
#include "rooms/windows/velFacilityList.h"
#include "rooms/windows/velReBuildRoomBookForm.h"
#include "rooms/windows/velRoomBookForm.h"
#include "rooms/windows/velRoomBookListForm.h"
#include "rooms/windows/velRoomBookRegisterList.h"
#include "rooms/windows/velRoomBookingForm.h"
#include "rooms/windows/velRoomBookingRegEntryForm.h"
#include "rooms/windows/velRoomList.h"
#include "rooms/windows/velWaitList.h"

#include <memory>

namespace {

// The factory makes a new form without a parent on each call and passes its ownership to the
// caller. FormType must therefore be constructible without arguments.
template <class FormType>
void Register(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] { return std::make_unique<FormType>(); });
}

} // namespace

void RegisterRoomWindows()
{
    // Each string is written by hand beside its type and nothing checks that they agree, so
    // renaming a class means changing both.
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

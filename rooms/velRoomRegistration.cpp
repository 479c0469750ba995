#include "rooms/velRoomRegistration.h"

#include "core/velWindowRegistry.h"
#include "rooms/velRoomBookingForm.h"

#include <memory>

namespace {

template <class FormType>
void Register(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] { return std::make_unique<FormType>(); });
}

} // namespace

void RegisterRoomWindows()
{
    Register<TRoomBookingForm>("TRoomBookingForm");
}
